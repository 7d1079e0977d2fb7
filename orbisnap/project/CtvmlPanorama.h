// "PAN": the output settings of a mosaic: the kind of output, the image file format, sharpening
// and render method, the output path and how the files are named, the size of the reference view
// and of the output image, and whether a camera file is written beside the output.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "CxmlElement.h"

class CtvmlPanorama : public CxmlElement {
public:
    static constexpr std::string_view kAttributeFormat = "pf";
    static constexpr std::string_view kAttributeImageFormat = "if";
    static constexpr std::string_view kAttributeSharpening = "sf";
    static constexpr std::string_view kAttributeRenderMethod = "rm";
    static constexpr std::string_view kAttributePath = "path";
    static constexpr std::string_view kAttributeAddExtension = "fx";
    static constexpr std::string_view kAttributeViewWidth = "vw";
    static constexpr std::string_view kAttributeViewHeight = "vh";
    static constexpr std::string_view kAttributeCubeFaceSuffix = "cx";
    static constexpr std::string_view kAttributeWidth = "w";
    static constexpr std::string_view kAttributeHeight = "h";
    static constexpr std::string_view kAttributeWriteCamera = "cam";

    // Kinds of output ("pf").
    static constexpr int kFormatCylindricalMovie = 1;  // "qt4"
    static constexpr int kFormatCubicMovie = 2;        // "qt5"
    static constexpr int kFormatShockwaveCube = 3;     // "sw3d"
    static constexpr int kFormatVrmlCube = 4;          // "vrml"
    static constexpr int kFormatCubeFaces = 5;         // "cube": six images
    static constexpr int kFormatCylinder = 6;          // "cyl"
    static constexpr int kFormatClosedCylinder = 7;    // "ccyl"
    static constexpr int kFormatSphere = 8;            // "sph"
    static constexpr int kFormatPlane = 9;             // "pln"

    // Image file formats ("if"): 1 "jpg", 2 "iff", 3 "pic", 4 "png", 5 "ppm", 6 "sgi", 7 "tga",
    // 8 "tif".
    static constexpr int kImageFormatJpeg = 1;
    // Sharpening ("sf"): 1 "none", 2 "normal", 3 "more", 4 "most".
    static constexpr int kSharpeningNone = 1;
    // Render methods ("rm").
    static constexpr int kRenderMethodBlend = 1;  // "blnd"
    static constexpr int kRenderMethodWarp = 2;   // "warp"
    // How the six files of a cube output are told apart ("cx").
    static constexpr int kCubeFaceDigits = 1;   // "num": "1" to "6"
    static constexpr int kCubeFaceLetters = 2;  // "tv": "_f", "_r", "_b", "_l", "_u", "_d"

    CtvmlPanorama();
    ~CtvmlPanorama() override;

    bool IsDefault() const override;  // false: the output settings are always written
    // "vw" and "vh" always; the others when they differ from their defaults.
    void WriteAttributes(CxmlFormatter& formatter) const override;

    // Keywords of the five keyword attributes; a code outside the table has the empty keyword.
    static std::string_view FormatKeyword(int format);
    static std::string_view ImageFormatKeyword(int format);
    static std::string_view SharpeningKeyword(int sharpening);
    static std::string_view RenderMethodKeyword(int method);
    static std::string_view CubeFaceSuffixKeyword(int suffix);
    // Codes of keywords read, exact and case-sensitive; any other text gives the default.
    static int ParseFormat(std::string_view keyword);
    static int ParseImageFormat(std::string_view keyword);
    static int ParseSharpening(std::string_view keyword);
    static int ParseRenderMethod(std::string_view keyword);
    static int ParseCubeFaceSuffix(std::string_view keyword);

    int GetFormat() const { return m_format; }
    void SetFormat(int format) { m_format = format; }
    int GetImageFormat() const { return m_imageFormat; }
    void SetImageFormat(int format) { m_imageFormat = format; }
    int GetSharpening() const { return m_sharpening; }
    void SetSharpening(int sharpening) { m_sharpening = sharpening; }
    int GetRenderMethod() const { return m_renderMethod; }
    void SetRenderMethod(int method) { m_renderMethod = method; }
    // Output folder and base name of the output files.
    const std::string& GetPath() const { return m_path; }
    void SetPath(const std::string& path) { m_path = path; }
    // Whether the extension of the output kind is appended to the names formed from the path.
    bool GetAddExtension() const { return m_addExtension; }
    void SetAddExtension(bool add) { m_addExtension = add; }
    uint32_t GetViewWidth() const { return m_viewWidth; }  // pixels
    void SetViewWidth(uint32_t width) { m_viewWidth = width; }
    uint32_t GetViewHeight() const { return m_viewHeight; }
    void SetViewHeight(uint32_t height) { m_viewHeight = height; }
    int GetCubeFaceSuffix() const { return m_cubeFaceSuffix; }
    void SetCubeFaceSuffix(int suffix) { m_cubeFaceSuffix = suffix; }
    uint32_t GetWidth() const { return m_width; }  // pixels
    void SetWidth(uint32_t width) { m_width = width; }
    uint32_t GetHeight() const { return m_height; }
    void SetHeight(uint32_t height) { m_height = height; }
    bool GetWriteCamera() const { return m_writeCamera; }
    void SetWriteCamera(bool write) { m_writeCamera = write; }

private:
    int32_t m_format = kFormatPlane;
    int32_t m_imageFormat = kImageFormatJpeg;
    int32_t m_sharpening = kSharpeningNone;
    int32_t m_renderMethod = kRenderMethodWarp;
    std::string m_path;
    bool m_addExtension = true;
    uint32_t m_viewWidth = 0;
    uint32_t m_viewHeight = 0;
    int32_t m_cubeFaceSuffix = kCubeFaceLetters;
    uint32_t m_width = 0;
    uint32_t m_height = 0;
    bool m_writeCamera = false;
};
