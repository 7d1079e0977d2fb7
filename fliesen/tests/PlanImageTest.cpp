#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "TileFixture.h"
#include "com/SafeArray.h"
#include "fliesen/EngineState.h"
#include "fliesen/PlanImage.h"
#include "fliesen/PlanRefusal.h"
#include "fliesen/TileDefinitionDialog.h"
#include "fliesen/TileLayouter.h"
#include "fliesen/PlanStore.h"
#include "fliesen/Zudedor.h"
#include "testsupport/EveryPrefix.h"
#include "testsupport/RunTool.h"
#include "testsupport/WholeFile.h"
#include "win/ByteOrder.h"
#include "win/WinError.h"
#include "win/WinWindow.h"
#include "win/testing/Driver.h"

namespace fliesen::testing {
namespace {

constexpr int32_t kWall = 1;
constexpr int32_t kFloor = 4;
constexpr int32_t kArticle = 501;
constexpr COLORREF kJointGrey = 12632256;

class PlanTest : public TileTest {
protected:
    void SetUp() override
    {
        TileTest::SetUp();
        texture = MakeBitmap("gruen.bmp", "green");
    }

    // Starts the element (id, key) over the rectangle, as the host does, with its stored plan.
    void StartElement(int32_t id, int32_t key, float x1, float y1, float x2, float y2)
    {
        const std::vector<PointF> points = Rect(x1, y1, x2, y2);
        SAFEARRAY* array = com::CreateRecordVector(sizeof(PointF), 0, static_cast<ULONG>(points.size()));
        std::memcpy(array->pvData, points.data(), points.size() * sizeof(PointF));
        const PointList list{static_cast<int32_t>(points.size()), static_cast<int32_t>(points.size()), array};
        ASSERT_EQ(fwSetWorkingArea(&list, id, key), 1);
        SafeArrayDestroy(array);
        ASSERT_EQ(FPInitialize(0), 1);
    }
    // The article "Fliese grün" (10 x 20 cm) with id `id`.
    void AddArticle(int32_t id = kArticle)
    {
        TileRecord record = MakeRectangleTile(10, 20);
        record.SetTexturFile(texture);
        std::vector<uint8_t> bytes(kTileRecordSize);
        WriteTileRecord(record, bytes.data());
        ASSERT_EQ(fwAddFliesenMetaData(bytes.data(), static_cast<int32_t>(bytes.size()), id, 1, "Fliese grün"), 1);
    }
    // Element 7, a wall with one tiled area of a cut piece and a guide line, saved as good.hfp and
    // taken into the plan image: what the tests of damaged plans start from.
    void SaveSmallPlan()
    {
        AddArticle();
        StartElement(7, kWall, 0, 0, 4, 2.5f);
        CBereich* tiled = AddTiledArea(1, 0.5f, 2, 1.5f);
        tiled->pieces = {{{1, 0.5f}, {2, 0.5f}, {2, 1.5f}}};
        AddGuideLine(0, 4, 1);
        ASSERT_EQ(fwSaveFliesenplan(folder.Windows("good.hfp").c_str()), 1);
        ASSERT_EQ(UpdateFP(1), 1);
    }
    // A movable tiled area over the rectangle, laid with the first article of the tile list.
    CBereich* AddTiledArea(float x1, float y1, float x2, float y2)
    {
        const std::vector<PointF> points = Rect(x1, y1, x2, y2);
        CBereich* area = Engine().areas.AddPolygonBereich(points.data(), 4, kKindTiled, 0x26);
        area->layout.tileIndex = 0;
        area->layout.jointWidth = 0.5f;
        area->layout.jointColour = kJointGrey;
        area->layout.angle = 30;
        area->layout.originX = x1;
        area->layout.originY = y1;
        area->layout.cellWidth = 10.5f;
        area->layout.cellHeight = 20.5f;
        return area;
    }
    // A permanent horizontal guide line at y, segment from x1 to x2.
    void AddGuideLine(float x1, float x2, float y)
    {
        HilfslinieRecord line;
        line.kind = kLineHorizontal;
        line.style = 2;
        line.colour = 255;
        line.x1 = x1;
        line.x2 = x2;
        line.y1 = line.y2 = y;
        line.unbounded = 0;
        Engine().guideLines.Create(line, true);
    }
    std::vector<CBereich*> TiledAreas() const
    {
        std::vector<CBereich*> found;
        for (size_t i = 0; i < Engine().areas.Size(); ++i)
            if (Engine().areas.At(i)->IsTiled())
                found.push_back(Engine().areas.At(i));
        return found;
    }
    std::vector<HilfslinieRecord> GuideLines() const
    {
        std::vector<HilfslinieRecord> lines;
        for (size_t i = 0; i < Engine().guideLines.SlotCount(); ++i)
            if (Engine().guideLines.Slot(i).IsPermanent())
                lines.push_back(Engine().guideLines.Slot(i).record);
        return lines;
    }
    PlanContent Current() const
    {
        PlanContent plan;
        EXPECT_TRUE(ReadCurrentPlan(plan));
        return plan;
    }
    // The plan checked by the independent reader against `expected` (JSON); its dump.
    std::string CheckWithReader(const std::string& plan, const std::string& expected = "{}")
    {
        test_support::WriteWholeFile(folder.Posix("expected.json"), expected);
        return test_support::RunTool("python3 '" PLAN_READER "' '" + plan + "' '" + folder.Posix("expected.json") + "'");
    }

