// The room's tiling page inside the host's room dialog, over a plan whose room has two tiled
// ceiling areas and one tiled floor area (made by the engine's test host).
#include <fstream>

#include "TegulonFixture.h"
#include "tegulon/ChunkFile.h"
#include "tegulon/Main.h"
#include "tegulon/Program.h"
#include "tegulon/ZudedorBinding.h"
#include "tegulon/resource.h"
#include "testsupport/OutputFolder.h"
#include "testsupport/RunTool.h"
#include "tools/TileCatalogue.h"
#include "win/PngWriter.h"
#include "win/WinPath.h"
#include "win/WinWindow.h"

namespace tegulon::testing {
namespace {

// Runs the room's tiling page as the host shows it, over a plan that a separate engine process has
// made. SetUp writes the tile catalogue and the tile records, has the engine's host program play a
// script that saves the plan, and then stores that plan in a building which is saved and loaded
// again. The test queues its checks as steps of the driver before it opens the room dialog,
// because they run while the dialog is up. Room id, article ids and tile names have to agree
// between catalogue, script and building, or the page has nothing to list.
class RoomPageFormTest : public TegulonTest {
protected:
    void SetUp() override
    {
        TegulonTest::SetUp();
        daotest::TileCatalogueRows catalogue;
        catalogue.hersteller = {{1, "A"}};
        catalogue.serien = {{1, 1, "Serie"}};
        // Ids and names are those of the script's "tile" lines below, so a tile placed in the plan
        // and its catalogue row are the same article.
        catalogue.tiles = {{501, 1, "Wandfliese-weiss", RecordWithTexture("weiss"), 100, "W", 1, 1, 1, 1, 1},
                           {502, 1, "Bordure-bleue", RecordWithTexture("blau"), 100, "B", 1, 1, 1, 1, 1}};
        std::string error;
        ASSERT_TRUE(daotest::WriteTileCatalogue(Folder("Fliesen.mdb"), catalogue, error)) << error;
        // The script names its tiles by file, so the records also go to disk, with the same
        // content as in the catalogue. Binary mode keeps the bytes from being altered as line
        // ends.
        std::ofstream(Folder("weiss.rec"), std::ios::binary) << RecordWithTexture("weiss");
        std::ofstream(Folder("blau.rec"), std::ios::binary) << RecordWithTexture("blau");
        // The ceiling: a rectangle tiled with the first article and the rest with the second;
        // the floor: all of it with the first.
        std::ofstream(Folder("room.txt")) << "copy engine\ncallbacks\nstart -\n"
                                             "area 50 2 0 0 4 0 4 3 0 3\nwindow 400 300\n"
                                             "tile clear\ntile weiss.rec 501 1 Wandfliese-weiss\n"
                                             "tile blau.rec 502 1 Bordure-bleue\ntile load\nexchange long 25 0\n"
                                             "call FPInitialize 0\ncall fwShowAll\n"
                                             "track 0 0\ncall fwSetMouseMode 123\n"
                                             "pointer move 0.5 0.5\ngesture rect 1 0.5 0.5\npointer down 0.5 0.5\n"
                                             "pointer move 1.5 1.5\ngesture rect 2 1.5 1.5\npointer up 1.5 1.5\n"
                                             "gesture rect 3 1.5 1.5\ncall fwShowFliesenListe 1\n"
                                             "dragtile 0 1 1\ndragtile 1 3 2.5\n"
                                             "call UpdateFP 0\ncall FPWindowClosed\n"
                                             "area 50 4 0 0 4 0 4 3 0 3\nwindow 400 300\n"
                                             "tile clear\ntile weiss.rec 501 1 Wandfliese-weiss\ntile load\n"
                                             "exchange long 25 0\ncall FPInitialize 0\n"
                                             "call fwShowAll\ncall fwShowFliesenListe 1\ndragtile 0 2 1.5\n"
                                             "call UpdateFP 0\ncall FPWindowClosed\nplan save plan.hfp\nend\n";
        // The script runs to its end in its own process before anything is loaded here. Its "plan
        // save" lands in the plans folder given as the second argument, where the building picks
        // it up below.
        test_support::RunTool(std::string(ZUDEDOR_HOST_PROGRAM) + " " + Folder("room.txt") + " " + Folder("plans") +
                              " > /dev/null");
        // The walls enclose 4 x 3 m, the same outline as the script's two "area 50" lines, and the
        // room bears the same id 50.
        UseScenario(ScenarioWithSuite("storey 1 height 2.5\nwall 40 0 0 4 0\nwall 41 4 0 4 3\nwall 42 4 3 0 3\n"
                                      "wall 43 0 3 0 0\nroom 50 40 41 42 43\n"));
        ASSERT_TRUE(Start());
        // The building with the plan, loaded as the host loads it.
        main->Halvo.Call("StoreChunk", {kPlanChunkId, win::ToWindowsPath(Folder("plans/plan.hfp")).c_str()});
        // Saving and loading again sends the plan through the building file, so the page works on
        // what was read back and not on what StoreChunk left in memory.
        ASSERT_TRUE(Host()->SaveBuilding(Folder("house.hvb"), error)) << error;
        ASSERT_TRUE(Host()->LoadBuilding(Folder("house.hvb"), error)) << error;
        driver.RunUntilIdle();
    }

