/*
 * Carries a camera's calibration settings between XML attributes and fields, and registers the
 * camera with the document under its id. The parser attaches a new info to its parent, fills it
 * attribute by attribute, and does the registration when it meets the id. Writing goes the other
 * way and drops fields that hold their defaults, except the image size. The four state fields
 * share one keyword table and one pair of conversion functions but have their own defaults.
 */
#include "CtvmlCameraInfo.h"

#include "CtvmlAttributeValues.h"
#include "CtvmlDocument.h"
#include "CtvmlParser.h"
#include "CtvmlProject.h"
#include "CtvmlTags.h"
#include "CxmlAttribute.h"
#include "CxmlFormatter.h"

namespace {

// The code is the position counted from 1, matching the kState constants: "v" is third, so it is
// kStateVariable, 3. Reordering the table would change what existing files mean.
constexpr std::string_view kStateKeywords[] = {"k", "c", "v", "i"};
constexpr int kNoState = 0;

}  // namespace

CtvmlCameraInfo::CtvmlCameraInfo() : CxmlElement(std::string(CtvmlTags::CameraInfo))
{
}

CtvmlCameraInfo::~CtvmlCameraInfo() = default;

bool CtvmlCameraInfo::IsDefault() const
{
    return false;
}

std::string_view CtvmlCameraInfo::StateKeyword(int state)
{
    return CtvmlKeywordOfCode(kStateKeywords, state);
}

int CtvmlCameraInfo::ParseState(std::string_view keyword)
{
    // Unknown text gives 0 and not the group's default: fovs="x" sets state 0, while a missing
    // "fovs" leaves kStateConstant, 2.
    return CtvmlCodeOfKeyword(kStateKeywords, keyword, kNoState);
}

void CtvmlCameraInfo::WriteAttributes(CxmlFormatter& formatter) const
{
    // The default is a parameter because the groups differ: state 1 is left out for the film back
    // but written as "k" for the field of view, whose default is 2. State 0 equals none of the
    // defaults, so it goes to the formatter with an empty keyword, which ParseState turns back
    // into 0.
    auto writeState = [&formatter](std::string_view name, int state, int defaultState) {
        if (state != defaultState)
            formatter.WriteAttribute(name, StateKeyword(state));
    };
    // An id of 0 is not written, so reading such an element back registers nothing.
    if (m_id != 0)
        formatter.WriteUIntAttribute(kAttributeId, static_cast<uint32_t>(m_id));
    if (!m_name.empty())
        formatter.WriteAttribute(kAttributeName, m_name);
    formatter.WriteUIntAttribute(kAttributeImageWidth, static_cast<uint32_t>(m_imageWidth));
    formatter.WriteUIntAttribute(kAttributeImageHeight, static_cast<uint32_t>(m_imageHeight));
    writeState(kAttributeFilmBackState, m_filmBackState, kDefaultFilmBackState);
    CtvmlWriteRealUnlessDefault(formatter, kAttributeFilmBackWidth, m_filmBackWidth, kDefaultFilmBackWidth);
    CtvmlWriteRealUnlessDefault(formatter, kAttributeFilmBackHeight, m_filmBackHeight, kDefaultFilmBackHeight);
    writeState(kAttributeFovState, m_fovState, kDefaultFovState);
    CtvmlWriteRealUnlessDefault(formatter, kAttributeFovX, m_fovX, kDefaultFovX);
    writeState(kAttributeDistortionState, m_distortionState, kDefaultDistortionState);
    CtvmlWriteRealUnlessDefault(formatter, kAttributeRadialDistortion, m_radialDistortion, 0);
    CtvmlWriteRealUnlessDefault(formatter, kAttributeHd, m_hd, kDefaultHd);
    writeState(kAttributePrincipalPointState, m_principalPointState, kDefaultPrincipalPointState);
    CtvmlWriteRealUnlessDefault(formatter, kAttributePrincipalPointX, m_principalPointX, kDefaultPrincipalPoint);
    CtvmlWriteRealUnlessDefault(formatter, kAttributePrincipalPointY, m_principalPointY, kDefaultPrincipalPoint);
    CtvmlWriteRealUnlessDefault(formatter, kAttributeA, m_a, kDefaultA);
}

CxmlElement* CtvmlParser::ReadCameraInfo(CxmlElement& element, CxmlElement* parent)
{
    using Info = CtvmlCameraInfo;
    Info* info = AttachElement<Info>(parent, CtvmlParentAdder{CtvmlTags::Project, &CtvmlProject::AddCameraInfo});
    if (!info)
        return nullptr;
    for (int i = 0; i < element.GetAttributeCount(); ++i) {
        const CxmlAttribute& attribute = *element.GetAttribute(i);
        const std::string& name = attribute.GetName();
        const std::string& value = attribute.GetValue();
        if (name == Info::kAttributeId) {
            // The id is stored first because the registration takes its key from GetId. The cast
            // matches the one in WriteAttributes, so an id of -1 is 4294967295 in both. Attributes
            // that follow "i" are not yet read at this point, so the registration must not rely on
            // them. With no document the id is kept but not registered.
            info->SetId(ToInt(value));
            if (CtvmlDocument* document = GetCtvmlDocument())
                document->RegisterCameraInfo(static_cast<uint32_t>(info->GetId()), info);
        } else if (name == Info::kAttributeName) {
            info->SetName(value);
        } else if (name == Info::kAttributeImageWidth) {
            info->SetImageWidth(ToInt(value));
        } else if (name == Info::kAttributeImageHeight) {
            info->SetImageHeight(ToInt(value));
        } else if (name == Info::kAttributeFilmBackState) {
            info->SetFilmBackState(Info::ParseState(value));
        } else if (name == Info::kAttributeFilmBackWidth) {
            info->SetFilmBackWidth(ToReal(value));
        } else if (name == Info::kAttributeFilmBackHeight) {
            info->SetFilmBackHeight(ToReal(value));
        } else if (name == Info::kAttributeFovState) {
            info->SetFovState(Info::ParseState(value));
        } else if (name == Info::kAttributeFovX) {
            info->SetFovX(ToReal(value));
        } else if (name == Info::kAttributeDistortionState) {
            info->SetDistortionState(Info::ParseState(value));
        } else if (name == Info::kAttributeRadialDistortion) {
            info->SetRadialDistortion(ToReal(value));
        } else if (name == Info::kAttributeHd) {
            info->SetHd(ToReal(value));
        } else if (name == Info::kAttributePrincipalPointState) {
            info->SetPrincipalPointState(Info::ParseState(value));
        } else if (name == Info::kAttributePrincipalPointX) {
            info->SetPrincipalPointX(ToReal(value));
        } else if (name == Info::kAttributePrincipalPointY) {
            info->SetPrincipalPointY(ToReal(value));
        } else if (name == Info::kAttributeA) {
            info->SetA(ToReal(value));
        } else {
            // A name outside the list is kept as a copy on the element.
            info->AddAttributeCopy(attribute);
        }
    }
    return info;
}
