#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "HvRender/ObjectFile.h"
#include "HvRender/SampleObjects.h"
#include "hvexpldb/HvExplDB.h"
#include "hvexpldb_host/HvExplDBHost.h"
#include "testsupport/RunTool.h"
#include "win/PngWriter.h"
#include "win/Surface.h"
#include "win/TemporaryFolder.h"
#include "win/WinCommonControls.h"
#include "win/WinMenu.h"
#include "win/WinModule.h"
#include "win/WinPath.h"
#include "win/WinWindow.h"
#include "win/WinWindowGeometry.h"
#include "win/testing/Driver.h"

namespace hvexpldb_host {
namespace {

// The stand-in serves the database manager's and the explorer window's exports.
constexpr unsigned kStandInExports = kManagerExports | kWindowExports;

// An export of the stand-in the host has loaded.
FARPROC StandIn(const char* name)
{
    // Loading a library that is already in the process only adds a reference to it, so the lookup
    // sees the same instance, and the same log, that the host uses.
    HMODULE library = LoadLibraryA(win::ToWindowsPath(STANDIN_LIBRARY).c_str());
    const FARPROC found = library ? GetProcAddress(library, name) : nullptr;
    // Gives back the reference taken above. The returned address therefore stays valid only as
    // long as the host holds the library, so call it at once and do not store it.
    FreeLibrary(library);  // the host keeps it loaded
    return found;
}

// What the stand-in logged, each line after a line break.
std::string StandInLog()
{
    // The log is copied into a std::string on return, so a test can keep it while further calls
    // are logged. Without the export the result is empty, and searches in it fail.
    const auto log = reinterpret_cast<const char* (*)()>(StandIn("StandInCallLog"));
    // The leading break gives the first line the same start as the others: a search for
    // "\nApplyFilter 1" matches at the start of a line only, never inside another entry.
    return log ? "\n" + std::string(log()) : "";
}

// Makes the library call back through every slot it was given and returns how many it called. With
// withNulls it passes null pointers as arguments. The result is -1 if the export is not found,
// which no expected count can equal.
int32_t CallEverySlot(bool withNulls)
{
    const auto call = reinterpret_cast<int32_t (*)(int32_t)>(StandIn("StandInCallEverySlot"));
    return call ? call(withNulls) : -1;
}

// Checks the lookup that turns a byte offset of the 32-bit layout into a slot and its name.
// Offsets advance by four bytes per slot: 0x0C is 12, so it names the slot at index 3,
// listDragDrop.
TEST(HostTables, OffsetsOfTheThirtyTwoBitLayoutNameTheirSlots)
{
    CatalogHostCallbacks table = RecordingCallbacks();
    struct Case {
        uint32_t offset;
        const char* name;
        CatalogSlot slot;
    };
    // A sample of slots spread over the table. The last, 0x74, is 116, so index 29: the thirtieth
    // slot, which agrees with the count below.
    const Case cases[] = {
        {0x00, "listDragStart", reinterpret_cast<CatalogSlot>(table.listDragStart)},
        {0x0C, "listDragDrop", reinterpret_cast<CatalogSlot>(table.listDragDrop)},
        {0x1C, "showFilePreview", reinterpret_cast<CatalogSlot>(table.showFilePreview)},
        {0x20, "removePreview", reinterpret_cast<CatalogSlot>(table.removePreview)},
        {0x2C, "showObjectPreview", reinterpret_cast<CatalogSlot>(table.showObjectPreview)},
        {0x3C, "savePreviewPicture", reinterpret_cast<CatalogSlot>(table.savePreviewPicture)},
        {0x5C, "describeViewerFile", reinterpret_cast<CatalogSlot>(table.describeViewerFile)},
        {0x64, "selectionChanged", reinterpret_cast<CatalogSlot>(table.selectionChanged)},
        {0x74, "animationRenamed", reinterpret_cast<CatalogSlot>(table.animationRenamed)},
    };
    for (const Case& c : cases) {
        const char* name = nullptr;
        EXPECT_EQ(HostCallbackSlot(table, c.offset, &name), c.slot) << c.name;
        EXPECT_STREQ(name, c.name);
    }
    // Thirty slots, every one set by the host, and nothing between or beyond them.
    int slots = 0;
    // Steps by one byte, not four, so that an offset pointing into the middle of a slot is caught
    // if it yields anything.
    for (uint32_t offset = 0; offset < 0x100; ++offset)
        if (HostCallbackSlot(table, offset)) {
            EXPECT_EQ(offset % 4, 0u) << offset;
            ++slots;
        }
    EXPECT_EQ(slots, 30);

    // Starts with every event null and sets two, so that each lookup can be compared with a known
    // function.
    TreeAndListEvents events{};
    events.listBeginDrag = [](HWND, NMHDR*) -> LRESULT { return 1; };
    events.listLeftButtonDown = [](HWND, UINT, const POINT*) {};
    const char* name = nullptr;
    EXPECT_EQ(TreeAndListEventSlot(events, 0x24, &name), reinterpret_cast<CatalogSlot>(events.listBeginDrag));
    EXPECT_STREQ(name, "listBeginDrag");
    EXPECT_EQ(TreeAndListEventSlot(events, 0x54, &name), reinterpret_cast<CatalogSlot>(events.listLeftButtonDown));
    EXPECT_STREQ(name, "listLeftButtonDown");
    // 0x58 is the next multiple of four after listLeftButtonDown and gives null here. 0x26 is 38,
    // two bytes into the slot at 0x24, and must not be rounded down to it.
    EXPECT_EQ(TreeAndListEventSlot(events, 0x58), nullptr);
    EXPECT_EQ(TreeAndListEventSlot(events, 0x26), nullptr);
}

// Gives each test its own driver, temporary folder and host. Members are destroyed in reverse
// order, so the host goes first, while the folder and the driver still exist. Keep the host
// declared last.
class Host : public ::testing::Test {
protected:
    win::testing::Driver driver;
    win::TemporaryFolder folder;
    HvExplDBHost host;
};

// Load fails in two distinct ways: a library that opens but lacks a requested export is reported
// with the export's name, and a file that cannot be opened is reported as not loading.
TEST_F(Host, AMissingExportIsNamed)
{
    EXPECT_FALSE(host.Load(PARTIAL_STANDIN_LIBRARY, kStandInExports));
    EXPECT_EQ(host.Error(), "the library lacks the export DropEnd");
    EXPECT_FALSE(host.Load(folder.Posix("libNone.so")));
    EXPECT_NE(host.Error().find("does not load"), std::string::npos) << host.Error();
}

TEST_F(Host, RecordsArriveWhereTheLibraryReadsThem)
{
    ASSERT_TRUE(host.Load(STANDIN_LIBRARY, kStandInExports)) << host.Error();
    ASSERT_TRUE(host.CreateHostWindow(640, 400));
    EXPECT_EQ(host.InitializeDBManager("FRAN", "hkey_current_user\\Software\\Halvo\\Catalogue", "C:\\aide.hlp"), 1);
    host.HostRecord().variantContext = 1234;
    // Only two folders are filled. The ones left empty must reach the library as null pointers,
    // logged as (null), and not as empty strings.
    CatalogFolders folders;
    folders.objects = folder.Windows("objets");
    folders.textures = folder.Windows("textures");
    ASSERT_TRUE(host.InitCatalog(folders, 0x84, 1, RGB(1, 2, 3)));
    const std::string log = StandInLog();
    EXPECT_NE(log.find("InitializeDBManager language=FRAN key=hkey_current_user\\Software\\Halvo\\Catalogue "
                       "help=C:\\aide.hlp numbers=5\n"),
              std::string::npos)
        << log;
    // RGB puts red in the lowest byte, so RGB(1, 2, 3) is 1 + 2 * 0x100 + 3 * 0x10000, logged as
    // 0x030201.
    EXPECT_NE(log.find("InitCatalog objects=" + folder.Windows("objets") + " myObjects=(null) textures=" +
                       folder.Windows("textures") + " myTextures=(null) materials=(null) ini=(null) help=(null) "
                       "animations=(null) callbacks=set record=set variant=1234 flags=0x84 layout=1 "
                       "colour=0x030201\n"),
              std::string::npos)
        << log;
}

// Finds each menu item by its text, sends its command to the window as a click would, and looks
// for the resulting call in the log.
TEST_F(Host, TheMenuOfTheHostWindowReachesEveryDialogOfTheCatalogue)
{
    ASSERT_TRUE(host.Load(STANDIN_LIBRARY, kStandInExports)) << host.Error();
    HWND window = host.CreateHostWindow(640, 400);
    ASSERT_TRUE(window);
    RECT client{};
    GetClientRect(window, &client);
    EXPECT_EQ(client.bottom, 400) << "the menu bar leaves the client its size";
    HMENU catalogue = GetSubMenu(GetMenu(window), 0);
    ASSERT_TRUE(catalogue);
    struct Case {
        const char* item;
        const char* call;
    };
    // The texts keep the & of the keyboard shortcut, since GetMenuStringA returns it too. The
    // three filter items share one export and differ only in the number they pass.
    const Case cases[] = {
        {"&Bases de données...", "\nRegisterMissingDB count=0 silent=0"},
        {"&Éléments chargés...", "\nLaunchLoadedComponentesDlg"},
        {"Définir &filtre...", "\nLaunchFilterEditDlg"},
        {"&Utiliser filtre", "\nApplyFilter 1"},
        {"Filtre des &portes...", "\nLaunchSpecDBFilterDlg 100"},
        {"Filtre des f&enêtres...", "\nLaunchSpecDBFilterDlg 101"},
        {"Filtre des fenêtres de &toit...", "\nLaunchSpecDBFilterDlg 102"},
        {"&Choisir un objet...", "\nShowSelectObjectDialog"},
    };
    // Ties the table to the menu: an item added to HostMenu without a row here fails the test.
    ASSERT_EQ(HostMenu().size(), std::size(cases));
    for (const Case& c : cases) {
        UINT command = 0;
        // Command numbers are looked up rather than assumed, so the menu may renumber its items.
        // Zero stands for an item not found.
        for (int position = 0; position < GetMenuItemCount(catalogue); ++position) {
            char text[64] = "";
            GetMenuStringA(catalogue, static_cast<UINT>(position), text, sizeof text, MF_BYPOSITION);
            if (std::string(text) == c.item)
                command = GetMenuItemID(catalogue, position);
        }
        ASSERT_NE(command, 0u) << c.item;
        // SendMessageA returns only after the window has handled the command, so the log can be
        // read straight away.
        SendMessageA(window, WM_COMMAND, command, 0);
        EXPECT_NE(StandInLog().find(c.call), std::string::npos) << c.item << StandInLog();
    }
    // The host also records each menu command itself, once per item sent.
    EXPECT_EQ(Record().Calls("menu").size(), std::size(cases));
}

TEST_F(Host, EverySlotIsCalledBackWithItsArguments)
{
    ASSERT_TRUE(host.Load(STANDIN_LIBRARY, kStandInExports)) << host.Error();
    ASSERT_TRUE(host.CreateHostWindow(640, 400));
    host.InitializeDBManager("FR", "Software\\Halvo\\Catalogue", "");
    ASSERT_TRUE(host.InitCatalog(CatalogFolders{}, 0x80, 0, RGB(255, 255, 255)));
    // Must be set before the slots are called: describeViewerFile hands this name to the library,
    // which logs it back.
    Record().answers.viewerName = "Scène";
    // 32 is the thirty callbacks of the table and the two of the host record.
    ASSERT_EQ(CallEverySlot(false), 32);
    struct Case {
        const char* slot;
        const char* arguments;
    };
    // The first thirty rows follow the layout of the callback table, so row i belongs to offset 4
    // * i: showFilePreview is row 7, offset 0x1C. The two "record." rows come last.
    const Case expected[] = {
        {"listDragStart", "path=\"C:\\objets\\chaise.hvo\""},
        {"listDragMove", "point=11,22"},
        {"listDragRightButton", "point=11,22 down=1"},
        {"listDragDrop", "point=11,22 left=1"},
        {"windowClosed", "closed=1"},
        {"windowMoved", "x=5 y=6"},
        {"windowSized", "type=0 width=640 height=480"},
        {"showFilePreview", "path=\"C:\\objets\\chaise.hvo\" rect=1,2,30,40 mode=2 view=null"},
        {"removePreview", ""},
        {"materialDragStart", "material=set"},
        {"moveSizeLoop", "entering=1"},
        {"showObjectPreview", "object=null values=set rect=1,2,30,40 mode=1 view=null"},
        {"replacePreviewObject", "object=null values=set"},
        {"redrawPreview", ""},
        {"previewScene", ""},
        {"savePreviewPicture", "path=\"C:\\materiaux\\apercu.bmp\" view=null"},
        {"sheetCancelling", ""},
        {"statusText", "text=\"Objets\""},
        {"progressStart", "text=\"Lecture\""},
        {"progressText", "text=\"Chaises\""},
        {"progressPosition", "percent=50"},
        {"progressEnd", ""},
        {"acceptViewerFile", "path=\"C:\\objets\\scene.vwr\""},
        {"describeViewerFile", "path=\"C:\\objets\\scene.vwr\" name=set picture=set further=null"},
        {"dragWheel", "keys=8 delta=120 point=11,22"},
        {"selectionChanged", "treeNotRoot=1 again=1 listSelected=1 path=\"C:\\objets\" item=7/42/3/100"},
        {"contextHelp", "where=2"},
        {"categoryShown", "category=16"},
        {"categoryButtonRightClick", "category=17"},
        {"animationRenamed", "old=\"C:\\anim\\a.gbl\" name=\"b.gbl\""},
        {"record.dragStarted", "item=7/42/3/100"},
        {"record.showPreview", "item=7/42/3/100 rect=1,2,30,40 reserved=0"},
    };
    const std::vector<HostCall>& calls = Record().calls;
    // The count is exact, so the setup above must leave nothing in the record. The check also
    // keeps the loop from reading past the expected rows.
    ASSERT_EQ(calls.size(), std::size(expected));
    for (size_t i = 0; i < calls.size(); ++i) {
        EXPECT_EQ(calls[i].slot, expected[i].slot);
        EXPECT_EQ(calls[i].arguments, expected[i].arguments) << calls[i].slot;
    }
    EXPECT_NE(StandInLog().find("StandInCallEverySlot name=Scène\n"), std::string::npos) << "the name was filled";
    // Index 25 is selectionChanged. Its 42 is the second number of item=7/42/3/100.
    EXPECT_EQ(calls[25].items.at(0).objectId, 42);
    EXPECT_NE(Record().preview, nullptr) << "the host record's preview is shown";

    // Null pointers are recorded as such, never followed.
    ASSERT_EQ(CallEverySlot(true), 32);
    // The record is not cleared between the two rounds, so the second starts at index 32: 32 + 1
    // is listDragMove and 32 + 15 is savePreviewPicture.
    const HostCall& move = Record().calls[32 + 1];
    EXPECT_EQ(move.arguments, "point=null");
    EXPECT_EQ(Record().calls[32 + 15].arguments, "path=null view=null");
}

// Calls the slots straight from the host's own table, without loading a library. Pictures are
// judged by how many pixels differ from the background, so the test does not depend on exact
// rendering.
TEST_F(Host, PreviewsDrawTheObjectAndSaveItsPicture)
{
    ASSERT_TRUE(host.CreateHostWindow(400, 300));
    hvrender::ObjectFileContent box = hvrender::SampleBox(1, 0.5f, 0.8f);
    box.name = "Caisse";
    ASSERT_TRUE(hvrender::WriteObjectFile(folder.Posix("caisse.hvo"), box));
    CatalogHostCallbacks& slots = host.Callbacks();

    // A missing file still gives a preview window, only an empty one. It has to be captured before
    // the next preview is shown, because that destroys this window.
    HWND empty = slots.showFilePreview(folder.Windows("absent.hvo").c_str(), host.HostWindow(), 0, 0, 160, 120, 0,
                                       nullptr);
    ASSERT_NE(empty, nullptr);
    const win::Surface none = driver.Capture(empty);
    // The four numbers are edges, not a size: 170 - 10 gives the width of 160 checked below, and
    // 140 - 20 a height of 120.
    HWND preview = slots.showFilePreview(folder.Windows("caisse.hvo").c_str(), host.HostWindow(), 10, 20, 170, 140,
                                         0, nullptr);
    ASSERT_NE(preview, nullptr);
    EXPECT_FALSE(IsWindow(empty)) << "one preview at a time";
    EXPECT_EQ(GetParent(preview), host.HostWindow());
    RECT place;
    GetWindowRect(preview, &place);
    EXPECT_EQ(place.right - place.left, 160);
    const win::Surface drawn = driver.Capture(preview);
    std::filesystem::create_directories(HVEXPLDB_HOST_TEST_PICTURES);
    win::SavePng(drawn, std::string(HVEXPLDB_HOST_TEST_PICTURES) + "/file-preview.png");
    // Counts the pixels that differ from the top left one, which is taken as background. This
    // holds only while the drawn object stays clear of that corner.
    const auto covered = [](const win::Surface& picture) {
        int pixels = 0;
        for (int y = 0; y < picture.Height(); ++y)
            for (int x = 0; x < picture.Width(); ++x)
                pixels += picture.Row(y)[x] != picture.Row(0)[0];
        return pixels;
    };
    // 160 * 120 / 20 is 960 pixels, five percent of the preview.
    EXPECT_GT(covered(drawn), 160 * 120 / 20) << "the box covers part of the preview";
    EXPECT_EQ(covered(none), 0) << "a file that does not read shows nothing";

    EXPECT_NE(slots.previewScene(), nullptr);
    EXPECT_EQ(slots.savePreviewPicture(folder.Windows("apercu.bmp").c_str(), nullptr), 1);
    // The saved picture is 128 by 128 although the preview is 160 by 120, so its size does not
    // follow the window. ImageMagick's identify reads the file independently of the host's code.
    EXPECT_EQ(test_support::RunTool("identify -format '%m %wx%h' '" + folder.Posix("apercu.bmp") + "'"),
              "BMP3 128x128");
    slots.removePreview();
    EXPECT_FALSE(IsWindow(preview));

    // An object the catalogue hands over, traced, and replaced by another.
    lmobjtyp* object = nullptr;
    lmobjinfotyp info{};
    ASSERT_EQ(lmLoadObj(folder.Windows("caisse.hvo").c_str(), nullptr, 0, &info, &object, nullptr), 1);
    // Minimum, maximum and centre of the box, then a radius-like value: half the diagonal is the
    // root of 0.25 + 0.0625 + 0.16, about 0.69, so 0.7 just encloses the box.
    const lmobjextenttyp extent{{0, 0, 0}, {1, 0.5f, 0.8f}, {0.5f, 0.25f, 0.4f}, 0.7f};
    const RECT page{0, 0, 120, 120};
    slots.showObjectPreview(object, &extent.minimum[0], host.HostWindow(), &page, 1, nullptr);
    ASSERT_NE(Record().preview, nullptr);
    const win::Surface traced = driver.Capture(Record().preview);
    win::SavePng(traced, std::string(HVEXPLDB_HOST_TEST_PICTURES) + "/object-preview.png");
    EXPECT_GT(covered(traced), 120 * 120 / 20);
    // A null object empties the preview but keeps its window, which is captured again on the next
    // line.
    slots.replacePreviewObject(nullptr, nullptr);
    EXPECT_EQ(covered(driver.Capture(Record().preview)), 0) << "nothing to show now";
    slots.removePreview();
    // The test loaded the object and frees it, but only after the preview has been emptied and
    // removed, so that no preview can still draw from it.
    lmDelObj(&object);
    EXPECT_EQ(slots.savePreviewPicture(folder.Windows("rien.bmp").c_str(), nullptr), 0) << "no preview to save";
}

// Plays one session from start to end: dragging out of the list, a refused drag, a drop into the
// list and one beside it. At the end the log must show the library's exports called in the
// required order.
TEST_F(Host, DragsAndDropsInTheHostsOrder)
{
    for (const char* name : {"objets/Chaises/chaise.hvo", "objets/Chaises/tabouret.hvo"}) {
        std::filesystem::create_directories(folder.Posix("objets/Chaises"));
        ASSERT_TRUE(hvrender::WriteObjectFile(folder.Posix(name), hvrender::SampleBox(0.4f, 0.4f, 0.9f)));
    }
    ASSERT_TRUE(host.Load(STANDIN_LIBRARY, kStandInExports)) << host.Error();
    ASSERT_TRUE(host.CreateHostWindow(800, 500));
    host.InitializeDBManager("FR", "Software\\Halvo\\Catalogue", "");
    CatalogFolders folders;
    folders.objects = folder.Windows("objets");
    HWND explorer = host.InitCatalog(folders, 0x80, 0, RGB(255, 255, 255));
    ASSERT_TRUE(explorer);
    // The explorer takes x 200 to 800, so the release point used below, at x 100, lies outside it.
    MoveWindow(explorer, 200, 0, 600, 500, TRUE);
    EXPECT_EQ(host.Show(true), 1);
    EXPECT_TRUE(IsWindowVisible(explorer));
    ASSERT_EQ(host.Exports().SwitchToCategory(5), 1);
    HWND tree = FindWindowExA(explorer, nullptr, WC_TREEVIEWA, nullptr);
    auto root = reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0));
    auto chairs = reinterpret_cast<HTREEITEM>(
        SendMessageA(tree, TVM_GETNEXTITEM, TVGN_CHILD, reinterpret_cast<LPARAM>(root)));
    // Selecting the first folder below the root fills the list with its files. The item numbers
    // used for dragging depend on this content.
    SendMessageA(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(chairs));
    EXPECT_EQ(ListTexts(host.Exports().GetListControlHandle()), (std::vector<std::string>{"chaise.hvo", "tabouret.hvo"}));