    std::string texture;
};

// A wall of 4 x 2.5 m with the whole-surface area, a tiled rectangle on it with a piece of two
// triangles, and one guide line: every offset of its file follows from the block sizes.
TEST_F(PlanTest, TwoAreaPlanFileHasTheLayoutComputedByHandAndReadsBack)
{
    AddArticle();
    StartElement(7, kWall, 0, 0, 4, 2.5f);
    CBereich* tiled = AddTiledArea(1, 0.5f, 2, 1.5f);
    tiled->pieces = {{{1, 0.5f}, {2, 0.5f}, {2, 1.5f}, {1, 0.5f}, {2, 1.5f}, {1, 1.5f}}};
    AddGuideLine(0, 4, 1.25f);
    const uint32_t tiledLayer = tiled->layerId;
    const uint32_t wholeLayer = Engine().areas.FixedObject()->layerId;
    ASSERT_NE(tiledLayer, wholeLayer);
    ASSERT_EQ(fwSaveFliesenplan(folder.Windows("wall.hfp").c_str()), 1);

    // header 114 | table 114 (2 + 4) | element 120 (70 + 2 x 4) | tiled area: outline 198 (2 + 5 x 8),
    // tile ids 240 (2 + 4), pieces 246 (2 + 4), piece 252 (2 + 6 x 8), record 302 (92) | whole
    // surface: outline 394, tile ids 436, pieces 442 (2), record 444 | guide lines 536 (2 + 24) |
    // strings 562: id, "Fliese grün<TAB>gruen.bmp" and its zero (22), the closing 0 | 592.
    const std::string expected = R"({
      "size": 592, "element_table": 114, "string_table": 562,
      "elements": [{
        "offset": 120, "id": 7, "key": 1, "box": [0.0, 0.0, 4.0, 2.5], "guide_lines_at": 536,
        "areas": [
          {"offset": 302, "layer": )" + std::to_string(tiledLayer) + R"(, "flags": 38, "joint_width": 0.5,
           "joint_colour": 12632256, "angle": 30.0, "origin": [1.0, 0.5], "cell": [10.5, 20.5],
           "outline_at": 198, "outline": [[1.0, 0.5], [2.0, 0.5], [2.0, 1.5], [1.0, 1.5], [1.0, 0.5]],
           "tile_ids_at": 240, "tile_ids": [501], "pieces_at": 246,
           "pieces": [[[1.0, 0.5], [2.0, 0.5], [2.0, 1.5], [1.0, 0.5], [2.0, 1.5], [1.0, 1.5]]]},
          {"offset": 444, "layer": )" + std::to_string(wholeLayer) + R"(, "flags": 22, "cell": [0.0, 0.0],
           "outline_at": 394, "tile_ids_at": 436, "tile_ids": [0], "pieces_at": 442, "pieces": []}],
        "guide_lines": [{"p": [0.0, 1.25, 4.0, 1.25], "colour": 255, "style": 2, "kind": 1, "unbounded": false}]
      }],
      "strings": [[501, "Fliese grün\tgruen.bmp"]]
    })";
    CheckWithReader(folder.Posix("wall.hfp"), expected);
    // The text is stored in Windows-1252: one byte for the u-umlaut.
    const std::string bytes = test_support::ReadWholeFile(folder.Posix("wall.hfp"));
    EXPECT_EQ(bytes.substr(566, 12), "Fliese gr\xFCn\t");

    // Read back into a fresh start of the same element: the same areas, layouts and guide line.
    StartElement(7, kWall, 0, 0, 4, 2.5f);
    ASSERT_EQ(TiledAreas().size(), 1u) << "only the whole-surface area before opening";
    ASSERT_EQ(fwOpenFliesenplan(folder.Windows("wall.hfp").c_str()), 1);
    const std::vector<CBereich*> areas = TiledAreas();
    ASSERT_EQ(areas.size(), 2u);
    EXPECT_EQ(areas[0]->layerId, tiledLayer);
    EXPECT_EQ(areas[0]->flags & ~kBereichContour, 0x26);
    EXPECT_EQ(areas[0]->outline, Engine().areas.At(0)->outline);
    EXPECT_EQ(areas[0]->RealVertexCount(), 4);
    EXPECT_FLOAT_EQ(areas[0]->boundingBox.minX, 1);
    EXPECT_FLOAT_EQ(areas[0]->boundingBox.maxY, 1.5f);
    EXPECT_EQ(areas[0]->layout.tileIndex, 0);
    EXPECT_FLOAT_EQ(areas[0]->layout.jointWidth, 0.5f);
    EXPECT_EQ(areas[0]->layout.jointColour, kJointGrey);
    EXPECT_FLOAT_EQ(areas[0]->layout.angle, 30);
    EXPECT_FLOAT_EQ(areas[0]->layout.originX, 1);
    EXPECT_FLOAT_EQ(areas[0]->layout.originY, 0.5f);
    EXPECT_EQ(areas[1]->layerId, wholeLayer);
    EXPECT_TRUE(areas[1]->HasFlag(kBereichFixed));
    EXPECT_EQ(areas[1]->layout.tileIndex, -1);
    const std::vector<HilfslinieRecord> lines = GuideLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].kind, kLineHorizontal);
    EXPECT_EQ(lines[0].style, 2);
    EXPECT_EQ(lines[0].colour, 255u);
    EXPECT_EQ(lines[0].unbounded, 0);
    EXPECT_FLOAT_EQ(lines[0].x2, 4);
    EXPECT_FLOAT_EQ(lines[0].y1, 1.25f);

    // An article the tile list lacks leaves the area without tile and reports failure.
    fwAddFliesenMetaData(nullptr, -1, 0, 0, nullptr);  // size -1 clears the list
    ASSERT_EQ(GetAnzFliesenInList(), 0);
    StartElement(7, kWall, 0, 0, 4, 2.5f);
    EXPECT_EQ(fwOpenFliesenplan(folder.Windows("wall.hfp").c_str()), 0);
    EXPECT_EQ(GetLastError(), kPlanTilesMissing) << "opened, but not whole";
    ASSERT_EQ(TiledAreas().size(), 2u);
    EXPECT_EQ(TiledAreas()[0]->layout.tileIndex, -1);
}

