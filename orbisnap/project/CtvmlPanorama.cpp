/*
 * Converts the output settings of a mosaic between typed fields and the text attributes of the
 * project file. Settings chosen from a fixed set are held as small integer codes, and the keyword
 * tables below translate them in both directions. The writer leaves out most settings that still
 * have their defaults, and the reader starts from a newly built element, so an attribute missing
 * from the file comes back as the default. The defaults in the class, the tests in WriteAttributes
 * and the fallbacks of the Parse functions therefore have to agree.
 */
#include "CtvmlPanorama.h"

#include "CtvmlAttributeValues.h"
#include "CtvmlMosaic.h"
#include "CtvmlParser.h"
#include "CtvmlTags.h"
#include "CxmlAttribute.h"
#include "CxmlFormatter.h"

namespace {

// A code is the keyword's position counted from 1, so "qt4" is 1 and "pln" is 9, matching
// kFormatPlane. Inserting a keyword anywhere but at the end shifts the later codes, and the
// constants in the header must follow. Files hold the keywords, not the numbers.
constexpr std::string_view kFormatKeywords[] = {"qt4", "qt5", "sw3d", "vrml", "cube", "cyl", "ccyl", "sph", "pln"};
constexpr std::string_view kImageFormatKeywords[] = {"jpg", "iff", "pic", "png", "ppm", "sgi", "tga", "tif"};
constexpr std::string_view kSharpeningKeywords[] = {"none", "normal", "more", "most"};
// "blnd" is 1 and "warp" is 2. The default is the second entry here, unlike the image format and
// sharpening tables, where it is the first.
constexpr std::string_view kRenderMethodKeywords[] = {"blnd", "warp"};
constexpr std::string_view kCubeFaceSuffixKeywords[] = {"num", "tv"};

}  // namespace

CtvmlPanorama::CtvmlPanorama() : CxmlElement(std::string(CtvmlTags::Panorama))
{
}

CtvmlPanorama::~CtvmlPanorama() = default;

bool CtvmlPanorama::IsDefault() const
{
    return false;
}

std::string_view CtvmlPanorama::FormatKeyword(int format)
{
    return CtvmlKeywordOfCode(kFormatKeywords, format);
}

std::string_view CtvmlPanorama::ImageFormatKeyword(int format)
{
    return CtvmlKeywordOfCode(kImageFormatKeywords, format);
}

std::string_view CtvmlPanorama::SharpeningKeyword(int sharpening)
{
    return CtvmlKeywordOfCode(kSharpeningKeywords, sharpening);
}

std::string_view CtvmlPanorama::RenderMethodKeyword(int method)
{
    return CtvmlKeywordOfCode(kRenderMethodKeywords, method);
}

std::string_view CtvmlPanorama::CubeFaceSuffixKeyword(int suffix)
{
    return CtvmlKeywordOfCode(kCubeFaceSuffixKeywords, suffix);
}

// Reverses FormatKeyword: "qt5" gives 2. "QT5" is not in the table and gives 9, the same code as
// when the attribute is absent.
int CtvmlPanorama::ParseFormat(std::string_view keyword)
{
    return CtvmlCodeOfKeyword(kFormatKeywords, keyword, kFormatPlane);
}

int CtvmlPanorama::ParseImageFormat(std::string_view keyword)
{
    return CtvmlCodeOfKeyword(kImageFormatKeywords, keyword, kImageFormatJpeg);
}

int CtvmlPanorama::ParseSharpening(std::string_view keyword)
{
    return CtvmlCodeOfKeyword(kSharpeningKeywords, keyword, kSharpeningNone);
}

int CtvmlPanorama::ParseRenderMethod(std::string_view keyword)
{
    return CtvmlCodeOfKeyword(kRenderMethodKeywords, keyword, kRenderMethodWarp);
}

int CtvmlPanorama::ParseCubeFaceSuffix(std::string_view keyword)
{
    return CtvmlCodeOfKeyword(kCubeFaceSuffixKeywords, keyword, kCubeFaceLetters);
}