    HWND Page() const { return driver.FindDescendant(GetActiveWindow(), nullptr, "Dalles"); }
    // Searches below the active window, so an id is found only while the room dialog is in front.
    // The first checking step asserts this before the others rely on it.
    HWND Control(int id) const { return driver.FindControl(GetActiveWindow(), id); }
};

TEST_F(RoomPageFormTest, ListsTheRoomsTiledAreasAndShowsTheChosenOne)
{
    // Ceiling areas come before floor areas, and the numbering starts at 1 again for each of the
    // two.
    const std::vector<std::string> rows = {"Numéro de Zone (Plafond)1", "Numéro de Zone (Plafond)2",
                                           "Numéro de Zone (Sous-sol)1"};
    driver.Then([] {});  // the dialog's first idle: it shows, the page is activated
    driver.Then([&] {
        // An assertion that fails in a step leaves only that step; the steps queued after it still
        // run.
        ASSERT_NE(Control(IDC_PR_LIST), nullptr) << "the page is in the room dialog";
        const win::testing::ControlState list = driver.Inspect(Control(IDC_PR_LIST));
        EXPECT_EQ(list.items, rows);
        EXPECT_EQ(list.selection, 0);
        EXPECT_FALSE(driver.Inspect(Control(IDC_PR_FLIESE)).text.empty()) << "the first row is shown";
        // Activated again, the page keeps its list.
        Raise(halvo_host::kDialogActivation, {LONG{4373}, LONG{0}, LONG{0}, true});
        EXPECT_EQ(driver.Inspect(Control(IDC_PR_LIST)).items, rows);
        driver.Pick(Control(IDC_PR_LIST), "Numéro de Zone (Sous-sol)1");
    });
    // The pick is checked in a step of its own, since its input is handled only once the step that
    // gave it has returned.
    driver.Then([&] {
        EXPECT_EQ(driver.Inspect(Control(IDC_PR_FLIESE)).text, "Wandfliese-weiss");
        // The floor is tiled all over, so its area is 4 x 3 = 12. Only the digits are looked for,
        // which leaves unit and decimals open.
        EXPECT_NE(driver.Inspect(Control(IDC_PR_FLAECHE)).text.find("12"), std::string::npos)
            << driver.Inspect(Control(IDC_PR_FLAECHE)).text;
        EXPECT_FALSE(driver.Inspect(Control(IDC_PR_TYP)).text.empty());
        EXPECT_NE(driver.Inspect(Control(IDC_PR_FUGE)).text.find("cm"), std::string::npos);
        win::SavePng(driver.Capture(GetActiveWindow()), test_support::OutputPath("tegulon-proppageraum.png"));
        ::PostMessageA(::GetActiveWindow(), WM_COMMAND, IDOK, 0);
    });
    Host()->OpenRoomDialog(4373, 50);
    driver.RunUntilIdle();
    // The checks live inside the steps, so a dialog that never opened would skip them silently;
    // this line makes that a failure.
    EXPECT_TRUE(driver.ScriptDone());
}

}  // namespace
}  // namespace tegulon::testing