// Opening a plan file names the articles it uses that the tile list lacks; a file without a plan
// of the element being edited is refused and leaves the element's areas as they were.
TEST_F(PlanTest, OpeningNamesMissingArticlesAndRefusesAnotherElementsPlan)
{
    AddArticle(501);
    AddArticle(502);
    StartElement(7, kWall, 0, 0, 4, 2.5f);
    AddTiledArea(0.5f, 0.5f, 1, 1);
    AddTiledArea(2, 0.5f, 3, 1)->layout.tileIndex = 1;
    ASSERT_EQ(fwSaveFliesenplan(folder.Windows("two.hfp").c_str()), 1);

    auto open = [&](std::string& traced) {
        ::testing::internal::CaptureStderr();
        const int32_t opened = fwOpenFliesenplan(folder.Windows("two.hfp").c_str());
        traced = ::testing::internal::GetCapturedStderr();
        return opened;
    };
    auto forPerson = [] {
        char text[260] = {};
        GetLastRefusal(text);
        return std::string(text);
    };
    struct Case {
        std::vector<int32_t> articles;
        const char* traced;
        const char* told;
    };
    const Case cases[] = {
        {{501}, "opened without the tile article 502: not in the tile list",
         "la dalle d'identifiant 502 manque au catalogue ; ses surfaces restent sans dalle"},
        {{}, "opened without the tile articles 501 and 502: not in the tile list",
         "les dalles d'identifiants 501 et 502 manquent au catalogue ; leurs surfaces restent sans dalle"},
    };
    for (const Case& c : cases) {
        fwAddFliesenMetaData(nullptr, -1, 0, 0, nullptr);  // size -1 clears the list
        for (int32_t id : c.articles)
            AddArticle(id);
        StartElement(7, kWall, 0, 0, 4, 2.5f);
        std::string traced;
        EXPECT_EQ(open(traced), 0);
        EXPECT_EQ(GetLastError(), kPlanTilesMissing);
        EXPECT_NE(traced.find(c.traced), std::string::npos) << traced;
        EXPECT_EQ(forPerson(), c.told);
        EXPECT_EQ(TiledAreas().size(), 3u) << "opened all the same";
    }

    // Another wall, and the floor of element 7: the file holds neither's plan.
    for (const auto& [id, key] : {std::pair{8, kWall}, std::pair{7, kFloor}}) {
        StartElement(id, key, 0, 0, 4, 2.5f);
        AddTiledArea(1, 1, 2, 2);
        std::string traced;
        EXPECT_EQ(open(traced), 0);
        EXPECT_EQ(GetLastError(), kPlanOtherElement);
        EXPECT_NE(traced.find("refused: the file holds no plan of element " + std::to_string(id) + " (key " +
                              std::to_string(key) + ")"),
                  std::string::npos)
            << traced;
        ASSERT_EQ(TiledAreas().size(), 2u) << "the element keeps its areas";
        EXPECT_FLOAT_EQ(TiledAreas()[0]->boundingBox.minX, 1);
    }
}

TEST_F(PlanTest, UpdatingAnElementTwiceKeepsOneRecordAtTheEnd)
{
    AddArticle();
    EXPECT_EQ(DoesFliesenPlanExist(), 0);
    StartElement(7, kWall, 0, 0, 4, 2.5f);
    AddTiledArea(1, 0.5f, 2, 1.5f);
    ASSERT_EQ(UpdateFP(0), 1) << "dirty: built";
    EXPECT_EQ(DoesFliesenPlanExist(), 1);
    EXPECT_EQ(IsDirty(), 0);

    StartElement(8, kFloor, 0, 0, 5, 3);
    AddTiledArea(0.5f, 0.5f, 1.5f, 1.5f);
    ASSERT_EQ(UpdateFP(0), 1);
    ASSERT_EQ(Current().elements.size(), 2u);

    // The wall again: loaded from the image, changed, saved.
    StartElement(7, kWall, 0, 0, 4, 2.5f);
    EXPECT_EQ(TiledAreas().size(), 2u);
    EXPECT_EQ(IsDirty(), 0);
    AddTiledArea(2.5f, 0.5f, 3, 1);
    ASSERT_EQ(UpdateFP(0), 1);
    const PlanContent plan = Current();
    ASSERT_EQ(plan.elements.size(), 2u);
    EXPECT_EQ(plan.elements[0].id, 8u);
    EXPECT_EQ(plan.elements[1].id, 7u);
    EXPECT_EQ(plan.elements[1].areas.size(), 3u);

    // Unchanged and not forced: nothing is built; forced: rebuilt the same.
    const std::vector<uint8_t> before = Engine().planImage;
    EXPECT_EQ(UpdateFP(0), 1);
    EXPECT_EQ(Engine().planImage, before);
    EXPECT_EQ(UpdateFP(1), 1);
    EXPECT_EQ(Current().elements.size(), 2u);
    EXPECT_EQ(Current().elements[1].id, 7u);

    // Lookups: the key of an id, the area count by (id, key low 16 bits), and in a given image.
    EXPECT_EQ(HasElementIDInFliesenplan(8), kFloor);
    EXPECT_EQ(HasElementIDInFliesenplan(9), 0);
    EXPECT_EQ(GetAnzBereicheForElement(7, kWall), 3);
    EXPECT_EQ(GetAnzBereicheForElement(7, kWall | 0x30000), 3) << "flags above the key are ignored";
    EXPECT_EQ(GetAnzBereicheForElement(7, kFloor), 0);
    EXPECT_EQ(GetAnzBereicheInPlan(Engine().planImage.data(), 8, kFloor), 2);
    EXPECT_EQ(GetAnzBereicheInPlan(nullptr, 8, kFloor), 0);
    std::vector<uint8_t> wrongMagic = Engine().planImage;
    wrongMagic[0] = 'X';
    EXPECT_EQ(GetAnzBereicheInPlan(wrongMagic.data(), 8, kFloor), 0);
}

