// The window-macro editor, its macro-folder browser and the window-drawing control it hosts,
// built from the library's template over a macro tree the tests write, and driven headless.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "HvCommon/HvCommon.h"
#include "HvFitout/HvFitout.h"
#include "HvWinMacro/CFeApi.h"
#include "HvWinMacro/HvWinMacroTest.h"
#include "hvdlg/core/CFensterTabelleCB.h"
#include "hvdlg/core/CHvDlgApp.h"
#include "hvdlg/window/CFeMakro.h"
#include "hvdlg/window/CMakroListCtrl.h"
#include "hvdlg/window/FensterMakroResources.h"
#include "hvdlg_host/CallbackRecorder.h"
#include "hvdlg_host/DialogScript.h"
#include "hvdlg_host/HostLink.h"
#include "hvdlg_host/HvDlgHost.h"
#include "hvdlg_host/RecordBuilders.h"
#include "mfc/AfxModuleState.h"
#include "testsupport/OutputFolder.h"
#include "testsupport/RunTool.h"
#include "win/PngWriter.h"
#include "win/RecordingDC.h"
#include "win/TemporaryFolder.h"
#include "win/WinCommonControls.h"
#include "win/WinControlStyles.h"
#include "win/WinFile.h"
#include "win/WinMessage.h"
#include "win/WinModule.h"
#include "win/WinRegistry.h"
#include "win/WinWindow.h"
#include "win/WinWindowGeometry.h"
#include "win/WinWindowTree.h"
#include "com/ComRuntime.h"
#include "win/testing/Driver.h"
#include "win/testing/OwnSettings.h"

