// Starting the editor against the host: its tool-bar group, the refusals of a second copy and of a
// missing host, the engine's settings, and the end of the program after an error it cannot trap.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "TegulonFixture.h"
#include "halvo_host/HalvoInterfaces.h"
#include "tegulon/Program.h"
#include "tegulon/TegulonError.h"
#include "tegulon/ZudedorBinding.h"
#include "win/WinMessageBox.h"
#include "win/WinWindowValues.h"

namespace tegulon::testing {
namespace {

using halvo_host::HostRecord;
using halvo_host::ToolGroupRecord;

TEST_F(TegulonTest, StartPutsTheGroupWithThreeButtonsIntoTheHostsToolBar)
{
    ASSERT_TRUE(Start());
    ASSERT_TRUE(Host());
    const HostRecord& record = Host()->Record();
    EXPECT_TRUE(record.connected);
    ASSERT_EQ(record.toolGroups.size(), 1u);
    const ToolGroupRecord& group = record.toolGroups[0];
    EXPECT_EQ(group.id, main->fpToolBtn);
    EXPECT_EQ(group.style, 0x20004);
    EXPECT_EQ(group.text, "Crée un nouveau Plan dallé|Editeur de Calepinage");
    EXPECT_EQ(group.selectedIndex, 0);
    EXPECT_TRUE(group.pressed && group.visible && group.enabled);
    struct Expected {
        LONG id;
        const char* text;
    };
    const Expected buttons[] = {
        {main->fpBodenBtn, "Installer dalles sur le sous-sol | Daller Sous-sol"},
        {main->fpWandBtn, "Installer dalles sur le mur | Daller Mur"},
        {main->fpDeckenBtn, "Installer dalles sur le plafond | Daller Plafond"},
    };
    ASSERT_EQ(group.buttons.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(group.buttons[i].id, buttons[i].id) << i;
        EXPECT_EQ(group.buttons[i].text, buttons[i].text) << i;
        EXPECT_EQ(group.buttons[i].style, 4) << i;
        EXPECT_EQ(group.buttons[i].width, 16) << i;  // the program's own picture
    }
    // The form stays hidden without the engine's debug setting; the engine knows the host's window.
    EXPECT_FALSE(IsWindowVisible(main->GetSafeHwnd()));
    EXPECT_NE(Program().hHostMainWnd, nullptr);
    EXPECT_FALSE(Program().oGreyStyle.IsNothing());
    EXPECT_EQ(Program().lNotifyFlag, kNotifyAdapt);  // the default
    EXPECT_TRUE(driver.MessageBoxes().empty());
}

TEST_F(TegulonTest, SecondCopyIsRefusedAndLeavesTheFirstRunning)
{
    // The first copy: another process's use of the engine, which holds its lock.
    const std::string folder = Folder("runtime") + "/Zudedor";
    std::filesystem::create_directories(folder);
    const std::string lock = folder + "/1-1.lock";
    const int first = open(lock.c_str(), O_RDWR | O_CREAT, 0600);
    ASSERT_GE(first, 0);
    ASSERT_EQ(flock(first, LOCK_EX), 0);

    driver.AnswerMessageBox(IDOK, "Le plan dallé est déjà activé");
    EXPECT_FALSE(Start());
    EXPECT_EQ(driver.MessageBoxes().size(), 1u);
    EXPECT_EQ(driver.MessageBoxes()[0].caption, "Calepinages Halvos");
    EXPECT_TRUE(ProgramEnded());
    EXPECT_EQ(MainForm(), nullptr);
    EXPECT_EQ(Host(), nullptr);  // no host was created
    EXPECT_TRUE(std::filesystem::exists(lock));
    // The first copy's use is counted still, this one's is given back.
    EXPECT_EQ(Zudedor().IncrFPRefCount(0), 1);
    close(first);
}

TEST_F(TegulonTest, HostThatCannotStartEndsTheProgram)
{
    // A scenario the host refuses makes its object fail as it is created.
    UseScenario("storey 1 height -1\n");
    driver.AnswerMessageBox(IDOK, "Ne peut pas lancer Halvos!");
    EXPECT_FALSE(Start());
    EXPECT_EQ(driver.MessageBoxes().size(), 1u);
    EXPECT_TRUE(ProgramEnded());
    EXPECT_EQ(driver.QuitCode(), 0);
    EXPECT_EQ(Zudedor().IncrFPRefCount(0), 0);  // the use was given back
}

TEST_F(TegulonTest, EngineSettingsSetTheChangePolicy)
{
    struct Case {
        const char* lastSettings;  // section "Letzte Einstellungen" of the engine's settings file
        int32_t expected;
    };
    const Case cases[] = {
        {"", kNotifyAdapt},                // no key: adapt
        {"NotifyFlag=1\n", kNotifyAsk},
        {"NotifyFlag=0\n", kNotifyIgnore},
        {"NotifyFlag=oft\n", kNotifyIgnore},  // no number: the earlier value, 0 at start
    };
    for (const Case& c : cases) {
        WriteEngineSettings(DefaultEngineSettings() + "[Letzte Einstellungen]\n" + c.lastSettings);
        ASSERT_TRUE(Start()) << c.lastSettings;
        EXPECT_EQ(Program().lNotifyFlag, c.expected) << c.lastSettings;
        main.reset();
        UnloadZudedor();
        ResetProgram();
    }
}

TEST_F(TegulonTest, WithoutCatalogueSettingStartGoesOnWithoutChangePolicy)
{
    WriteEngineSettings("[Settings]\n[Letzte Einstellungen]\nNotifyFlag=1\n");
    driver.AnswerMessageBox(IDOK, kNoDatabaseText);
    ASSERT_TRUE(Start());
    EXPECT_EQ(driver.MessageBoxes().size(), 1u);
    EXPECT_EQ(Program().sDatabaseName, "");
    EXPECT_EQ(Program().lNotifyFlag, kNotifyIgnore);
    ASSERT_TRUE(Host());
    EXPECT_EQ(Host()->Record().toolGroups.size(), 1u);
}

TEST_F(TegulonTest, MissingRenderingLibraryEndsTheProgramQuietly)
{
    UseScenario("storey 1 height 2.5\nstart directory " + Folder("temp") + "\n");
    // The engine says why itself.
    driver.AnswerMessageBox(IDOK);
    EXPECT_FALSE(Start());
    EXPECT_TRUE(ProgramEnded());
    EXPECT_EQ(MainForm(), nullptr);
    ASSERT_EQ(driver.MessageBoxes().size(), 1u);
    EXPECT_NE(driver.MessageBoxes()[0].text.find("HVRENDER.DLL"), std::string::npos);
}

TEST_F(TegulonTest, MissingEngineEndsInTheErrorBox)
{
    std::filesystem::remove(EngineFolder() + "/libZudedor.so");
    driver.AnswerMessageBox(IDOK, "Fichier introuvable : Zudedor");
    EXPECT_FALSE(Start());
    EXPECT_TRUE(ProgramEnded());
    EXPECT_EQ(driver.MessageBoxes().size(), 1u);
}

TEST_F(TegulonTest, ToolButtonsSwitchTheRoomSurfaceMode)
{
    ASSERT_TRUE(Start());
    struct Case {
        LONG button, evnt;
        bool mode, floor;
    };
    const Case cases[] = {
        {main->fpBodenBtn, 2, true, true},
        {main->fpDeckenBtn, 2, true, false},
        {main->fpBodenBtn, 1, true, false},  // not a click: nothing changes
        {main->fpWandBtn, 2, false, false},
    };
    for (const Case& c : cases) {
        Raise(halvo_host::kButtonChange, {c.button, c.evnt, LONG{0}, true, true, true});
        EXPECT_EQ(main->bRoomSurfaceMode, c.mode) << c.button << " " << c.evnt;
        if (c.mode)
            EXPECT_EQ(main->bFloorSide, c.floor) << c.button;
    }
}

TEST_F(TegulonTest, SavingWithoutTilePlansStoresNoChunk)
{
    ASSERT_TRUE(Start());
    std::string error;
    ASSERT_TRUE(Host()->SaveBuilding(Folder("house.hvb"), error)) << error;
    EXPECT_EQ(Host()->Record().chunks.count(0x2FFFFFFE), 0u);
    EXPECT_FALSE(std::filesystem::exists(Folder("temp") + "/~FPChunk.tmp"));
    for (const std::string& note : Host()->Record().notes)
        EXPECT_EQ(note.find("never stored"), std::string::npos) << note;
}

TEST_F(TegulonTest, ProgramExitGivesTheEngineBackAndEnds)
{
    ASSERT_TRUE(Start());
    Raise(halvo_host::kProgramExit, {});
    EXPECT_TRUE(ProgramEnded());
    EXPECT_EQ(MainForm(), nullptr);
    EXPECT_EQ(Zudedor().IncrFPRefCount(0), 0);
}

TEST_F(TegulonTest, ProgramEndsWithTheHostsWindow)
{
    // Closed by the person: the host says ProgramExit as it ends.
    ASSERT_TRUE(Start());
    HWND host = Host()->PlanView();
    ASSERT_TRUE(IsWindow(host));
    SendMessageA(host, WM_CLOSE, 0, 0);
    driver.RunUntilIdle();
    EXPECT_TRUE(ProgramEnded());
    EXPECT_EQ(MainForm(), nullptr);
    EXPECT_FALSE(IsWindow(host));
    main.reset();
    UnloadZudedor();
    ResetProgramEnded();
    ResetProgram();

    // Gone without a word, as when its program dies: the program notices within a second.
    ASSERT_TRUE(Start());
    host = Host()->PlanView();
    DestroyWindow(host);
    driver.AdvanceTime(100);
    EXPECT_FALSE(ProgramEnded());
    driver.AdvanceTime(900);
    EXPECT_TRUE(ProgramEnded());
    EXPECT_EQ(MainForm(), nullptr);
    EXPECT_EQ(Zudedor().IncrFPRefCount(0), 0);  // the engine given back
}

TEST_F(TegulonTest, FinitoEndsAtOnce)
{
    WriteEngineSettings(DefaultEngineSettings() + "Debug=1\n");
    ASSERT_TRUE(Start());
    EXPECT_TRUE(IsWindowVisible(main->GetSafeHwnd()));
    driver.Click(driver.FindControl(main->GetSafeHwnd(), 1001));
    EXPECT_TRUE(ProgramEnded());
    EXPECT_EQ(driver.QuitCode(), 0);
}

}  // namespace
}  // namespace tegulon::testing
