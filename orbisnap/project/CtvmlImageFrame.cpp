/*
 * Reads and writes an image frame: its frame number, cube face keyword and level. Reading attaches
 * it to its image plane and converts the attributes, keeping unknown ones as copies. Markers and
 * contour masks are added to it as children through the two Add methods, which the parser of a
 * contour mask also uses to attach its element.
 */
#include "CtvmlImageFrame.h"

#include <string>

#include "CtvmlAttributeValues.h"
#include "CtvmlContourMask.h"
#include "CtvmlImagePlane.h"
#include "CtvmlMarker.h"
#include "CtvmlParser.h"
#include "CtvmlTags.h"
#include "CxmlAttribute.h"
#include "CxmlFormatter.h"

namespace {

// Codes count from 1 in this order, as in the other keyword tables: "na" is 1, "f" is 2 and "d" is
// 7. Inserting a keyword in the middle would shift the codes after it.
constexpr std::string_view kFaceKeywords[] = {"na", "f", "r", "b", "l", "u", "d"};

}  // namespace

CtvmlImageFrame::CtvmlImageFrame() : CxmlElement(std::string(CtvmlTags::ImageFrame))
{
}

CtvmlImageFrame::~CtvmlImageFrame() = default;

bool CtvmlImageFrame::IsDefault() const
{
    return false;
}

std::string_view CtvmlImageFrame::FaceToKeyword(int face)
{
    return CtvmlKeywordOfCode(kFaceKeywords, face);
}

int CtvmlImageFrame::KeywordToFace(std::string_view keyword)
{
    // A text that matches no entry gives kFaceNone, so an unknown face does not stop the reading.
    return CtvmlCodeOfKeyword(kFaceKeywords, keyword, kFaceNone);
}

void CtvmlImageFrame::WriteAttributes(CxmlFormatter& formatter) const
{
    // Frame 0, level 0 and kFaceNone are left out, so a frame with all three is written without
    // these attributes. It still appears in the file because IsDefault is false.
    if (m_frame != 0)
        formatter.WriteUIntAttribute(kAttributeFrame, static_cast<uint32_t>(m_frame));
    if (m_face != kFaceNone)
        formatter.WriteAttribute(kAttributeFace, FaceToKeyword(m_face));
    if (m_level != 0)
        formatter.WriteUIntAttribute(kAttributeLevel, static_cast<uint32_t>(m_level));
}

CtvmlMarker* CtvmlImageFrame::AddMarker()
{
    // The list makes the marker as a child of this frame and keeps it for access by index.
    return m_markers.AddNew(*this);
}

CtvmlContourMask* CtvmlImageFrame::AddContourMask()
{
    return m_contourMasks.AddNew(*this);
}

CxmlElement* CtvmlParser::ReadImageFrame(CxmlElement& element, CxmlElement* parent)
{
    using Frame = CtvmlImageFrame;
    Frame* frame =
        AttachElement<Frame>(parent, CtvmlParentAdder{CtvmlTags::ImagePlane, &CtvmlImagePlane::AddImageFrame});
    // Without an attached frame there is nothing to fill, and null is passed on to the caller.
    if (!frame)
        return nullptr;
    for (int i = 0; i < element.GetAttributeCount(); ++i) {
        const CxmlAttribute& attribute = *element.GetAttribute(i);
        const std::string& name = attribute.GetName();
        const std::string& value = attribute.GetValue();
        if (name == Frame::kAttributeFrame)
            frame->SetFrame(ToInt(value));
        else if (name == Frame::kAttributeFace)
            frame->SetFace(Frame::KeywordToFace(value));
        else if (name == Frame::kAttributeLevel)
            frame->SetLevel(ToInt(value));
        else
            frame->AddAttributeCopy(attribute);
    }
    return frame;
}
