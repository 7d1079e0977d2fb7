/*
 * Checks the quantities file, a text with one POLY line per laid area, and the joint textures the
 * host asks for by element and area. Articles and areas go into the engine, UpdateFP turns the
 * current element into part of the plan image, and MengenText writes the plan's content as text.
 * WriteMengenFile can also be called directly and then includes edits the image does not have yet.
 * The fixture sends the file and the textures to its own temporary folder, so each test can read
 * them back or see that none were written.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "TileFixture.h"
#include "fliesen/AreaTextures.h"
#include "fliesen/CBereich.h"
#include "fliesen/EngineState.h"
#include "fliesen/MengenFile.h"
#include "fliesen/PlanImage.h"
#include "fliesen/TileLayouter.h"
#include "win/testing/Driver.h"

namespace fliesen {
namespace {

TEST(MengenText, OutlinesAndArticleTexts)
{
    PlanContent plan;
    // An article's text is its description, a tab and the texture. Without a tab the whole text
    // counts as the texture, as the TX of article 6 shows.
    plan.strings = {{5, "Granit\tgranit.bmp"}, {6, "no-tab.bmp"}};
    PlanElement element;
    element.id = 3;
    element.key = 0x10004;  // the whole key, not only its low 16 bits
    auto area = [](uint32_t tileId, std::vector<PointF> outline, uint32_t flags = 0) {
        PlanArea a;
        a.tileIds = {tileId};
        a.outline = std::move(outline);
        a.flags = flags;
        return a;
    };
    // The text takes the areas from last to first, so article 99 comes before article 6. A last
    // point equal to the first is dropped, leaving three corners; one that differs by 0.0001
    // stays, although it also prints as 0.000. A fixed area gets no line, and an unknown article
    // only an empty TX.
    element.areas = {
        area(6, {{0, 0}, {1, 0}, {1, 1}, {0, 0.0001f}}),  // the last point is near the first, not it
        area(99, {{0, 0}, {1, 0}, {1, 1}, {0, 0}}),       // an article the table lacks
        area(5, {{0, 0}, {4, 0}, {4, 2}, {0, 0}}, kBereichFixed | kBereichVisible),  // whole surface
    };
    element.areas[0].originX = -0.0004f;  // rounds to a negative zero, as printf has it
    element.areas[0].jointWidth = 1.0005f;  // 1.00049996 in single precision
    plan.elements.push_back(element);
    EXPECT_EQ(MengenText(plan),
              "[FLIESEN-MENGEN V1.0]\r\n"
              "[[POLY (0.000,0.000)(1.000,0.000)(1.000,1.000)][ID 3][KG 65540][TX ][FB 0.000]"
              "[U (0.000,0.000)][W 0.000]]\r\n"
              "[[POLY (0.000,0.000)(1.000,0.000)(1.000,1.000)(0.000,0.000)][ID 3][KG 65540][TX no-tab.bmp]"
              "[FB 1.000][U (-0.000,0.000)][W 0.000]]\r\n");
    EXPECT_EQ(MengenText(PlanContent{}), "[FLIESEN-MENGEN V1.0]\r\n");
}

class MengenFileTest : public testing::TileTest {
protected:
    void SetUp() override
    {
        Attach("[Settings]\nTmpTexturDir=" + folder.WindowsPath() + "\n");
        testing::Events().clear();
        Bind();
        // The value is copied because setenv may overwrite what getenv points to. A separate mark
        // tells an unset variable from an empty one, so that the teardown can remove it again.
        const char* tmp = std::getenv("TMPDIR");
        m_tmp = tmp ? tmp : "";
        m_hadTmp = tmp != nullptr;
        setenv("TMPDIR", folder.PosixPath().c_str(), 1);
    }
    void TearDown() override
    {
        if (m_hadTmp)
            setenv("TMPDIR", m_tmp.c_str(), 1);
        else
            unsetenv("TMPDIR");
    }

    // A working area of four corners with its whole-surface area, as the host starts an element.
    static void StartElement(int32_t id, int32_t key, float width, float height)
    {
        const PointF outline[] = {{0, 0}, {width, 0}, {width, height}, {0, height}};
        ASSERT_TRUE(SetWorkingAreaOutline(outline, 4, id, key));
        ASSERT_EQ(FPInitialize(0), 1);
    }
    // Sets the layout fields directly and lays no tiles, which is enough for the text. SetDirty
    // has to follow, as writing the fields does not tell the engine that the plan has changed. A
    // tileIndex of -1 means no article and gives an empty TX.
    static CBereich* AddArea(std::vector<PointF> outline, int32_t tileIndex, float jointWidth, float angle,
                             PointF origin)
    {
        CBereich* area = Engine().areas.AddPolygonBereich(outline.data(), static_cast<int>(outline.size()),
                                                          kKindTiled, kBereichVisible | kBereichMovable);
        EXPECT_NE(area, nullptr);
        area->layout.tileIndex = tileIndex;
        area->layout.jointWidth = jointWidth;
        area->layout.jointColour = 12632256;
        area->layout.angle = angle;
        area->layout.originX = origin.x;
        area->layout.originY = origin.y;
        SetDirty();
        return area;
    }
    // Returns the position in the tile list, which is what layout.tileIndex takes, and not the id.
    // A new article is appended, so its position is the count less one.
    int32_t AddArticle(int32_t id, const std::string& description, const std::string& texture)
    {
        const std::vector<uint8_t> bytes = Bytes(MakeRectangleTile(10, 10), texture);
        EXPECT_EQ(fwAddFliesenMetaData(bytes.data(), static_cast<int32_t>(bytes.size()), id, 1, description.c_str()), 1);
        return GetAnzFliesenInList() - 1;
    }
    // A file that does not exist also reads as an empty string, so tests for its absence ask the
    // file system instead.
    std::string MengenFile() const
    {
        std::ifstream file(folder.Posix("Zudedor.men"), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }

    std::string m_tmp;
    bool m_hadTmp = false;
};

TEST_F(MengenFileTest, TwoElementBuildingUnderADecimalCommaLocale)
{
    const int32_t green = AddArticle(7, "Fliese grün", "C:\\fliesen\\grün.bmp");
    const int32_t white = AddArticle(9, "Weiß", "weiß.bmp");
    StartElement(11, 1, 4, 2.5f);
    Engine().areas.FixedObject()->layout.tileIndex = green;  // tiled, and still left out
    AddArea({{0.5f, 0.5f}, {1.5f, 0.5f}, {1.5f, 1.25f}, {0.5f, 1.25f}}, green, 0.5f, 30, {0.5f, 0.5f});
    AddArea({{2, 1}, {3, 1}, {2.5f, 2}}, white, 0.25f, 0, {2, 1});
    // Stores element 11 in the plan image before element 12 takes over the working area; without
    // it the first two lines would be lost.
    ASSERT_EQ(UpdateFP(0), 1);
    StartElement(12, 4, 3, 3);
    AddArea({{1, 1}, {2, 1}, {2, 2}, {1, 2}}, -1, 0.3333f, 45.125f, {-0.25f, 1});

    // Copied at once, because later setlocale calls may overwrite the string returned.
    const std::string before = std::setlocale(LC_ALL, nullptr);
    const bool comma = std::setlocale(LC_ALL, "de_DE.UTF-8") || std::setlocale(LC_ALL, "de_DE") ||
                       std::setlocale(LC_ALL, "fr_FR.UTF-8");
    // Read while the foreign locale is still set. Without a decimal comma in force the test would
    // pass and prove nothing, so that counts as a failure below.
    const bool commaPoint = comma && std::string(std::localeconv()->decimal_point) == ",";
    ASSERT_EQ(UpdateFP(0), 1);
    std::setlocale(LC_ALL, before.c_str());
    ASSERT_TRUE(commaPoint) << "no locale with a decimal comma (scripts/setup generates fr_FR.UTF-8)";

    // Element by element in the order of the plan image, each from its bottom area up; texts in
    // Windows-1252.
    EXPECT_EQ(MengenFile(),
              "[FLIESEN-MENGEN V1.0]\r\n"
              "[[POLY (0.500,0.500)(1.500,0.500)(1.500,1.250)(0.500,1.250)][ID 11][KG 1][TX gr\xFCn.bmp]"
              "[FB 0.500][U (0.500,0.500)][W 30.000]]\r\n"
              "[[POLY (2.000,1.000)(3.000,1.000)(2.500,2.000)][ID 11][KG 1][TX wei\xDF.bmp][FB 0.250]"
              "[U (2.000,1.000)][W 0.000]]\r\n"
              "[[POLY (1.000,1.000)(2.000,1.000)(2.000,2.000)(1.000,2.000)][ID 12][KG 4][TX ][FB 0.333]"
              "[U (-0.250,1.000)][W 45.125]]\r\n");
}

TEST_F(MengenFileTest, WrittenFromTheImageAsItWouldBeRebuilt)
{
    const int32_t tile = AddArticle(7, "a", "a.bmp");
    StartElement(11, 1, 4, 2.5f);
    EXPECT_TRUE(WriteMengenFile()) << "no image yet: the element alone";
    EXPECT_EQ(MengenFile(), "[FLIESEN-MENGEN V1.0]\r\n") << "only the whole-surface area: no POLY line";
    AddArea({{0, 0}, {1, 0}, {1, 1}, {0, 1}}, tile, 0.5f, 0, {0, 0});
    ASSERT_EQ(UpdateFP(0), 1);
    const std::vector<uint8_t> image = Engine().planImage;

    // This square exists only in the working element, while the first is already in the image. The
    // file must show both, yet writing it must neither replace the stored image nor clear the
    // dirty mark, or the edit would look saved.
    AddArea({{2, 0}, {3, 0}, {3, 1}, {2, 1}}, tile, 0.5f, 0, {2, 0});
    EXPECT_TRUE(WriteMengenFile());
    const std::string text = MengenFile();
    EXPECT_NE(text.find("[[POLY (0.000,0.000)"), std::string::npos) << text;
    EXPECT_NE(text.find("[[POLY (2.000,0.000)"), std::string::npos) << "the edited element as it is now";
    EXPECT_EQ(Engine().planImage, image) << "the current image stays";
    EXPECT_TRUE(Engine().dirty);
}

TEST_F(MengenFileTest, RefusalsLeaveNoFile)
{
    win::testing::Driver driver;
    EXPECT_FALSE(WriteMengenFile()) << "no working area";
    EXPECT_FALSE(std::filesystem::exists(folder.Posix("Zudedor.men")));
    StartElement(11, 1, 4, 2.5f);
    // The folder is never created, so the file cannot be opened. UpdateFP must still succeed,
    // since the file is a by-product of the plan, and it must not create the folder either.
    setenv("TMPDIR", folder.Posix("absent").c_str(), 1);
    EXPECT_FALSE(WriteMengenFile()) << "the temporary folder cannot take the file";
    EXPECT_EQ(UpdateFP(1), 1) << "the plan image is built all the same";
    EXPECT_FALSE(Engine().planImage.empty());
    EXPECT_FALSE(std::filesystem::exists(folder.Posix("absent")));
    EXPECT_TRUE(driver.MessageBoxes().empty()) << "refused without a message";
}

TEST_F(MengenFileTest, AreaTexturesOfThePlanImage)
{
    const int32_t tile = AddTile(MakeRectangleTile(10, 10), MakeBitmap("blue.bmp", "blue"), 7);
    StartElement(11, 1, 4, 2.5f);
    CBereich* first = AddArea({{0, 0}, {1, 0}, {1, 1}, {0, 1}}, -1, 0, 0, {0, 0});
    CBereich* second = AddArea({{2, 0}, {3, 0}, {3, 1}, {2, 1}}, -1, 0, 0, {0, 0});
    ASSERT_TRUE(LayoutTiles(*first, tile, 0, 0.5f, 12632256, PointF{0, 0}));
    ASSERT_TRUE(LayoutTiles(*second, tile, 45, 0.5f, 12632256, PointF{2, 0}));
    // The layer ids have to be given out before the image is built, since the texture calls below
    // look areas up by them in the plan.
    Engine().areas.AssignLayerIds();
    ASSERT_EQ(UpdateFP(1), 1);
    ClearTexturCache();  // the plan's areas are laid again: one cache entry, no file yet

    char name[260] = {}, other[260] = {};
    const int32_t length = GetTexturFileForBereich(11, 1, first->layerId, name);
    ASSERT_GT(length, 0);
    // The C0C0C0 in the name is the joint colour, 12632256 in decimal.
    EXPECT_EQ(std::string(name), folder.WindowsPath() + "\\~VQFE0000C0C0C00050.bmp");
    // 0x50001 has 1 in its low 16 bits and so finds key 1, while the quantities text prints a key
    // in full. The second area is turned by 45 degrees and still shares the file, as the angle
    // plays no part in it.
    EXPECT_EQ(GetTexturFileForBereich(11, 0x50001, second->layerId, other), length) << "the key's low 16 bits";
    EXPECT_STREQ(other, name) << "one file for one article, joint colour and width";
    EXPECT_EQ(Engine().renderedTextures.Size(), 1u);
    EXPECT_TRUE(std::filesystem::exists(folder.Posix("~VQFE0000C0C0C00050.bmp")));

    // Clearing the cache deletes its files too. The next request lays the texture again under the
    // same name, so a host should ask again instead of keeping a path.
    ClearTexturCache();
    EXPECT_FALSE(std::filesystem::exists(folder.Posix("~VQFE0000C0C0C00050.bmp")));
    EXPECT_EQ(GetTexturFileForBereich(11, 1, first->layerId, name), length);
    EXPECT_TRUE(std::filesystem::exists(folder.Posix("~VQFE0000C0C0C00050.bmp"))) << "written again";

    struct Case {
        const char* what;
        int32_t id, key, layer;
    };
    const Case refused[] = {
        {"unknown element", 12, 1, first->layerId},
        {"other key", 11, 4, first->layerId},
        {"unknown layer", 11, 1, 999},
    };
    for (const Case& c : refused)
        EXPECT_EQ(GetTexturFileForBereich(c.id, c.key, c.layer, name), 0) << c.what;
    // A null record with size -1 empties the tile list. The plan still holds the area, but without
    // its article no texture can be made.
    fwAddFliesenMetaData(nullptr, -1, 0, 0, nullptr);  // the tile list empties
    EXPECT_EQ(GetTexturFileForBereich(11, 1, first->layerId, name), 0) << "the article left the tile list";
}

}  // namespace
}  // namespace fliesen