TEST_F(PlanTest, TwoElementsWithOneArticleGiveOneStringEntry)
{
    AddArticle(kArticle);
    AddArticle(kArticle + 1);  // in the tile list, never laid
    for (int32_t id : {7, 8}) {
        StartElement(id, kWall, 0, 0, 4, 2.5f);
        AddTiledArea(1, 0.5f, 2, 1.5f);
        AddTiledArea(2.5f, 0.5f, 3, 1.5f);
        ASSERT_EQ(UpdateFP(1), 1);
    }
    const PlanContent plan = Current();
    ASSERT_EQ(plan.elements.size(), 2u);
    ASSERT_EQ(plan.strings.size(), 1u);
    PlanArticleText text;
    ASSERT_TRUE(FindPlanArticleText(plan, kArticle, text));
    EXPECT_EQ(text.description, "Fliese grün");
    EXPECT_EQ(text.texturFile, "gruen.bmp");
}

TEST_F(PlanTest, AStoredPlanFollowsItsWorkingArea)
{
    struct Case {
        const char* what;
        float storedMinX, currentMinX, dx;
    };
    const Case cases[] = {
        {"moved 1 m right", 2, 3, 1},
        {"unchanged", 2, 2, 0},
    };
    AddArticle();
    for (const Case& c : cases) {
        Engine().planImage.clear();
        StartElement(7, kWall, c.storedMinX, 0, c.storedMinX + 4, 2.5f);
        AddTiledArea(c.storedMinX + 1, 0.5f, c.storedMinX + 2, 1.5f);
        AddGuideLine(c.storedMinX, c.storedMinX + 4, 1.25f);
        ASSERT_EQ(UpdateFP(1), 1);

        StartElement(7, kWall, c.currentMinX, 0, c.currentMinX + 4, 2.5f);
        const std::vector<CBereich*> areas = TiledAreas();
        ASSERT_EQ(areas.size(), 2u) << c.what;
        EXPECT_FLOAT_EQ(areas[0]->boundingBox.minX, c.storedMinX + 1 + c.dx) << c.what;
        EXPECT_FLOAT_EQ(areas[0]->outline[2].x, c.storedMinX + 2 + c.dx) << c.what;
        EXPECT_FLOAT_EQ(areas[0]->layout.originX, c.storedMinX + 1 + c.dx) << c.what;
        EXPECT_FLOAT_EQ(areas[0]->layout.originY, 0.5f) << c.what;
        const std::vector<HilfslinieRecord> lines = GuideLines();
        ASSERT_EQ(lines.size(), 1u) << c.what;
        EXPECT_FLOAT_EQ(lines[0].x1, c.storedMinX + c.dx) << c.what;
        EXPECT_FLOAT_EQ(lines[0].x2, c.storedMinX + 4 + c.dx) << c.what;
        // The whole-surface area is the stored one, moved: one of it, and last.
        EXPECT_TRUE(areas[1]->HasFlag(kBereichFixed)) << c.what;
        EXPECT_FLOAT_EQ(areas[1]->boundingBox.minX, c.currentMinX) << c.what;
    }
}

TEST_F(PlanTest, AreasStoredWithAnOuterLayerIdAreLeftToTheirOwner)
{
    AddArticle();
    StartElement(7, kWall, 0, 0, 4, 2.5f);
    AddTiledArea(1, 0.5f, 2, 1.5f);
    ASSERT_EQ(UpdateFP(1), 1);
    PlanContent plan = Current();
    plan.elements[0].areas[0].layerId |= 0x20000;
    Engine().planImage = WritePlanImage(plan);
    test_support::WriteWholeFile(folder.Posix("outer.hfp"), std::string(Engine().planImage.begin(), Engine().planImage.end()));

    StartElement(7, kWall, 0, 0, 4, 2.5f);
    EXPECT_EQ(TiledAreas().size(), 1u) << "from the current image the record is skipped";
    EXPECT_EQ(fwOpenFliesenplan(folder.Windows("outer.hfp").c_str()), 1);
    EXPECT_EQ(TiledAreas().size(), 2u) << "a plan file loads it";
}

