/*
 * Reads and writes a hot spot. Reading attaches the spot to its mosaic and converts each attribute
 * by its name; their order does not matter, since no setter looks at another field. Writing leaves
 * out what still has its initial value, so a missing attribute restores that value. The outline
 * and the address are child elements, held apart from the attributes.
 */
#include "CtvmlHotSpot.h"

#include "CtvmlAttributeValues.h"
#include "CtvmlContourMask.h"
#include "CtvmlMosaic.h"
#include "CtvmlParser.h"
#include "CtvmlTags.h"
#include "CtvmlURLAddress.h"
#include "CxmlAttribute.h"
#include "CxmlFormatter.h"

namespace {

// The order fixes the codes, counted from 1: "same" is 1 and "play" is 5. It must stay in step
// with the kTarget constants.
constexpr std::string_view kTargetKeywords[] = {"same", "new", "name", "plug", "play"};

}  // namespace

CtvmlHotSpot::CtvmlHotSpot() : CxmlElement(std::string(CtvmlTags::HotSpot))
{
}

CtvmlHotSpot::~CtvmlHotSpot() = default;

bool CtvmlHotSpot::IsDefault() const
{
    return false;
}

std::string_view CtvmlHotSpot::TargetToKeyword(int target)
{
    return CtvmlKeywordOfCode(kTargetKeywords, target);
}

int CtvmlHotSpot::KeywordToTarget(std::string_view keyword)
{
    // An unknown keyword falls back to the same window, which is also the initial target.
    return CtvmlCodeOfKeyword(kTargetKeywords, keyword, kTargetSame);
}

void CtvmlHotSpot::WriteAttributes(CxmlFormatter& formatter) const
{
    // The texts go out as held: the formatter escapes them, so the caller must not.
    if (!m_description.empty())
        formatter.WriteAttribute(kAttributeDescription, m_description);
    // A target outside 1 to 5 differs from the default but has no keyword: 9 is written as an
    // empty text and read back as 1.
    if (m_target != kTargetSame)
        formatter.WriteAttribute(kAttributeTarget, TargetToKeyword(m_target));
    if (!m_targetName.empty())
        formatter.WriteAttribute(kAttributeTargetName, m_targetName);
    // These fields are written independently of each other, so a pan set while the QuickTime flag
    // is off survives saving.
    if (m_quickTime)
        formatter.WriteBoolAttribute(kAttributeQuickTime, m_quickTime);
    if (m_controller)
        formatter.WriteBoolAttribute(kAttributeController, m_controller);
    CtvmlWriteRealUnlessDefault(formatter, kAttributePan, m_pan, 0);
    CtvmlWriteRealUnlessDefault(formatter, kAttributeTilt, m_tilt, 0);
    CtvmlWriteRealUnlessDefault(formatter, kAttributeFov, m_fov, 0);
}

CtvmlContourMask* CtvmlHotSpot::AddContourMask()
{
    // A second call still adds a child, but GetContourMask keeps returning the first.
    return m_contourMask.AddNew(*this);
}

CtvmlURLAddress* CtvmlHotSpot::AddURLAddress()
{
    return m_urlAddress.AddNew(*this);
}

CxmlElement* CtvmlParser::ReadHotSpot(CxmlElement& element, CxmlElement* parent)
{
    using Spot = CtvmlHotSpot;
    Spot* spot = AttachElement<Spot>(parent, CtvmlParentAdder{CtvmlTags::Mosaic, &CtvmlMosaic::AddHotSpot});
    if (!spot)
        return nullptr;
    for (int i = 0; i < element.GetAttributeCount(); ++i) {
        const CxmlAttribute& attribute = *element.GetAttribute(i);
        const std::string& name = attribute.GetName();
        const std::string& value = attribute.GetValue();
        if (name == Spot::kAttributeDescription)
            spot->SetDescription(value);
        else if (name == Spot::kAttributeTarget)
            spot->SetTarget(Spot::KeywordToTarget(value));
        else if (name == Spot::kAttributeTargetName)
            spot->SetTargetName(value);
        else if (name == Spot::kAttributeQuickTime)
            spot->SetQuickTime(ToBool(value));
        else if (name == Spot::kAttributeController)
            spot->SetController(ToBool(value));
        else if (name == Spot::kAttributePan)
            spot->SetPan(ToReal(value));
        else if (name == Spot::kAttributeTilt)
            spot->SetTilt(ToReal(value));
        else if (name == Spot::kAttributeFov)
            spot->SetFov(ToReal(value));
        else
            spot->AddAttributeCopy(attribute);
    }
    return spot;
}
