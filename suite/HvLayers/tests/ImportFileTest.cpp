// Drawings written by ezdxf, an independent writer, with every section it makes around ENTITIES.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "DxfTool.h"
#include "ImportFixture.h"
#include "testsupport/OutputFolder.h"
#include "win/WinGdi.h"

namespace dxf_test {
namespace {

// dxf_tool.py's test drawing: an open 3-point polyline, a closed square and a line.
const std::vector<float> kTestDrawingPoints = {
    1.25f, 2.5f, 10.125f, -3.75f, 20.0f, 0.5f,                                // open
    -5.0f, -5.0f, 5.0f, -5.0f, 5.0f, 5.0f, -5.0f, 5.0f, -5.0f, -5.0f,        // closed: first point again
    30.5f, 40.25f, -12.0f, 7.75f,                                             // line
};

TEST_F(Import, TheTestDrawingReadsAlikeAsLightweightAndAsOldPolylines)
{
    // One drawing, two encodings: R12 has no LWPOLYLINE, so there the polylines are stored as
    // POLYLINE with VERTEX entities, and both must give the same arrays.
    for (const char* version : {"R2018", "R12"}) {
        SCOPED_TRACE(version);
        const std::string path = m_folder.Posix(std::string(version) + ".dxf");
        RunDxfTool({"write", version, path});
        Imported imported;
        ASSERT_TRUE(ReadDrawing(path, imported));
        // 3 + 5 + 2 points with two values each make 20; three polylines with a pair each make 6
        // index values.
        EXPECT_EQ(imported.info.lPunktWerte, 20);
        EXPECT_EQ(imported.info.lIndexWerte, 6);
        EXPECT_EQ(imported.info.lDritteWerte, 0);
        EXPECT_EQ(imported.info.lReserviert, 0);
        // The line supplies the least x and both greatest values, the square the least y.
        EXPECT_EQ(imported.info.fMinX, -12.0f);
        EXPECT_EQ(imported.info.fMaxX, 30.5f);
        EXPECT_EQ(imported.info.fMinY, -5.0f);
        EXPECT_EQ(imported.info.fMaxY, 40.25f);
        EXPECT_EQ(imported.points, kTestDrawingPoints);
        // The open polyline's last x is at 4, so the square starts at 6 and its repeated first
        // point is at 14; the line takes 16 and 18.
        EXPECT_EQ(imported.indices, (std::vector<int32_t>{0, 4, 6, 14, 16, 18}));
    }
}

// Random drawings of polylines with bulges, lines, 3D polylines, meshes, circles and texts.
TEST_F(Import, PointsAndPairsEqualWhatEzdxfReads)
{
    for (const char* version : {"R2018", "R12"}) {
        for (const int seed : {1, 2}) {
            SCOPED_TRACE(std::string(version) + " seed " + std::to_string(seed));
            const std::string path = m_folder.Posix("random.dxf");
            const Polylines expected = WriteRandomDrawing(version, seed, 120, path);
            // Without this, a tool that printed no pairs would let two empty results count as
            // equal.
            ASSERT_FALSE(expected.pairs.empty());
            Imported imported;
            ASSERT_TRUE(ReadDrawing(path, imported));
            EXPECT_EQ(imported.indices, expected.pairs);
            // Fatal on a mismatch, because the loop below indexes both arrays by the same count.
            ASSERT_EQ(imported.points.size(), expected.points.size());
            // The tool's values are doubles and the imported ones floats, so they are compared
            // within a tolerance.
            for (size_t i = 0; i < expected.points.size(); ++i)
                EXPECT_NEAR(imported.points[i], expected.points[i], 1e-5) << "value " << i;
        }
    }
}

// The preview's drawing: fitted to the picture by its larger side, y upwards, each pair drawn from
// its first to its last position in the point array.
TEST_F(Import, ReadPolylinesDrawIntoAMemoryDC)
{
    const std::string path = m_folder.Posix("drawing.dxf");
    RunDxfTool({"write", "R2018", path});
    Imported imported;
    ASSERT_TRUE(ReadDrawing(path, imported));

    constexpr int kSize = 201;
    BITMAPINFO format{};
    format.bmiHeader.biSize = sizeof format.bmiHeader;
    format.bmiHeader.biWidth = kSize;
    // A negative height puts row 0 at the top, matching the downward y of the device context.
    format.bmiHeader.biHeight = -kSize;
    format.bmiHeader.biPlanes = 1;
    format.bmiHeader.biBitCount = 32;
    format.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    const HBITMAP bitmap = CreateDIBSection(nullptr, &format, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(bitmap, nullptr);
    const HDC dc = CreateCompatibleDC(nullptr);
    const HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
    PatBlt(dc, 0, 0, kSize, kSize, WHITENESS);

    const HvLayersImportInfo& info = imported.info;
    // The extent is 42.5 by 45.25, so the height decides: 200 / 45.25 is about 4.42 pixels per
    // unit.
    const float scale = float(kSize - 1) / std::max(info.fMaxX - info.fMinX, info.fMaxY - info.fMinY);
    // Takes the position of an x in the point array, not a point number. The first point (1.25,
    // 2.5) lands at x = 58, and its height of 33 pixels is turned into y = 200 - 33 = 167.
    const auto screen = [&](size_t position) {
        return POINT{LONG((imported.points[position] - info.fMinX) * scale),
                     LONG(kSize - 1) - LONG((imported.points[position + 1] - info.fMinY) * scale)};
    };
    constexpr COLORREF kLineColor = RGB(78, 78, 78);
    const HPEN pen = CreatePen(PS_SOLID, 1, kLineColor);
    const HGDIOBJ oldPen = SelectObject(dc, pen);
    for (size_t pair = 0; pair + 1 < imported.indices.size(); pair += 2) {
        const auto first = size_t(imported.indices[pair]), last = size_t(imported.indices[pair + 1]);
        // Checked before drawing, since screen() reads the value at a position and the one after
        // it without a bounds check.
        ASSERT_TRUE(first <= last && last + 1 < imported.points.size() && first % 2 == 0 && last % 2 == 0);
        MoveToEx(dc, screen(first).x, screen(first).y, nullptr);
        // LineTo leaves out the end pixel, which is why the check further down looks at the first
        // point of each polyline.
        for (size_t position = first + 2; position <= last; position += 2)
            LineTo(dc, screen(position).x, screen(position).y);
    }
    // The pen must be out of the device context before it is deleted; the same holds for the
    // bitmap at the end.
    SelectObject(dc, oldPen);
    DeleteObject(pen);

    for (const size_t firstPoint : {size_t(0), size_t(6), size_t(16)})
        EXPECT_EQ(GetPixel(dc, screen(firstPoint).x, screen(firstPoint).y), kLineColor) << "point " << firstPoint / 2;
    // The origin is the middle of the square and no segment crosses it, so the pixel at (53, 178)
    // must still be white.
    const POINT inside = {LONG((0 - info.fMinX) * scale), LONG(kSize - 1) - LONG((0 - info.fMinY) * scale)};
    EXPECT_EQ(GetPixel(dc, inside.x, inside.y), RGB(255, 255, 255)) << "inside the square";

    EXPECT_TRUE(win::SaveDCPng(dc, test_support::OutputPath("hvlayers-drawing.png")));
    SelectObject(dc, oldBitmap);
    DeleteDC(dc);
    DeleteObject(bitmap);
}

}  // namespace
}  // namespace dxf_test
