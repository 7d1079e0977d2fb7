/*
 * Reads and writes the mask image of a shot. The image, its frame range and its interlacing sit in
 * a shared sequence object, which is asked in turn whether it is at its default, to write its
 * attributes and to recognise one. Writing leaves out values at their defaults, so reading starts
 * from a new plane and sets only what the element carries.
 */
#include "CtvmlMaskPlane.h"

#include "CtvmlAttributeValues.h"
#include "CtvmlParser.h"
#include "CtvmlShot.h"
#include "CtvmlTags.h"
#include "CxmlAttribute.h"
#include "CxmlFormatter.h"

namespace {

// The order is the channel code counted from 1: kChannelGreen is 3 and "g" is the third entry.
// Reordering would change both directions of the conversion.
constexpr std::string_view kMaskPlaneChannelKeywords[] = {"a", "r", "g", "b"};

}  // namespace

CtvmlMaskPlane::CtvmlMaskPlane() : CxmlElement(std::string(CtvmlTags::MaskPlane))
{
}

CtvmlMaskPlane::~CtvmlMaskPlane() = default;

bool CtvmlMaskPlane::IsDefault() const
{
    return m_sequence.IsDefault() && !m_v && m_channel == kChannelRed;
}

std::string_view CtvmlMaskPlane::ChannelKeyword(int channel)
{
    return CtvmlKeywordOfCode(kMaskPlaneChannelKeywords, channel);
}

int CtvmlMaskPlane::ParseChannel(std::string_view keyword)
{
    return CtvmlCodeOfKeyword(kMaskPlaneChannelKeywords, keyword, kChannelRed);
}

void CtvmlMaskPlane::WriteAttributes(CxmlFormatter& formatter) const
{
    m_sequence.WriteAttributes(formatter);
    if (m_v)
        formatter.WriteBoolAttribute(kAttributeV, m_v);
    if (m_channel != kChannelRed)
        formatter.WriteAttribute(kAttributeChannel, ChannelKeyword(m_channel));
}

CxmlElement* CtvmlParser::ReadMaskPlane(CxmlElement& element, CxmlElement* parent)
{
    using Plane = CtvmlMaskPlane;
    Plane* plane = AttachElement<Plane>(parent, CtvmlParentAdder{CtvmlTags::Shot, &CtvmlShot::AddMaskPlane});
    if (!plane)
        return nullptr;
    for (int i = 0; i < element.GetAttributeCount(); ++i) {
        const CxmlAttribute& attribute = *element.GetAttribute(i);
        const std::string& name = attribute.GetName();
        const std::string& value = attribute.GetValue();
        // The plane's own two names are tested first; the sequence gets the rest, and its false
        // answer is what makes an attribute be kept as a copy.
        if (name == Plane::kAttributeV)
            plane->SetV(ToBool(value));
        else if (name == Plane::kAttributeChannel)
            plane->SetChannel(Plane::ParseChannel(value));
        else if (!plane->GetImageSequence().ReadAttribute(name, value))
            plane->AddAttributeCopy(attribute);
    }
    return plane;
}
