// The tiled areas written into the host's building as 3D surfaces: after a building load, after an
// automatic adaptation to a changed element, and the building's tile plans in its file.
#include <filesystem>
#include <fstream>
#include <iterator>

#include "TegulonFixture.h"
#include "halvo_host/HalvoInterfaces.h"
#include "tegulon/ChunkFile.h"
#include "tegulon/Program.h"
#include "tegulon/ZudedorBinding.h"
#include "testsupport/RunTool.h"
#include "tools/TileCatalogue.h"
#include "win/TemporaryFolder.h"
#include "win/WinMessageBox.h"
#include "win/WinPath.h"
#include "win/PngWriter.h"
#include "testsupport/OutputFolder.h"

namespace tegulon::testing {
namespace {

// The plan of a 4 x 2.5 m wall (id 7) with a window and two tiled areas (articles 501 and 502),
// made once by the engine's test host from its committed script.
class SurfacesTest : public TegulonTest {
protected:
    static void SetUpTestSuite()
    {
        s_plans = new win::TemporaryFolder;
        // A runtime folder of its own: an editor open elsewhere on the machine would otherwise
        // make the engine refuse to start a second one, and no plan would be written.
        std::filesystem::create_directories(s_plans->Posix("runtime"));
        test_support::RunTool("XDG_RUNTIME_DIR='" + s_plans->Posix("runtime") + "' " + ZUDEDOR_HOST_PROGRAM + " " +
                              SourceFile("testdata/zudedor/wall-with-window.txt") + " " + s_plans->PosixPath() +
                              " > /dev/null");
    }
    static void TearDownTestSuite()
    {
        delete s_plans;
        s_plans = nullptr;
    }

    void SetUp() override
    {
        TegulonTest::SetUp();
        // The articles of the plan.
        daotest::TileCatalogueRows rows;
        rows.hersteller = {{1, "A"}};
        rows.serien = {{1, 1, "Serie"}};
        rows.tiles = {{501, 1, "Wandfliese-weiss", RecordWithTexture("weiss"), 100, "W", 1, 1, 1, 1, 1},
                      {502, 1, "Bordüre-blau", RecordWithTexture("blau"), 100, "B", 1, 1, 1, 1, 1}};
        std::string error;
        ASSERT_TRUE(daotest::WriteTileCatalogue(Folder("Fliesen.mdb"), rows, error)) << error;
        UseScenario(ScenarioWithSuite("storey 1 height 2.5\nwall 7 0 0 4 0\nwindow 8 at 3 width 1 height 1 sill 1\n"));
    }

    // A building file whose tile-plan chunk holds the test host's plan.
    std::string BuildingWithPlan()
    {
        const std::string building = Folder("house.hvb");
        main->Halvo.Call("StoreChunk", {kPlanChunkId, win::ToWindowsPath(s_plans->Posix("plan.hfp")).c_str()});
        std::string error;
        EXPECT_TRUE(Host()->SaveBuilding(building, error)) << error;
        return building;
    }
    void LoadBuilding(const std::string& path)
    {
        std::string error;
        ASSERT_TRUE(Host()->LoadBuilding(path, error)) << error;
        driver.RunUntilIdle();
    }
    size_t LiveSurfaces()
    {
        size_t live = 0;
        for (const halvo_host::SurfaceRecord& surface : Host()->Record().surfaces)
            live += surface.removed ? 0 : 1;
        return live;
    }