// A tile defined in the tile definition dialog goes into the tile list, onto an area, through a
// plan file and back onto the area of the reopened element, whole.
TEST_F(PlanTest, ATileDefinedInTheDialogSurvivesAPlanFile)
{
    win::testing::Driver driver;
    HWND owner = CreateWindowExA(0, "STATIC", "host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 900, 700, nullptr,
                                 nullptr, nullptr, nullptr);
    const std::string bitmap = folder.Posix("defined.bmp");
    test_support::RunTool("convert -size 40x20 xc:orange BMP3:'" + bitmap + "'");
    driver.Then([&] { driver.Click(GetDlgItem(TileDefinition().Window(), 2401)); });
    driver.AnswerFileDialog({bitmap});
    driver.Then([&] { driver.Click(GetDlgItem(TileDefinition().Window(), IDOK)); });
    const std::filesystem::path here = std::filesystem::current_path();
    const int32_t result = StartFliesenDefDlg(owner, 1);
    std::filesystem::current_path(here);  // the file dialog moves the current folder
    ASSERT_EQ(result, 1);
    EXPECT_TRUE(driver.ScriptDone());
    std::vector<uint8_t> defined(kTileRecordSize);
    ASSERT_EQ(GetLastDlgFliesenDaten(defined.data(), static_cast<int32_t>(defined.size())), 376);
    ASSERT_EQ(fwAddFliesenMetaData(defined.data(), static_cast<int32_t>(defined.size()), 900, 1, "Définie"), 1);

    StartElement(7, kWall, 0, 0, 4, 2.5f);
    CBereich* area = AddTiledArea(1, 0.5f, 2, 1.5f);
    ASSERT_TRUE(Relayout(*area)) << "the defined tile lays";
    ASSERT_EQ(fwSaveFliesenplan(folder.Windows("defined.hfp").c_str()), 1);
    const std::string dump = CheckWithReader(folder.Posix("defined.hfp"), R"({"strings": [[900, "Définie\tdefined.bmp"]]})");

    // The host fills the tile list again from its catalogue, with the same record, and reopens.
    fwAddFliesenMetaData(nullptr, -1, 0, 0, nullptr);
    ASSERT_EQ(fwAddFliesenMetaData(defined.data(), static_cast<int32_t>(defined.size()), 900, 1, "Définie"), 1);
    StartElement(7, kWall, 0, 0, 4, 2.5f);
    ASSERT_EQ(fwOpenFliesenplan(folder.Windows("defined.hfp").c_str()), 1) << dump;
    const CBereich* reopened = TiledAreas().at(0);
    const CFliese* tile = Engine().tileList.At(reopened->layout.tileIndex);
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(tile->tileId, 900);
    std::vector<uint8_t> kept(kTileRecordSize);
    WriteTileRecord(tile->record, kept.data());
    EXPECT_EQ(kept, defined);
    EXPECT_NE(reopened->layout.tileTexture, nullptr) << "laid again on loading";
    DestroyWindow(owner);
    // The dialog's texture and the cache's load of the same file are both given back when the
    // engine goes (the leak checker sees what is not).
    OnProcessDetach();
}

// A stored host object in a building image means nothing after a load.
TEST_F(PlanTest, LoadingClearsTheHostObjectSlot)
{
    AddArticle();
    StartElement(7, kWall, 0, 0, 4, 2.5f);
    AddTiledArea(1, 0.5f, 2, 1.5f);
    ASSERT_EQ(UpdateFP(1), 1);
    std::vector<uint8_t> image = Engine().planImage;
    const PlanContent plan = Current();
    for (const PlanArea& area : plan.elements[0].areas)
        win::WriteLittleEndian32(image.data() + area.recordOffset + kPlanHostObjectsAt, 0x12345678);
    test_support::WriteWholeFile(folder.Posix("chunk.tmp"), std::string(image.begin(), image.end()));

    const intptr_t loaded = TransferFliesenplanInFile(folder.Windows("chunk.tmp").c_str(), 1);
    ASSERT_NE(loaded, 0);
    const auto* bytes = reinterpret_cast<const uint8_t*>(loaded);
    for (const PlanArea& area : plan.elements[0].areas) {
        EXPECT_EQ(win::ReadLittleEndian32(bytes + area.recordOffset + kPlanHostObjectsAt), 0u);
        EXPECT_EQ(win::ReadLittleEndian32(Engine().planImage.data() + area.recordOffset + kPlanHostObjectsAt), 0u);
    }
    EXPECT_EQ(GetAnzBereicheInPlan(bytes, 7, kWall), 2);

    // Saved back, the image is the file as read, with the slot zero.
    const int32_t written = static_cast<int32_t>(TransferFliesenplanInFile(folder.Windows("saved.tmp").c_str(), 0));
    EXPECT_EQ(written, static_cast<int32_t>(image.size()));
    CheckWithReader(folder.Posix("saved.tmp"));
    FreeLastLoadedPlan();
    EXPECT_EQ(Engine().lastLoadedPlan.size(), 0u);
    EXPECT_EQ(DoesFliesenPlanExist(), 1) << "the current image stays";

    // Without a current image nothing is written and no file made.
    Engine().planImage.clear();
    EXPECT_EQ(TransferFliesenplanInFile(folder.Windows("none.tmp").c_str(), 0), 0);
    EXPECT_TRUE(test_support::ReadWholeFile(folder.Posix("none.tmp")).empty());
}