// Each default tested here must equal the member's initial value, or a setting left out would be
// read back as something else. For example, format 2 with the rest untouched writes pf="qt5" and
// the two view sizes, nothing more.
void CtvmlPanorama::WriteAttributes(CxmlFormatter& formatter) const
{
    if (m_format != kFormatPlane)
        formatter.WriteAttribute(kAttributeFormat, FormatKeyword(m_format));
    if (m_imageFormat != kImageFormatJpeg)
        formatter.WriteAttribute(kAttributeImageFormat, ImageFormatKeyword(m_imageFormat));
    if (m_sharpening != kSharpeningNone)
        formatter.WriteAttribute(kAttributeSharpening, SharpeningKeyword(m_sharpening));
    if (m_renderMethod != kRenderMethodWarp)
        formatter.WriteAttribute(kAttributeRenderMethod, RenderMethodKeyword(m_renderMethod));
    if (!m_path.empty())
        formatter.WriteAttribute(kAttributePath, m_path);
    // The flag starts as true, so only false needs writing; the camera flag below starts as false
    // and is written only when true.
    if (!m_addExtension)
        formatter.WriteBoolAttribute(kAttributeAddExtension, m_addExtension);
    // The view size has no test, so a size of 0 is written too, whereas a zero output size is left
    // out.
    formatter.WriteUIntAttribute(kAttributeViewWidth, m_viewWidth);
    formatter.WriteUIntAttribute(kAttributeViewHeight, m_viewHeight);
    if (m_cubeFaceSuffix != kCubeFaceLetters)
        formatter.WriteAttribute(kAttributeCubeFaceSuffix, CubeFaceSuffixKeyword(m_cubeFaceSuffix));
    if (m_width != 0)
        formatter.WriteUIntAttribute(kAttributeWidth, m_width);
    if (m_height != 0)
        formatter.WriteUIntAttribute(kAttributeHeight, m_height);
    if (m_writeCamera)
        formatter.WriteBoolAttribute(kAttributeWriteCamera, m_writeCamera);
}

CxmlElement* CtvmlParser::ReadPanorama(CxmlElement& element, CxmlElement* parent)
{
    using Pan = CtvmlPanorama;
    // Under a mosaic the adder creates the child, so the mosaic's own list shows it; under another
    // parent it becomes a plain child. Null comes back only without a parent, when there is no
    // document or it already has a root.
    Pan* panorama = AttachElement<Pan>(parent, CtvmlParentAdder{CtvmlTags::Mosaic, &CtvmlMosaic::AddPanorama});
    if (!panorama)
        return nullptr;
    // Attributes may come in any order. A name not known here is copied onto the element as it
    // stands instead of being dropped.
    for (int i = 0; i < element.GetAttributeCount(); ++i) {
        const CxmlAttribute& attribute = *element.GetAttribute(i);
        const std::string& name = attribute.GetName();
        const std::string& value = attribute.GetValue();
        if (name == Pan::kAttributeFormat)
            panorama->SetFormat(Pan::ParseFormat(value));
        else if (name == Pan::kAttributeImageFormat)
            panorama->SetImageFormat(Pan::ParseImageFormat(value));
        else if (name == Pan::kAttributeSharpening)
            panorama->SetSharpening(Pan::ParseSharpening(value));
        else if (name == Pan::kAttributeRenderMethod)
            panorama->SetRenderMethod(Pan::ParseRenderMethod(value));
        else if (name == Pan::kAttributePath)
            panorama->SetPath(value);
        else if (name == Pan::kAttributeAddExtension)
            panorama->SetAddExtension(ToBool(value));
        else if (name == Pan::kAttributeViewWidth)
            panorama->SetViewWidth(static_cast<uint32_t>(ToInt(value)));
        else if (name == Pan::kAttributeViewHeight)
            panorama->SetViewHeight(static_cast<uint32_t>(ToInt(value)));
        else if (name == Pan::kAttributeCubeFaceSuffix)
            panorama->SetCubeFaceSuffix(Pan::ParseCubeFaceSuffix(value));
        else if (name == Pan::kAttributeWidth)
            panorama->SetWidth(static_cast<uint32_t>(ToInt(value)));
        else if (name == Pan::kAttributeHeight)
            panorama->SetHeight(static_cast<uint32_t>(ToInt(value)));
        else if (name == Pan::kAttributeWriteCamera)
            panorama->SetWriteCamera(ToBool(value));
        else
            panorama->AddAttributeCopy(attribute);
    }
    return panorama;
}