    static win::TemporaryFolder* s_plans;
};

win::TemporaryFolder* SurfacesTest::s_plans = nullptr;

TEST_F(SurfacesTest, LoadedBuildingGetsTwoSurfacesPerTiledArea)
{
    ASSERT_TRUE(Start());
    LoadBuilding(BuildingWithPlan());
    const std::vector<halvo_host::SurfaceRecord>& surfaces = Host()->Record().surfaces;
    ASSERT_EQ(surfaces.size(), 4u);  // two areas, each its tiles with their back, and its rim
    for (size_t i = 0; i < surfaces.size(); ++i) {
        const halvo_host::SurfaceRecord& surface = surfaces[i];
        EXPECT_EQ(surface.name, "Daller");
        EXPECT_TRUE(surface.made3D);
        EXPECT_EQ(surface.value, 49);
        EXPECT_TRUE(surface.hasMatrix);
        EXPECT_NE(surface.outline, 0);  // a wall's outline object carries no points
        ASSERT_FALSE(surface.faces.empty());
        const bool top = i % 2 == 0;
        for (const auto& face : surface.faces) {
            if (top) {
                EXPECT_EQ(face.corners, 3);
                const float z = face.vertices[0][2];
                EXPECT_TRUE(z == 0.005f || z == -0.005f) << z;
                // Tiles in front carry the article's texture; the back is grey and bare.
                EXPECT_EQ(z > 0, !face.texture.empty()) << i;
            } else {
                EXPECT_EQ(face.corners, 4);
                EXPECT_TRUE(face.texture.empty());
                EXPECT_FLOAT_EQ(face.vertices[0][2], -0.005f);
                EXPECT_FLOAT_EQ(face.vertices[1][2], 0.005f);
            }
        }
    }
    // Each surface's outline leads back to the wall in the engine.
    HostObject drawing = main->Halvo.Object("Drawing2D");
    ASSERT_EQ(HostObject::Long(drawing.Property("Count")), 4);
    HostObject outline = HostObject::From(drawing.Call("Item", {LONG{1}}));
    const CComVariant userData = outline.Property("UserData");
    EXPECT_EQ(Zudedor().Find3DObjectInFP(static_cast<intptr_t>(userData.llVal), 1), 7);
    EXPECT_EQ(Zudedor().Find3DObjectInFP(static_cast<intptr_t>(userData.llVal), 2), kKeyWallSide);

    // A second completion without a new load makes nothing.
    Raise(halvo_host::kLoadComplete, {true});
    EXPECT_EQ(Host()->Record().surfaces.size(), 4u);
    EXPECT_FALSE(std::filesystem::exists(Folder("temp") + "/~FPChunk.tmp"));
    win::SavePng(driver.Capture(Host()->PlanView()), test_support::OutputPath("tegulon-loaded-wall.png"));
}

TEST_F(SurfacesTest, SavingStoresTheLoadedPlansAndRemovesTheTemporaryFile)
{
    ASSERT_TRUE(Start());
    LoadBuilding(BuildingWithPlan());
    // A stale file of the chunk's name is replaced, not written through.
    std::ofstream(Folder("temp") + "/~FPChunk.tmp") << "stale";
    std::string error;
    ASSERT_TRUE(Host()->SaveBuilding(Folder("again.hvb"), error)) << error;
    EXPECT_GT(Host()->Record().chunks.at(0x2FFFFFFE), 100u);
    EXPECT_FALSE(std::filesystem::exists(Folder("temp") + "/~FPChunk.tmp"));
    for (const std::string& note : Host()->Record().notes)
        EXPECT_EQ(note.find("announced"), std::string::npos) << note;
}

TEST_F(SurfacesTest, BuildingWithoutPlansLoadsSilently)
{
    ASSERT_TRUE(Start());
    std::string error;
    ASSERT_TRUE(Host()->SaveBuilding(Folder("plain.hvb"), error)) << error;
    LoadBuilding(Folder("plain.hvb"));
    EXPECT_TRUE(Host()->Record().surfaces.empty());
    EXPECT_TRUE(driver.MessageBoxes().empty());
}

TEST_F(SurfacesTest, ChangePolicyAdaptsOrLeavesTheTiling)
{
    struct Case {
        const char* policy;
        LONG events;
        int answer;  // to the engine's question whether to adapt the element, 0 when none is asked
        bool adapted, editorAsked;
    };
    const Case cases[] = {
        {"2", 0x8, 0, true, false},        // adapt without the editor
        {"1", 0x4, 0, true, false},        // moved: adapt under either policy
        {"1", 0x10, IDNO, false, false},   // asked; the tiling stays as it was
        {"1", 0x8, IDYES, false, true},    // asked; the editor opens on the element
        {"0", 0x8, 0, false, false},       // ignored
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("policy ") + c.policy + ", events " + std::to_string(c.events));
        WriteEngineSettings(DefaultEngineSettings() + "[Letzte Einstellungen]\nNotifyFlag=" + c.policy + "\n");
        ASSERT_TRUE(Start());
        LoadBuilding(BuildingWithPlan());
        ASSERT_EQ(LiveSurfaces(), 4u);
        HostObject wall = main->Halvo.Object("CurrentStorey").Object("WallGroups");
        wall = HostObject::From(HostObject::From(wall.Call("Item", {LONG{1}})).Call("Item", {LONG{1}}));
        const size_t boxes = driver.MessageBoxes().size();
        if (c.answer)
            driver.AnswerMessageBox(c.answer, kAdaptQuestion);
        Raise(halvo_host::kChangeNotify, {CComVariant(wall.Get()), c.events});
        EXPECT_EQ(driver.MessageBoxes().size(), boxes + (c.answer ? 1 : 0));
        const size_t made = Host()->Record().surfaces.size();
        EXPECT_EQ(made, c.adapted ? 8u : 4u);
        EXPECT_EQ(LiveSurfaces(), 4u);  // the old ones went
        // A yes keeps the notification pending until the editor it opened closes.
        EXPECT_EQ(Program().bChangePending, c.editorAsked);
        EXPECT_EQ(main->EditorTimerStarted(), c.editorAsked);
        if (c.editorAsked) {
            EXPECT_EQ(Program().lCurrentElementID, 7);
            EXPECT_EQ(Program().lCurrentElementKey, kKeyWallSide);
        }
        main.reset();
        UnloadZudedor();
        ResetProgram();
    }
}

TEST_F(SurfacesTest, HostFailuresShowTheirMessages)
{
    ASSERT_TRUE(Start());
    LoadBuilding(BuildingWithPlan());
    HostObject wall = main->Halvo.Object("CurrentStorey").Object("WallGroups").Item(1).Item(1);
    HostObject outline = main->Halvo.Object("Drawing2D").Item(1);

    // A double click on a tiled surface whose element the host cannot give.
    Host()->FailMember("WallGroups");
    driver.AnswerMessageBox(IDOK, "Zone inconnue");
    Raise(halvo_host::kGraphics2DDoubleClick, {CComVariant(outline.Get())});
    EXPECT_EQ(driver.MessageBoxes().size(), 1u);
    Host()->FailMember("");

    // Rebuilding the adapted wall's surfaces stops at the host's refusal.
    Host()->FailMember("ProgressStart");
    driver.AnswerMessageBox(IDOK, "OnFliesenplanerClosed abgebrochen: 440");
    Raise(halvo_host::kChangeNotify, {CComVariant(wall.Get()), LONG{0x4}});
    EXPECT_EQ(driver.MessageBoxes().size(), 2u);
    EXPECT_FALSE(Program().bChangePending);
    Host()->FailMember("");

    // The plan view's temporary objects out of reach while hovering ends the program.
    Host()->FailMember("TempObjects");
    driver.AnswerMessageBox(IDOK, "Le plan dallé ne pouvait pas abordé correctement l'instance Halvos actuelle.\r"
                                  "Merci de relancer Halvos et effectuez l'ordre une nouvelle fois.");
    Raise(halvo_host::kHowMove, {LONG{0}, 2.0, 0.05, LONG{1}});
    EXPECT_EQ(driver.MessageBoxes().size(), 3u);
    EXPECT_TRUE(ProgramEnded());
}

TEST_F(SurfacesTest, DoubleClickOnATiledSurfaceTakesItsElement)
{
    ASSERT_TRUE(Start());
    LoadBuilding(BuildingWithPlan());
    HostObject outline = main->Halvo.Object("Drawing2D").Item(3);
    Program().lCurrentElementID = 0;
    Raise(halvo_host::kGraphics2DDoubleClick, {CComVariant(outline.Get())});
    EXPECT_EQ(Program().lCurrentElementID, 7);
    EXPECT_NE(Program().lStartBereichID, 0);  // the area to select
    EXPECT_TRUE(main->EditorTimerStarted());  // the editor is on its way
    EXPECT_TRUE(driver.MessageBoxes().empty());
}

}  // namespace
}  // namespace tegulon::testing
