/*
 * Reads and writes the equalization data of one pair: a shot number, a length, a width and height,
 * a point and a direction, with lookup tables as children. Reading registers the pair with the
 * document under its shot number, while the parent equalization function receives it through its
 * adder. Writing uses a coarse scale for lengths and points and a fine one for directions.
 */
#include "CtvmlPairEqualizationFunc.h"

#include <string>

#include "CtvmlDocument.h"
#include "CtvmlEqualizationFunction.h"
#include "CtvmlLookupTable.h"
#include "CtvmlParser.h"
#include "CtvmlTags.h"
#include "CxmlAttribute.h"
#include "CxmlFormatter.h"

namespace {

// The scale is the number of steps in one unit: at 100, a length of 12.347 is written as 12.35.
constexpr uint32_t kPixelScale = 100;            // lengths and points to two decimals
// Direction components need more digits, since an error in them grows with the distance they are
// multiplied by. A component of 0.7071067812 is written as 0.70710678.
constexpr uint32_t kDirectionScale = 100000000;  // directions to eight decimals

}  // namespace

CtvmlPairEqualizationFunc::CtvmlPairEqualizationFunc() : CxmlElement(std::string(CtvmlTags::PairEqualizationFunc))
{
}

CtvmlPairEqualizationFunc::~CtvmlPairEqualizationFunc() = default;

bool CtvmlPairEqualizationFunc::IsDefault() const
{
    return false;
}

void CtvmlPairEqualizationFunc::WriteAttributes(CxmlFormatter& formatter) const
{
    // No value is compared with a default, so all eight attributes are written even when they are
    // 0, in this fixed order.
    formatter.WriteUIntAttribute(kAttributeShotId, m_shotId);
    formatter.WriteRealAttribute(kAttributeLength, m_length, kPixelScale);
    formatter.WriteUIntAttribute(kAttributeWidth, m_width);
    formatter.WriteUIntAttribute(kAttributeHeight, m_height);
    formatter.WriteRealAttribute(kAttributeX, m_x, kPixelScale);
    formatter.WriteRealAttribute(kAttributeY, m_y, kPixelScale);
    formatter.WriteRealAttribute(kAttributeDx, m_dx, kDirectionScale);
    formatter.WriteRealAttribute(kAttributeDy, m_dy, kDirectionScale);
}

CtvmlLookupTable* CtvmlPairEqualizationFunc::AddLookupTable()
{
    // Every table added is kept, in the order of the calls.
    return m_lookupTables.AddNew(*this);
}

CxmlElement* CtvmlParser::ReadPairEqualizationFunc(CxmlElement& element, CxmlElement* parent)
{
    using Pair = CtvmlPairEqualizationFunc;
    // The tag and the adder belong together: they tie a pair to an equalization function as its
    // parent. A null result ends the read before any attribute is taken or anything is registered.
    Pair* pair = AttachElement<Pair>(
        parent, CtvmlParentAdder{CtvmlTags::EqualizationFunction, &CtvmlEqualizationFunction::AddPairEqualizationFunc});
    if (!pair)
        return nullptr;
    for (int i = 0; i < element.GetAttributeCount(); ++i) {
        const CxmlAttribute& attribute = *element.GetAttribute(i);
        const std::string& name = attribute.GetName();
        const std::string& value = attribute.GetValue();
        if (name == Pair::kAttributeShotId) {
            // The shot number is set first because the registration below reads it back as its
            // key. A pair without this attribute is therefore never registered here, though it is
            // still attached and returned.
            pair->SetShotId(static_cast<uint32_t>(ToInt(value)));
            // Registration is skipped when there is no document, and reading goes on. The
            // registered pair may still lack its length, point and direction, which are filled in
            // when their attributes follow.
            if (CtvmlDocument* document = GetCtvmlDocument())
                document->RegisterPairEqualizationFunc(pair->GetShotId(), pair);
        } else if (name == Pair::kAttributeLength) {
            pair->SetLength(ToReal(value));
        } else if (name == Pair::kAttributeWidth) {
            pair->SetWidth(static_cast<uint32_t>(ToInt(value)));
        } else if (name == Pair::kAttributeHeight) {
            pair->SetHeight(static_cast<uint32_t>(ToInt(value)));
        } else if (name == Pair::kAttributeX) {
            pair->SetX(ToReal(value));
        } else if (name == Pair::kAttributeY) {
            pair->SetY(ToReal(value));
        } else if (name == Pair::kAttributeDx) {
            pair->SetDx(ToReal(value));
        } else if (name == Pair::kAttributeDy) {
            pair->SetDy(ToReal(value));
        } else {
            pair->AddAttributeCopy(attribute);
        }
    }
    return pair;
}
