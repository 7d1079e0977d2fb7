/*
 * Reads and writes the camera parameters of one frame. The parser attaches the frame to its
 * parent, such as a project or a shot, and fills it from the attributes; the translation and
 * rotation are child elements, made through AddTranslation and AddRotation and not filled here.
 * Writing skips most values that equal their defaults, and reading gets those back by leaving the
 * initial values alone, so both sides must use the same defaults.
 */
#include "CtvmlCameraFrame.h"

#include "CtvmlAttributeValues.h"
#include "CtvmlParser.h"
#include "CtvmlProject.h"
#include "CtvmlRotation.h"
#include "CtvmlShot.h"
#include "CtvmlTags.h"
#include "CtvmlTranslation.h"
#include "CxmlAttribute.h"
#include "CxmlFormatter.h"

CtvmlCameraFrame::CtvmlCameraFrame() : CxmlElement(std::string(CtvmlTags::CameraFrame))
{
}

CtvmlCameraFrame::~CtvmlCameraFrame() = default;

bool CtvmlCameraFrame::IsDefault() const
{
    return false;
}

void CtvmlCameraFrame::WriteAttributes(CxmlFormatter& formatter) const
{
    if (!m_name.empty())
        formatter.WriteAttribute(kAttributeName, m_name);
    if (m_frame != 0)
        formatter.WriteUIntAttribute(kAttributeFrame, static_cast<uint32_t>(m_frame));
    if (m_flag)
        formatter.WriteBoolAttribute(kAttributeFlag, m_flag);
    // Written even at 0, where a camera constraint leaves its "fovx" out.
    formatter.WriteRealAttribute(kAttributeFovX, m_fovX, 0);
    CtvmlWriteRealUnlessDefault(formatter, kAttributeRadialDistortion, m_radialDistortion, 0);
    // The default is -1, so an "hd" of 0 counts as a set value and is written.
    CtvmlWriteRealUnlessDefault(formatter, kAttributeHd, m_hd, kDefaultHd);
    CtvmlWriteRealUnlessDefault(formatter, kAttributePixelRatio, m_pixelRatio, kDefaultPixelRatio);
    CtvmlWriteRealUnlessDefault(formatter, kAttributePrincipalPointX, m_principalPointX, kDefaultPrincipalPoint);
    CtvmlWriteRealUnlessDefault(formatter, kAttributePrincipalPointY, m_principalPointY, kDefaultPrincipalPoint);
}

CtvmlTranslation* CtvmlCameraFrame::AddTranslation()
{
    // This makes a new child on each call; to change the translation already in view, a caller
    // uses GetTranslation.
    return m_translation.AddNew(*this);
}

CtvmlRotation* CtvmlCameraFrame::AddRotation()
{
    return m_rotation.AddNew(*this);
}

CxmlElement* CtvmlParser::ReadCameraFrame(CxmlElement& element, CxmlElement* parent)
{
    using Frame = CtvmlCameraFrame;
    // Each pair joins a parent's tag to that parent's own method for adding a camera frame.
    Frame* frame = AttachElement<Frame>(parent, CtvmlParentAdder{CtvmlTags::Project, &CtvmlProject::AddCameraFrame},
                                        CtvmlParentAdder{CtvmlTags::Shot, &CtvmlShot::AddCameraFrame});
    if (!frame)
        return nullptr;
    // Attributes that are not present change nothing: an element with only fovx="40" ends with
    // frame 0, pixel ratio 1, principal point 0.5, 0.5 and "hd" -1.
    for (int i = 0; i < element.GetAttributeCount(); ++i) {
        const CxmlAttribute& attribute = *element.GetAttribute(i);
        const std::string& name = attribute.GetName();
        const std::string& value = attribute.GetValue();
        if (name == Frame::kAttributeName)
            frame->SetName(value);
        else if (name == Frame::kAttributeFrame)
            frame->SetFrame(ToInt(value));
        else if (name == Frame::kAttributeFlag)
            frame->SetFlag(ToBool(value));
        else if (name == Frame::kAttributeFovX)
            frame->SetFovX(ToReal(value));
        else if (name == Frame::kAttributeRadialDistortion)
            frame->SetRadialDistortion(ToReal(value));
        else if (name == Frame::kAttributeHd)
            frame->SetHd(ToReal(value));
        else if (name == Frame::kAttributePixelRatio)
            frame->SetPixelRatio(ToReal(value));
        else if (name == Frame::kAttributePrincipalPointX)
            frame->SetPrincipalPointX(ToReal(value));
        else if (name == Frame::kAttributePrincipalPointY)
            frame->SetPrincipalPointY(ToReal(value));
        else
            frame->AddAttributeCopy(attribute);
    }
    return frame;
}