// Every prefix, every header field and every stored offset and count pointed outside the file:
// refused with 0, and the current image and the element's areas stay as they were.
TEST_F(PlanTest, PlansThatDoNotFitTheirBytesAreRefusedAndChangeNothing)
{
    ASSERT_NO_FATAL_FAILURE(SaveSmallPlan());
    const std::string good = test_support::ReadWholeFile(folder.Posix("good.hfp"));
    const std::vector<uint8_t> current = Engine().planImage;
    const size_t areaCount = TiledAreas().size();
    const std::string bad = folder.Posix("bad.hfp");
    const std::string badWindows = folder.Windows("bad.hfp");

    // The host learns the kind of refusal from the thread's last error.
    auto expectRefused = [&](const std::string& what, PlanRefusal why = kPlanFileDamaged) {
        EXPECT_EQ(TransferFliesenplanInFile(badWindows.c_str(), 1), 0) << what;
        SetLastError(0);
        EXPECT_EQ(fwOpenFliesenplan(badWindows.c_str()), 0) << what;
        EXPECT_EQ(GetLastError(), why) << what;
        EXPECT_EQ(Engine().planImage, current) << what;
        EXPECT_EQ(TiledAreas().size(), areaCount) << what;
    };

    test_support::ForEveryPrefix(bad, good, 1, [&](size_t length) {
        if (length < good.size())
            expectRefused("prefix of " + std::to_string(length),
                          length < kPlanHeaderSize ? kPlanFileNotAPlan : kPlanFileSizeDiffers);
    });

    auto mutated = [&](size_t at, uint32_t value, size_t width) {
        std::string bytes = good;
        if (width == 2)
            win::WriteLittleEndian16(reinterpret_cast<unsigned char*>(bytes.data()) + at, static_cast<uint16_t>(value));
        else
            win::WriteLittleEndian32(reinterpret_cast<unsigned char*>(bytes.data()) + at, value);
        return bytes;
    };
    PlanContent plan;
    ASSERT_TRUE(ReadPlanImage(reinterpret_cast<const uint8_t*>(good.data()), good.size(), plan));
    const uint32_t element = plan.elements[0].recordOffset;
    const uint32_t area = plan.elements[0].areas[0].recordOffset;
    struct Field {
        const char* what;
        size_t at, width;
    };
    const Field fields[] = {
        {"total size", 4, 4},          {"element table", 10, 4},          {"string table", 14, 4},
        {"element count", 114, 2},     {"element offset", 116, 4},        {"guide-line block", element + 24, 4},
        {"area count", element + 68, 2}, {"area offset", element + 70, 4}, {"tile-id list", area + 36, 4},
        {"outline", area + 40, 4},     {"pieces block", area + 44, 4},
    };
    const uint32_t size = static_cast<uint32_t>(good.size());
    for (const Field& f : fields)
        for (uint32_t value : {size + 1, size - 1, 0xFFFFu, 0xFFFFFFFFu}) {
            test_support::WriteWholeFile(bad, mutated(f.at, value, f.width));
            expectRefused(std::string(f.what) + " = " + std::to_string(value),
                          f.at == 4 ? kPlanFileSizeDiffers : kPlanFileDamaged);
        }
    // The counts in front of the tiled area's first blocks (outline, tile ids and pieces follow
    // its element record at once) and of the guide lines.
    const uint32_t outline = element + 70 + 2 * 4;
    const uint32_t guideLines = win::ReadLittleEndian32(reinterpret_cast<const unsigned char*>(good.data()) + element + 24);
    const Field counts[] = {
        {"point count", outline, 2},
        {"tile-id count", outline + 2 + 5 * 8, 2},
        {"piece count", outline + 2 + 5 * 8 + 6, 2},
        {"guide-line count", guideLines, 2},
    };
    for (const Field& f : counts) {
        test_support::WriteWholeFile(bad, mutated(f.at, 0xFFFF, 2));
        expectRefused(f.what);
    }
    // A piece of two points: not a triangle.
    test_support::WriteWholeFile(bad, mutated(outline + 2 + 5 * 8 + 6 + 2 + 4, 2, 2));
    expectRefused("a piece of two points");
    test_support::WriteWholeFile(bad, "XQFE" + good.substr(4));
    expectRefused("magic", kPlanFileNotAPlan);
    test_support::WriteWholeFile(bad, mutated(8, 2, 2));
    expectRefused("version 2");
    EXPECT_EQ(TransferFliesenplanInFile(folder.Windows("missing.hfp").c_str(), 1), 0);
    EXPECT_EQ(fwOpenFliesenplan(folder.Windows("missing.hfp").c_str()), 0);
    EXPECT_EQ(GetLastError(), kPlanFileUnreadable);
}

