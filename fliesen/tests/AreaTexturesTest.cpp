/*
 * Pins down how the bitmap of one tile cell is named, written, reused and deleted. The name is
 * built from tile index, joint colour and joint width, so layouts that agree in these three share
 * one file and one entry of Engine().renderedTextures. The fixture attaches the engine with
 * TmpTexturDir set to the test's temporary folder, which makes the full paths predictable. From
 * there the tests go from a written file, through requests answered with 0, to ClearTexturCache
 * and CleanupDLL, which delete the files again.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "TileFixture.h"
#include "fliesen/AreaTextures.h"
#include "fliesen/CBereich.h"
#include "fliesen/CFliesenVorschau.h"
#include "fliesen/EngineState.h"
#include "fliesen/TileLayouter.h"
#include "testsupport/RunTool.h"

namespace fliesen {
namespace {

TEST(TempTexturName, FieldsInTheirWidths)
{
    struct Case {
        int32_t index;
        COLORREF colour;
        float width;
        const char* name;
    };
    // Behind the folder and ~VQFE come the index in hex, padded to four digits, the colour in hex,
    // six digits, and the hundredths of the width in decimal, padded to four: 0x1A2, 0xFF and 1.25
    // give 01A2, 0000FF and 0125. 12632256 is 0xC0C0C0.
    const Case cases[] = {
        {3, 12632256, 0.5f, "T\\~VQFE0003C0C0C00050.bmp"},
        {0x1A2, 0xFF, 1.25f, "T\\~VQFE01A20000FF0125.bmp"},
        {0, 0, 0, "T\\~VQFE00000000000000.bmp"},
        {0, 0, 0.3f, "T\\~VQFE00000000000030.bmp"},      // 30.000001 truncated
        {0, 0, 0.129f, "T\\~VQFE00000000000012.bmp"},    // truncated, not rounded
        {0x12345, 0, 123.45f, "T\\~VQFE1234500000012345.bmp"},  // wider values keep every digit
    };
    for (const Case& c : cases)
        EXPECT_EQ(TempTexturName("T\\", c.index, c.colour, c.width), c.name) << c.index << " " << c.width;
}

class AreaTexturesTest : public testing::TileTest {
protected:
    void SetUp() override
    {
        // The engine is attached with this ini instead of through the base SetUp. The folder goes
        // in without a trailing backslash, while the names expected below have one before the file
        // name.
        Attach("[Settings]\nTmpTexturDir=" + folder.WindowsPath() + "\n");
        testing::Events().clear();
        Bind();
    }
    static std::string Posix(const std::string& windows)
    {
        // A failed conversion is recorded without ending the test, since ASSERT macros cannot be
        // used in a function that returns a value.
        std::string path;
        EXPECT_TRUE(win::ToPosixPath(windows, path));
        return path;
    }
};

TEST_F(AreaTexturesTest, OneFilePerCellWrittenOnceAndReused)
{
    // With the joint of 0.5 cm the cell is 10.5 x 20.5 cm, so 256 pixels give 256 / 0.105 = 2438
    // pixels a metre across and 256 / 0.205 = 1249 down.
    const int32_t tile = AddTile(MakeRectangleTile(10, 20), MakeBitmap("blue.bmp", "blue"));
    TileLayout layout;
    layout.tileIndex = tile;
    layout.jointColour = 12632256;
    layout.jointWidth = 0.5f;
    char name[260] = {};
    const int32_t length = WriteLayoutTexture(layout, name, true);
    const std::string expected = folder.WindowsPath() + "\\~VQFE0000C0C0C00050.bmp";
    ASSERT_EQ(length, static_cast<int32_t>(expected.size()));
    EXPECT_EQ(std::string(name), expected);
    // A 256-pixel square over one 10.5 x 20.5 cm cell: its resolution (pixels a metre) says the
    // cell's size.
    EXPECT_EQ(test_support::RunTool("identify -units PixelsPerCentimeter -format "
                                    "'%w %h %[fx:round(resolution.x*100)] %[fx:round(resolution.y*100)]' '" +
                                    Posix(name) + "'"),
              "256 256 2438 1249");
    EXPECT_EQ(Engine().renderedTextures.Size(), 1u);

    // Another area of the same cell, laid with other origin and angle, shares file and entry.
    CBereich* area = Engine().areas.AddRectBereich(0, 0, 1, 1, kKindTiled);
    // Angle 30 and the shifted origin are not part of the name, so this area must come out at the
    // file written above.
    ASSERT_TRUE(LayoutTiles(*area, tile, 30, 0.5f, 12632256, PointF{0.2f, 0.1f}));
    const auto written = std::filesystem::last_write_time(Posix(name));
    char again[260] = {};
    EXPECT_EQ(WriteLayoutTexture(area->layout, again, true), length);
    EXPECT_EQ(std::string(again), expected);
    EXPECT_EQ(std::filesystem::last_write_time(Posix(name)), written) << "an existing file is reused";
    EXPECT_EQ(Engine().renderedTextures.Size(), 1u);

    // Without writing only the name comes back.
    layout.jointWidth = 1;
    // Width 1 changes the last field to 0100, a name that has not been written before, so a file
    // found there could come from this call alone.
    EXPECT_GT(WriteLayoutTexture(layout, again, false), 0);
    EXPECT_FALSE(std::filesystem::exists(Posix(again)));
}

TEST_F(AreaTexturesTest, FailuresAnswerZero)
{
    const int32_t tile = AddTile(MakeRectangleTile(10, 10), MakeBitmap("blue.bmp", "blue"));
    const int32_t missing = AddTile(MakeRectangleTile(10, 10), folder.Windows("missing.bmp"), 2);
    TileLayout layout;
    char name[260] = {};
    // Neither tile added above has index 7.
    layout.tileIndex = 7;
    EXPECT_EQ(WriteLayoutTexture(layout, name, true), 0) << "no such article";
    layout.tileIndex = missing;
    EXPECT_EQ(WriteLayoutTexture(layout, name, true), 0) << "its bitmap cannot be loaded";
    layout.tileIndex = tile;
    EXPECT_EQ(WriteLayoutTexture(layout, nullptr, true), 0) << "no buffer";
    // The setting is changed in the running engine, which shows that the folder is read at each
    // request and not kept from the attach.
    Engine().settings.tmpTexturDir = folder.Windows("absent") + "\\";
    EXPECT_EQ(WriteLayoutTexture(layout, name, true), 0) << "the folder cannot take the file";
    // 250 characters of folder and at least 23 of file name pass 260 even before the temporary
    // folder's own path is counted. Asking for the name alone keeps the writing out of this case.
    Engine().settings.tmpTexturDir = folder.WindowsPath() + "\\" + std::string(250, 'x') + "\\";
    EXPECT_EQ(WriteLayoutTexture(layout, name, false), 0) << "the name does not fit the host's buffer";
}

TEST_F(AreaTexturesTest, ClearingForgetsFilesAndTexturesButKeepsTheTiles)
{
    const int32_t tile = AddTile(MakeRectangleTile(10, 10), MakeBitmap("blue.bmp", "blue"));
    CBereich* area = Engine().areas.AddRectBereich(0, 0, 1, 1, kKindTiled);
    ASSERT_TRUE(LayoutTiles(*area, tile, 0, 0.5f, 255, PointF{0, 0}));
    char name[260] = {};
    ASSERT_GT(WriteLayoutTexture(area->layout, name, true), 0);
    // This file has the prefix of the area textures but was not written by the engine: clearing
    // goes by the file name and not by the entries of the cache. keep.bmp lacks the prefix and
    // must survive.
    std::ofstream(folder.Posix("~VQFE-other.bmp")) << "x";
    std::ofstream(folder.Posix("keep.bmp")) << "x";
    ASSERT_TRUE(PreviewCanvas().SetTextur(MakeBitmap("red.bmp", "red")));
    ASSERT_EQ(Engine().textures.Size(), 1u);

    ClearTexturCache();
    EXPECT_FALSE(std::filesystem::exists(Posix(name)));
    EXPECT_FALSE(std::filesystem::exists(folder.Posix("~VQFE-other.bmp")));
    EXPECT_TRUE(std::filesystem::exists(folder.Posix("keep.bmp")));
    // The area was laid again from the bitmap file, into the emptied caches.
    ASSERT_NE(area->layout.tileTexture, nullptr);
    EXPECT_NE(area->layout.contourTexture, nullptr);
    // A pointer that is not null could still be left over from the emptied cache, so the cache
    // itself is asked whether it holds this one.
    EXPECT_TRUE(Engine().renderedTextures.Holds(area->layout.tileTexture));
    EXPECT_EQ(Engine().renderedTextures.Size(), 1u);
    // The preview took its bitmap again: loaded anew, and held by the cache once released.
    ASSERT_NE(PreviewCanvas().Texture(), nullptr);
    EXPECT_EQ(PreviewCanvas().Name(), folder.Windows("red.bmp"));
    PreviewCanvas().Release();
    // Two bitmap files are in use by now, blue.bmp through the tile and red.bmp through the
    // preview, and the cache holds both after the release.
    EXPECT_EQ(Engine().textures.Size(), 2u);

    // A new request writes the bitmap again.
    ASSERT_GT(WriteLayoutTexture(area->layout, name, true), 0);
    // The file has to exist here, or its absence after CleanupDLL would prove nothing.
    EXPECT_TRUE(std::filesystem::exists(Posix(name)));
    EXPECT_EQ(CleanupDLL(), 1);
    EXPECT_FALSE(std::filesystem::exists(Posix(name))) << "shutdown deletes the area textures too";
}

}  // namespace
}  // namespace fliesen
