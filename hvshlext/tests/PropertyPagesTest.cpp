/*
 * Runs the shell extension's property pages headless and checks what they show, store and ask for.
 * Open binds the handler registered for a path, collects its page through the AddPage callback and
 * puts it into a modeless sheet; the tests then read controls by number and click them through the
 * driver. Settings live under one registry key: Store has to come before Open for a page to start
 * from a value, and Stored reads back what applying wrote. InstallViewer likewise precedes Open.
 * Expected message boxes are queued before the click or message that raises them.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "ShellFixtures.h"
#include "ShellHostFixture.h"
#include "com/CComPtr.h"
#include "com/ComRuntime.h"
#include "com/DataObject.h"
#include "hvshlext/HvShlExtClasses.h"
#include "hvshlext/WdsPropSheet.h"
#include "shell/FileManager.h"
#include "testsupport/LocalSocket.h"
#include "testsupport/OutputFolder.h"
#include "win/FileUriList.h"
#include "win/PngWriter.h"
#include "win/WinBitmap.h"
#include "win/WinControlStyles.h"
#include "win/WinDialog.h"
#include "win/WinGdiObjects.h"
#include "win/WinMessage.h"
#include "win/WinModule.h"
#include "win/WinPropertySheet.h"
#include "win/WinRegistry.h"
#include "win/WinResource.h"
#include "win/WinShell.h"
#include "win/WinSysColor.h"
#include "win/WinWindow.h"
#include "win/WinWindowValues.h"
#include "win/testing/Driver.h"
#include "win/testing/ScopedEnvironment.h"

namespace {

constexpr const char* kSettingsKey = "Software\\Ternwick\\Shell Extensions";
constexpr char kRestartNote[] =
    "Les modifications s'effectuent sur les objest non encore affich\u00E9s.\n\nVeuillez relancer votre ordinateur.";

// The host's side of AddPages: the LPARAM carries the address of a vector, and TRUE tells the
// handler that the page was taken. From then on the test holds the page and has to give it to a
// sheet or destroy it.
BOOL AddPage(HPROPSHEETPAGE page, LPARAM pages)
{
    reinterpret_cast<std::vector<HPROPSHEETPAGE>*>(pages)->push_back(page);
    return TRUE;
}
BOOL RefusePage(HPROPSHEETPAGE, LPARAM) { return FALSE; }

// A stored setting, or -1 when there is none.
long long Stored(const char* name)
{
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, kSettingsKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return -1;
    DWORD type = 0, value = 0, size = sizeof value;
    const LONG error = RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size);
    RegCloseKey(key);
    // A value of another type counts as no setting. The result is a long long because a DWORD runs
    // from 0 to 4294967295, and -1 has to stay apart from each of these.
    return error == ERROR_SUCCESS && type == REG_DWORD ? static_cast<long long>(value) : -1;
}

// Plants a setting. RegCreateKeyExA opens the key when it exists and leaves its other values
// alone, so two calls can set two settings side by side.
void Store(const char* name, DWORD value)
{
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, kSettingsKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    RegSetValueExA(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
    RegCloseKey(key);
}

SIZE BitmapSize(HBITMAP bitmap)
{
    BITMAP shape{};
    GetObjectA(bitmap, sizeof shape, &shape);
    return SIZE{shape.bmWidth, shape.bmHeight};
}

// The file manager's Properties sheet of one file, with the page its handler adds, run headless.
class PropertyPages : public shell_fixtures::ShellHostFixture {
protected:
    // Destroying the sheet first lets the page go while the viewer's library is still loaded. A
    // test that destroyed its sheet itself has set the handle to null, and then no window is
    // destroyed twice.
    void TearDown() override
    {
        if (sheet)
            DestroyWindow(sheet);
        sheet = nullptr;
        page = nullptr;
        if (m_viewer) {
            FreeLibrary(m_viewer);
            m_viewer = nullptr;
        }
        ShellHostFixture::TearDown();
    }

    // Registers the viewer stand-in, so that the object page finds a viewer.
    void InstallViewer(VARIANT_BOOL loaded = VARIANT_TRUE)
    {
        // The reference stays in m_viewer until TearDown, since ViewerLog looks up its entry point
        // there too. Registration makes the viewer findable, and the last call fixes what it
        // answers when asked whether the file is loaded.
        m_viewer = LoadLibraryA("ViewerStandIn.dll");
        ASSERT_NE(m_viewer, nullptr);
        const auto reg = reinterpret_cast<HRESULT (*)()>(GetProcAddress(m_viewer, "DllRegisterServer"));
        ASSERT_EQ(reg(), S_OK);
        reinterpret_cast<void (*)(VARIANT_BOOL)>(GetProcAddress(m_viewer, "ViewerStandInAnswerLoaded"))(loaded);
    }
    // Needs InstallViewer first. The returned characters are copied into a string at once, so the
    // result does not depend on the library's buffer.
    std::string ViewerLog()
    {
        return reinterpret_cast<const char* (*)()>(GetProcAddress(m_viewer, "ViewerStandInTakeLog"))();
    }

    void Open(const std::string& path)
    {
        CComPtr<IShellPropSheetExt> extension;
        ASSERT_EQ(shell::BindHandler(path, shell::HandlerService::PropertySheet, IID_IShellPropSheetExt,
                                     reinterpret_cast<void**>(&extension)),
                  S_OK)
            << path;
        std::vector<HPROPSHEETPAGE> pages;
        ASSERT_EQ(extension->AddPages(AddPage, reinterpret_cast<LPARAM>(&pages)), S_OK);
        ASSERT_EQ(pages.size(), 1u);
        PROPSHEETHEADERA header{};
        header.dwSize = sizeof header;
        // PSH_MODELESS makes PropertySheetA return the sheet's window at once instead of running a
        // loop until the sheet closes. PSH_PROPSHEETPAGE is absent, so phpage is read as an array
        // of page handles. The sheet owns these pages from here on and destroys them with itself.
        header.dwFlags = PSH_MODELESS;
        header.pszCaption = "Propri\u00E9t\u00E9s";
        header.nPages = 1;
        header.phpage = pages.data();
        const INT_PTR made = PropertySheetA(&header);
        // PropertySheetA answers -1 on failure, which a mere check against null would take for a
        // window.
        ASSERT_GT(made, 0);
        sheet = reinterpret_cast<HWND>(made);
        driver.RunUntilIdle();
        page = reinterpret_cast<HWND>(SendMessageA(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
        ASSERT_NE(page, nullptr);
    }
    HWND Control(int id) { return GetDlgItem(page, id); }
    std::string Text(int id) { return driver.Inspect(Control(id)).text; }
    bool ApplyEnabled() { return driver.Inspect(GetDlgItem(sheet, ID_APPLY_NOW)).enabled; }
    void Save(const std::string& name) { win::SavePng(driver.Capture(sheet), test_support::OutputPath(name)); }

    win::testing::Driver driver;
    HWND sheet = nullptr;
    HWND page = nullptr;

private:
    HMODULE m_viewer = nullptr;
};

// The three extents differ from each other, and so do the four counts, so a page that swapped two
// fields would show it. The default thumbnail fits the page's 64 x 64 square; a test passes
// another size to go past it.
shell_fixtures::ObjectContent ChairWithThumbnail(int thumbnailWidth = 64, int thumbnailHeight = 48)
{
    shell_fixtures::ObjectContent chair;
    chair.name = "Chaise";
    chair.extents[0] = 0.45f;
    chair.extents[1] = 0.5f;
    chair.extents[2] = 0.9f;
    chair.lamps = 1;
    chair.subObjects = 3;
    chair.points = 8;
    chair.surfaces = 6;
    chair.thumbnail = shell_fixtures::BmpPicture(24, thumbnailWidth, thumbnailHeight);
    return chair;
}

TEST_F(PropertyPages, InitializeTakesExactlyOneFile)
{
    CComPtr<IShellExtInit> init;
    ASSERT_EQ(CoCreateInstance(CLSID_HvpPropSheet, nullptr, CLSCTX_INPROC_SERVER, IID_IShellExtInit,
                               reinterpret_cast<void**>(&init)),
              S_OK);
    EXPECT_EQ(init->Initialize(nullptr, nullptr, nullptr), E_INVALIDARG);
    struct Case {
        std::vector<std::string> files;
        HRESULT result;
    };
    // One handler object takes the cases in turn, so the last one also shows that earlier refusals
    // leave it usable. The third name has 300 characters and a four-character extension, 304
    // before the folder is even added, against a MAX_PATH of 260.
    const Case cases[] = {
        {{}, E_FAIL},
        {{files.Windows("a.hvp"), files.Windows("b.hvp")}, E_FAIL},
        {{files.Windows(std::string(300, 'x') + ".hvp")}, E_FAIL},  // longer than a path may be
        {{files.Windows("a.hvp")}, S_OK},
    };
    for (const Case& c : cases) {
        IDataObject* data = com::CreateFileDataObject(c.files, POINT{0, 0});
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(init->Initialize(nullptr, data, nullptr), c.result) << c.files.size() << " files";
        data->Release();
    }
    CComPtr<IShellPropSheetExt> sheetExtension;
    ASSERT_EQ(init.QueryInterface(&sheetExtension), S_OK);
    // AddPage gets 0 in place of its vector here, so ReplacePage has to answer without calling it
    // back.
    EXPECT_EQ(sheetExtension->ReplacePage(0, AddPage, 0), E_NOTIMPL);
}

TEST_F(PropertyPages, AddPagesHandsOnePageOverAndARefusalGivesNoPage)
{
    shell_fixtures::ProjectContent house;
    const std::string path = Write("house.hvp", shell_fixtures::ProjectFile(house));
    CComPtr<IShellPropSheetExt> extension;
    ASSERT_EQ(shell::BindHandler(path, shell::HandlerService::PropertySheet, IID_IShellPropSheetExt,
                                 reinterpret_cast<void**>(&extension)),
              S_OK);
    // The same handler is asked twice: a host that takes no page gets E_FAIL, and the next
    // AddPages still makes one.
    EXPECT_EQ(extension->AddPages(RefusePage, 0), E_FAIL);
    std::vector<HPROPSHEETPAGE> pages;
    ASSERT_EQ(extension->AddPages(AddPage, reinterpret_cast<LPARAM>(&pages)), S_OK);
    ASSERT_EQ(pages.size(), 1u);
    // The page keeps the handler: it outlives the file manager's reference, and goes with the page.
    extension.Release();
    EXPECT_EQ(host->CheckUnload(), S_FALSE);
    // This page went into no sheet, so the test has to destroy it by hand; until then it keeps the
    // module in use, as the S_FALSE above shows.
    EXPECT_TRUE(DestroyPropertySheetPage(pages[0]));
}

TEST_F(PropertyPages, ShellHostShowsEachFamilysPageAndReleasesEverything)
{
    shell_fixtures::ProjectContent house;
    shell_fixtures::ProjectContent scene;
    scene.scene = true;
    scene.text = "Salon";
    const std::string paths[] = {Write("chair.lmo", shell_fixtures::ObjectFile(ChairWithThumbnail())),
                                 Write("house.hvp", shell_fixtures::ProjectFile(house)),
                                 Write("salon.wds", shell_fixtures::ProjectFile(scene))};
    // An object, a project and a scene, each with a handler of its own that has to bring exactly
    // one page.
    for (const std::string& path : paths) {
        int count = 0;
        EXPECT_EQ(host->Pages(path, files.Posix("sheet.png"), count), S_OK) << path << "\n" << report.str();
        EXPECT_EQ(count, 1) << path;
    }
    int count = 0;
    // The test writes no such file, so the answer rests on the type having no handler and not on
    // any contents.
    EXPECT_EQ(host->Pages(files.Windows("notes.txt"), "", count), REGDB_E_CLASSNOTREG);
    EXPECT_EQ(count, 0);
}

TEST_F(PropertyPages, ObjectPageDrivesTheViewerAndShowsTheObject)
{
    InstallViewer();
    const std::string path = Write("chair.hvo", shell_fixtures::ObjectFile(ChairWithThumbnail()));
    Open(path);
    char colour[16];
    // A COLORREF holds blue, green and red from the high byte down, and the viewer gets it in that
    // order. A face colour of RGB(212, 208, 200), for example, is 0x00C8D0D4 and gives "#C8D0D4".
    std::snprintf(colour, sizeof colour, "#%06X", static_cast<unsigned>(GetSysColor(COLOR_BTNFACE)));
    // The whole log is compared, so an extra call, a missing one or another order fails. The last
    // line carries the answer set by InstallViewer; with true nothing follows it, with false the
    // page makes one more call.
    EXPECT_EQ(ViewerLog(), "8 1\n14 1\n134 " + path + " true\n36 -1\n46 0\n9 " + colour + "\n28 true\n");
    EXPECT_FALSE(IsWindowVisible(Control(220))) << "the viewer takes the frame's place";
    EXPECT_EQ(Text(202), "Chaise");
    EXPECT_EQ(Text(207), "0.45 m");
    EXPECT_EQ(Text(208), "0.90 m") << "height is along Z";
    EXPECT_EQ(Text(209), "0.50 m");
    // Control numbers with the figures of ChairWithThumbnail: 8 points, 6 surfaces, 1 lamp and 3
    // sub-objects. The last two controls show counts the chair leaves unset, and they have to say
    // 0 instead of staying empty.
    const std::pair<int, const char*> counts[] = {{212, "8"}, {210, "6"}, {211, "1"}, {215, "3"}, {217, "0"}, {213, "0"}};
    for (const auto& [id, text] : counts)
        EXPECT_EQ(Text(id), text) << id;
    // STM_GETIMAGE lends the control's bitmap without giving it away, so the test measures it and
    // does not delete it.
    const SIZE shown = BitmapSize(reinterpret_cast<HBITMAP>(SendMessageA(Control(206), STM_GETIMAGE, IMAGE_BITMAP, 0)));
    EXPECT_EQ(shown.cx, 64);
    EXPECT_EQ(shown.cy, 48) << "a thumbnail within 64 x 64 is shown as it is";
    Save("hvshlext-object-page.png");
}

TEST_F(PropertyPages, ObjectPageAsksForTheDefaultViewWhenTheFileDidNotShow)
{
    InstallViewer(VARIANT_FALSE);
    // 65 is one pixel past the limit. The height of 20 would fit, yet it becomes 64 as well: the
    // proportions are not kept.
    const std::string path = Write("chair.hvo", shell_fixtures::ObjectFile(ChairWithThumbnail(65, 20)));
    Open(path);
    const std::string log = ViewerLog();
    // The leading line break ties the match to the start of a log line, so a longer number ending
    // in 28 cannot pass for it.
    EXPECT_NE(log.find("\n28 false\n77 25.0\n"), std::string::npos) << log;
    const SIZE shown = BitmapSize(reinterpret_cast<HBITMAP>(SendMessageA(Control(206), STM_GETIMAGE, IMAGE_BITMAP, 0)));
    EXPECT_EQ(shown.cx, 64);
    EXPECT_EQ(shown.cy, 64) << "a wider thumbnail is squeezed into the square";
}

TEST_F(PropertyPages, ObjectPageWithoutViewerKeepsTheFrame)
{
    Open(Write("chair.hvo", shell_fixtures::ObjectFile(ChairWithThumbnail())));
    EXPECT_TRUE(IsWindowVisible(Control(220)));
    // AtlAxWin is the window class in which ATL hosts a control. Without a viewer no such child
    // may be left on the page, where it could cover the frame.
    EXPECT_EQ(FindWindowExA(page, nullptr, "AtlAxWin", nullptr), nullptr);
    EXPECT_EQ(Text(202), "Chaise");
    Save("hvshlext-object-page-without-viewer.png");
}

// A file the page cannot read must not pass for an empty object: no name, no sizes, no counts and
// no picture, but the reason in the name's place.
TEST_F(PropertyPages, UnreadableObjectSaysSoInsteadOfShowingAnEmptyOne)
{
    std::string noise(300, '\0');
    // A xorshift generator with a fixed start value, so the 300 bytes are the same in each run and
    // a failure can be repeated. The start must not be 0, because the shifts and XORs would then
    // give 0 for ever.
    uint32_t state = 88172645u;
    for (char& c : noise) {
        state ^= state << 13, state ^= state >> 17, state ^= state << 5;
        c = static_cast<char>(state);
    }
    // Opening a pipe for reading normally waits until someone opens it for writing, and nobody
    // does here: a page that simply opened the file would hang the test. The socket file cannot be
    // opened as a file at all.
    ASSERT_EQ(mkfifo(files.Posix("pipe.hvo").c_str(), 0600), 0);
    ASSERT_TRUE(test_support::MakeSocketFile(files.Posix("socket.lmo")));
    const std::string unreadable[] = {files.Windows("pipe.hvo"), files.Windows("socket.lmo"), Write("noise.hvo", noise),
                                      Write("cut.hvo", shell_fixtures::ObjectFile(ChairWithThumbnail()).substr(0, 200))};
    for (const std::string& path : unreadable) {
        Open(path);
        EXPECT_EQ(Text(202), "Le fichier n'a pas pu \u00EAtre lu.") << path;
        // The size and count fields have to be empty, not "0.00 m" or "0", since those are what a
        // readable object without contents shows further down.
        for (int id : {207, 208, 209, 215, 212, 210, 217, 213, 211})
            EXPECT_EQ(Text(id), "") << path << ", control " << id;
        EXPECT_FALSE(IsWindowVisible(Control(206))) << path << ": no picture stands for the object";
        if (path.ends_with("noise.hvo"))
            Save("hvshlext-object-page-unreadable.png");
        // Each round needs a sheet of its own. The handle is cleared so that TearDown does not
        // destroy the last one again if a later step ends the test.
        DestroyWindow(sheet);
        sheet = nullptr;
    }

    // An object that holds nothing is still an object: the page shows it as such.
    shell_fixtures::ObjectContent empty;
    Open(Write("empty.hvo", shell_fixtures::ObjectFile(empty)));
    EXPECT_EQ(Text(202), "");
    EXPECT_EQ(Text(207), "0.00 m");
    EXPECT_EQ(Text(212), "0");
    EXPECT_TRUE(IsWindowVisible(Control(206)));
}

TEST_F(PropertyPages, TickingAndUntickingTheBoxWritesNothing)
{
    Open(Write("chair.hvo", shell_fixtures::ObjectFile(ChairWithThumbnail())));
    // With no stored value the box starts ticked, so the default is to show previews. Apply
    // follows the difference from that start and not the number of clicks: one click enables it,
    // the second disables it again.
    EXPECT_EQ(driver.Inspect(Control(204)).check, BST_CHECKED);
    EXPECT_FALSE(ApplyEnabled());
    driver.Click(Control(204));
    EXPECT_TRUE(ApplyEnabled());
    driver.Click(Control(204));
    EXPECT_FALSE(ApplyEnabled());
    EXPECT_EQ(Stored("ShowPreviews"), -1);

    // The third click leaves the box unticked, which is a real change. Applying it turns the
    // missing value into a stored 0 and raises one box for the one setting that changed.
    driver.Click(Control(204));
    driver.AnswerMessageBox(IDOK, kRestartNote);
    SendMessageA(sheet, PSM_APPLY, 0, 0);
    driver.RunUntilIdle();
    EXPECT_EQ(Stored("ShowPreviews"), 0);
    EXPECT_EQ(driver.MessageBoxes().size(), 1u);
    EXPECT_EQ(driver.MessageBoxes().at(0).caption, "Information");
}

TEST_F(PropertyPages, ProjectPageListsTheGroupsAndAppliesBothSettings)
{
    shell_fixtures::ProjectContent house;
    house.projectData = true;
    // The index decides where a text goes: 0 is the project's name, 2 and 3 its address, 8 its
    // remark, and 18, 19 and 23 the client's name, title and information. Text 1 must not turn up
    // in the list. The accented letters are single bytes in the file, such as E8, and are expected
    // as real characters, so they are converted on the way.
    house.strings[0] = "Maison Dupont";
    house.strings[1] = "jamais montr\xE9";
    house.strings[2] = "12 rue des Lilas";
    house.strings[3] = "69000 Lyon";
    // The empty line in the middle gives no item of its own: the list goes straight from the first
    // line to the second.
    house.strings[8] = "Premi\xE8re ligne\n\nseconde ligne\n";
    house.strings[17] = "seulement une remarque";  // the architect's remark alone: no architect group
    house.strings[18] = "Dupont";
    house.strings[19] = "M.";
    house.strings[23] = "client fid\xE8le";
    // SYSTEMTIME puts the day of the week before the day of the month: 2001, 3, 1, 5 is March,
    // Monday, the 5th. In the second date 3 stands for Wednesday and 2 for the day.
    house.created = SYSTEMTIME{2001, 3, 1, 5, 9, 42, 7, 0};
    house.modified = SYSTEMTIME{2002, 1, 3, 2, 18, 5, 0, 0};
    const std::string path = Write("house.hvp", shell_fixtures::ProjectFile(house));
    Open(path);
    EXPECT_EQ(Text(202), files.Posix("house.hvp")) << "the path as a person knows it";
    EXPECT_EQ(Text(231), "Lundi, 5. Mars 2001, 09:42:07");
    EXPECT_EQ(Text(232), "Mercredi, 2. Janvier 2002, 18:05:00");
    const std::vector<std::string> expected = {
        "--Projet--", "", "Nom: Maison Dupont", "", "Adresse : ", "12 rue des Lilas", "69000 Lyon", "",
        "Remarque : ", "Premi\u00E8re ligne", "seconde ligne", "", "--Ma\u00EEtre d'ouvrage--", "", "Nom: Dupont",
        "Titre: M.", "", "Informations : ", "client fid\u00E8le"};
    EXPECT_EQ(driver.Inspect(Control(234)).items, expected);
    Save("hvshlext-project-page.png");

    EXPECT_EQ(driver.Inspect(Control(226)).check, BST_CHECKED);
    // Two clicks on the box bring it back to ticked, which the radio buttons need to be usable.
    // The choice between 226 and 227 therefore has to be made before the box is unticked below.
    driver.Click(Control(204));
    driver.Click(Control(204));
    driver.Click(Control(227));
    EXPECT_TRUE(ApplyEnabled());
    driver.Click(Control(226));
    EXPECT_FALSE(ApplyEnabled()) << "back as it was";
    driver.Click(Control(227));
    driver.Click(Control(204));  // unticked, which disables the radios again
    EXPECT_FALSE(driver.Inspect(Control(227)).enabled);
    driver.AnswerMessageBox(IDOK, kRestartNote);
    driver.AnswerMessageBox(IDOK, kRestartNote);
    // Both settings differ from their start by now, so one click on Apply raises two boxes. The
    // choice of radio button is stored as 0 even though unticking the box has disabled the radios.
    driver.Click(GetDlgItem(sheet, ID_APPLY_NOW));
    EXPECT_EQ(driver.MessageBoxes().size(), 2u);
    EXPECT_EQ(Stored("ShowPreviews"), 0);
    EXPECT_EQ(Stored("ShowDesignMode"), 0);
    EXPECT_FALSE(ApplyEnabled());
}

TEST_F(PropertyPages, ProjectWithoutDataKeepsTheTemplateTexts)
{
    // Both values are in place before the page opens, so it starts with the box unticked, 227
    // chosen and the radios disabled. Ticking the box then has to enable them.
    Store("ShowPreviews", 0);
    Store("ShowDesignMode", 0);
    shell_fixtures::ProjectContent plain;
    Open(Write("plain.hvp", shell_fixtures::ProjectFile(plain)));
    EXPECT_EQ(Text(231), "Aucune date");
    EXPECT_EQ(Text(232), "Aucune date");
    // An empty list marks a project that was read but holds no data; one that could not be read
    // has a line saying so.
    EXPECT_TRUE(driver.Inspect(Control(234)).items.empty());
    EXPECT_EQ(driver.Inspect(Control(227)).check, BST_CHECKED);
    EXPECT_FALSE(driver.Inspect(Control(226)).enabled);
    EXPECT_FALSE(driver.Inspect(Control(227)).enabled);
    driver.Click(Control(204));
    EXPECT_TRUE(driver.Inspect(Control(226)).enabled);
    EXPECT_TRUE(driver.Inspect(Control(227)).enabled);
}

TEST_F(PropertyPages, UnreadableProjectOrSceneSaysSoUnderTheTemplateTexts)
{
    const std::string project = shell_fixtures::ProjectFile({.text = "Maison", .projectData = true});
    shell_fixtures::ProjectContent scene;
    scene.scene = true;
    scene.text = "Salon";
    const std::pair<const char*, std::string> unreadable[] = {
        {"cut.hvp", project.substr(0, 120)},  // its chunk directory runs past the end
        {"foreign.hvp", "%PDF-1.4"},
        {"empty.wds", ""},
        {"cut.wds", shell_fixtures::ProjectFile(scene).substr(0, 110)},
    };
    for (const auto& [name, bytes] : unreadable) {
        Open(Write(name, bytes));
        // For a file that was read this control shows its path, so the template text here tells
        // that nothing was taken from the file.
        EXPECT_EQ(Text(202), "Sans nom") << name;
        EXPECT_EQ(driver.Inspect(Control(234)).items, std::vector<std::string>{"Le fichier n'a pas pu \u00EAtre lu."})
            << name;
        if (std::string(name).ends_with(".hvp"))
            EXPECT_EQ(Text(231), "Aucune date") << name;
        DestroyWindow(sheet);
        sheet = nullptr;
    }
}

TEST_F(PropertyPages, ScenePageListsTheDescriptionOpensTheFileAndShowsAbout)
{
    shell_fixtures::ProjectContent scene;
    scene.scene = true;
    scene.text = "Salon\r\nvue du jardin\r\nfin";
    const std::string path = Write("salon.wds", shell_fixtures::ProjectFile(scene));
    Open(path);
    EXPECT_EQ(Text(202), files.Posix("salon.wds"));
    // Each carriage return and line feed pair ends one item, and neither character may be left in
    // the text.
    EXPECT_EQ(driver.Inspect(Control(234)).items, (std::vector<std::string>{"Salon", "vue du jardin", "fin"}));
    Save("hvshlext-scene-page.png");

    // The desktop's opener gets the file's address, and says nothing more when it opens it.
    win::ShellRequestRecorder recorder;
    driver.Click(Control(218));
    ASSERT_EQ(recorder.requests.size(), 1u);
    EXPECT_EQ(recorder.requests[0].verb, "open");
    EXPECT_EQ(recorder.requests[0].target, win::FileUriOfPosixPath(files.Posix("salon.wds")));
    EXPECT_TRUE(driver.MessageBoxes().empty());

    bool aboutShown = false;
    // The step is queued before the click that brings up the dialog, and it closes the dialog with
    // its OK button. It writes to aboutShown by reference, so it has to run before the test ends,
    // which ScriptDone confirms.
    driver.Then([&] {
        HWND about = driver.FindTopLevel(nullptr, "Infos");
        aboutShown = about != nullptr;
        if (about)
            driver.Click(driver.FindControl(about, IDOK));
    });
    driver.Click(Control(219));
    EXPECT_TRUE(aboutShown);
    EXPECT_TRUE(driver.ScriptDone());
}

// "Ouvrir" on a desktop that has no program for the file, or for a file gone since the page came
// up, tells the person so, naming the file, instead of doing nothing visible.
TEST_F(PropertyPages, OpenTellsWhenNoProgramOpensTheFile)
{
    // The blank and the accented letters have to survive the way to the opener and into the
    // messages.
    const std::string path = Write("chaise \u00E9t\u00E9.hvo", shell_fixtures::ObjectFile(ChairWithThumbnail()));
    const std::string shown = files.Posix("chaise \u00E9t\u00E9.hvo");
    Open(path);
    const std::string noProgram = "Aucun programme n'a pu ouvrir le fichier :\n" + shown;
    {
        win::ShellRequestRecorder refusing;
        refusing.answer = false;  // the opener could not be started at all
        driver.AnswerMessageBox(IDOK, noProgram);
        driver.Click(Control(218));
        ASSERT_EQ(driver.MessageBoxes().size(), 1u);
        EXPECT_EQ(driver.MessageBoxes()[0].caption, "chaise \u00E9t\u00E9.hvo");
    }

    // The real opener, xdg-open, on a desktop without any application: it looks and gives up.
    win::TemporaryFolder desktop;
    win::testing::ScopedEnvironment environment;
    // xdg-open looks for applications and their associations in these folders. Pointing them at an
    // empty one hides whatever the machine running the test has installed.
    for (const char* folders : {"XDG_DATA_HOME", "XDG_DATA_DIRS", "XDG_CONFIG_HOME", "XDG_CONFIG_DIRS"})
        environment.Set(folders, desktop.PosixPath().c_str());
    // xdg-open tells the desktop in use from variables like these. With them gone it falls back to
    // its generic search, and the BROWSER set below names a program that does not exist.
    for (const char* session : {"DISPLAY", "WAYLAND_DISPLAY", "XDG_CURRENT_DESKTOP", "DESKTOP_SESSION",
                                "KDE_FULL_SESSION", "GNOME_DESKTOP_SESSION_ID"})
        environment.Set(session, nullptr);
    environment.Set("BROWSER", "no-browser-here");
    driver.AnswerMessageBox(IDOK, noProgram);
    driver.Click(Control(218));
    // The opener is a real process, so the loop lets real time pass with the sleep and moves the
    // driver's own time on as well. It ends when a second box joins the one from the block above,
    // or after 20 seconds, which is at most 400 rounds of 50 ms.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (driver.MessageBoxes().size() == 1 && std::chrono::steady_clock::now() < end) {
        driver.AdvanceTime(100);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_EQ(driver.MessageBoxes().size(), 2u) << "nothing said after the opener gave up";

    // Once the file is gone the same button has to blame the missing file and not a missing
    // program.
    std::filesystem::remove(shown);
    driver.AnswerMessageBox(IDOK, "Le fichier est introuvable :\n" + shown);
    driver.Click(Control(218));
    EXPECT_EQ(driver.MessageBoxes().size(), 3u);
    EXPECT_TRUE(driver.ScriptDone());
}

TEST(SceneDescription, LinesEndAtCarriageReturnsAndNeverPassTheEnd)
{
    struct Case {
        std::string text;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"un\r\ndeux", {"un", "deux"}},
        {"un\r\ndeux\r\n", {"un", "deux", ""}},
        {"sans fin\r", {"sans fin", ""}},  // the carriage return ends the text: nothing after it is read
        {"seul", {"seul"}},
        {"a\rb", {"a", ""}},  // the character after a carriage return goes with it
    };
    // Each carriage return ends a line and takes the next character with it. For "un\r\ndeux\r\n"
    // that gives "un", then "deux", then the empty rest as a third line. When the carriage return
    // is the last character, the skip has to stop at the end of the text.
    for (const Case& c : cases)
        EXPECT_EQ(WdsPropSheet::DescriptionLines(c.text), c.lines) << c.text;
}

}  // namespace
