/*
 * Exercises the scene side of the renderer through its plain function calls: placing an object as
 * an instance, clearing an image buffer, copying that buffer to a device context, and ray tracing
 * a lit box. Box and TwoColourImage build the inputs, and the tests release them with the matching
 * delete calls. The clear colour, ambient light and alternative blit belong to no handle and stay
 * in force after the call that sets them, so a test has to set what it relies on. The last test
 * passes nulls to the interface and expects refusals.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "HvRender/HvRender.h"
#include "HvRender/SampleObjects.h"
#include "RenderTestSupport.h"
#include "win/PngWriter.h"
#include "win/TemporaryFolder.h"
#include "win/WinBitmap.h"
#include "win/WinDC.h"
#include "win/WinGdiObjects.h"
#include "win/WinShapes.h"

namespace {

// Pictures of what the tests drew, for a person to look at.
std::string PicturePath(const std::string& name)
{
    std::filesystem::create_directories(HVRENDER_TEST_PICTURES);
    return std::string(HVRENDER_TEST_PICTURES) + "/" + name;
}

// The sample content is destroyed on return, so the object is usable afterwards only if it keeps
// no pointer into these arrays. A refused mesh leaves the result null, which is why callers assert
// on it first; they also release it with lmDelObj.
lmobjtyp* Box(float x, float y, float z)
{
    const hvrender::ObjectFileContent box = hvrender::SampleBox(x, y, z);
    lmobjtyp* object = nullptr;
    lmGenMeshObj(static_cast<int32_t>(box.vertices.size()), static_cast<int32_t>(box.faces.size()),
                 box.vertices.data(), box.faces.data(), 1, box.materials.data(), nullptr, &object, nullptr);
    return object;
}

TEST(Scene, InstancesKeepTheirMatrixAndPlacedBoxAtTheirOffsets)
{
    lmobjtyp* box = Box(1, 2, 3);
    ASSERT_NE(box, nullptr);
    // The translation stands in elements 12 to 14. It moves the box from (0, 0, 0)-(1, 2, 3) to
    // (10, 20, 30)-(11, 22, 33), the six floats expected below.
    const float moved[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 10, 20, 30, 1};
    lmiobjtyp* instance = nullptr;
    ASSERT_EQ(lmMakeIObj(box, 0, nullptr, 0, 0, 1, 0, moved, &instance), 1);
    // The record is read by byte offset instead of by member, which pins its layout: the matrix at
    // byte 0 and the placed box at byte 388, lowest corner first. Moving a member makes this fail
    // even if everything still compiles.
    const auto* bytes = reinterpret_cast<const unsigned char*>(instance);
    float box388[6], matrix0[16];
    std::memcpy(box388, bytes + 388, sizeof box388);
    std::memcpy(matrix0, bytes, sizeof matrix0);
    EXPECT_EQ(std::vector<float>(box388, box388 + 6), (std::vector<float>{10, 20, 30, 11, 22, 33}));
    EXPECT_EQ(matrix0[12], 10);

    lmiobjtyp** list = nullptr;
    // The list has one entry more than the count, a null that marks its end.
    ASSERT_EQ(lmMakeIObjList(1, &instance, &list), 1);
    EXPECT_EQ(list[0], instance);
    EXPECT_EQ(list[1], nullptr);
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    ASSERT_EQ(lmSetPosOfIObj(instance, 0, 0, identity), 1);
    EXPECT_EQ(instance->matrix[12], 0);
    // The list is freed first and the instance is then deleted through its own handle, so the list
    // is treated as holding pointers without owning what they point to.
    lmDelIObjList(&list);
    lmDelIObj(&instance);
    EXPECT_EQ(instance, nullptr);
    EXPECT_EQ(lmMakeIObj(nullptr, 0, nullptr, 0, 0, 1, 0, nullptr, &instance), 0);
    lmDelObj(&box);
}

// An image of two colours: the clear colour, then a rectangle in another clear colour.
lmzbuffertyp* TwoColourImage()
{
    lmzbuffertyp* z = nullptr;
    if (!lmNewFZBuffer(40, 30, 2, &z))
        return nullptr;
    // Channels are rounded to the nearest byte: 0.1 * 255 = 25.5 becomes 26 (0x1A), 0.2 gives 51
    // (0x33) and 0.6 gives 153 (0x99).
    lmSetClearColor(0.1f, 0.2f, 0.6f);
    lmFillFZBuffer(z, nullptr);
    lmSetClearColor(1, 1, 0);
    // The members are left, bottom, width and height, so this covers columns 0 to 9 of the lowest
    // five rows.
    const recttyp lowerLeft{0, 0, 10, 5};  // y from the bottom
    lmFillFZBuffer(z, &lowerLeft);
    return z;
}

TEST(Scene, ClearingFillsTheRectangleCountedFromTheBottom)
{
    lmzbuffertyp* z = TwoColourImage();
    ASSERT_NE(z, nullptr);
    // Pixels are read with y from the top, while the rectangle was given from the bottom. In 30
    // rows it therefore covers y 25 to 29: (9, 25) is its top right corner, and (10, 29) and (0,
    // 24) are the first pixels beyond its right and top edges.
    EXPECT_EQ(lmGetFZBufferPixel(z, 20, 10), 0x1A3399) << "(0.1, 0.2, 0.6)";
    EXPECT_EQ(lmGetFZBufferPixel(z, 0, 29), 0xFFFF00) << "the bottom left";
    EXPECT_EQ(lmGetFZBufferPixel(z, 9, 25), 0xFFFF00);
    EXPECT_EQ(lmGetFZBufferPixel(z, 10, 29), 0x1A3399);
    EXPECT_EQ(lmGetFZBufferPixel(z, 0, 24), 0x1A3399);
    // Column 40 is just outside a 40-pixel row. The answer -1 cannot be mistaken for a colour,
    // since those use only the low 24 bits.
    EXPECT_EQ(lmGetFZBufferPixel(z, 40, 0), -1);
    lmDelFZBuffer(&z);
    EXPECT_EQ(lmNewFZBuffer(0, 30, 2, &z), 0);
}

TEST(Scene, TheBlitCopiesTheImageIntoAMemoryDC)
{
    lmzbuffertyp* z = TwoColourImage();
    ASSERT_NE(z, nullptr);
    HDC dc = CreateCompatibleDC(nullptr);
    BITMAPINFO info{};
    // The bitmap is larger than the 40 x 30 image, which leaves margins where a misplaced blit
    // would show.
    info.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), 50, 40, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* pixels = nullptr;
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &pixels, nullptr, 0);
    // The previous bitmap is kept so that it can be selected back at the end; a bitmap must not be
    // deleted while it is selected into a DC.
    HGDIOBJ old = SelectObject(dc, bitmap);
    // A drawing area 40 rows high in the DC, shifted 5 to the right: the image sits at its bottom.
    ASSERT_EQ(lmBitBltDC(dc, 5, 0, 0, z, nullptr, 0, 0, 40, 1), 1);
    win::SaveDCPng(dc, PicturePath("blit.png"));
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) {
            // The image gives 0x00RRGGBB but a COLORREF holds red in its low byte, so the channels
            // are separated and packed again. Row y is looked up at y + 10 because a 30-row image
            // at the bottom of a 40-row area leaves ten rows above it.
            const uint32_t rgb = static_cast<uint32_t>(lmGetFZBufferPixel(z, x, y));
            const COLORREF expected = RGB(rgb >> 16, (rgb >> 8) & 0xFF, rgb & 0xFF);
            ASSERT_EQ(GetPixel(dc, x + 5, y + 10), expected) << x << "," << y;
        }
    EXPECT_EQ(GetPixel(dc, 4, 20), RGB(0, 0, 0)) << "left of the image: untouched";
    EXPECT_EQ(GetPixel(dc, 20, 9), RGB(0, 0, 0)) << "above it";

    // A rectangle alone (y from the bottom) lands where it lies.
    lmSetClearColor(1, 0, 0);
    // Only the image turns red; the DC still shows the earlier copy. A pixel just outside the part
    // must therefore keep the old blue, which tells a partial copy from a full one.
    lmFillFZBuffer(z, nullptr);
    const recttyp part{30, 20, 5, 5};
    ASSERT_EQ(lmBitBltDC(dc, 5, 0, 0, z, &part, 0, 0, 40, 1), 1);
    EXPECT_EQ(GetPixel(dc, 35, 15), RGB(255, 0, 0)) << "x 30 + 5, top row 40 - 25";
    EXPECT_EQ(GetPixel(dc, 34, 15), RGB(26, 51, 153));
    EXPECT_EQ(GetPixel(dc, 35, 19), RGB(255, 0, 0)) << "its bottom row, 40 - 20 - 1";
    EXPECT_EQ(GetPixel(dc, 35, 20), RGB(26, 51, 153));
    EXPECT_EQ(lmBitBltDC(dc, 0, 0, 0, nullptr, nullptr, 0, 0, 40, 1), 0) << "no image";
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    lmDelFZBuffer(&z);
}

// The arguments of one call to the replacement blit. The first pixel is stored by value, so
// nothing here depends on the pixel buffer after the call.
struct BlitCall {
    void* drawDib;
    HDC dc;
    int x, y, width, height, bitCount;
    uint32_t firstPixel;
};
// Kept at file scope because the blit is installed as a plain function pointer, which cannot
// capture a test's locals.
std::vector<BlitCall> blitCalls;

// Draws nothing and reports success. Reading the first pixel as a 32-bit value relies on the image
// being handed over at that depth, which the test checks through bitCount.
BOOL RecordDraw(void* drawDib, HDC dc, int xDst, int yDst, int dxDst, int dyDst, BITMAPINFOHEADER* header, void* bits,
                int, int, int, int, UINT)
{
    blitCalls.push_back({drawDib, dc, xDst, yDst, dxDst, dyDst, header->biBitCount, *static_cast<uint32_t*>(bits)});
    return TRUE;
}

TEST(Scene, AnAlternativeBlitIsCalledOnceDefinedAndNotAfter)
{
    lmzbuffertyp* z = TwoColourImage();
    ASSERT_NE(z, nullptr);
    HDC dc = CreateCompatibleDC(nullptr);
    int handle = 0;
    // The address of handle serves as a recognisable value: the blit has to pass it back unchanged
    // as its first argument.
    const lmaltblittyp record{&handle, {0, 0}, &RecordDraw};
    ASSERT_EQ(lmDefineAltBitBlt(&record), 1);
    blitCalls.clear();
    ASSERT_EQ(lmBitBltDC(dc, 0, 0, 0, z, nullptr, 0, 0, 30, 1), 1);
    ASSERT_EQ(blitCalls.size(), 1u);
    EXPECT_EQ(blitCalls[0].drawDib, &handle);
    EXPECT_EQ(blitCalls[0].dc, dc);
    EXPECT_EQ(blitCalls[0].width, 40);
    EXPECT_EQ(blitCalls[0].height, 30);
    EXPECT_EQ(blitCalls[0].bitCount, 32);
    EXPECT_EQ(blitCalls[0].firstPixel, 0xFFFF00u) << "a bottom-up DIB starts with the bottom row";
    // The definition would otherwise outlast this test, and later blits would go to RecordDraw
    // with the address of a dead local. The next blit must succeed without adding a second record.
    lmDelAltBitBlt();
    ASSERT_EQ(lmBitBltDC(dc, 0, 0, 0, z, nullptr, 0, 0, 30, 1), 1);
    EXPECT_EQ(blitCalls.size(), 1u);
    DeleteDC(dc);
    lmDelFZBuffer(&z);
}

TEST(Scene, LightsAreReadAtEveryDrawSoSwitchingOneOffThroughItsRecordDarkens)
{
    lmobjtyp* box = Box(1, 1, 1);
    ASSERT_NE(box, nullptr);
    lmworldtyp world{};
    const float eye[3] = {3, -4, 2};
    for (int i = 0; i < 3; ++i)
        world.eye[i] = eye[i];
    world.up[2] = 1;
    world.windowLeft = world.windowBottom = -1.5f;
    world.windowRight = world.windowTop = 1.5f;
    world.perspective = 1;
    // A weak ambient light keeps the box faintly visible with the lamp off, so the second picture
    // is dark but not empty.
    lmDefineAmbLs(0.1f, 0.1f, 0.1f);
    lmSetClearColor(0, 0, 0);
    const float position[3] = {5, -5, 5}, colour[3] = {1, 1, 1};
    lstyp* light = nullptr;
    ASSERT_EQ(lmAddLs(0, position, colour, 1, &light), 1);
    std::vector<uint32_t> lit(64 * 64), dark(64 * 64);
    int32_t hits = 0;
    ASSERT_EQ(lmRayTraceObj(box, nullptr, nullptr, 0, &world, 64, 64, lit.data(), &hits), 1);
    // More than 200 of the 4096 pixels must show the box, so the brightness comparison rests on a
    // real picture.
    EXPECT_GT(hits, 200);
    // The lamp is switched off by writing to the record lmAddLs returned, with no call to announce
    // it. A renderer that kept its own copy of the lights would draw the same picture twice.
    light->on = 0;
    ASSERT_EQ(lmRayTraceObj(box, nullptr, nullptr, 0, &world, 64, 64, dark.data(), &hits), 1);
    auto brightness = [](const std::vector<uint32_t>& pixels) {
        long sum = 0;
        for (uint32_t p : pixels)
            sum += (p >> 16 & 0xFF) + (p >> 8 & 0xFF) + (p & 0xFF);
        return sum;
    };
    EXPECT_LT(brightness(dark) * 2, brightness(lit));
    EXPECT_TRUE(rendertest::SavePicture("box-lit.png", 64, 64, lit.data()));
    EXPECT_TRUE(rendertest::SavePicture("box-light-off.png", 64, 64, dark.data()));
    lmDeleteLs(&light);
    EXPECT_EQ(light, nullptr);
    // The ambient light outlives the test, so the 0.1 used here is replaced.
    lmDefineAmbLs(0.2f, 0.2f, 0.2f);
    lmDelObj(&box);
}

}  // namespace

namespace {

// Every export refuses null handles and outputs with 0, and the deleting ones take null quietly.
TEST(Scene, NullHandlesAreRefusedEverywhere)
{
    uint8_t colour[3];
    char buffer[1024];
    int32_t count = 0;
    uint32_t length = 0;
    // Both start null and are checked after the calls, to show that a refusal writes nothing to
    // them.
    void* image = nullptr;
    HGLOBAL dib = nullptr;
    lmworldtyp world{};
    const float triple[3] = {0, 0, 0};
    const recttyp rect{0, 0, 1, 1};
    // A braced list is evaluated from left to right, so the index in a failure message counts the
    // calls in this order from 0: "call 1" is GetTexCol.
    const int results[] = {
        GetTexInfo(nullptr, nullptr, nullptr, nullptr),
        GetTexCol(nullptr, 0, 0, 0, colour),
        lmTexToMiniDib(nullptr, buffer),
        lmTexToDIB(nullptr, &image, &length),
        RamStructToTex(nullptr, 1, 1, 0, 0, nullptr, nullptr),
        lmColBLOBtoTex(nullptr, buffer, 100, nullptr),
        lmLoadTex(nullptr, 1, nullptr, nullptr, nullptr, nullptr),
        lmSaveTex(nullptr, 1, 1, "x.bmp"),
        lmMakeEmptyTex(nullptr),
        lmLoadDIB(nullptr, &dib),
        lm2DToTex(nullptr, 1, nullptr, nullptr),
        lmGetObjTexNames(nullptr, &count, buffer),
        LMOGetChunksInfo(nullptr, buffer, buffer, &count, nullptr),
        LMOReadChunk(nullptr, 1001, buffer, sizeof buffer, &length),
        LMOWriteChunk(nullptr, 1001, buffer, 1),
        lmGenMeshObj(0, 0, nullptr, nullptr, 0, nullptr, nullptr, nullptr, nullptr),
        lmBeginAreaObj(0, 90, nullptr),
        lmRayTraceObj(nullptr, nullptr, nullptr, 0, &world, 1, 1, nullptr, nullptr),
        lmMakeIObjList(-1, nullptr, nullptr),
        lmSetPosOfIObj(nullptr, 0, 0, nullptr),
        lmNewWorld(nullptr, nullptr),
        lmChangeWorld(&world, nullptr),
        lmAddLs(0, triple, triple, 1, nullptr),
        lmNewShape(nullptr),
        lmClearShape(nullptr),
        lmAddRecToShape(&rect, nullptr),
        lmNewFZBuffer(1, 1, 2, nullptr),
        lmFillFZBuffer(nullptr, nullptr),
        lmBitBltDC(nullptr, 0, 0, 0, nullptr, nullptr, 0, 0, 1, 1),
        lmDefineAltBitBlt(nullptr),
    };
    for (size_t i = 0; i < std::size(results); ++i)
        EXPECT_EQ(results[i], 0) << "call " << i;
    EXPECT_EQ(image, nullptr);
    EXPECT_EQ(dib, nullptr);
    // These functions take the address of a handle, and here that address itself is null, not
    // merely the handle behind it.
    lmDelTex(nullptr);
    lmDelObj(nullptr);
    lmDelIObj(nullptr);
    lmDelIObjList(nullptr);
    lmDelWorld(nullptr);
    lmDeleteLs(nullptr);
    lmDelShape(nullptr);
    lmDelFZBuffer(nullptr);
    lmFreeDIBMadeByTexToDIB(nullptr);
    LMOFreeGotChunkList(nullptr);
    DeallocateTesselPol(nullptr);
    DeallocateTesselPntsAndTris(nullptr, nullptr);
}

}  // namespace
