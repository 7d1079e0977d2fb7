/*
 * Follows a tile article from its 376-byte record to painted pixels. The first tests check the
 * record format and shapes without an engine. The others add an article to the tile list, have its
 * tile and contour textures rendered or taken from the cache, lay them over an area, and then edit
 * or paint that area. Textures belong to a combination of article, joint colour and joint width,
 * while origin and angle belong to the area. Colours are compared with a tolerance, since the
 * textures keep fewer bits than the screen.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>

#include "TileFixture.h"
#include "fliesen/CBereich.h"
#include "fliesen/EngineState.h"
#include "fliesen/RenderedTexturCache.h"
#include "fliesen/TileLayouter.h"
#include "win/ByteOrder.h"
#include "win/WinBitmap.h"
#include "win/WinDC.h"
#include "win/WinGdiObjects.h"
#include "win/WinModule.h"
#include "win/WinPaint.h"
#include "win/WinShapes.h"

namespace fliesen {
namespace {

using testing::Events;

TEST(TileRecordFormat, FieldsSitAtTheirOffsets)
{
    TileRecord record = MakeHexagonTile(5);
    record.texturRotation = 12.5f;
    record.SetTexturFile("stone.bmp");
    uint8_t bytes[kTileRecordSize];
    WriteTileRecord(record, bytes);
    // Reading the bytes as little-endian and casting the bits tests the format itself, independent
    // of the host's byte order and of the alignment of the buffer.
    auto floatAt = [&](size_t offset) { return std::bit_cast<float>(win::ReadLittleEndian32(bytes + offset)); };
    EXPECT_EQ(std::memcmp(bytes, "VQFE", 4), 0);
    EXPECT_EQ(win::ReadLittleEndian32(bytes + 4), 376u);
    EXPECT_EQ(win::ReadLittleEndian16(bytes + 8), 1);
    EXPECT_EQ(win::ReadLittleEndian16(bytes + 10), kShapeHexagon);
    EXPECT_EQ(win::ReadLittleEndian16(bytes + 14), 6);
    EXPECT_STREQ(reinterpret_cast<const char*>(bytes + 16), "stone.bmp");
    EXPECT_FLOAT_EQ(floatAt(276), 12.5f);
    EXPECT_FLOAT_EQ(floatAt(296), 7.5f);                  // lattice A x = 1.5 s
    EXPECT_FLOAT_EQ(floatAt(308), 1.7320508f * 5);        // lattice B y
    EXPECT_FLOAT_EQ(floatAt(312), 5.0f);                  // first point (s, 0)
    // Points take 8 bytes each from offset 312, so this is the seventh. Room for eight ends at 312
    // + 64 = 376, exactly the record's size.
    EXPECT_FLOAT_EQ(floatAt(312 + 6 * 8), 0.0f);          // unused points stay zero

    TileRecord read;
    ASSERT_TRUE(ReadTileRecord(bytes, sizeof bytes, read));
    EXPECT_EQ(read.TexturFile(), "stone.bmp");
    EXPECT_EQ(read.pointCount, 6);
    // The third point lies at 120 degrees on a circle of radius 5: 5 * cos 120 = -2.5.
    EXPECT_FLOAT_EQ(read.points[2].x, -2.5f);
    EXPECT_FLOAT_EQ(read.latticeA.y, 0.8660254f * 5);
}

TEST(TileRecordFormat, BadRecordsAreRefused)
{
    uint8_t good[kTileRecordSize];
    WriteTileRecord(MakeRectangleTile(10, 10), good);
    struct Case {
        const char* what;
        size_t offset;
        uint32_t value;
        int width;  // bytes changed
        size_t size;
        bool accepted;
    };
    // A width of 0 changes no byte, so the first two cases differ in the size passed alone. The
    // stated size must be exactly 376, and version 0 is taken as well as the 1 that is written.
    // Nine points would run past the end of the record, which has room for eight.
    const Case cases[] = {
        {"whole record", 0, 0, 0, 376, true},
        {"one byte short", 0, 0, 0, 375, false},
        {"wrong tag", 0, 'X', 1, 376, false},
        {"stated size 377", 4, 377, 4, 376, false},
        {"stated size 10", 4, 10, 4, 376, false},
        {"version 0", 8, 0, 2, 376, true},
        {"version 2", 8, 2, 2, 376, false},
        {"nine points", 14, 9, 2, 376, false},
    };
    for (const Case& c : cases) {
        uint8_t bytes[kTileRecordSize + 4];
        // Every case starts from the good bytes again, so each refusal has a single cause.
        std::memcpy(bytes, good, kTileRecordSize);
        if (c.width == 1)
            bytes[c.offset] = static_cast<uint8_t>(c.value);
        else if (c.width == 2)
            win::WriteLittleEndian16(bytes + c.offset, static_cast<uint16_t>(c.value));
        else if (c.width == 4)
            win::WriteLittleEndian32(bytes + c.offset, c.value);
        TileRecord record;
        std::string why;
        EXPECT_EQ(ReadTileRecord(bytes, c.size, record, &why), c.accepted) << c.what;
        // A reason is given exactly when the record is refused.
        EXPECT_EQ(why.empty(), c.accepted) << c.what << ": " << why;
    }
}

TEST(TileRecordFormat, ShapesFromTheirDefiningValues)
{
    // Straight parts of 8 on sides of 10 leave chamfers of 1 cm, so the points lie at 5 and 4.
    // Three chamfers of two points and one square corner make seven.
    const TileRecord chamfered = MakeChamferedTile(10, 10, 8, 8, kCornerUpperLeft);
    ASSERT_EQ(chamfered.pointCount, 7);  // three chamfered corners, one square
    EXPECT_FLOAT_EQ(chamfered.points[0].x, 5);
    EXPECT_FLOAT_EQ(chamfered.points[0].y, 4);
    EXPECT_FLOAT_EQ(chamfered.points[2].x, -5);  // the square upper left corner
    EXPECT_FLOAT_EQ(chamfered.points[2].y, 5);
    float u = 0, v = 0;
    TileRecord flat = MakeRectangleTile(10, 10);
    ASSERT_TRUE(TileTexturCoordinates(flat, PointF{5, 5}, u, v));
    EXPECT_FLOAT_EQ(u, 1);   // the right edge of the bitmap
    EXPECT_FLOAT_EQ(v, -1);  // the top, counted downwards
    // A texture width of zero cannot scale the coordinates, so the call must answer false.
    flat.texturWidth = 0;
    EXPECT_FALSE(TileTexturCoordinates(flat, PointF{5, 5}, u, v)) << "no texture size: cannot be laid";
}

class TileLayoutTest : public testing::TileTest {
protected:
    // The colour of the cell texture at pixel (x, y) of its 256 x 256.
    COLORREF Texel(const lmtextyp* texture, int x, int y)
    {
        using GetTexColFunction = int (*)(const lmtextyp*, int32_t, float, float, uint8_t*);
        // The function is fetched by name from the render library that the engine has bound, so
        // the texel is read by the library that holds the texture.
        auto get = reinterpret_cast<GetTexColFunction>(GetProcAddress(Engine().hvRender, "GetTexCol"));
        uint8_t rgb[3] = {};
        // Adding a half aims at the middle of the texel, where rounding cannot slip to a
        // neighbour. If the function was not found, the expectation fails before anything is
        // called.
        EXPECT_TRUE(get && get(texture, 0, (x + 0.5f) / 256, (y + 0.5f) / 256, rgb));
        return RGB(rgb[0], rgb[1], rgb[2]);
    }
    static bool Near(COLORREF a, COLORREF b)
    {
        // With 5 bits a channel has 32 steps of 8, so a colour can be off by about one step.
        auto close = [](int p, int q) { return std::abs(p - q) <= 8; };  // 5 bits a channel
        return close(GetRValue(a), GetRValue(b)) && close(GetGValue(a), GetGValue(b)) &&
               close(GetBValue(a), GetBValue(b));
    }
    CBereich* Area(float x1, float y1, float x2, float y2)
    {
        // The engine's list owns the area. The pointer is borrowed and ends with the Remove and
        // reset calls that some tests make.
        return Engine().areas.AddRectBereich(x1, y1, x2, y2, kKindTiled);
    }
};

TEST_F(TileLayoutTest, JointColourOnlyInTheBandAroundTheTile)
{
    const int32_t tile = AddTile(MakeRectangleTile(10, 10), MakeBitmap("blue.bmp", "blue"));
    const COLORREF blue = RGB(0, 0, 255), red = RGB(255, 0, 0);
    TileLayout joined, plain;
    ASSERT_TRUE(BuildTileTextures(joined, tile, 0.5f, red, kBuildBothTextures));
    // The cell is the tile and one joint, 10 + 0.5, with half of the joint on each side of the
    // tile.
    EXPECT_FLOAT_EQ(joined.cellWidth, 10.5f);
    EXPECT_FLOAT_EQ(joined.cellHeight, 10.5f);
    // The tile covers about 7 to 249 of 256 pixels along each axis; the joint the rest.
    struct Probe {
        int x, y;
        bool joint;
    };
    // The probes lie close to the joint's edge at 0.25 cm: texel 2 is at 2.5 / 256 * 10.5 = 0.10
    // cm and so in the joint, texel 12 is at 0.51 cm and so on the tile.
    const Probe probes[] = {{128, 128, false}, {12, 128, false}, {244, 244, false}, {2, 128, true},
                            {128, 253, true},  {253, 2, true},   {128, 2, true}};
    for (const Probe& p : probes) {
        EXPECT_TRUE(Near(Texel(joined.tileTexture, p.x, p.y), p.joint ? red : blue)) << p.x << "," << p.y;
        // The contour texture has the same joints, with a white tile in place of the bitmap.
        EXPECT_TRUE(Near(Texel(joined.contourTexture, p.x, p.y), p.joint ? red : RGB(255, 255, 255)))
            << "contour " << p.x << "," << p.y;
    }

    // Red is still passed as the joint colour, but with a joint of 0 it must not show up anywhere,
    // not even in the corner texels.
    ASSERT_TRUE(BuildTileTextures(plain, tile, 0, red, kBuildBothTextures));
    EXPECT_FLOAT_EQ(plain.cellWidth, 10);
    for (const Probe& p : probes)
        EXPECT_TRUE(Near(Texel(plain.tileTexture, p.x, p.y), blue)) << "joint 0 fills the cell at " << p.x << ","
                                                                     << p.y;
    EXPECT_TRUE(Near(Texel(plain.tileTexture, 0, 0), blue));
    EXPECT_TRUE(Near(Texel(plain.tileTexture, 255, 255), blue));
}

TEST_F(TileLayoutTest, HexagonCellAndSharedTextures)
{
    const int32_t tile = AddTile(MakeHexagonTile(5), MakeBitmap("grey.bmp", "gray"));
    CBereich* first = Area(0, 0, 1, 1);
    CBereich* second = Area(2, 0, 3, 1);
    ASSERT_TRUE(LayoutTiles(*first, tile, kNoValue, 0, 0, PointF{kNoValue, kNoValue}));
    // The hexagon's cell is a rectangle that repeats: twice the lattice step of 7.5 wide, and the
    // square root of 3 times the side of 5 high.
    EXPECT_NEAR(first->layout.cellWidth, 15, 1e-4);
    EXPECT_NEAR(first->layout.cellHeight, 8.660254, 1e-4);
    // Another angle and origin still share the rendering, because neither is part of the
    // combination that a texture is cached under.
    ASSERT_TRUE(LayoutTiles(*second, tile, 30, 0, 0, PointF{2.5f, 0.5f}));
    EXPECT_EQ(first->layout.tileTexture, second->layout.tileTexture) << "one rendering per combination";
    EXPECT_EQ(Engine().renderedTextures.Size(), 1u);
    // Defaults of a layout without origin or angle: the bounding box's lower left corner, 0.
    EXPECT_FLOAT_EQ(first->layout.originX, 0);
    EXPECT_FLOAT_EQ(first->layout.originY, 0);
    EXPECT_FLOAT_EQ(first->layout.angle, 0);
    EXPECT_FLOAT_EQ(second->layout.angle, 30);

    // Deleting an area hands its textures back; they stay for the other one.
    Engine().areas.Remove(first).reset();
    EXPECT_TRUE(Engine().renderedTextures.Holds(second->layout.tileTexture));
}

TEST_F(TileLayoutTest, CacheHoldsEachTextureOnce)
{
    const int32_t tile = AddTile(MakeRectangleTile(10, 10), MakeBitmap("blue.bmp", "blue"));
    RenderedTexturCache& cache = Engine().renderedTextures;
    TileLayout tileOnly;
    // As a COLORREF, 255 is pure red, since red is the lowest byte.
    ASSERT_TRUE(BuildTileTextures(tileOnly, tile, 0.5f, 255, kBuildTileTexture));
    EXPECT_EQ(tileOnly.contourTexture, nullptr);
    TileLayout both;
    // Asking for both completes the existing entry, so the size stays 1.
    ASSERT_TRUE(BuildTileTextures(both, tile, 0.5f, 255, kBuildBothTextures));
    EXPECT_EQ(both.tileTexture, tileOnly.tileTexture) << "the cached tile texture, only the contour is new";
    ASSERT_NE(both.contourTexture, nullptr);
    EXPECT_EQ(cache.Size(), 1u);

    TileLayout moved = both;  // the same textures under another key
    moved.jointWidth = 0.75f;
    // This offers pointers already held for a joint of 0.5 to a second key, 0.75.
    cache.CacheTextures(moved);
    TileLayout found;
    found.tileIndex = tile;
    found.jointColour = 255;
    found.jointWidth = 0.75f;
    // The new key is known, so the lookup succeeds, but it comes without a texture. A caller must
    // therefore check the pointer as well as the answer.
    EXPECT_TRUE(cache.FindTextures(found));
    EXPECT_EQ(found.tileTexture, nullptr) << "a texture is never held under two keys";
    // The first value decides before the later ones, and the third counts only when the others are
    // equal. The extra parentheses keep the macro from splitting its argument at the commas inside
    // the braces.
    EXPECT_FALSE((RenderedTexturCache::Key{1, 0, 0.5f} < RenderedTexturCache::Key{0, 9, 0.9f}));
    EXPECT_TRUE((RenderedTexturCache::Key{1, 2, 0.5f} < RenderedTexturCache::Key{1, 2, 0.6f}));
    cache.Clear();
    EXPECT_EQ(cache.Size(), 0u);
}

TEST_F(TileLayoutTest, FailuresLeaveTheValuesWithoutTextures)
{
    // An article may name a bitmap that does not exist. The list accepts it, and the failure
    // appears only when the tiles are laid.
    const int32_t tile = AddTile(MakeRectangleTile(10, 10), folder.Windows("missing.bmp"));
    CBereich* area = Area(0, 0, 1, 1);
    EXPECT_FALSE(LayoutTiles(*area, tile, 10, 0.3f, 255, PointF{0.2f, 0.2f})) << "no texture bitmap";
    EXPECT_FALSE(LayoutTiles(*area, 7, 10, 0.3f, 255, PointF{0.2f, 0.2f})) << "no such article";
    EXPECT_EQ(area->layout.tileTexture, nullptr);
    // The area keeps the requested values although the layout failed; just the textures are
    // missing.
    EXPECT_FLOAT_EQ(area->layout.angle, 10);
    EXPECT_FLOAT_EQ(area->layout.jointWidth, 0.3f);
    // Cleared here so that the check at the end concerns the two edits alone.
    Events().clear();
    EXPECT_EQ(SetUrsprung(*area, 1, 1, true), 0) << "no tiles, no origin";
    EXPECT_EQ(SetWinkel(*area, 1, 1, true), 0);
    EXPECT_TRUE(Events().empty());
}

TEST_F(TileLayoutTest, HoveredEdgeAlignsTheRowsAndPlacesTheOrigin)
{
    const int32_t tile = AddTile(MakeRectangleTile(10, 10), MakeBitmap("blue.bmp", "blue"));
    // Only the edge between (2, 0) and (3, 1) changes by more than 0.5 in both directions, which
    // is how the loop below finds it.
    const PointF slanted[] = {{0, 0}, {2, 0}, {3, 1}, {0, 1}};
    CBereich* area = Engine().areas.AddPolygonBereich(slanted, 4, kKindTiled, kBereichVisible | kBereichMovable);
    ASSERT_NE(area, nullptr);
    int edge = -1;
    PointF from, to;
    for (int i = 0; i < area->RealVertexCount(); ++i)
        if (area->Edge(i, from, to) && std::fabs(to.x - from.x) > 0.5f && std::fabs(to.y - from.y) > 0.5f)
            edge = i;  // the slanted edge, whichever way the outline runs
    ASSERT_GE(edge, 0);
    area->Edge(edge, from, to);
    // The hover is set by hand, as moving the mouse over the edge would leave it.
    Engine().hoveredArea = area;
    Engine().hoveredEdge = static_cast<uint16_t>(edge);
    // This point is about 0.14 from (3, 1) and about 1.27 from (2, 0), so the origin must go to
    // (3, 1).
    Engine().lastPointer = PointF{2.9f, 0.9f};
    // The angle and origin are passed without values so that the hovered edge can supply them.
    ASSERT_TRUE(LayoutTiles(*area, tile, kNoValue, 0.5f, 0, PointF{kNoValue, kNoValue}));
    // The edge from (2, 0) to (3, 1) gives -45 degrees. If the outline runs the other way it gives
    // 135, which aligns the rows to the same line.
    const float expected = -std::atan2(to.y - from.y, to.x - from.x) * 57.29578f;
    EXPECT_NEAR(area->layout.angle, expected, 1e-4);
    EXPECT_FLOAT_EQ(area->layout.originX, 3);  // the end nearer to the pointer
    EXPECT_FLOAT_EQ(area->layout.originY, 1);
    EXPECT_EQ(Engine().hoveredArea, nullptr) << "the hover is reset";
    EXPECT_NE(Engine().flags & kFlagPaintBusy, 0u);
}

TEST_F(TileLayoutTest, OriginAndAngleEdits)
{
    const int32_t tile = AddTile(MakeRectangleTile(10, 10), MakeBitmap("blue.bmp", "blue"));
    CBereich* area = Area(0, 0, 1, 1);
    ASSERT_TRUE(LayoutTiles(*area, tile, 0, 0, 0, PointF{0, 0}));
    // Laying the tiles may have changed these, so both are reset before the edits.
    Engine().dirty = false;
    Events().clear();
    EXPECT_EQ(SetUrsprung(*area, 0.5f, 0.25f, true), 1);
    EXPECT_FLOAT_EQ(area->layout.originX, 0.5f);
    EXPECT_TRUE(Engine().dirty);
    EXPECT_EQ(SetWinkel(*area, -0.5f, 1.25f, true), 1);  // from the origin: one up, one left
    // The origin was just moved to (0.5, 0.25), so both differences are 1 and the angle is 45
    // degrees.
    EXPECT_NEAR(area->layout.angle, std::atan2(1.0, 1.0) * 57.29578, 1e-4);
    // With false as the last argument, 12 is the angle itself and not the x of a point.
    EXPECT_EQ(SetWinkel(*area, 12, 0, false), 1);
    EXPECT_FLOAT_EQ(area->layout.angle, 12);
    // Three edits have run but two events are recorded, one for each code.
    ASSERT_EQ(Events().size(), 2u);
    EXPECT_EQ(Events()[0].code, 2010);
    EXPECT_EQ(Events()[1].code, 2011);
    // Suppressing concerns the event alone: the edit still answers 1.
    Engine().flags |= kFlagEventsSuppressed;
    EXPECT_EQ(SetUrsprung(*area, 0, 0, true), 1);
    EXPECT_EQ(Events().size(), 2u) << "no event while suppressed";
}

TEST_F(TileLayoutTest, PaintingFillsOnlyTheOutline)
{
    const int32_t tile = AddTile(MakeRectangleTile(10, 10), MakeBitmap("blue.bmp", "blue"));
    CBereich* area = Area(0, 0, 1, 1);
    ASSERT_TRUE(LayoutTiles(*area, tile, 0, 0, 0, PointF{0, 0}));
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 200, 200);
    // The screen's context is needed only to create a matching context and bitmap, so it goes back
    // before anything is painted.
    ReleaseDC(nullptr, screen);
    const HGDIOBJ old = SelectObject(dc, bitmap);
    const RECT all{0, 0, 200, 200};
    HBRUSH white = CreateSolidBrush(0xFFFFFF);
    FillRect(dc, &all, white);
    WorldTransform transform;
    transform.scaleX = 100;
    // The negative scale turns the world's upward y into the bitmap's downward y: y = 1 becomes
    // 150 - 100 = 50.
    transform.scaleY = -100;
    transform.offsetX = 50;
    transform.offsetY = 150;  // the area covers pixels 50..150 both ways
    PaintTiles(*area, dc, transform);
    EXPECT_TRUE(Near(GetPixel(dc, 100, 100), RGB(0, 0, 255))) << std::hex << GetPixel(dc, 100, 100);
    EXPECT_TRUE(Near(GetPixel(dc, 60, 140), RGB(0, 0, 255)));
    // Plain white is compared exactly here, since a pixel outside the outline must not be touched
    // at all.
    EXPECT_EQ(GetPixel(dc, 20, 100), 0xFFFFFFu) << "outside the outline";
    EXPECT_EQ(GetPixel(dc, 100, 170), 0xFFFFFFu);

    // The origin marker of the selected area: a ring of 6 pixels and two axes.
    area->SetSelected(true);
    FillRect(dc, &all, white);
    DrawOriginMarker(*area, dc, transform);
    // The origin (0, 0) lies at pixel (50, 150), and at angle 0 the first axis runs to the right.
    EXPECT_EQ(GetPixel(dc, 50 + 15, 150), 0u) << "the first axis runs along the angle";
    EXPECT_EQ(GetPixel(dc, 50, 150 - 6), 0u) << "the ring";
    Engine().flags |= kFlagOriginDrag;
    // The old marker has to be wiped first, or its pixels would hide that none was drawn this
    // time.
    FillRect(dc, &all, white);
    DrawOriginMarker(*area, dc, transform);
    EXPECT_EQ(GetPixel(dc, 50 + 15, 150), 0xFFFFFFu) << "not drawn while an origin drag repaints";

    // The old bitmap is selected back first, because GDI does not delete a bitmap that is still
    // selected into a context.
    SelectObject(dc, old);
    DeleteObject(white);
    DeleteObject(bitmap);
    DeleteDC(dc);
}


// Tiles whose cell the screen shows larger than its rendered texture: every pixel of the area
// shows the joint where the lattice, worked out here from the tile's size, the joint, the angle
// and the origin, puts a joint, and the tile elsewhere (every other pixel both ways; those within
// 1.5 of a joint's edge or 2 of the outline are left out). A kilometre tile once painted most of a
// 4 m wall in its joint colour.
TEST_F(TileLayoutTest, LargeTilesShowTheirJointsWhereTheLatticePutsThem)
{
    // This article is never laid itself; the cases below borrow the path of its bitmap.
    const int32_t tile = AddTile(MakeRectangleTile(10, 10), MakeBitmap("blue.bmp", "blue"));
    const COLORREF blue = RGB(0, 0, 255), red = RGB(255, 0, 0), white = RGB(255, 255, 255);
    struct Case {
        const char* what;
        float size, joint, angle, scale;  // cm, cm, degrees, pixels a metre
        PointF origin;                    // pixels from the area's lower left corner
        bool contour;
    };
    // Even the smallest cells here exceed the 256 texels of a texture: 500 cm at 100 pixels a
    // metre is 500 pixels, 220 cm at 200 is 440. The turned cases show joints along both axes at
    // once, and the 75 degree case gets a joint of 40 pixels.
    const Case cases[] = {
        {"a kilometre tile on a 4 m wall", 100000, 0.5f, 0, 100, {200, 100}, false},
        {"a kilometre tile without joint", 100000, 0, 0, 100, {200, 100}, false},
        {"a kilometre tile from the corner", 100000, 0.5f, 0, 100, {0, 0}, false},
        {"a 5 m tile", 500, 0.5f, 0, 100, {50, 40}, false},
        {"2 m tiles with 20 cm joints, turned", 200, 20, 30, 200, {60, 40}, false},
        {"their contours", 200, 20, 30, 200, {60, 40}, true},
        {"a kilometre tile turned 75 degrees, 40 cm joints", 100000, 40, 75, 100, {200, 125}, false},
    };
    // The margin keeps the area's outline away from the edges of the bitmap.
    constexpr int kWidth = 400, kHeight = 250, kMargin = 20;
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, kWidth + 2 * kMargin, kHeight + 2 * kMargin);
    ReleaseDC(nullptr, screen);
    const HGDIOBJ old = SelectObject(dc, bitmap);
    for (const Case& c : cases) {
        TileRecord record = MakeRectangleTile(c.size, c.size);
        record.texturWidth = record.texturHeight = 10;  // the bitmap repeats over the tile
        const int32_t index = AddTile(record, Engine().tileList.At(tile)->TexturFile());
        // The area covers pixels kMargin to kMargin + kWidth and kHeight across.
        WorldTransform transform{c.scale, -c.scale, kMargin, kMargin + kHeight};
        // The same 400 by 250 pixels stand for a different area in each scale: 4 by 2.5 m at 100
        // pixels a metre, 2 by 1.25 m at 200.
        const float w = kWidth / c.scale, h = kHeight / c.scale;
        CBereich* area = Area(0, 0, w, h);
        const PointF origin{c.origin.x / c.scale, c.origin.y / c.scale};
        ASSERT_TRUE(LayoutTiles(*area, index, c.angle, c.joint, red, origin)) << c.what;
        // Set after laying the tiles, so the flag changes what is painted and not how the lattice
        // lies.
        area->SetFlags(kBereichContour, c.contour);
        PaintTiles(*area, dc, transform);

        const double radians = c.angle * 3.14159265358979 / 180, cs = std::cos(radians), sn = std::sin(radians);
        // Worked out in double because float has steps of 1/128 cm at 100000, too coarse to build
        // on with further products.
        const double cell = static_cast<double>(c.size) + c.joint;
        int tilePixels = 0, jointPixels = 0, wrong = 0;
        for (int py = kMargin + 2; py < kMargin + kHeight - 2; py += 2)
            for (int px = kMargin + 2; px < kMargin + kWidth - 2; px += 2) {
                // Pixels go back to metres from the origin. The y below counts from the area's
                // lower edge because pixel rows run downwards.
                const double dx = (px - kMargin) / static_cast<double>(c.scale) - origin.x;
                const double dy = (kMargin + kHeight - py) / static_cast<double>(c.scale) - origin.y;
                // Along the rows and across them, in cm from the cell's corner.
                const double along[2] = {100 * (cs * dx - sn * dy), 100 * (sn * dx + cs * dy)};
                bool inTile = true, nearEdge = false;
                for (double q : along) {
                    // Taking the floor folds negative positions correctly too: with a cell of 220,
                    // -30 becomes 190 and not -30.
                    const double local = q - cell * std::floor(q / cell);
                    // The tile covers the cell except for half a joint at both ends. With a joint
                    // of 20 in a cell of 220 it runs from 10 to 210, and this is the distance to
                    // the nearer of those edges.
                    const double edge = std::min(std::fabs(local - c.joint / 2), std::fabs(cell - c.joint / 2 - local));
                    // Multiplying by scale / 100 turns centimetres into pixels. The cell's own
                    // borders are left out as well, since the texture repeats there.
                    nearEdge = nearEdge || edge * c.scale / 100 < 1.5 || local * c.scale / 100 < 1.5 ||
                               (cell - local) * c.scale / 100 < 1.5;
                    // One axis inside a joint is enough to make the pixel a joint pixel.
                    inTile = inTile && local >= c.joint / 2 && local <= cell - c.joint / 2;
                }
                if (nearEdge)
                    continue;
                (inTile ? tilePixels : jointPixels) += 1;
                // Joints keep their colour in both modes, while the tile turns white when contours
                // are shown.
                const COLORREF expected = !inTile ? red : c.contour ? white : blue;
                wrong += !Near(GetPixel(dc, px, py), expected);
            }
        EXPECT_EQ(wrong, 0) << c.what << ": " << tilePixels << " tile and " << jointPixels << " joint pixels";
        // At least 6250 tile pixels must have been compared, out of some 24000 looked at.
        // Otherwise a case that skipped nearly everything would pass.
        EXPECT_GT(tilePixels, kWidth * kHeight / 16) << c.what;
        // The next case lays its area over the same place, so this one is destroyed first.
        Engine().areas.Remove(area).reset();
    }
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
}

}  // namespace
}  // namespace fliesen