namespace {

using hvwinmacro_test::kDoorMacro;
using hvwinmacro_test::kWindowMacro;

// The drawing control's test interface, from the library the host loaded (linking it would bring
// a second window system into the program).
template <class Function>
Function DrawingTest(const char* name)
{
    // GetModuleHandleA finds only a module that is already loaded and takes no reference on it.
    // The wrappers below therefore work only after the host has brought the control's library in,
    // which is why SetUp loads and starts the host before it clears the call log.
    HMODULE control = GetModuleHandleA("HvWinDrawCtl.dll");
    auto function = control ? reinterpret_cast<Function>(GetProcAddress(control, name)) : nullptr;
    EXPECT_NE(function, nullptr) << name;
    return function;
}
int32_t HvWinDrawCtlTest_CallCount() { return DrawingTest<int32_t (*)()>("HvWinDrawCtlTest_CallCount")(); }
const char* HvWinDrawCtlTest_Call(int32_t index)
{
    return DrawingTest<const char* (*)(int32_t)>("HvWinDrawCtlTest_Call")(index);
}
void HvWinDrawCtlTest_ClearCalls() { DrawingTest<void (*)()>("HvWinDrawCtlTest_ClearCalls")(); }
// Fills in a point on the sash in the coordinates the driver clicks with, so a test can pass it
// straight to Click or DoubleClick. Tests assert the result before they use the point.
int HvWinDrawCtlTest_SashPoint(HWND control, int32_t sash, POINT* point)
{
    return DrawingTest<int (*)(HWND, int32_t, POINT*)>("HvWinDrawCtlTest_SashPoint")(control, sash, point);
}
// The length is in cm along the dimension. Asking for the points at 100 and at 110 gives the start
// and the end of a drag that makes the dimension 10 cm longer.
int HvWinDrawCtlTest_DimensionPoint(HWND control, int32_t dimension, double length, POINT* point)
{
    return DrawingTest<int (*)(HWND, int32_t, double, POINT*)>("HvWinDrawCtlTest_DimensionPoint")(control, dimension,
                                                                                                   length, point);
}
int32_t HvWinDrawCtlTest_PaintCount(HWND control)
{
    return DrawingTest<int32_t (*)(HWND)>("HvWinDrawCtlTest_PaintCount")(control);
}

// Finds the module state through the address of a function that belongs to the dialog library.
// Tests that construct the editor directly, not through an export, must switch to this state
// first, because MFC looks up dialog templates and strings in the current module state.
AFX_MODULE_STATE* EditorState() { return AfxModuleStateOf(reinterpret_cast<const void*>(&GetHvDlgApp)); }

// COM reads the path of the DLL that serves a class from the default value of this key, so reading
// or writing that one value is enough to see or set the registration.
constexpr char kServerKey[] = "CLSID\\{1C0B9378-6BC6-47e6-B2CF-004DA46649B3}\\InprocServer32";
// Relative to the program folder and spelled in UTF-8 bytes. A hex escape swallows every hex digit
// that follows it; here the t ends it, but where an e or a d follows, the literals below are split
// in two.
constexpr char kWindowRoot[] = "Standard/Fen\xC3\xAAtres/Macros";
constexpr char kDoorRoot[] = "Standard/Portes/Macros";

// Needs an absolute path with its leading slash: "/tmp/a/b.afm" becomes "Z:\tmp\a\b.afm".
std::string WindowsOf(const std::string& posix)
{
    std::string path = "Z:" + posix;
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
}

// The sample window with one line replaced (the key's whole line), or dropped when `line` is empty.
std::string WithLine(std::string macro, const std::string& key, const std::string& line)
{
    // The line break before the key and the equals sign after it keep the search from matching the
    // tail of a longer key. The first match in the whole text counts, whatever its section, and a
    // text without the key comes back unchanged.
    const size_t at = macro.find("\r\n" + key + "=");
    if (at == std::string::npos)
        return macro;
    // Searching from at + 2 skips the line break in front of the key, so this finds the one that
    // closes its line.
    const size_t end = macro.find("\r\n", at + 2);
    // The replaced range includes the closing line break. In "x\r\nA=1\r\nB" at is 1 and end is 6,
    // so the 5 characters from position 3 go, "A=1" with its break, and a dropped line leaves no
    // blank one behind.
    macro.replace(at + 2, end + 2 - (at + 2), line.empty() ? "" : line + "\r\n");
    return macro;
}

// The sample window without its width and height dimensions.
std::string WithoutSizeDimensions()
{
    std::string macro = kWindowMacro;
    const size_t first = macro.find("[ZMasz1]");
    const size_t third = macro.find("[ZMasz3]");
    // Cuts from the first dimension's header up to the third's, which removes sections 1 and 2
    // whole. The third is then renamed to 1 so that the numbering starts at 1 again; 8 is the
    // length of its header with the brackets.
    macro.erase(first, third - first);
    macro.replace(macro.find("[ZMasz3]"), 8, "[ZMasz1]");
    return macro;
}

// Gives "" both for a missing key and for a key without a default value, since the buffer starts
// zeroed. A null value name means the key's default value.
std::string RegisteredServer()
{
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CLASSES_ROOT, kServerKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return "";
    char value[1024] = "";
    DWORD size = sizeof value;
    DWORD type = 0;
    RegQueryValueExA(key, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(value), &size);
    RegCloseKey(key);
    return value;
}

void SetRegisteredServer(const std::string& path)
{
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CLASSES_ROOT, kServerKey, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    // The size of a REG_SZ value counts the terminating zero, hence the + 1.
    RegSetValueExA(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(path.c_str()),
                   static_cast<DWORD>(path.size() + 1));
    RegCloseKey(key);
}

std::string ReadFile(const std::string& posix)
{
    // Binary mode keeps line breaks and bitmap bytes as they are. A file that cannot be opened
    // gives an empty string, so a search in the result finds nothing.
    std::ifstream in(posix, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A folder description: a small bitmap by ImageMagick, its bfSize set to `bfSize` (the bitmap
// padded with zeros up to it), then `text`.
void WriteDescription(const std::string& posix, uint32_t bfSize, const std::string& text)
{
    win::TemporaryFolder scratch;  // a plain name for ImageMagick, whatever the target's name
    const std::string bitmap = scratch.Posix("description.bmp");
    ASSERT_EQ(test_support::RunCommand("convert -size 10x10 xc:#3060C0 BMP3:" + bitmap).status, 0);
    std::string bytes = ReadFile(bitmap);
    // The description can only be padded, not cut: a bfSize below the bitmap's real length would
    // make the resize drop pixels.
    ASSERT_GE(bfSize, bytes.size());
    bytes.resize(bfSize, '\0');
    // Bytes 2 to 5 of a bitmap file hold bfSize, lowest byte first: 1000 is 0x3E8 and becomes E8
    // 03 00 00. The text then starts exactly at offset bfSize, where the reader looks for it.
    for (int i = 0; i < 4; ++i)
        bytes[2 + i] = static_cast<char>((bfSize >> (8 * i)) & 0xFF);
    std::ofstream(posix, std::ios::binary) << bytes << text;
}

// Runs the real dialog library headless against a program folder of its own. Tests write macros
// into that folder, open the editor on a host record, drive it by clicks and keys, and then
// compare the record, the fields, the files and the calls the drawing control logged.
class FensterMakro : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no test goes on without a
        // loaded library.
        ASSERT_TRUE(host.Load()) << host.Error();
        {
            // The program links the library: it starts the library itself (the control container
            // and the dialog factories), before the host's set-up.
            AFX_MANAGE_STATE(EditorState());
            // The inner braces end the switch of module state right after the start, so the host's
            // own set-up below runs in the program's state again.
            GetHvDlgApp()->InitInstance();
        }
        // The 0.08 is the storey's floor build-up in metres. It returns in the sill tests as 8 cm:
        // a sill of 90 is shown as 98 when measured from the raw slab.
        environment.SetUp(host.exports, 1, hvdlg_host::MakeStoreyBlock(0.08f, false));
        // The log belongs to the control's library and not to one editor, so it would otherwise
        // still hold the calls of earlier tests.
        HvWinDrawCtlTest_ClearCalls();
    }
    void TearDown() override
    {
        // The storey flag is the library's: no test leaves it to the next.
        GetHvDlgApp()->m_geschossInfo.lFlags &= ~kGeschossAbOKRohdecke;
    }

    std::string Program(const std::string& name) const { return environment.ProgramFolder().Posix(name); }
    void Macro(const std::string& name, const std::string& text)
    {
        // The name may contain folders, as in "Anciennes/vieille.afm"; they are made first so that
        // the file can be written.
        std::filesystem::create_directories(std::filesystem::path(Program(name)).parent_path());
        ASSERT_TRUE(hvwinmacro_test::WriteMacroFile(Program(name), text)) << name;
    }
    std::string TempFile() const { return environment.ProgramFolder().Posix("~HvWinMacro.tmp"); }

    // Creates the editor modeless, so the test keeps control between steps instead of waiting in a
    // modal loop. The editor writes into the given record, which must therefore outlive it. Unit 1
    // shows centimetres and unit 0 millimetres; the module state switches back on return.
    std::unique_ptr<CFeMakro> Open(FENSTERALLG* window, int32_t door = 0, CFensterCB* callback = nullptr,
                                   int32_t unit = 1)
    {
        AFX_MANAGE_STATE(EditorState());
        auto editor = std::make_unique<CFeMakro>(nullptr, unit, window, callback, 0, door);
        EXPECT_TRUE(editor->Create(IDD_FE_MAKRO, nullptr));
        editor->ShowWindow(SW_SHOW);
        driver.RunUntilIdle();
        return editor;
    }
    HWND Control(const CWnd& dialog, int id) const { return ::GetDlgItem(dialog.m_hWnd, id); }
    // IsWindowVisible also asks for visible parents, so the result tells something about a control
    // only because Open has shown the dialog.
    bool Visible(const CWnd& dialog, int id) const { return ::IsWindowVisible(Control(dialog, id)) != FALSE; }
    std::string Text(const CWnd& dialog, int id) const
    {
        char text[256] = "";
        ::GetDlgItemTextA(dialog.m_hWnd, id, text, sizeof text);
        return text;
    }
    // Types into a field and leaves it, as a person does.
    void TypeInto(CWnd& dialog, int id, const std::string& text)
    {
        // The click gives the field the focus, and selecting its whole text makes the typed
        // characters replace the old value instead of adding to it.
        driver.Click(Control(dialog, id));
        ::SendMessageA(Control(dialog, id), EM_SETSEL, 0, -1);
        driver.Type(text);
        // This click takes the focus away from the field, and leaving a field is what makes the
        // editor apply it. Without it the text would stand in the field but not reach the record.
        driver.Click(Control(dialog, IDC_FM_LISTE_ZEIGEN));
        driver.RunUntilIdle();
    }
    void ShowPage(CFeMakro& editor, int page)
    {
        // TCM_SETCURSEL changes the tab without sending TCN_SELCHANGE, so the notification that
        // makes the dialog swap its controls is sent by hand.
        editor.m_tabs.SetCurSel(page);
        NMHDR notice{editor.m_tabs.m_hWnd, IDC_HOST_TABS, TCN_SELCHANGE};
        ::SendMessageA(editor.m_hWnd, WM_NOTIFY, IDC_HOST_TABS, reinterpret_cast<LPARAM>(&notice));
        driver.RunUntilIdle();
    }
    void Press(CWnd& dialog, int id)
    {
        driver.AdvanceTime(1000);  // two quick clicks would be a double click
        driver.Click(Control(dialog, id));
        driver.RunUntilIdle();
    }
    POINT ItemCentre(CMakroListCtrl& list, int item)
    {
        RECT r{};
        // The bounds cover icon and label together, in the list's client coordinates, which are
        // those that the driver's clicks take.
        list.GetItemRect(item, &r, LVIR_BOUNDS);
        return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    std::vector<std::string> Labels(const CMakroListCtrl& list) const
    {
        std::vector<std::string> labels;
        for (int i = 0; i < list.GetItemCount(); ++i)
            labels.push_back(static_cast<const char*>(list.GetItemText(i, 0)));
        return labels;
    }
    std::vector<std::string> ControlCalls() const
    {
        // Copies the texts out of the library, so the result stays usable after the log is
        // cleared.
        std::vector<std::string> calls;
        for (int32_t i = 0; i < HvWinDrawCtlTest_CallCount(); ++i)
            calls.push_back(HvWinDrawCtlTest_Call(i));
        return calls;
    }
    void Save(const CWnd& dialog, const std::string& name)
    {
        // Checks only that the picture could be written; its content is not compared with
        // anything.
        EXPECT_TRUE(win::SavePng(driver.Capture(dialog.m_hWnd), test_support::OutputPath(name)));
    }

    // Members are destroyed in reverse order: the host goes first and the settings last, so the
    // test's own settings are still in place while everything that may use them is torn down.
    win::testing::OwnSettings settings;
    win::testing::Driver driver;
    hvdlg_host::HostEnvironment environment;
    hvdlg_host::HostLink link;
    hvdlg_host::HvDlgHost host;
};

// ---- Registration of the drawing control -------------------------------------------------------

TEST_F(FensterMakro, TheControlIsRegisteredFromTheInstallFolderUnlessTheRegistryNamesItsLibrary)
{
    const std::string expected = environment.ProgramFolder().Windows("HvWinDrawCtl.dll");
    std::string otherCase = expected;
    // Only the letter case differs from the expected path. File names on Windows ignore case, so
    // this value must count as the same library.
    std::transform(otherCase.begin(), otherCase.end(), otherCase.begin(), ::toupper);
    struct Case {
        const char* what;
        std::optional<std::string> before;  // the registry's value, none: an empty registry
        bool registersAgain;
    };
    const Case cases[] = {
        {"empty registry", std::nullopt, true},
        {"same path in other letter case", otherCase, false},
        {"another folder", "Z:\\elsewhere\\HvWinDrawCtl.dll", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Gives each case a fresh registry; otherwise the key written by the first case would
        // still be there in the next one.
        const win::testing::OwnSettings own;
        if (c.before)
            SetRegisteredServer(*c.before);
        char buffer[256] = "";
        AFX_MANAGE_STATE(EditorState());
        // The dialog is only constructed, not created, and gets no record: the check needs neither
        // a window nor a model.
        CFeMakro editor(nullptr, 1, nullptr, nullptr, 0, 0);
        // The result is 1 when the registry already names the library in the install folder and 0
        // when it had to be registered. The buffer receives the expected path in both cases, not
        // the path found in the registry.
        EXPECT_EQ(editor.IsFenZeiControlRegistered(buffer, sizeof buffer), c.registersAgain ? 0 : 1);
        EXPECT_EQ(std::string(buffer), expected);
        if (c.registersAgain) {
            // The library loaded from the install folder wrote its key.
            EXPECT_NE(RegisteredServer(), c.before.value_or(""));
            // Only the file name is compared, because the library itself decides how it spells its
            // own path. The expectation above has already shown that the old value is gone.
            EXPECT_TRUE(RegisteredServer().ends_with("\\HvWinDrawCtl.dll")) << RegisteredServer();
        } else {
            // The upper-case spelling is still there, so nobody wrote the key again.
            EXPECT_EQ(RegisteredServer(), otherCase) << "no registration";
        }
    }
    // A buffer shorter than the path takes what fits, whole characters only.
    AFX_MANAGE_STATE(EditorState());
    CFeMakro editor(nullptr, 1, nullptr, nullptr, 0, 0);
    // Eight bytes hold seven characters and the terminating zero, hence the comparison with the
    // first seven characters.
    char small[8];
    editor.IsFenZeiControlRegistered(small, sizeof small);
    EXPECT_EQ(std::string(small), expected.substr(0, 7));
}

// Points the install folder at a library whose DllRegisterServer returns E_FAIL. The editor has to
// name the file in one message, open all the same, and still carry typed values into the record.
TEST_F(FensterMakro, AFailingRegistrationIsReportedAndTheEditorStillWorks)
{
    const win::testing::OwnSettings own;
    // Puts the library's install path back in its destructor, so that it is restored however the
    // test ends. The path belongs to the application object and would otherwise reach the
    // following tests.
    struct InstallFolder {
        explicit InstallFolder(const char* folder) : before(GetHvDlgApp()->m_installPfad)
        {
            GetHvDlgApp()->m_installPfad = folder;
        }
        ~InstallFolder() { GetHvDlgApp()->m_installPfad = before; }
        CString before;
    } failing(WindowsOf(FAILING_CONTROL_FOLDER).c_str());
    const std::string path = WindowsOf(FAILING_CONTROL_FOLDER) + "\\HvWinDrawCtl.dll";
    driver.AnswerMessageBox(IDOK, "Erreur\nUn contr\xC3\xB4le contenu dans la bo\xC3\xAEte de dialogue n'est pas pu "
                                  "\xC3\xAAtre enregistr\xC3\xA9.\nVeuillez v\xC3\xA9rifier les noms de fichiers "
                                  "suivants :\n\n" + path + "\n");
    hvdlg_host::WindowRecord window = hvdlg_host::MakeWindow(3);
    std::unique_ptr<CFeMakro> editor = Open(window.get());
    EXPECT_EQ(driver.MessageBoxes().size(), 1u);
    EXPECT_TRUE(RegisteredServer().empty()) << "nothing was registered";
    TypeInto(*editor, IDC_FM_BREITE, "140");
    EXPECT_DOUBLE_EQ(window->pParam->makro.dOeffnungBreite, 140);
    ::SendMessageA(editor->m_hWnd, WM_COMMAND, IDOK, 0);
    driver.RunUntilIdle();
}

// ---- Macro list ---------------------------------------------------------------------------------

TEST_F(FensterMakro, TheListShowsFoldersFirstThenTheModesMacrosByLabel)
{
    // The labels mix upper and lower case on purpose. Sorted by byte value, "B comp" and "C
    // window" would come before "a fenêtre"; the expected order is a, B, C.
    Macro(std::string(kWindowRoot) + "/b.afm", WithLine(kWindowMacro, "Bezeichnung", "Bezeichnung=a fen\xC3\xAAtre"));
    Macro(std::string(kWindowRoot) + "/c.afm", WithLine(kWindowMacro, "Bezeichnung", "Bezeichnung=C window"));
    Macro(std::string(kWindowRoot) + "/porte.afm", kDoorMacro);
    std::filesystem::create_directories(Program(std::string(kWindowRoot) + "/\xC3\x89t\xC3\xA9"));
    {
        CFeApi compressed;
        // The model reads Windows-1252 text, so the UTF-8 sample is converted before it goes
        // through the buffer and is written out as a compressed macro.
        const std::string plain = win::Utf8ToWindows1252(WithLine(kWindowMacro, "Bezeichnung", "Bezeichnung=B comp"));
        ASSERT_TRUE(compressed.ReadFromBuffer(static_cast<int32_t>(plain.size()),
                                              reinterpret_cast<unsigned char*>(const_cast<char*>(plain.data()))));
        ASSERT_TRUE(compressed.WriteToCompressedFile(WindowsOf(Program(std::string(kWindowRoot) + "/z.cfm")).c_str()));
    }
    Macro(std::string(kDoorRoot) + "/d.afm", kDoorMacro);
    Macro(std::string(kDoorRoot) + "/f.afm", kWindowMacro);

    CMakroListCtrl list;
    // Reading and sorting work on the entries alone, so the list needs no window here.
    list.ReadFolder(WindowsOf(Program(kWindowRoot)).c_str(), 0);
    list.SortEntries();
    std::vector<std::string> labels;
    for (const MakroListEintrag& entry : list.Eintraege())
        labels.push_back(static_cast<const char*>(entry.text) + std::string(entry.ordner ? "/" : ""));
    // The folder leads although its name starts with É. The door macro in the same folder is
    // missing because mode 0 lists window macros only, while the compressed .cfm stands among the
    // plain files.
    EXPECT_EQ(labels, (std::vector<std::string>{"\xC3\x89t\xC3\xA9/", "a fen\xC3\xAAtre", "B comp", "C window"}));

    list.ReadFolder(WindowsOf(Program(kDoorRoot)).c_str(), 1);
    // One entry is left after a list of four, so a second read replaces the entries and does not
    // add to them.
    ASSERT_EQ(list.Eintraege().size(), 1u) << "door mode lists door macros only";
    EXPECT_STREQ(list.Eintraege()[0].text, "Porte d'entr\xC3\xA9" "e");
}

TEST_F(FensterMakro, AFolderDescriptionGivesAtMostTheTextBeforeTheLastByteAndStopsAtAHash)
{
    win::TemporaryFolder folder;
    struct Case {
        const char* what;
        std::string file;  // the .dir file's bytes, or "" to write a description
        uint32_t bfSize;
        std::string text;
        // The expected return value: 1 when the bitmap in front of the text could be used, 0 when
        // the file is refused and the folder keeps its plain name.
        int32_t read;
        std::string label;
    };
    // Of the ten bytes "ABCDEFGHIJ" the label takes the first eight. A single byte yields no text,
    // so the label falls back to the folder name although the bitmap itself counts as read. The
    // short file is three bytes long, because the string made from the literal stops at its zero.
    const Case cases[] = {
        {"ten bytes after the bitmap", "", 1000, "ABCDEFGHIJ", 1, "ABCDEFGH"},
        {"a hash ends it", "", 1000, "ABC#EFGHIJ", 1, "ABC"},
        {"one byte only: nothing to read", "", 1000, "A", 1, "Cat"},
        {"shorter than a bitmap header", "BM\x10\x00", 0, "", 0, "Cat"},
        {"no bitmap at all", "not a picture at all, only text", 0, "", 0, "Cat"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string dir = folder.Posix("Cat.dir");
        if (c.file.empty())
            WriteDescription(dir, c.bfSize, c.text);
        else
            std::ofstream(dir, std::ios::binary) << c.file;
        CMakroListCtrl list;
        CString label;
        // The path passed in is the folder's, without an extension; the description is found
        // beside it as "Cat.dir".
        EXPECT_EQ(list.ReadFolderDescription(folder.Windows("Cat").c_str(), label), c.read);
        EXPECT_EQ(std::string(label), c.label);
    }
    // A bitmap that claims to reach beyond its file is damaged: the folder keeps its name and
    // shows the library's picture.
    WriteDescription(folder.Posix("Cat.dir"), 1000, "ABCDEFGHIJ");
    std::string bytes = ReadFile(folder.Posix("Cat.dir"));
    // The file has 1000 + 10 = 1010 bytes, so a bfSize of 5000 points far behind its end. The text
    // that could be read before must now be ignored.
    const uint32_t beyond = 5000;
    std::memcpy(bytes.data() + 2, &beyond, 4);
    std::ofstream(folder.Posix("Cat.dir"), std::ios::binary) << bytes;
    CMakroListCtrl list;
    CString label;
    EXPECT_EQ(list.ReadFolderDescription(folder.Windows("Cat").c_str(), label), 0);
    EXPECT_EQ(std::string(label), "Cat");
}

TEST_F(FensterMakro, TheBrowserEntersFoldersByDoubleClickLoadsMacrosByClickAndStopsAtTheRoot)
{
    const std::string root = kWindowRoot;
    // The companion ".ini" is a macro of its own and wins over the macro beside it.
    Macro(root + "/Anciennes/vieille.afm", WithLine(kWindowMacro, "Bezeichnung", "Bezeichnung=Vieille"));
    // The inner call changes the label and the outer one the sill height; each replaces one line
    // of the sample.
    const std::string sill = WithLine(WithLine(kWindowMacro, "Bezeichnung", "Bezeichnung=Allege 75"),
                                      "Bruestungshoehe", "Bruestungshoehe=75");
    Macro(root + "/sill.afm", sill);
    std::string companion = sill;
    // The section header belongs to the search text, because a bare "Breite" key could match in
    // another section first. The companion differs from the macro only in its frame, 4 instead of
    // 6, which later shows which of the two files was read.
    const std::string frame = "[Rahmen]\r\nBreite=6";
    companion.replace(companion.find(frame), frame.size(), "[Rahmen]\r\nBreite=4");
    Macro(root + "/sill.ini", companion);
    Macro(root + "/zz.afm", WithLine(WithoutSizeDimensions(), "Bezeichnung", "Bezeichnung=Sans cotes"));
    // Its first section reads, the rest does not.
    Macro(root + "/bad.afm", WithLine(kWindowMacro, "Bezeichnung", "Bezeichnung=Cass\xC3\xA9" "e") + "???\r\n");
    // The description is a Windows-1252 file, so the ê is the single byte EA; the label below
    // shows it in UTF-8. The hash keeps the line break out of the label.
    WriteDescription(Program(root + "/Anciennes.dir"), 600, "Anciennes fen\xEAtres#\n");

    hvdlg_host::WindowRecord window = hvdlg_host::MakeWindow(3);
    std::unique_ptr<CFeMakro> editor = Open(window.get());
    CMakroListCtrl& list = editor->m_liste;
    HWND listWindow = list.m_hWnd;
    // The positions in this list are the item numbers clicked below: 0 the folder, 1 the sill
    // macro, 2 the damaged one, 3 the one without dimensions. The companion "sill.ini" gets no
    // entry of its own.
    ASSERT_EQ(Labels(list), (std::vector<std::string>{"Anciennes fen\xC3\xAAtres", "Allege 75", "Cass\xC3\xA9" "e",
                                                      "Sans cotes"}));
    Save(*editor, "278-list-icons.png");
    Press(*editor, IDC_FM_LISTE_ANSICHT);
    // LVS_ICON is zero, so the view cannot be tested as a single bit; the type bits are masked out
    // and compared as a whole.
    EXPECT_EQ(list.GetStyle() & LVS_TYPEMASK, LVS_LIST);
    Save(*editor, "278-list.png");
    Press(*editor, IDC_FM_LISTE_ANSICHT);
    EXPECT_EQ(list.GetStyle() & LVS_TYPEMASK, LVS_ICON);

    // A click on a folder changes nothing; Up at the root neither.
    const CString rootFolder = editor->m_ordner;
    driver.Click(listWindow, ItemCentre(list, 0));
    driver.RunUntilIdle();
    EXPECT_TRUE(editor->m_makroDatei.IsEmpty());
    Press(*editor, IDC_FM_LISTE_HOCH);
    EXPECT_EQ(editor->m_ordner, rootFolder);

    // The macro's companion is read; the chosen file stays the macro; its sill goes to the record.
    driver.Click(listWindow, ItemCentre(list, 1));
    driver.RunUntilIdle();
    EXPECT_EQ(std::string(editor->m_makroDatei), WindowsOf(Program(root + "/sill.afm")));
    EXPECT_DOUBLE_EQ(editor->m_modell.GetRahmenBreite(), 4) << "the companion's frame";
    EXPECT_DOUBLE_EQ(window->pParam->dBruestung, 75);
    EXPECT_EQ(Text(*editor, IDC_FM_ALLEGE), "75");
    // Loading a macro moves the focus to the width field, ready for typing.
    EXPECT_EQ(::GetFocus(), Control(*editor, IDC_FM_BREITE));

    // A macro without width and height dimensions loads with a warning.
    driver.AnswerMessageBox(IDOK, "AVERTISSEMENT\nLa macro fen\xC3\xAAtre s\xC3\xA9lectionn\xC3\xA9" "e ne contient pas les "
                                  "donn\xC3\xA9" "es \"Hauteur\" et \"Largeur\". L'ensemble des fonctionnalit\xC3\xA9s des "
                                  "macros fen\xC3\xAAtres ne sont donc pas disponibles.\n");
    driver.Click(listWindow, ItemCentre(list, 3));
    driver.RunUntilIdle();
    // The recorded message boxes add up over the test, so this expects 1 and the next failing
    // macro 2.
    EXPECT_EQ(driver.MessageBoxes().size(), 1u);
    char name[256];
    editor->m_modell.GetFensterBezeichnung(name);
    EXPECT_STREQ(name, "Sans cotes");

    // A macro that does not read: its file named, and the model stays.
    driver.AnswerMessageBox(IDOK, "AVERTISSEMENT :\nLa macro Fen\xC3\xAAtre\n" + Program(root + "/bad.afm") +
                                      "\nne peut pas \xC3\xAAtre lue : ce n'est pas une macro de fen\xC3\xAAtre ou de porte.\n");
    driver.Click(listWindow, ItemCentre(list, 2));
    // The messages that the click raises are answered from the script, which is why each answer is
    // queued before its click.
    driver.RunUntilIdle();
    ASSERT_EQ(driver.MessageBoxes().size(), 2u);
    editor->m_modell.GetFensterBezeichnung(name);
    EXPECT_STREQ(name, "Sans cotes");
    driver.AnswerMessageBox(IDOK);  // the warning again, for the macro chosen back
    // Choosing this macro again makes item 3 the selected one, which the colour check below relies
    // on.
    driver.Click(listWindow, ItemCentre(list, 3));
    driver.RunUntilIdle();

    // The selected item's text is red, the others black.
    {
        // The list paints into a recording device context, so each text can be checked together
        // with its colour and no pixels need comparing.
        HDC dc = win::CreateRecordingDC(800, 800);
        ::SendMessageA(listWindow, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), 0);
        std::vector<std::pair<std::string, COLORREF>> texts;
        for (const win::DrawingRecord& record : win::GetDrawingRecords(dc))
            if (!record.text.empty())
                texts.emplace_back(record.text, record.textColor);
        ::DeleteDC(dc);
        // With no recorded text the loop below would check nothing and still pass.
        ASSERT_FALSE(texts.empty());
        for (const auto& [text, colour] : texts)
            EXPECT_EQ(colour, text == "Sans cotes" ? RGB(255, 0, 0) : RGB(0, 0, 0)) << text;
    }

    // A double click enters the folder; Up goes back to the root.
    driver.DoubleClick(listWindow, ItemCentre(list, 0));
    driver.RunUntilIdle();
    EXPECT_EQ(std::string(editor->m_ordner), WindowsOf(Program(root + "/Anciennes")));
    EXPECT_EQ(Labels(list), (std::vector<std::string>{"Vieille"}));
    Press(*editor, IDC_FM_LISTE_HOCH);
    EXPECT_EQ(editor->m_ordner, rootFolder);
    // All four entries are back, so going up reads the parent folder again.
    EXPECT_EQ(Labels(list).size(), 4u);
    ::SendMessageA(editor->m_hWnd, WM_COMMAND, IDCANCEL, 0);
}

// A picture or a macro file that does not read is named in its message, the macro's as a file
// that does not read (nothing was computed), and such a macro is listed under its file name.
TEST_F(FensterMakro, FilesThatDoNotReadAreNamedInTheirMessages)
{
    const std::string root = kWindowRoot;
    Macro(root + "/deux.afm", kWindowMacro);
    {
        win::TemporaryFolder scratch;
        const std::string picture = scratch.Posix("deux.bmp");
        ASSERT_EQ(test_support::RunCommand("convert -size 64x64 xc:#806040 BMP3:" + picture).status, 0);
        // Keeps only the first 100 bytes: the header still promises 64 x 64 pixels, but the data
        // ends early.
        std::ofstream(Program(root + "/deux.bmp"), std::ios::binary) << ReadFile(picture).substr(0, 100);
    }
    std::string noise;
    // The bytes are fixed, so each run sees the same file. They start with 7, 158 and 53 (7 + 2 *
    // 151 = 309, less 256), and as 151 is odd, each stretch of 256 bytes holds every byte value
    // once.
    for (int i = 0; i < 600; ++i)
        noise += static_cast<char>((i * 151 + 7) % 256);
    std::ofstream(Program(root + "/bruit.afm"), std::ios::binary) << noise;

    // Queued before the editor opens, because the list is filled while the dialog is being created
    // and the damaged picture is reported then.
    driver.AnswerMessageBox(IDOK, "Lesefehler\n" + Program(root + "/deux.bmp"));
    hvdlg_host::WindowRecord window = hvdlg_host::MakeWindow(3);
    std::unique_ptr<CFeMakro> editor = Open(window.get());
    ASSERT_EQ(driver.MessageBoxes().size(), 1u) << "the picture, as the list is filled";
    CMakroListCtrl& list = editor->m_liste;
    // The noise file has no label to read and appears under its file name; the macro beside the
    // damaged picture keeps its normal label.
    ASSERT_EQ(Labels(list), (std::vector<std::string>{"bruit.afm", "Fen\xC3\xAAtre 2 vantaux"}));

    char before[256] = "";
    editor->m_modell.GetFensterBezeichnung(before);
    driver.AnswerMessageBox(IDOK, "AVERTISSEMENT :\nLa macro Fen\xC3\xAAtre\n" + Program(root + "/bruit.afm") +
                                      "\nne peut pas \xC3\xAAtre lue : ce n'est pas une macro de fen\xC3\xAAtre ou de porte.\n");
    driver.Click(list.m_hWnd, ItemCentre(list, 0));
    driver.RunUntilIdle();
    EXPECT_EQ(driver.MessageBoxes().size(), 2u);
    // Both queued answers have been used, so each expected message did appear.
    EXPECT_TRUE(driver.ScriptDone());
    char after[256] = "";
    editor->m_modell.GetFensterBezeichnung(after);
    EXPECT_STREQ(after, before) << "the model stays";
    ::SendMessageA(editor->m_hWnd, WM_COMMAND, IDCANCEL, 0);
}

// ---- The editor ---------------------------------------------------------------------------------

TEST_F(FensterMakro, TheControlShowsTheTemporaryFileWhichLivesAsLongAsTheDialog)
{
    for (int end : {IDOK, IDCANCEL}) {
        SCOPED_TRACE(end);
        // The second pass needs an empty log of its own, or the comparison below would see the
        // calls of the first editor.
        HvWinDrawCtlTest_ClearCalls();
        hvdlg_host::WindowRecord window = hvdlg_host::MakeWindow(3);
        std::unique_ptr<CFeMakro> editor = Open(window.get());
        const std::string temp = WindowsOf(TempFile());
        // The order matters: edit mode, unit and program path are set before a macro is loaded,
        // and the load is wrapped in an update bracket. The temporary file is passed in both
        // places of LoadMakroFiles.
        const std::vector<std::string> start{"SetEditMode(1)",
                                             "SetMassEinheit(1)",
                                             "SetProgramPath(" + environment.ProgramFolder().WindowsPath() + ")",
                                             "BeginUpdate()",
                                             "LoadMakroFiles(" + temp + "," + temp + ")",
                                             "EndUpdate()",
                                             "Refresh()"};
        std::vector<std::string> calls = ControlCalls();
        // Only the opening sequence is compared. The log is cut to its length, and a shorter log
        // stays short and fails the comparison instead of being read past its end.
        calls.resize(std::min(calls.size(), start.size()));
        EXPECT_EQ(calls, start);
        EXPECT_TRUE(std::filesystem::exists(TempFile()));
        if (end == IDOK) {
            editor->m_tabs.SetCurSel(1);
            ::SendMessageA(editor->m_hWnd, WM_NOTIFY, IDC_HOST_TABS, 0);
            NMHDR notice{editor->m_tabs.m_hWnd, IDC_HOST_TABS, TCN_SELCHANGE};
            ::SendMessageA(editor->m_hWnd, WM_NOTIFY, IDC_HOST_TABS, reinterpret_cast<LPARAM>(&notice));
            driver.RunUntilIdle();
            Save(*editor, "278-control.png");
            const HWND drawing = Control(*editor, IDC_FM_ZEICHNUNG);
            ASSERT_NE(drawing, nullptr);
            EXPECT_TRUE(::IsWindowVisible(drawing));
            // Being visible would not prove that the control drew anything, so its paint counter
            // is checked too.
            EXPECT_GT(HvWinDrawCtlTest_PaintCount(drawing), 0);
        }
        ::SendMessageA(editor->m_hWnd, WM_COMMAND, static_cast<WPARAM>(end), 0);
        driver.RunUntilIdle();
        // The file is gone after OK as well as after Cancel.
        EXPECT_FALSE(std::filesystem::exists(TempFile()));
    }
}

// Follows a value through every place that holds it: the field, the model, the record's size and
// the macro stored in the record. First two edits that work, then one that the model refuses,
// after which all four must agree on the last good state.
TEST_F(FensterMakro, AnApplyWritesTheRecordRefillsItsMacroAndAFailedComputationRollsBack)
{
    hvdlg_host::CallbackRecorder recorder;
    CFensterTabelleCB callback(reinterpret_cast<const tFensterDialogCallBacks*>(recorder.Window()));
    hvdlg_host::WindowRecord window = hvdlg_host::MakeWindow(3);
    window->pParam->dBruestung = 90;
    // Set before the editor opens, because the sill is first shown from this flag.
    GetHvDlgApp()->m_geschossInfo.lFlags |= kGeschossAbOKRohdecke;
    std::unique_ptr<CFeMakro> editor = Open(window.get(), 0, &callback);
    EXPECT_EQ(Text(*editor, IDC_FM_ALLEGE), "98") << "shown from the raw slab: 90 + 8";
    recorder.Clear();
    // Zeroed after opening, so that the 1 found below must come from an apply.
    window->pParam->lTabletten = 0;
    const int32_t lengthBefore = window->pParam->makro.lMakroLaenge;

    TypeInto(*editor, IDC_FM_BREITE, "140");
    TypeInto(*editor, IDC_FM_ALLEGE, "100");
    const FENSTERPARAM& p = *window->pParam;
    EXPECT_DOUBLE_EQ(p.makro.dOeffnungBreite, 140);
    // The height was not typed; it must survive an apply that changes the width.
    EXPECT_DOUBLE_EQ(p.makro.dOeffnungHoehe, 125);
    EXPECT_DOUBLE_EQ(p.dBruestung, 92) << "100 shown minus the 8 cm build-up";
    EXPECT_EQ(p.lTabletten, 1);
    CFeApi stored;
    // Parses the bytes in the record with a second model, so the check does not depend on the
    // editor's own model.
    ASSERT_TRUE(stored.ReadFromBuffer(p.makro.lMakroLaenge, p.makro.pMakro));
    double width = 0, height = 0;
    CFeApiWandOeffnungsParameter parameters;
    stored.GetOeffMasze(parameters, &width, &height);
    EXPECT_DOUBLE_EQ(width, 140) << "the record's buffer holds the edited macro";
    EXPECT_NE(p.makro.lMakroLaenge, 0);
    (void)lengthBefore;
    const std::vector<std::string> operations = recorder.Operations(hvdlg_host::Table::Window);
    // Two fields were left and each caused one apply, so the host is told twice.
    EXPECT_EQ(std::count(operations.begin(), operations.end(), "SetHandle"), 2);

    // Clearing the storey box shows the record's sill again.
    Press(*editor, IDC_FM_AB_ROHDECKE);
    // The record holds 100 - 8 = 92; without the storey flag that value is shown as it is.
    EXPECT_EQ(Text(*editor, IDC_FM_ALLEGE), "92");

    // 25 cm leave no room for frame and sash: the model's text, and the last good window back.
    const std::string failure = "AVERTISSEMENT :\nL'erreur L'ouverture de 25 x 125 cm est trop petite pour le cadre et "
                                "10 cm de vantail.\ns'est produite lors du calcul de la macro Fen\xC3\xAAtre\n";
    driver.AnswerMessageBox(IDOK, failure);
    TypeInto(*editor, IDC_FM_BREITE, "25");
    EXPECT_EQ(driver.MessageBoxes().size(), 1u);
    // The rollback is checked in the model first, then in the record's macro, its size, and the
    // field. One of them still at 25 would mean that the editor and the host disagree.
    editor->m_modell.GetOeffMasze(parameters, &width, &height);
    EXPECT_DOUBLE_EQ(width, 140);
    ASSERT_TRUE(stored.ReadFromBuffer(p.makro.lMakroLaenge, p.makro.pMakro));
    stored.GetOeffMasze(parameters, &width, &height);
    EXPECT_DOUBLE_EQ(width, 140) << "the record's macro is the last good one";
    EXPECT_DOUBLE_EQ(p.makro.dOeffnungBreite, 140) << "and its size goes with it";
    EXPECT_EQ(Text(*editor, IDC_FM_BREITE), "140");
    ::SendMessageA(editor->m_hWnd, WM_COMMAND, IDCANCEL, 0);
}

// A typed field left for OK or Cancel is applied before the dialog ends, so the host redraws it.
TEST_F(FensterMakro, AFieldLeftForOkOrCancelIsAppliedBeforeTheEnd)
{
    for (int end : {IDOK, IDCANCEL}) {
        SCOPED_TRACE(end);
        hvdlg_host::CallbackRecorder recorder;
        CFensterTabelleCB callback(reinterpret_cast<const tFensterDialogCallBacks*>(recorder.Window()));
        hvdlg_host::WindowRecord window = hvdlg_host::MakeWindow(3);
        std::unique_ptr<CFeMakro> editor = Open(window.get(), 0, &callback);
        driver.Click(Control(*editor, IDC_FM_BREITE));
        ::SendMessageA(Control(*editor, IDC_FM_BREITE), EM_SETSEL, 0, -1);
        // The field still has the focus after this, so nothing has been applied yet.
        driver.Type("140");
        // Drops the calls from opening the editor; the list below then holds only what the button
        // press causes.
        recorder.Clear();
        // Clicking the button takes the focus from the field, which applies the width before the
        // button's own command runs. SetHandle therefore comes before CanClose and ExitDialog, and
        // for Cancel too the record given to the editor holds 140.
        Press(*editor, end);
        EXPECT_DOUBLE_EQ(window->pParam->makro.dOeffnungBreite, 140);
        EXPECT_EQ(recorder.Operations(hvdlg_host::Table::Window),
                  (std::vector<std::string>{"SetHandle", "CanClose", "ExitDialog"}));
    }
}

TEST_F(FensterMakro, TheSillRemembersItsThicknessWhileSwitchedOff)
{
    hvdlg_host::WindowRecord window = hvdlg_host::MakeWindow(3);
    // Starts with a thickness other than zero, so that the inner sill is switched on when the
    // dialog opens.
    window->pParam->dFensterbankInnenDicke = 2;
    std::unique_ptr<CFeMakro> editor = Open(window.get());
    const FENSTERPARAM& p = *window->pParam;
    // Replaces the remembered value: the box must later bring back 3, not the 2 the record started
    // with.
    TypeInto(*editor, IDC_FM_FBI_DICKE, "3");
    EXPECT_DOUBLE_EQ(p.dFensterbankInnenDicke, 3);
    Press(*editor, IDC_FM_FBANK_INNEN);  // off
    EXPECT_DOUBLE_EQ(p.dFensterbankInnenDicke, 0);
    EXPECT_EQ(Text(*editor, IDC_FM_FBI_DICKE), "0");
    Press(*editor, IDC_FM_FBANK_INNEN);  // on again with 0: the remembered thickness
    EXPECT_DOUBLE_EQ(p.dFensterbankInnenDicke, 3);
    // Off once more for the other case. BM_SETCHECK ticks the box without sending BN_CLICKED, so
    // the 4 can be placed in the field before the click is reported by hand. The handler then
    // finds a thickness of its own and must not put the remembered 3 over it.
    Press(*editor, IDC_FM_FBANK_INNEN);  // off
    ::SendMessageA(Control(*editor, IDC_FM_FBANK_INNEN), BM_SETCHECK, BST_CHECKED, 0);
    ::SetDlgItemTextA(editor->m_hWnd, IDC_FM_FBI_DICKE, "4");
    ::SendMessageA(editor->m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_FM_FBANK_INNEN, BN_CLICKED),
                   reinterpret_cast<LPARAM>(Control(*editor, IDC_FM_FBANK_INNEN)));
    driver.RunUntilIdle();
    EXPECT_DOUBLE_EQ(p.dFensterbankInnenDicke, 4) << "a thickness typed while switching on is kept";
    ::SendMessageA(editor->m_hWnd, WM_COMMAND, IDCANCEL, 0);
}

TEST_F(FensterMakro, AnExtraDimensionAloneMovesTheOpeningThroughTheModel)
{
    hvdlg_host::WindowRecord window = hvdlg_host::MakeWindow(3);
    std::unique_ptr<CFeMakro> editor = Open(window.get());
    const FENSTERPARAM& p = *window->pParam;
    // "Largeur" is the first name of the combo: its length is the opening's width.
    ShowPage(*editor, 1);
    EXPECT_EQ(Text(*editor, IDC_FM_ZMASZ_LAENGE), "100");
    // Only the dimension changes here, so the new opening width has to come out of the model and
    // then show in the width field on the other page.
    TypeInto(*editor, IDC_FM_ZMASZ_LAENGE, "110");
    EXPECT_DOUBLE_EQ(p.makro.dOeffnungBreite, 110) << "taken from the model";
    EXPECT_EQ(Text(*editor, IDC_FM_BREITE), "110");
    // A width typed together with a dimension: the width wins.
    ::SetDlgItemTextA(editor->m_hWnd, IDC_FM_ZMASZ_LAENGE, "90");
    ShowPage(*editor, 0);
    // The 90 was put into the dimension field without leaving it, so it is still waiting when the
    // width is applied. Both then reach the same apply, and the record must end at 130.
    TypeInto(*editor, IDC_FM_BREITE, "130");
    EXPECT_DOUBLE_EQ(p.makro.dOeffnungBreite, 130);
    ::SendMessageA(editor->m_hWnd, WM_COMMAND, IDCANCEL, 0);
}

TEST_F(FensterMakro, TheHostLoadsMacrosAndAppliesOnlyWhileItLetsTheDialogCompute)
{
    Macro(std::string(kWindowRoot) + "/deux.afm", kWindowMacro);
    hvdlg_host::WindowRecord window = hvdlg_host::MakeWindow(3);
    std::unique_ptr<CFeMakro> editor = Open(window.get());
    // The text variant carries its pointer behind the common head, so the address of that head is
    // what SetData receives. The strings it points to are locals that live until the test ends.
    DlgTransferText name{{1, kTransferText, {0}}, nullptr};
    const std::string known = WindowsOf(Program(std::string(kWindowRoot) + "/deux.afm"));
    name.pszText = known.c_str();
    EXPECT_EQ(editor->SetData(0, IDC_FM_HOST_MAKRO, &name.variant), 1);
    // Two sashes and a width of 120 come from the sample macro, which shows that the model and the
    // record were both refilled.
    EXPECT_EQ(editor->m_modell.GetAnzahlFluegel(), 2);
    EXPECT_DOUBLE_EQ(window->pParam->makro.dOeffnungBreite, 120);

    const std::string missing = WindowsOf(Program("nowhere.afm"));
    name.pszText = missing.c_str();
    driver.AnswerMessageBox(IDOK, "ERREUR\nLa boite de dialogue devait \xC3\xAAtre initialis\xC3\xA9" "e avec une macro de "
                                  "fen\xC3\xAAtre param\xC3\xA9trable, qui n'existe pas.\nVeuillez v\xC3\xA9rifier les "
                                  "noms de fichiers suivants :\n\n" + missing + "\n");
    EXPECT_EQ(editor->SetData(0, IDC_FM_HOST_MAKRO, &name.variant), 0);
    EXPECT_EQ(editor->m_modell.GetAnzahlFluegel(), 2) << "the model stays";

    DlgTransferVariant value{};
    EXPECT_EQ(editor->GetData(0, IDC_FM_HOST_ANWENDEN, &value), 1);
    // Read through GetData, this id reports the mode of the editor: 0 here for a window, 1 in the
    // door test.
    EXPECT_EQ(value.wert.lWert, 0) << "window mode";
    EXPECT_EQ(editor->GetData(0, IDC_FM_HOST_MAKRO, &value), 1);
    // An id the editor does not know gives 0.
    EXPECT_EQ(editor->GetData(0, 4711, &value), 0);

    // Set while calculation is off: the value waits; on: it is applied at once.
    editor->EnableCalculation(0);
    value = DlgTransferVariant{1, kTransferFloat, {0}};
    value.wert.fWert = 150;
    // SetData returns 1 even while calculation is off: the value is taken into the dialog, but the
    // record keeps its 120.
    EXPECT_EQ(editor->SetData(0, IDC_FM_BREITE, &value), 1);
    EXPECT_EQ(editor->SetData(0, IDC_FM_HOST_ANWENDEN, &value), 1);
    EXPECT_DOUBLE_EQ(window->pParam->makro.dOeffnungBreite, 120);
    editor->EnableCalculation(1);
    // The 150 is not sent again; this apply picks up the value that was waiting in the dialog.
    EXPECT_EQ(editor->SetData(0, IDC_FM_HOST_ANWENDEN, &value), 1);
    EXPECT_DOUBLE_EQ(window->pParam->makro.dOeffnungBreite, 150);
    ::SendMessageA(editor->m_hWnd, WM_COMMAND, IDCANCEL, 0);
}

TEST_F(FensterMakro, DoorModeHidesTheWindowLinksOnBothPagesAndTheFittingsAreTheHostsOnly)
{
    hvdlg_host::WindowRecord door = hvdlg_host::MakeWindow(6);
    std::unique_ptr<CFeMakro> editor = Open(door.get(), 1);
    char caption[64];
    ::GetWindowTextA(editor->m_hWnd, caption, sizeof caption);
    EXPECT_STREQ(caption, "Macro porte");
    DlgTransferVariant mode{};
    editor->GetData(0, IDC_FM_HOST_ANWENDEN, &mode);
    EXPECT_EQ(mode.wert.lWert, 1);
    // Page 1 is visited twice, so returning to it is covered as well: a page change must not bring
    // the hidden links back.
    for (int page : {1, 0, 1}) {
        editor->m_tabs.SetCurSel(page);
        NMHDR notice{editor->m_tabs.m_hWnd, IDC_HOST_TABS, TCN_SELCHANGE};
        ::SendMessageA(editor->m_hWnd, WM_NOTIFY, IDC_HOST_TABS, reinterpret_cast<LPARAM>(&notice));
        for (int id : {IDC_FM_GEHRUNG, IDC_FM_GEHRUNG_LINKS, IDC_FM_GEHRUNG_RECHTS})
            EXPECT_FALSE(Visible(*editor, id)) << "page " << page << " control " << id;
        // The frame width belongs to page 1, so its visibility proves that the page really turned
        // and the checks above looked at the right one.
        EXPECT_EQ(Visible(*editor, IDC_FM_RAHMEN_BREITE), page == 1);
    }
    Save(*editor, "278-door-tab1.png");
    // Every entry of the type combo on either side: never the fittings (part 6).
    HWND types = Control(*editor, IDC_FM_BAUTEIL_TYP);
    ASSERT_EQ(::SendMessageA(types, CB_GETCOUNT, 0, 0), 6);
    // Six entries on two sides give twelve combinations. The side is set directly in the member,
    // and the part number is computed from it and the combo's selection.
    for (int entry = 0; entry < 6; ++entry)
        for (int inside : {1, 0}) {
            ::SendMessageA(types, CB_SETCURSEL, static_cast<WPARAM>(entry), 0);
            editor->m_innen = inside;
            EXPECT_NE(editor->GetCurTexID(), 6) << entry << " " << inside;
        }
    ::SendMessageA(editor->m_hWnd, WM_COMMAND, IDCANCEL, 0);
}

TEST_F(FensterMakro, ChangesInTheControlComeBackThroughTheTemporaryFile)
{
    hvdlg_host::WindowRecord window = hvdlg_host::MakeWindow(3);
    std::unique_ptr<CFeMakro> editor = Open(window.get());
    editor->m_tabs.SetCurSel(1);
    NMHDR notice{editor->m_tabs.m_hWnd, IDC_HOST_TABS, TCN_SELCHANGE};
    ::SendMessageA(editor->m_hWnd, WM_NOTIFY, IDC_HOST_TABS, reinterpret_cast<LPARAM>(&notice));
    driver.RunUntilIdle();
    HWND drawing = Control(*editor, IDC_FM_ZEICHNUNG);
    ASSERT_NE(drawing, nullptr);
    // Dragging the width dimension's end from 100 to 110 cm.
    POINT from{}, to{};
    // Both points are asked for before the drag, while the dimension still measures 100 cm.
    ASSERT_TRUE(HvWinDrawCtlTest_DimensionPoint(drawing, 0, 100, &from));
    ASSERT_TRUE(HvWinDrawCtlTest_DimensionPoint(drawing, 0, 110, &to));
    HvWinDrawCtlTest_ClearCalls();
    driver.Drag(drawing, from, to);
    driver.RunUntilIdle();
    EXPECT_DOUBLE_EQ(window->pParam->makro.dOeffnungBreite, 110);
    EXPECT_EQ(Text(*editor, IDC_FM_BREITE), "110");
    const std::vector<std::string> calls = ControlCalls();
    // The control saved its macro during the drag; that file is the way the new width reaches the
    // editor.
    EXPECT_NE(std::find(calls.begin(), calls.end(), "SaveMakroFile(0)"), calls.end());
    // A double click flips the sash's hinge in the control: the editor reads the change back.
    POINT hinge{};
    ASSERT_TRUE(HvWinDrawCtlTest_SashPoint(drawing, 0, &hinge));
    // Only a change of the hinge side is checked, whichever side the sample starts with.
    const eFeApiAnschlag before = editor->m_modell.GetFluegelAnschlag(0);
    driver.DoubleClick(drawing, hinge);
    driver.RunUntilIdle();
    EXPECT_NE(editor->m_modell.GetFluegelAnschlag(0), before);
    CFeApi stored;
    ASSERT_TRUE(stored.ReadFromBuffer(window->pParam->makro.lMakroLaenge, window->pParam->makro.pMakro));
    EXPECT_EQ(stored.GetFluegelAnschlag(0), editor->m_modell.GetFluegelAnschlag(0)) << "and into the record";
    // Enough time passes for the next click to count as a single click and not as part of the
    // double click before it.
    driver.AdvanceTime(1000);

    // A click on the sash picks it in the editor.
    POINT sash{};
    ASSERT_TRUE(HvWinDrawCtlTest_SashPoint(drawing, 0, &sash));
    driver.Click(drawing, sash);
    driver.RunUntilIdle();
    // Picking a sash shows in the focus, which moves to the sash width field.
    EXPECT_EQ(::GetFocus(), Control(*editor, IDC_FM_FLUEGEL_BREITE));
    ::SendMessageA(editor->m_hWnd, WM_COMMAND, IDCANCEL, 0);
}

TEST_F(FensterMakro, DefaultsGoToTheModesSectionWithTheMacroRelativeToTheRoot)
{
    Macro(std::string(kWindowRoot) + "/Sous/une.afm", kWindowMacro);
    hvdlg_host::WindowRecord window = hvdlg_host::MakeWindow(3);
    std::unique_ptr<CFeMakro> editor = Open(window.get());
    // Sets the chosen file directly instead of clicking through the folder, as only its spelling
    // in the defaults matters here.
    editor->m_makroDatei = WindowsOf(Program(std::string(kWindowRoot) + "/Sous/une.afm")).c_str();
    TypeInto(*editor, IDC_FM_ALLEGE, "95");
    Press(*editor, IDC_PAR_DEFAUT);
    HvMiniFile* ini = mini_open(environment.ProgramFolder().WindowsPath().c_str(), "Halvo.ini", HVCOMMON_MINI_READ_ONLY);
    ASSERT_NE(ini, nullptr);
    char text[256] = "";
    // The capacity is passed by address and starts as the size of the buffer; the calls return 0
    // on success.
    int32_t capacity = sizeof text;
    const char section[] = "\xC3\x89" "diteur de fen\xC3\xAAtres param\xC3\xA9trables";
    EXPECT_EQ(mini_read_string(ini, section, "MakroFile", text, &capacity), 0);
    // The ">" stands for the macro root of the mode, so the stored name does not contain the
    // install folder.
    EXPECT_STREQ(text, ">Sous\\une.afm");
    double sill = 0;
    EXPECT_EQ(mini_read_double(ini, section, "Hauteur d'all\xC3\xA8ge", &sill), 0);
    EXPECT_DOUBLE_EQ(sill, 95) << "in cm";
    mini_close(&ini);
    EXPECT_EQ(Text(*editor, IDC_FM_ALLEGE), "95");
    const auto& notices = link.Notices();
    EXPECT_TRUE(std::any_of(notices.begin(), notices.end(), [](const auto& n) { return n.kind == "standard"; }));
    ::SendMessageA(editor->m_hWnd, WM_COMMAND, IDCANCEL, 0);
}

TEST_F(FensterMakro, HandlersEndInCentimetresWhateverTheDialogUnit)
{
    hvdlg_host::WindowRecord window = hvdlg_host::MakeWindow(3);
    window->pParam->dBruestung = 90;
    // Unit 0 shows millimetres while the record stays in centimetres: a sill of 90 appears as 900.
    std::unique_ptr<CFeMakro> editor = Open(window.get(), 0, nullptr, 0);  // millimetres
    EXPECT_EQ(Text(*editor, IDC_FM_ALLEGE), "900");
    DlgTransferVariant value{};
    Press(*editor, IDC_FM_AB_ROHDECKE);
    // 90 + 8 = 98 cm, shown as 980 mm.
    EXPECT_EQ(Text(*editor, IDC_FM_ALLEGE), "980");
    editor->GetData(0, IDC_FM_ALLEGE, &value);
    // The handler converts the fields for display and has to turn its members back to cm before it
    // ends. Otherwise the host would read 980 here.
    EXPECT_FLOAT_EQ(value.wert.fWert, 98) << "the host reads cm after the storey box";
    Press(*editor, IDC_PAR_DEFAUT);
    editor->GetData(0, IDC_FM_ALLEGE, &value);
    EXPECT_FLOAT_EQ(value.wert.fWert, 98) << "and after the defaults";
    // A value set right after shows once converted.
    value.wert.fWert = 120;
    EXPECT_EQ(editor->SetData(0, IDC_FM_BREITE, &value), 1);
    // 120 cm become 1200 mm. A member left in millimetres by the handlers before would show up
    // here as a second conversion.
    EXPECT_EQ(Text(*editor, IDC_FM_BREITE), "1200");
    ::SendMessageA(editor->m_hWnd, WM_COMMAND, IDCANCEL, 0);
}

// A refused field writes no defaults, but the host hears of "Par défaut" all the same: it stores
// its own part of them.
TEST_F(FensterMakro, DefaultsThatCannotBeTakenAreNotWrittenButAnnounced)
{
    hvdlg_host::WindowRecord window = hvdlg_host::MakeWindow(3);
    std::unique_ptr<CFeMakro> editor = Open(window.get());
    ::SetFocus(Control(*editor, IDC_PAR_DEFAUT));  // the field is not left: the button reads it
    ::SetDlgItemTextA(editor->m_hWnd, IDC_FM_BREITE, "abc");
    driver.AnswerMessageBox(IDOK, "Saisie non autoris\xC3\xA9" "e.");
    Press(*editor, IDC_PAR_DEFAUT);
    EXPECT_EQ(driver.MessageBoxes().size(), 1u);
    const auto& notices = link.Notices();
    EXPECT_EQ(std::count_if(notices.begin(), notices.end(), [](const auto& n) { return n.kind == "standard"; }), 1);
    // Without a defaults file the text is empty and the search finds nothing either, so the check
    // holds in both cases. The field then gets a valid number again, so that the closing Cancel
    // raises no second message.
    EXPECT_EQ(ReadFile(Program("Halvo.ini")).find("MitGehrung"), std::string::npos);
    ::SetDlgItemTextA(editor->m_hWnd, IDC_FM_BREITE, "100");
    ::SendMessageA(editor->m_hWnd, WM_COMMAND, IDCANCEL, 0);
}

TEST_F(FensterMakro, HelpFollowsThePageShownAlsoForAJoinedHostPage)
{
    hvdlg_host::WindowRecord window = hvdlg_host::MakeWindow(3);
    std::unique_ptr<CFeMakro> editor = Open(window.get());
    HWND page = link.MakePage("Page de l'h\xC3\xB4te");
    ASSERT_EQ(link.Join(editor.get(), page, true), 1);
    driver.RunUntilIdle();
    // The editor's own two pages and the one joined by the host.
    EXPECT_EQ(editor->m_tabs.GetItemCount(), 3);
    EXPECT_TRUE(::IsWindowVisible(page));
    // The joined page has taken over the display, so the controls of the first page must be
    // hidden.
    EXPECT_FALSE(Visible(*editor, IDC_FM_BREITE));
    Press(*editor, IDC_AIDE);
    const auto& notices = link.Notices();
    ASSERT_TRUE(std::any_of(notices.begin(), notices.end(), [&](const hvdlg_host::LinkNotice& n) {
        // The first argument of a help notice is the handle of the page shown, compared here with
        // the host's page.
        return n.kind == "help" && !n.arguments.empty() && n.arguments[0] == reinterpret_cast<intptr_t>(page);
    })) << "the joined page's help";
    ::SendMessageA(editor->m_hWnd, WM_COMMAND, IDCANCEL, 0);
}

TEST_F(FensterMakro, BothPagesShowTheirTextsAsTheResourcesHoldThem)
{
    hvdlg_host::WindowRecord window = hvdlg_host::MakeWindow(3);
    std::unique_ptr<CFeMakro> editor = Open(window.get());
    const std::map<int32_t, std::string> general{
        {IDC_FM_MASSE, "Dimensions"}, {IDC_FM_ALLEGE_TEXT, "Haut. d'all\xC3\xA8ge :"},
        {IDC_FM_AB_ROHDECKE, "\xC3\x80 partir du plafond fini"}, {IDC_FM_NUR_OEFFNUNG, "Baie uniquement"},
        {IDC_FM_2DERSATZ, "Repr\xC3\xA9sentation 2D"}, {IDC_FM_AUSWAHL, "S\xC3\xA9lection"},
        {IDC_FM_FBANK_INNEN_GRUPPE, "     Tablette int\xC3\xA9rieure"},
        {IDC_FM_FBANK_AUSSEN_GRUPPE, "     Tablette ext\xC3\xA9rieure"}, {IDC_FM_FBI_UEBER_TEXT, "D\xC3\xA9" "bord :"},
        {IDC_PAR_DEFAUT, "Par d\xC3\xA9" "faut"}, {IDC_APERCU, "Aper\xC3\xA7u"}};
    for (const std::string& fault : hvdlg_host::CheckTexts(driver, editor->m_hWnd, "278", general))
        ADD_FAILURE() << fault;
    // The second page's texts can be checked only while that page is shown, hence the second round
    // with its own map.
    ShowPage(*editor, 1);
    const std::map<int32_t, std::string> extended{
        {IDC_FM_RD_TEXT, "\xC3\x89pais. :"}, {IDC_FM_FU_TEXT, "Recouv. :"},
        {IDC_FM_GEHRUNG, "Liaisons entre fen\xC3\xAAtres"}, {IDC_FM_GEHRUNG_LINKS, "Onglet gauche"}};
    for (const std::string& fault : hvdlg_host::CheckTexts(driver, editor->m_hWnd, "278-tab1", extended))
        ADD_FAILURE() << fault;
    char tab[64] = "";
    TCITEMA item{};
    item.mask = TCIF_TEXT;
    item.pszText = tab;
    // The tab control copies the text into this buffer and needs its size; index 1 is the second
    // page.
    item.cchTextMax = sizeof tab;
    editor->m_tabs.SendMessage(TCM_GETITEMA, 1, reinterpret_cast<LPARAM>(&item));
    EXPECT_STREQ(tab, "\xC3\x89tendu");
    Save(*editor, "278-tab1.png");
    ShowPage(*editor, 0);
    Save(*editor, "278.png");
    ::SendMessageA(editor->m_hWnd, WM_COMMAND, IDCANCEL, 0);
}

TEST_F(FensterMakro, MacroNamesRelativeToTheRootExpandAgain)
{
    const CString root = CFeMakro::GetMakroRoot(0);
    EXPECT_EQ(std::string(root), environment.ProgramFolder().WindowsPath() + "\\Standard\\Fen\xC3\xAAtres\\Macros");
    EXPECT_EQ(std::string(CFeMakro::GetMakroRoot(1)), environment.ProgramFolder().WindowsPath() + "\\Standard\\Portes\\Macros");
    // The ">" replaces the root together with its backslash. A file outside the root keeps its
    // full path, and ExpandMakroName below reverses the short form.
    EXPECT_EQ(std::string(CFeMakro::MakeRelativeMakroName(root + "\\a\\b.afm", 0)), ">a\\b.afm");
    EXPECT_EQ(std::string(CFeMakro::MakeRelativeMakroName("Z:\\other\\b.afm", 0)), "Z:\\other\\b.afm");
    EXPECT_EQ(std::string(CFeMakro::ExpandMakroName(">a\\b.afm", 0)), std::string(root) + "\\a\\b.afm");
}

// ---- Through the library's window export --------------------------------------------------------

class FensterMakroExport : public FensterMakro {
protected:
    // Calls the library's export, which returns only when its dialog has ended, so the clicks come
    // from a script prepared beforehand. The outcome holds the export's result, the messages shown
    // and the errors of the script.
    hvdlg_host::ExportRun Run(hvdlg_host::WindowRecord& window, const hvdlg_host::DialogScript& script, int endWith)
    {
        hvdlg_host::RunOptions options;
        options.folder = test_support::OutputPath("");
        options.prefix = "export";
        options.endWith = endWith;
        return hvdlg_host::RunExport(
            driver, link,
            [&] { return host.exports.elements.FensterPromptDialog(nullptr, window.Address(), recorder.Window(), 0); },
            script, options);
    }
    hvdlg_host::CallbackRecorder recorder;
};

TEST_F(FensterMakroExport, KindsThreeAndSixOpenTheEditorAndHandTheRecordBack)
{
    for (int kind : {3, 6}) {
        SCOPED_TRACE(kind);
        hvdlg_host::WindowRecord window = hvdlg_host::MakeWindow(kind);
        hvdlg_host::DialogScript script;
        // The click on the height field leaves the width field, so the 80 is applied before OK is
        // pressed.
        script.WaitFor(IDD_FE_MAKRO).Type(IDC_FM_BREITE, "80").Click(IDC_FM_HOEHE).Click(IDOK);
        const hvdlg_host::ExportRun run = Run(window, script, 0);
        EXPECT_EQ(run.result, 1) << (run.errors.empty() ? "" : run.errors[0]);
        EXPECT_DOUBLE_EQ(window->pParam->makro.dOeffnungBreite, 80);
        CFeApi stored;
        EXPECT_TRUE(stored.ReadFromBuffer(window->pParam->makro.lMakroLaenge, window->pParam->makro.pMakro));
        // The stored macro must match the kind of the record: a door for kind 6 and a window for
        // kind 3.
        EXPECT_EQ(stored.IsTuer(), kind == 6 ? 1 : 0);
        EXPECT_FALSE(std::filesystem::exists(TempFile()));
    }
}

TEST_F(FensterMakroExport, ARecordWithoutAMacroAndNoDefaultEndsAsCancel)
{
    hvdlg_host::WindowRecord window = hvdlg_host::MakeWindow(3);
    // The buffer is released with the library's own function before the pointer is cleared, as it
    // must not be freed by another allocator.
    Fenster32FreeRawData(window->pParam->makro.pMakro);
    window->pParam->makro.pMakro = nullptr;
    window->pParam->makro.lMakroLaenge = 0;
    const std::string expected = environment.ProgramFolder().WindowsPath() + "\\Standard\\Fen\xC3\xAAtres\\Macros\\Standard.afm";
    hvdlg_host::DialogScript script;
    script.AnswerMessageBox(IDOK, "ERREUR\nLa boite de dialogue devait \xC3\xAAtre initialis\xC3\xA9" "e avec une macro de "
                                  "fen\xC3\xAAtre param\xC3\xA9trable, qui n'existe pas.\nVeuillez v\xC3\xA9rifier les "
                                  "noms de fichiers suivants :\n\n" + expected + "\n");
    const hvdlg_host::ExportRun run = Run(window, script, 0);
    // No dialog opens, and the export reports 0, the same as after Cancel.
    EXPECT_EQ(run.result, 0);
    EXPECT_EQ(run.messages.size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(TempFile()));
    for (const auto& notice : link.Notices())
        EXPECT_NE(notice.kind, "end") << "no connection was loaded, none is ended";
    EXPECT_EQ(window->pParam->makro.lMakroLaenge, 0) << "the host's record is untouched";

    // With the default macro below the root the same record opens.
    Macro(std::string(kWindowRoot) + "/Standard.afm", kWindowMacro);
    hvdlg_host::DialogScript ok;
    ok.WaitFor(IDD_FE_MAKRO).Click(IDOK);
    // The record still has no macro at this point, so the length checked below must come from the
    // default file, written into the record when OK is pressed.
    EXPECT_EQ(Run(window, ok, 0).result, 1);
    EXPECT_GT(window->pParam->makro.lMakroLaenge, 0);
}

}  // namespace