    // Drops what the setup recorded, so that the counts below start from zero.
    ResetRecord();
    // Items count from zero, so 1 is tabouret.hvo.
    ASSERT_TRUE(host.DragListItem(1, POINT{100, 250}));
    const std::vector<const HostCall*> starts = Record().Calls("listDragStart");
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0]->texts.at(0), folder.Windows("objets\\Chaises\\tabouret.hvo"));
    EXPECT_FALSE(Record().Calls("listDragMove").empty());
    const std::vector<const HostCall*> drops = Record().Calls("listDragDrop");
    ASSERT_EQ(drops.size(), 1u);
    POINT released{100, 250};
    // DragListItem takes a point in the host window's client area, but the slot receives screen
    // coordinates, so the expected point is converted.
    ClientToScreen(host.HostWindow(), &released);
    EXPECT_EQ(drops[0]->points.at(0).x, released.x);
    EXPECT_EQ(drops[0]->points.at(0).y, released.y);

    // Makes listDragStart answer with a refusal. The record is kept, so a second start is counted
    // while the number of drops stays at one.
    Record().answers.dragAccepted = 0;
    ASSERT_TRUE(host.DragListItem(0, POINT{100, 250}));
    EXPECT_EQ(Record().Calls("listDragStart").size(), 2u);
    EXPECT_EQ(Record().Calls("listDragDrop").size(), 1u) << "a refused drag ends at its start";

    RECT list;
    GetWindowRect(host.Exports().GetListControlHandle(), &list);
    // Drops on the middle of the list, in screen coordinates. The callback receives the target
    // folder as a Windows path, writes the dropped file there and reports whether that worked. The
    // list must then show salon.hvo in its sorted place.
    const DropResult drop = host.DropAt(
        POINT{(list.left + list.right) / 2, (list.top + list.bottom) / 2},
        [](const std::string& target, void*) {
            std::string posix;
            return win::ToPosixPath(target + "\\salon.hvo", posix) &&
                   hvrender::WriteObjectFile(posix, hvrender::SampleBox(2, 1, 1));
        },
        nullptr);
    EXPECT_EQ(drop.ok, 1);
    EXPECT_EQ(drop.dropped, 1);
    EXPECT_EQ(drop.folder, folder.Windows("objets\\Chaises"));
    EXPECT_EQ(ListTexts(host.Exports().GetListControlHandle()),
              (std::vector<std::string>{"chaise.hvo", "salon.hvo", "tabouret.hvo"}));
    EXPECT_EQ(host.DropAt(POINT{list.left - 50, list.top + 10}, nullptr, nullptr).ok, 0) << "beside the list";

    // Copied before End, so reading the log does not depend on what End does to the library.
    const std::string log = StandInLog();
    EXPECT_EQ(host.End(), 1);
    size_t at = 0;
    for (const char* call : {"InitializeDBManager", "InitCatalog", "FensterAnzeigen 1", "FilterDllMsg",
                             "ProcessDllIdle", "SwitchToCategory 5", "DropStart", "DropOk", "DropIt", "DropEnd"}) {
        // Each search starts where the previous call was found, so the names must appear in this
        // order. Other calls may stand between them.
        at = log.find(std::string("\n") + call, at);
        ASSERT_NE(at, std::string::npos) << call << " in the order of\n" << log;
    }
}