// A single flipped bit turns 2.2 into billions; such values, and ones that are not numbers, would
// reach the drawing of the open tile window. Each is refused with its reason and changes nothing.
TEST_F(PlanTest, ValuesTheEngineCannotDrawAreRefusedWithTheirReason)
{
    ASSERT_NO_FATAL_FAILURE(SaveSmallPlan());
    const std::string good = test_support::ReadWholeFile(folder.Posix("good.hfp"));
    const std::vector<uint8_t> current = Engine().planImage;
    const size_t areaCount = TiledAreas().size();
    PlanContent plan;
    ASSERT_TRUE(ReadPlanImage(reinterpret_cast<const uint8_t*>(good.data()), good.size(), plan));
    const uint32_t element = plan.elements[0].recordOffset;
    const uint32_t area = plan.elements[0].areas[0].recordOffset;
    const uint32_t outline = element + 70 + 2 * 4;  // the tiled area's blocks follow its element
    const uint32_t piece = outline + 2 + 5 * 8 + 6 + 2 + 4;
    const uint32_t line = win::ReadLittleEndian32(reinterpret_cast<const unsigned char*>(good.data()) + element + 24) + 2;

    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    constexpr float kInfinity = std::numeric_limits<float>::infinity();
    struct Case {
        const char* what;
        uint32_t at;
        float value;
        const char* reason;  // a part of the refusal's text
    };
    const Case cases[] = {
        {"box minimum x", element + 8, 9.4e9f, "working-area box"},
        {"box maximum y", element + 20, kNaN, "working-area box"},
        {"outline point", outline + 2 + 8, kInfinity, "outline has a point"},
        {"closing point", outline + 2 + 4 * 8, -kInfinity, "outline"},
        {"piece point", piece + 2 + 4, 2e6f, "a piece has a point"},
        {"angle", area + 16, kNaN, "angle or origin"},
        {"origin x", area + 20, -1.5e6f, "angle or origin"},
        {"joint width", area + 8, -0.5f, "joint width or cell size"},
        {"cell width", area + 28, kInfinity, "joint width or cell size"},
        {"cell height", area + 32, 9.4e9f, "joint width or cell size"},
        {"guide line x1", line, kNaN, "guide line has a point"},
        {"guide line y2", line + 12, 3e38f, "guide line has a point"},
    };
    const std::string bad = folder.Posix("bad.hfp");
    auto expectRefused = [&](const std::string& bytes, const std::string& what, const std::string& reason) {
        std::string why;
        PlanContent read;
        EXPECT_FALSE(ReadPlanImage(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), read, &why)) << what;
        EXPECT_NE(why.find(reason), std::string::npos) << what << ": " << why;
        test_support::WriteWholeFile(bad, bytes);
        EXPECT_EQ(TransferFliesenplanInFile(folder.Windows("bad.hfp").c_str(), 1), 0) << what;
        EXPECT_EQ(fwOpenFliesenplan(folder.Windows("bad.hfp").c_str()), 0) << what;
        EXPECT_EQ(Engine().planImage, current) << what;
        EXPECT_EQ(TiledAreas().size(), areaCount) << what;
    };
    for (const Case& c : cases) {
        std::string bytes = good;
        win::WriteLittleEndianFloat(reinterpret_cast<unsigned char*>(bytes.data()) + c.at, c.value);
        expectRefused(bytes, c.what, c.reason);
    }
    // An outline without points, a sixth pen style.
    auto with16 = [&](uint32_t at, uint16_t value) {
        std::string bytes = good;
        win::WriteLittleEndian16(reinterpret_cast<unsigned char*>(bytes.data()) + at, value);
        return bytes;
    };
    expectRefused(with16(outline, 0), "no outline points", "outline without points");
    expectRefused(with16(line + 20, 5), "pen style 5", "pen style");

    // An outline that does not end on its first point, as earlier writers could store it, is read
    // closed.
    PlanContent open;
    const std::string opened = with16(outline, 4);
    ASSERT_TRUE(ReadPlanImage(reinterpret_cast<const uint8_t*>(opened.data()), opened.size(), open));
    const std::vector<PointF> closed = {{1, 0.5f}, {2, 0.5f}, {2, 1.5f}, {1, 1.5f}, {1, 0.5f}};
    EXPECT_EQ(open.elements[0].areas[0].outline, closed);

    // Values at the edge of what is drawn are read.
    std::string edge = good;
    win::WriteLittleEndianFloat(reinterpret_cast<unsigned char*>(edge.data()) + area + 20, -kPlanLargestValue);
    win::WriteLittleEndianFloat(reinterpret_cast<unsigned char*>(edge.data()) + area + 8, 0);
    EXPECT_TRUE(ReadPlanImage(reinterpret_cast<const uint8_t*>(edge.data()), edge.size(), plan));
}

// The guide lines a host gives any pen style are saved with one the plan can hold: every plan the
// engine writes opens again.
TEST_F(PlanTest, AGuideLineOfAnUnknownPenStyleIsSavedSolid)
{
    StartElement(7, kWall, 0, 0, 4, 2.5f);
    HilfslinieRecord line;
    line.kind = kLineHorizontal;
    line.style = 7;
    line.x2 = 4;
    Engine().guideLines.Create(line, true);
    Engine().guideLines.SetGuideLineValues(255, -3, true, false, false);
    Engine().guideLines.MakeHilfslinieFromPoints(PointF{0, 0}, PointF{1, 1});
    ASSERT_EQ(fwSaveFliesenplan(folder.Windows("styles.hfp").c_str()), 1);
    StartElement(7, kWall, 0, 0, 4, 2.5f);
    ASSERT_EQ(fwOpenFliesenplan(folder.Windows("styles.hfp").c_str()), 1);
    const std::vector<HilfslinieRecord> lines = GuideLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].style, 0);
    EXPECT_EQ(lines[1].style, 0);
}

// Guide lines are stored from the last slot down; a loaded plan keeps their order and saves to
// the same bytes, however often it goes round.
TEST_F(PlanTest, APlanWithThreeGuideLinesSavesAgainToTheSameBytes)
{
    StartElement(7, kWall, 0, 0, 4, 2.5f);
    AddGuideLine(0, 4, 0.5f);
    AddGuideLine(1, 3, 1.0f);
    AddGuideLine(2, 4, 2.0f);
    ASSERT_EQ(fwSaveFliesenplan(folder.Windows("first.hfp").c_str()), 1);
    const std::string first = test_support::ReadWholeFile(folder.Posix("first.hfp"));
    const char* names[] = {"first.hfp", "second.hfp", "third.hfp"};
    for (size_t i = 1; i < std::size(names); ++i) {
        StartElement(7, kWall, 0, 0, 4, 2.5f);
        ASSERT_EQ(fwOpenFliesenplan(folder.Windows(names[i - 1]).c_str()), 1);
        ASSERT_EQ(fwSaveFliesenplan(folder.Windows(names[i]).c_str()), 1);
        EXPECT_EQ(test_support::ReadWholeFile(folder.Posix(names[i])), first) << names[i];
    }
    const std::vector<HilfslinieRecord> lines = GuideLines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_FLOAT_EQ(lines[0].y1, 0.5f);
    EXPECT_FLOAT_EQ(lines[2].y1, 2.0f);
}

