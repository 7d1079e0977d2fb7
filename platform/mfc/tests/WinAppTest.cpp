/*
 * Exercises the application object and the process-wide state around it: command line, profile
 * storage, message boxes, help requests, new mode, idle clean-up and the module state of a loaded
 * library. Tests that need an application build a TestApp on the stack, and global calls such as
 * AfxMessageBox then work through it. Where a box will appear, its answer is queued with the
 * driver first, because the call showing it waits for that answer. The command line, registry
 * keys, help observer and new mode outlive a test, so the tests that change them put them back at
 * their end.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MfcTestSupport.h"
#include "mfc/AfxTempMaps.h"
#include "mfc/CCommandLineInfo.h"
#include "mfc/CWnd.h"
#include "mfc/NewMode.h"
#include "resources/resource.h"
#include "win/TemporaryFolder.h"
#include "win/WinModule.h"
#include "win/WinProfile.h"
#include "win/WinRegistry.h"
#include "win/testing/Driver.h"

namespace {

using mfctest::TestApp;

// Parameters as ParseParam hears them.
class RecordingCommandLine : public CCommandLineInfo {
public:
    struct Parameter {
        std::string text;
        bool flag;
        bool last;
    };
    std::vector<Parameter> parameters;
    // The base is not called, so parameters are recorded without being interpreted. The text is
    // copied into the record, which therefore does not depend on the parser's buffer.
    void ParseParam(LPCSTR param, BOOL flag, BOOL last) override { parameters.push_back({param, flag != 0, last != 0}); }
};

TEST(CommandLine, FlagsParametersAndPathsAsTheProgramSeesThem)
{
    TestApp app;
    struct Case {
        std::vector<std::string> arguments;
        std::vector<std::string> expected;  // "flag:x" or "text"; the last marked with "!"
    };
    // In the first case "-hwnd" loses its dash and becomes a flag, "5" stays plain, and
    // "/var/x.bmp" is taken as a path despite its slash, turned into its Z: form and marked as
    // last. "/HWND" is a flag whose case is kept. The program's own name is not reported, so
    // {"prog"} alone yields nothing. The third case needs /usr to exist on the machine.
    const Case cases[] = {
        {{"prog", "-hwnd", "5", "/var/x.bmp"}, {"flag:hwnd", "5", "Z:\\var\\x.bmp!"}},
        {{"prog", "/HWND", "5", "-x", "f"}, {"flag:HWND", "5", "flag:x", "f!"}},
        {{"prog", "/usr"}, {"Z:\\usr!"}},  // an existing path alone is a path
        {{"prog"}, {}},
    };
    for (const Case& c : cases) {
        // ParseCommandLine takes its arguments from this process-wide setting, so it has to be set
        // before the call.
        mfc::SetCommandLine(c.arguments);
        RecordingCommandLine info;
        app.ParseCommandLine(info);
        std::vector<std::string> seen;
        for (const auto& p : info.parameters)
            seen.push_back((p.flag ? "flag:" : "") + p.text + (p.last ? "!" : ""));
        EXPECT_EQ(seen, c.expected) << c.arguments.size() << " arguments";
    }
    // Leaves no arguments behind for later tests.
    mfc::SetCommandLine({});
}

TEST(Profile, RegistryKeySectionsAndTheIniFile)
{
    TestApp app("Orbisnap");
    // Without a registry key: the INI file named by the profile name.
    win::TemporaryFolder folder;
    // The application owns this string as malloc memory, so it is released with free and replaced
    // by a strdup copy, which can be freed the same way.
    std::free(const_cast<char*>(app.m_pszProfileName));
    app.m_pszProfileName = strdup(folder.Windows("settings.ini").c_str());
    EXPECT_TRUE(app.WriteProfileInt("Frame", "Top", -12));
    EXPECT_TRUE(app.WriteProfileString("Frame", "Name", "fenêtre"));
    // GetProfileInt returns an unsigned value: -12 arrives as 4294967284, and the cast brings the
    // sign back.
    EXPECT_EQ(static_cast<int>(app.GetProfileInt("Frame", "Top", 0)), -12);
    EXPECT_STREQ(app.GetProfileString("Frame", "Name"), "fenêtre");
    char buffer[32];
    // Reads the file through the Windows call itself, showing that the number is stored there as
    // the text "-12".
    GetPrivateProfileStringA("Frame", "Top", "", buffer, sizeof buffer, app.m_pszProfileName);
    EXPECT_STREQ(buffer, "-12");

    // With one: HKEY_CURRENT_USER\Software\<key>\<application>\<section>.
    app.SetRegistryKey("Tarvell");
    // SetRegistryKey has swapped the INI path for the application's name. From here on the same
    // profile calls go to the registry.
    EXPECT_STREQ(app.m_pszProfileName, "Orbisnap");
    EXPECT_TRUE(app.WriteProfileString("", "Preferences File", "Z:\\prefs.tvml"));
    // The backslash in the section makes nested keys, BarSettings with Normal below it; the
    // clean-up at the end has to remove both.
    EXPECT_TRUE(app.WriteProfileInt("BarSettings\\Normal", "Visible", 1));
    // The zero in the middle shows that the length is counted and not taken from a terminator; 255
    // is the largest value a byte can hold.
    BYTE bytes[3] = {1, 0, 255};
    EXPECT_TRUE(app.WriteProfileBinary("Frame", "Placement", bytes, 3));
    struct Case {
        const char* path;
        const char* value;
        DWORD type;
    };
    // The values are looked up through the plain registry calls, so a wrong path or type cannot be
    // hidden by the profile functions agreeing with each other.
    const Case cases[] = {{"Software\\Tarvell\\Orbisnap", "Preferences File", REG_SZ},
                          {"Software\\Tarvell\\Orbisnap\\BarSettings\\Normal", "Visible", REG_DWORD},
                          {"Software\\Tarvell\\Orbisnap\\Frame", "Placement", REG_BINARY}};
    for (const Case& c : cases) {
        HKEY key = nullptr;
        ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, c.path, 0, KEY_READ, &key), ERROR_SUCCESS) << c.path;
        DWORD type = 0;
        // With no data buffer given, the query reports just the type.
        EXPECT_EQ(RegQueryValueExA(key, c.value, nullptr, &type, nullptr, nullptr), ERROR_SUCCESS);
        EXPECT_EQ(type, c.type) << c.value;
        RegCloseKey(key);
    }
    EXPECT_STREQ(app.GetProfileString("", "Preferences File"), "Z:\\prefs.tvml");
    EXPECT_EQ(app.GetProfileInt("BarSettings\\Normal", "Visible", 0), 1u);
    // A value that does not exist gives the caller's default, here 7.
    EXPECT_EQ(app.GetProfileInt("Frame", "Missing", 7), 7u);
    BYTE* read = nullptr;
    UINT size = 0;
    // On success the function allocates the buffer and the caller must release it with delete[].
    // The assertion keeps the lines below from reading through a null pointer.
    ASSERT_TRUE(app.GetProfileBinary("Frame", "Placement", &read, &size));
    EXPECT_EQ(size, 3u);
    EXPECT_EQ(read[2], 255);
    delete[] read;
    HKEY software = nullptr;
    RegOpenKeyExA(HKEY_CURRENT_USER, "Software", 0, KEY_ALL_ACCESS, &software);
    // RegDeleteKeyA refuses a key that still has subkeys, so the deepest goes first and the
    // parents follow.
    RegDeleteKeyA(software, "Tarvell\\Orbisnap\\BarSettings\\Normal");
    RegDeleteKeyA(software, "Tarvell\\Orbisnap\\BarSettings");
    RegDeleteKeyA(software, "Tarvell\\Orbisnap\\Frame");
    RegDeleteKeyA(software, "Tarvell\\Orbisnap");
    RegDeleteKeyA(software, "Tarvell");
    RegCloseKey(software);
}

TEST(MessageBoxes, TheApplicationsTitleAndIconsByKind)
{
    win::testing::Driver driver;
    TestApp app("Titre");
    struct Case {
        UINT type;
        UINT shown;
    };
    // Without an icon in the request, OK and OK/Cancel boxes get the exclamation mark and the
    // yes/no kinds the question mark. An icon that was asked for is kept, and Retry/Cancel gets
    // none.
    const Case cases[] = {{MB_OK, MB_OK | MB_ICONEXCLAMATION},
                          {MB_OKCANCEL, MB_OKCANCEL | MB_ICONEXCLAMATION},
                          {MB_YESNO, MB_YESNO | MB_ICONQUESTION},
                          {MB_YESNOCANCEL, MB_YESNOCANCEL | MB_ICONQUESTION},
                          {MB_OK | MB_ICONHAND, MB_OK | MB_ICONHAND},
                          {MB_RETRYCANCEL, MB_RETRYCANCEL}};
    for (const Case& c : cases) {
        // The answer has to be a button the box has. MB_RETRYCANCEL (5) is tested first because it
        // would also pass the comparison with MB_YESNOCANCEL (3), which is meant for 3 and
        // MB_YESNO (4). The mask drops the icon bits, so MB_OK with MB_ICONHAND counts as 0 and
        // gets IDOK.
        driver.AnswerMessageBox((c.type & MB_TYPEMASK) == MB_RETRYCANCEL ? IDCANCEL
                                : (c.type & MB_TYPEMASK) >= MB_YESNOCANCEL ? IDNO
                                                                           : IDOK);
        AfxMessageBox("Erreur de parametre.", c.type);
        // Calling back() on an empty list is undefined, so the test stops here if no box was
        // shown.
        ASSERT_FALSE(driver.MessageBoxes().empty());
        EXPECT_EQ(driver.MessageBoxes().back().caption, "Titre");
        EXPECT_EQ(driver.MessageBoxes().back().type, c.shown) << c.type;
    }
    driver.AnswerMessageBox(IDOK, std::string("only the program has this"));
    AfxMessageBox(IDS_APP_ONLY);
}

TEST(Help, TheHelpFileGoesToTheHelpProgramForTheActiveWindowElseTheMainWindow)
{
    win::testing::Driver driver;
    TestApp app;
    // Same ownership as the profile name: malloc memory, freed and replaced by a strdup copy.
    std::free(const_cast<char*>(app.m_pszHelpFilePath));
    app.m_pszHelpFilePath = strdup("Z:\\Halvo\\Halvo.hlp");
    std::vector<mfc::HelpRequest> requests;
    // The lambda captures nothing; the list travels as the context pointer and is cast back
    // inside. Since the list is a local, the observer must be removed before the test returns.
    mfc::SetHelpObserver([](const mfc::HelpRequest& r, void* c) { static_cast<std::vector<mfc::HelpRequest>*>(c)->push_back(r); },
                         &requests);
    CWnd main, active;
    // Created hidden, so the visible window made next is the active one and the first requests are
    // shown over it.
    ASSERT_TRUE(main.CreateEx(0, nullptr, "Main", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr, nullptr));
    ASSERT_TRUE(
        active.CreateEx(0, nullptr, "Active", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr));
    app.m_pMainWnd = &main;
    // The file is not installed: each request shows the box that says so, over the window asked from.
    std::vector<HWND> owners;
    // Queues two steps in a fixed order: note the box's owner while it is up, then close it. It
    // must be called before the request, which does not return while its box is open.
    const auto expectBox = [&] {
        driver.Then([&] { owners.push_back(::GetWindow(driver.FindTopLevel("#32770", "Help"), GW_OWNER)); });
        driver.AnswerMessageBox(IDOK, "Cannot find the Z:\\Halvo\\Halvo.hlp file.");
    };
    expectBox();
    app.WinHelp(42, HELP_CONTEXT);
    expectBox();
    main.WinHelp(43);  // a window's help is the application's
    expectBox();
    app.OnCmdMsg(ID_HELP, CN_COMMAND, nullptr, nullptr);  // ID_HELP without an active dialog: the index
    // With no window active, the next request falls back to the main window.
    driver.DeactivateApplication();
    expectBox();
    app.WinHelp(44, HELP_CONTEXT);
    // Takes away the fallback too. No box is queued for request 45, since with neither an active
    // nor a main window none appears.
    app.m_pMainWnd = nullptr;
    driver.DeactivateApplication();  // the box gave the main window the activation back
    app.WinHelp(45, HELP_CONTEXT);  // nobody to show it to
    mfc::SetHelpObserver(nullptr, nullptr);
    EXPECT_TRUE(driver.ScriptDone());
    // Requests 42, 43 and the index were shown over the active window, even though 43 was asked
    // through main; 44 was shown over main. The fifth request is observed but has no box, hence
    // five requests and four boxes.
    EXPECT_EQ(owners, (std::vector<HWND>{active.m_hWnd, active.m_hWnd, active.m_hWnd, main.m_hWnd}));
    ASSERT_EQ(requests.size(), 5u);
    EXPECT_EQ(requests[0].helpFile, "Z:\\Halvo\\Halvo.hlp");
    EXPECT_EQ(requests[0].data, 42u);
    EXPECT_EQ(requests[1].data, 43u);
    EXPECT_EQ(requests[2].command, HELP_INDEX);
    EXPECT_EQ(requests[3].window, main.m_hWnd);
    EXPECT_EQ(requests[4].window, nullptr);
    EXPECT_EQ(driver.MessageBoxes().size(), 4u);
    main.DestroyWindow();
    active.DestroyWindow();
}

TEST(NewMode, TheModeSetIsTheModeQueried)
{
    // _set_new_mode returns the mode it replaces, so the 0 expected here is the default, and the
    // test sets it again at the end.
    EXPECT_EQ(_set_new_mode(1), 0);
    EXPECT_EQ(_query_new_mode(), 1);
    _set_new_mode(0);
}

TEST(Idle, TemporaryWrappersGoWhenTheApplicationIsIdle)
{
    // Idle rounds run while the queue is empty; when they want no more, the program quits.
    struct QuittingApp : TestApp {
        BOOL OnIdle(LONG count) override
        {
            // The base runs first because it does the clean-up and decides whether more rounds are
            // wanted. Quitting before it says no would end the program with wrappers left.
            const BOOL more = TestApp::OnIdle(count);
            if (!more)
                PostQuitMessage(3);
            return more;
        }
    } app;
    // Made by the Windows call and never attached to a CWnd, so there is no permanent wrapper and
    // FromHandle has to make a temporary one.
    HWND foreign = CreateWindowExA(0, "Static", "foreign", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    CWnd* temporary = CWnd::FromHandle(foreign);
    ASSERT_NE(temporary, nullptr);
    EXPECT_EQ(CWnd::FromHandle(foreign), temporary) << "one wrapper per handle until idle";
    EXPECT_EQ(CWnd::FromHandlePermanent(foreign), nullptr);
    // Adds a device context wrapper to the window's, which makes the two that the count below
    // expects at least.
    CDC::FromHandle(GetDC(foreign));
    EXPECT_GE(AfxTempMapCount(), 2u);
    // Returns the code given to PostQuitMessage. Afterwards the pointer in temporary is dangling
    // and must not be used; only the window handle is still good.
    EXPECT_EQ(app.Run(), 3);
    // The program quits at the first round that wants no more, so two rounds or more mean that the
    // first one asked for another.
    EXPECT_GE(app.idleRounds, 2);
    EXPECT_EQ(AfxTempMapCount(), 0u);
    EXPECT_TRUE(IsWindow(foreign)) << "freeing a wrapper leaves its window";
    DestroyWindow(foreign);
}

void NoteExit();
// Counted by NoteExit, a plain function because the library's observer is a bare function pointer
// with no room for context.
int g_exits = 0;
void NoteExit() { ++g_exits; }

TEST(ModuleState, ALibrarysApplicationStartsAndEndsWithItAndHasItsOwnResources)
{
    TestApp host;
    win::SetModuleSearchPath({});
    HMODULE library = LoadLibraryA("MfcTestModule.dll");
    ASSERT_NE(library, nullptr);
    // GetProcAddress returns an untyped address, so nothing checks these casts: they must match
    // the signatures of the library's exports.
    auto initCount = reinterpret_cast<int (*)()>(GetProcAddress(library, "ModuleInitCount"));
    auto loadString = reinterpret_cast<int (*)(unsigned, char*, int)>(GetProcAddress(library, "ModuleLoadString"));
    auto rangeMessage = reinterpret_cast<void (*)(char*, int)>(GetProcAddress(library, "ModuleRangeMessage"));
    auto failing = reinterpret_cast<int (*)()>(GetProcAddress(library, "ModuleFailingExport"));
    auto setExit = reinterpret_cast<void (*)(void (*)())>(GetProcAddress(library, "ModuleSetExitObserver"));
    ASSERT_TRUE(initCount && loadString && rangeMessage && failing && setExit);
    // The library's counter starts at 0 when it is loaded, so 1 means a single start.
    EXPECT_EQ(initCount(), 1) << "InitInstance ran as the library was loaded";

    char text[128];
    // The 1 is not a length: the export returns it when AfxGetApp is the library's own application
    // object.
    EXPECT_EQ(loadString(IDS_SHARED, text, sizeof text), 1) << "AfxGetApp is the library's inside its export";
    EXPECT_STREQ(text, "text of the library");
    CString own;
    // The same id gives another text here because the lookup follows the current module state,
    // which is the program's again.
    own.LoadString(IDS_SHARED);
    EXPECT_STREQ(own, "text of the program") << "the host's state is back after the export";
    EXPECT_EQ(AfxGetApp(), &host);

    rangeMessage(text, sizeof text);
    EXPECT_STREQ(text, "La valeur saisie doit être comprise entre 1 et 100.");
    // The export returns 0 only from its catch block, so this shows that the exception was thrown
    // and handled inside the library.
    EXPECT_EQ(failing(), 0);
    EXPECT_EQ(AfxGetModuleState(), AfxGetAppModuleState()) << "restored after the exception too";

    g_exits = 0;
    // The observer has to be in place before FreeLibrary, as ExitInstance calls it during the
    // unload. After that the function pointers fetched above are no longer valid.
    setExit(NoteExit);
    EXPECT_TRUE(FreeLibrary(library));
    EXPECT_EQ(g_exits, 1) << "ExitInstance ran as the library was unloaded";
}

}  // namespace
