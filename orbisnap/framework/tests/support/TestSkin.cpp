/*
 * Builds a skin on disk and loads it through the real skin painter. Pixel functions compute the
 * strips, which are written as PPM files and turned into BMP files by ImageMagick; a description
 * beside them names those files. Strips and description must be in place before Painter or Select
 * is called, because these two read the skin while the program path briefly points into the test's
 * folder.
 */
#include "TestSkin.h"

#include <algorithm>
#include <filesystem>
#include <optional>

#include "framework/ClfLookAndFeel.h"
#include "framework/ClfSkinLAF.h"
#include "testsupport/RunTool.h"
#include "testsupport/WholeFile.h"
#include "win/WinFile.h"

namespace skin_test {

// Red rises by 9 a frame and green falls by 7: frame 0 gives 0x14C864, frame 1 gives 0x1DC164. The
// channels stay within their bytes for frames 0 to 26; at 27 red would be 263 and spill over.
uint32_t FrameCentre(int frame)
{
    const auto f = static_cast<uint32_t>(frame);
    return ((20u + 9u * f) << 16) | ((200u - 7u * f) << 8) | 100u;
}

// Corners are tested before edges, since a corner pixel meets both conditions. With margin 3 and
// width 24, left is x 0 to 2 and right is 21 to 23. Margin 0 leaves only the centre, with the dot
// at (0, 0).
uint32_t StripPixel(const Strip& strip, int frame, int x, int y)
{
    const int m = strip.margin;
    const bool left = x < m, right = x >= strip.frameWidth - m, top = y < m, bottom = y >= strip.height - m;
    // The corner colours do not use the bit 0x20 in any channel, so the OR brightens them:
    // 0xC00000 becomes 0xE02020.
    const uint32_t checker = (x + y) % 2 ? 0x202020 : 0;
    if (top && left)
        return kTopLeft | checker;
    if (top && right)
        return kTopRight | checker;
    if (bottom && left)
        return kBottomLeft | checker;
    if (bottom && right)
        return kBottomRight | checker;
    if (top)
        return kTopEdge;
    if (bottom)
        return kBottomEdge;
    if (left)
        return kLeftEdge;
    if (right)
        return kRightEdge;
    return x == m && y == m ? strip.dot : FrameCentre(frame);
}

namespace {

uint32_t WidgetLikePixel(int frame, int x, int y, int w, int h)
{
    // The hues repeat after eight frames, so frames 0 and 8 look alike.
    static const uint32_t hues[] = {0x4A7BC8, 0x2F5FA8, 0x9AA4B0, 0x6FA0E8, 0x4A9C5A, 0x2E7A3C, 0x9AB09E, 0x70C880};
    const uint32_t hue = hues[frame % 8];
    // Scales the channels one by one and caps them at 255 before shifting, so that none runs into
    // its neighbour: 200 * 14 / 10 = 280 becomes 255.
    const auto scale = [](uint32_t c, int num, int den) {
        uint32_t out = 0;
        for (int shift : {16, 8, 0})
            out |= std::min(255u, ((c >> shift) & 0xFF) * static_cast<uint32_t>(num) / static_cast<uint32_t>(den))
                   << shift;
        return out;
    };
    // Distance to the nearest side, 0 on the outermost pixels.
    const int edge = std::min({x, y, w - 1 - x, h - 1 - y});
    if (edge == 0)
        return scale(hue, 1, 3);
    if (edge == 1)
        return 0xF0F0F0;
    // At height 24 the face runs from y = 2, factor 14/10, to y = 21, where 6 * 21 / 24 = 5 gives
    // 9/10.
    return scale(hue, 14 - 6 * y / h, 10);  // light at the top, darker below
}

}  // namespace

TestSkin::TestSkin(const std::string& name) : m_name(name) { std::filesystem::create_directories(Folder()); }

// Clears the override even when an exception left Painter or Select before they could do so.
TestSkin::~TestSkin() { win::SetProgramPathOverride(std::nullopt); }

std::string TestSkin::Folder() const { return m_root.Posix("skins/" + m_name); }

std::string TestSkin::Reference(const std::string& file) const { return m_name + "\\" + file; }

template <class Pixel>
void TestSkin::WriteStrips(const std::vector<Strip>& strips, Pixel pixel)
{
    std::string files;
    for (const Strip& strip : strips) {
        const int width = strip.frames * strip.frameWidth;
        std::string ppm = "P6\n" + std::to_string(width) + " " + std::to_string(strip.height) + "\n255\n";
        for (int y = 0; y < strip.height; ++y)
            for (int x = 0; x < width; ++x) {
                // With frames 24 wide, x = 50 is pixel 2 of frame 2.
                const uint32_t p = pixel(strip, x / strip.frameWidth, x % strip.frameWidth, y);
                ppm += {static_cast<char>(p >> 16), static_cast<char>(p >> 8), static_cast<char>(p)};
            }
        // The extension is cut off because mogrify keeps the stem and puts bmp after it; a strip
        // therefore gets its expected file only if its name ends in .bmp.
        const std::string stem = Folder() + "/" + strip.name.substr(0, strip.name.rfind('.'));
        test_support::WriteWholeFile(stem + ".ppm", ppm);
        files += " '" + stem + ".ppm'";
    }
    // TrueColor keeps ImageMagick from writing a palette for strips of few colours.
    test_support::RunTool("mogrify -format bmp -define bmp:format=bmp3 -type TrueColor" + files);
}

void TestSkin::AddStrips(const std::vector<Strip>& strips) { WriteStrips(strips, StripPixel); }

void TestSkin::AddWidgetLikeStrips(const std::vector<Strip>& strips)
{
    WriteStrips(strips, [](const Strip& strip, int frame, int x, int y) {
        return WidgetLikePixel(frame, x, y, strip.frameWidth, strip.height);
    });
}

void TestSkin::Describe(const std::string& description)
{
    test_support::WriteWholeFile(Folder() + "/" + m_name + ".uis", description);
}

std::unique_ptr<ClfSkinLAF> TestSkin::Painter()
{
    // The path lies beside the skins folder in the test's root. It is overridden only while the
    // painter is built, so the rest of the test sees the usual program path.
    win::SetProgramPathOverride(m_root.Posix("orbisnap"));
    auto painter = std::make_unique<ClfSkinLAF>(m_name.c_str());
    win::SetProgramPathOverride(std::nullopt);
    return painter;
}

// The selector keeps the pointer to m_name's text, so this object must outlive the selection.
bool TestSkin::Select()
{
    win::SetProgramPathOverride(m_root.Posix("orbisnap"));
    const bool selected = ClfLookAndFeel::Select(ClfLookAndFeel::kSkin, m_name.c_str());
    win::SetProgramPathOverride(std::nullopt);
    return selected;
}

void MakeGallerySkin(TestSkin& skin)
{
    // The strips' own margin stays 0, as the widget-like pixels do not use it; the slicing margins
    // come from the description below.
    skin.AddWidgetLikeStrips({{"buttons.bmp", 5, 24, 24}, {"tabs.bmp", 5, 24, 20}, {"border.bmp", 1, 24, 24},
                              {"scroll.bmp", 23, 17, 17}, {"hthumb.bmp", 3, 24, 17}, {"vthumb.bmp", 3, 17, 24},
                              {"hscroll.bmp", 4, 24, 17}, {"vscroll.bmp", 4, 17, 24}, {"check.bmp", 4, 13, 13},
                              {"radio.bmp", 4, 13, 13}});
    const auto r = [&](const char* file) { return skin.Reference(file); };
    // Three pixels take in the dark rim, the light line and one pixel of the face.
    const std::string margins = "LeftWidth=3\nTopHeight=3\nRightWidth=3\nBottomHeight=3\n";
    skin.Describe("[Colours]\nButtonFace=214 222 234\nButtonText=20 30 60\nGrayText=130 136 150\n"
                  "ButtonLight=236 240 246\nButtonHilight=255 255 255\nButtonShadow=120 130 150\n"
                  "ButtonDkShadow=50 60 80\nHilight=74 123 200\nHilightText=255 255 255\n"
                  "[Buttons]\nBitmap=" + r("buttons.bmp") + "\nCheckButton=" + r("check.bmp") +
                  "\nRadioButton=" + r("radio.bmp") + "\n" + margins +
                  "[Tabs]\nImage=" + r("tabs.bmp") + "\nBorder=" + r("border.bmp") + "\n" + margins +
                  "[Scrollbar]\nImage=" + r("scroll.bmp") + "\n" +
                  "[HorzScrollThumb]\nImage=" + r("hthumb.bmp") + "\nShowDot=1\nLeftWidth=3\nRightWidth=3\n" +
                  "[VertScrollThumb]\nImage=" + r("vthumb.bmp") + "\nShowDot=1\nTopHeight=3\nBottomHeight=3\n" +
                  "[HorzScroll]\nImage=" + r("hscroll.bmp") + "\nLeftWidth=3\nRightWidth=3\n" +
                  "[VertScroll]\nImage=" + r("vscroll.bmp") + "\nTopHeight=3\nBottomHeight=3\n");
}

}  // namespace skin_test
