// Skins for the tests of the skin painter and of the widgets it draws: a program folder of the
// test's own with a skins folder, descriptions written by the test and bitmap strips made into BMP
// files by ImageMagick at run time.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "win/TemporaryFolder.h"

class ClfSkinLAF;

namespace skin_test {

// One bitmap strip: frames side by side, each with corners, edges and a centre of colours of their
// own (StripPixel), so that a drawn pixel tells where in which frame it came from.
struct Strip {
    std::string name;  // file name inside the skin's folder
    int frames;
    int frameWidth;
    int height;
    int margin = 0;  // of the corners and edges, the same on all four sides
    uint32_t dot = 0x000000;  // the centre's first pixel, so that tiling and stretching differ
};

constexpr uint32_t kTopLeft = 0xC00000, kTopRight = 0x00C000, kBottomLeft = 0x0000C0, kBottomRight = 0xC0C000;
constexpr uint32_t kTopEdge = 0x00C0C0, kBottomEdge = 0x600000, kLeftEdge = 0x006000, kRightEdge = 0x000060;
constexpr uint32_t kMagenta = 0xFF00FF;

// The centre colour of a frame, 0xRRGGBB.
uint32_t FrameCentre(int frame);
// The pixel (x, y) of one frame, 0xRRGGBB. Corners are checkered, so that any scaling shows.
uint32_t StripPixel(const Strip& strip, int frame, int x, int y);

class TestSkin {
public:
    explicit TestSkin(const std::string& name);
    ~TestSkin();
    TestSkin(const TestSkin&) = delete;
    TestSkin& operator=(const TestSkin&) = delete;

    // The skin's folder, POSIX.
    std::string Folder() const;
    // What the description names a file of the skin by: relative to the skins folder.
    std::string Reference(const std::string& file) const;

    // Strips drawn by StripPixel.
    void AddStrips(const std::vector<Strip>& strips);
    // Strips whose frames look like widgets: a dark rim, a light inner line and a face shaded from
    // top to bottom in a hue of the frame's own.
    void AddWidgetLikeStrips(const std::vector<Strip>& strips);
    void Describe(const std::string& description);

    // The skin's painter, read with the test's program folder as the program's.
    std::unique_ptr<ClfSkinLAF> Painter();
    // The same through the selector with kind 2 (which keeps the name's pointer).
    bool Select();

private:
    // Each strip's pixels written as PPM, then made into BMP files by one ImageMagick run.
    template <class Pixel>
    void WriteStrips(const std::vector<Strip>& strips, Pixel pixel);

    win::TemporaryFolder m_root;
    std::string m_name;
};

// A complete skin of widget-like strips with nine-slice margins and its colours, for galleries.
void MakeGallerySkin(TestSkin& skin);

}  // namespace skin_test