// Asked for, the usage goes to the standard output and the tool ends well; a command line it does
// not understand gets the usage on the error output and the status of a bad command line.
TEST(HostCommandLine, HelpOnTheStandardOutputAndBadOptionsRefused)
{
    // In the second command line --help wins over --sample, although it comes later.
    for (const char* arguments : {"--help", "--sample out --help"}) {
        // The error output is discarded, so usage text found in the result can only have come from
        // the standard output.
        const test_support::CommandRun help =
            test_support::RunCommand(std::string(HVEXPLDB_HOST_PROGRAM) + " " + arguments + " 2>/dev/null");
        EXPECT_EQ(help.status, 0) << arguments << "\n" << help.output;
        EXPECT_EQ(help.output.rfind("usage: hvexpldb-host ", 0), 0u) << arguments << "\n" << help.output;
        EXPECT_EQ(help.output.find("sample catalogue"), std::string::npos) << "nothing runs\n" << help.output;
    }
    // No arguments at all, an option without its value, and an unknown option.
    for (const char* arguments : {"", "--sample", "--fly"}) {
        // The order of the redirections matters: the error output is first joined to the captured
        // stream, then the standard output alone is discarded. Swapped, both would be lost.
        const test_support::CommandRun bad =
            test_support::RunCommand(std::string(HVEXPLDB_HOST_PROGRAM) + " " + arguments + " 2>&1 >/dev/null");
        // 64 is EX_USAGE of sysexits.h.
        EXPECT_EQ(bad.status, 64) << arguments << "\n" << bad.output;
        EXPECT_EQ(bad.output.rfind("usage: hvexpldb-host ", 0), 0u) << arguments << "\n" << bad.output;
    }
}

}  // namespace
}  // namespace hvexpldb_host