// Offsets may all name the same records: a small image must not make the reader walk millions.
TEST_F(PlanTest, AnImageThatRepeatsItsRecordsIsRefused)
{
    AddArticle();
    StartElement(7, kWall, 0, 0, 4, 2.5f);
    ASSERT_EQ(UpdateFP(1), 1);
    PlanContent plan = Current();
    std::vector<uint8_t> image = WritePlanImage(plan);
    // 5,000 element offsets, all at the one element record.
    const uint32_t element = plan.elements[0].recordOffset;
    std::vector<uint8_t> table(2 + 5000 * 4);
    win::WriteLittleEndian16(table.data(), 5000);
    for (size_t i = 0; i < 5000; ++i)
        win::WriteLittleEndian32(table.data() + 2 + i * 4, element);
    const uint32_t tableAt = static_cast<uint32_t>(image.size());
    image.insert(image.end(), table.begin(), table.end());
    win::WriteLittleEndian32(image.data() + 10, tableAt);
    win::WriteLittleEndian32(image.data() + 4, static_cast<uint32_t>(image.size()));
    std::string why;
    PlanContent read;
    EXPECT_FALSE(ReadPlanImage(image.data(), image.size(), read, &why));
    EXPECT_NE(why.find("over and over"), std::string::npos) << why;
}

// A list longer than its 16-bit count can say is refused whole, with what it is: cut, it wrote a
// plan that opened without the rest, so the element applied last to a building whose plan was
// full was dropped while the engine answered that it was taken.
TEST_F(PlanTest, ListsLongerThanTheirCountCanSayAreRefusedNotCut)
{
    constexpr size_t kOver = kPlanLargestCount + 1;
    PlanContent base;
    base.elements.resize(1);
    PlanArea area;
    area.outline = Rect(0, 0, 1, 1);
    area.tileIds = {kArticle};
    area.pieces = {{{0, 0}, {1, 0}, {1, 1}}};
    base.elements[0].areas = {area};
    base.elements[0].guideLines.resize(1);
    struct Case {
        const char* reason;  // a part of the refusal's text
        void (*lengthen)(PlanElement& element, PlanArea& area);
    };
    const Case cases[] = {
        {"more areas", [](PlanElement& e, PlanArea&) { e.areas.resize(kOver, e.areas[0]); }},
        {"more guide lines", [](PlanElement& e, PlanArea&) { e.guideLines.resize(kOver); }},
        {"outline has more points", [](PlanElement&, PlanArea& a) { a.outline.resize(kOver, a.outline[0]); }},
        {"more tile ids", [](PlanElement&, PlanArea& a) { a.tileIds.resize(kOver, kArticle); }},
        {"more pieces", [](PlanElement&, PlanArea& a) { a.pieces.resize(kOver, a.pieces[0]); }},
        {"piece has more points", [](PlanElement&, PlanArea& a) { a.pieces[0].resize(kOver + 2, PointF{}); }},
    };
    for (const Case& c : cases) {
        PlanContent plan = base;
        PlanElement& element = plan.elements[0];
        c.lengthen(element, element.areas[0]);
        std::string why;
        EXPECT_TRUE(WritePlanImage(plan, &why).empty()) << c.reason;
        EXPECT_NE(why.find(c.reason), std::string::npos) << why;
        EXPECT_NE(why.find("65535"), std::string::npos) << why;
    }

    // A building whose plan holds as many elements as an image can: written and read back whole.
    PlanContent full;
    full.elements.resize(kPlanLargestCount);
    for (size_t i = 0; i < full.elements.size(); ++i) {
        full.elements[i].id = static_cast<uint32_t>(100 + i);
        full.elements[i].key = kFloor;
    }
    const std::vector<uint8_t> image = WritePlanImage(full);
    PlanContent read;
    ASSERT_TRUE(ReadPlanImage(image.data(), image.size(), read));
    EXPECT_EQ(read.elements.size(), kPlanLargestCount);
    full.elements.emplace_back();
    std::string why;
    EXPECT_TRUE(WritePlanImage(full, &why).empty());
    EXPECT_NE(why.find("more elements"), std::string::npos) << why;

    // One more element applied to it is refused, and the building keeps its plan; an element it
    // holds is replaced as ever.
    Engine().planImage = image;
    AddArticle();
    StartElement(7, kWall, 0, 0, 4, 2.5f);
    AddTiledArea(1, 0.5f, 2, 1.5f);
    SetLastError(0);
    EXPECT_EQ(UpdateFP(1), 0);
    EXPECT_EQ(GetLastError(), kPlanBeyondLimits);
    EXPECT_EQ(IsDirty(), 1) << "the changes are not taken as saved";
    EXPECT_EQ(Engine().planImage, image);
    EXPECT_EQ(fwSaveFliesenplan(folder.Windows("wall.hfp").c_str()), 1) << "the element's own plan fits";
    StartElement(100, kFloor, 0, 0, 4, 2.5f);
    AddTiledArea(1, 0.5f, 2, 1.5f);
    ASSERT_EQ(UpdateFP(1), 1);
    ASSERT_TRUE(ReadCurrentPlan(read));
    EXPECT_EQ(read.elements.size(), kPlanLargestCount);
    EXPECT_EQ(read.elements.back().id, 100u);
    EXPECT_FALSE(read.elements.back().areas.empty());
}

}  // namespace
}  // namespace fliesen::testing
