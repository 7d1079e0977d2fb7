/*
 * Exercises the file, folder and colour dialogs end to end against scripted input. A test fills
 * the Windows request structure, queues steps on a Driver and then makes the blocking dialog call;
 * the steps run while that call waits, so scripting has to come first and checks on the results
 * afterwards. Steps that act on controls look the window up by title and control id, because it
 * does not exist when they are queued. File dialog hooks write to a HookLog reached through one
 * static pointer, which a test sets before its call. The current folder is state of the whole
 * process too, and KeptCurrentFolder restores it where a test depends on it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "DialogTemplateBuilder.h"
#include "testsupport/OutputFolder.h"
#include "win/PngWriter.h"
#include "win/TemporaryFolder.h"
#include "win/WinCommonControls.h"
#include "win/WinCommonDialogs.h"
#include "win/WinDialog.h"
#include "win/WinHeap.h"
#include "win/WinInput.h"
#include "win/WinMessage.h"
#include "win/WinMessageBox.h"
#include "win/WinPath.h"
#include "win/WinWindow.h"
#include "win/WinWindowGeometry.h"
#include "win/WinWindowValues.h"
#include "win/testing/Driver.h"
#include "win/testing/ScopedEnvironment.h"

namespace {

using testdialogs::DialogTemplateBuilder;
using testdialogs::TemplateInMemory;

// The temporary stream is closed at the end of the statement, so the one-byte file is on disk when
// this returns. A file that cannot be opened is not reported here.
void Touch(const std::string& path) { std::ofstream(path) << "x"; }

// A folder of pictures and text with a sub-folder.
struct Pictures {
    win::TemporaryFolder folder;
    Pictures()
    {
        // The extensions are mixed so that filters can be told apart: *.png leaves a.png and
        // c.png, *.jpg leaves b.jpg, and *.txt leaves notes.txt.
        for (const char* name : {"a.png", "b.jpg", "c.png", "notes.txt"})
            Touch(folder.Posix(name));
        // The folder has to exist before d.png is written, since an output stream creates files
        // but no directories.
        std::filesystem::create_directory(folder.Posix("sub"));
        Touch(folder.Posix("sub/d.png"));
    }
};

// What the hook of a file dialog hears, and how it answers CDN_FILEOK.
struct HookLog {
    // Codes are kept in order of arrival, so a test can check which came first and last and count
    // repeats.
    std::vector<UINT> notices;
    std::vector<std::string> selectedPaths;  // CDM_GETFILEPATH at each CDN_SELCHANGE
    bool refuseOk = false;
    // The child window the hook was called for, caught at WM_INITDIALOG. Controls of a caller's
    // own template live in it, not in the dialog itself.
    HWND child = nullptr;

    // The hook is a plain function pointer with no room for a test's own data, so it finds its log
    // here. Returning a reference lets tests assign to the static. The pointer must not outlive
    // the log it names, which is a local of the test; hence the reset to null at the end.
    static HookLog*& Current()
    {
        static HookLog* log = nullptr;
        return log;
    }
    // Serves as the hook for the tests that set lpfnHook on a file dialog. It records what it
    // hears and returns 0, leaving the default handling in place, except for WM_INITDIALOG and a
    // refused OK.
    static UINT_PTR Hook(HWND child, UINT message, WPARAM, LPARAM lParam)
    {
        HookLog* log = Current();
        if (!log)
            return 0;
        if (message == WM_INITDIALOG) {
            log->child = child;
            EXPECT_NE(reinterpret_cast<OPENFILENAMEA*>(lParam), nullptr);
            return TRUE;
        }
        if (message != WM_NOTIFY)
            return 0;
        // For an Explorer-style dialog, the lParam of WM_NOTIFY points to an OFNOTIFYA whose
        // header carries the CDN_ code.
        const auto* notice = reinterpret_cast<const OFNOTIFYA*>(lParam);
        log->notices.push_back(notice->hdr.code);
        if (notice->hdr.code == CDN_SELCHANGE) {
            char path[1024] = "";
            // The hook is given the child window, while CDM_ messages are answered by the dialog
            // above it, so the question goes to the parent.
            SendMessageA(GetParent(child), CDM_GETFILEPATH, sizeof path, reinterpret_cast<LPARAM>(path));
            log->selectedPaths.push_back(path);
        }
        if (notice->hdr.code == CDN_FILEOK && log->refuseOk) {
            // Refusing takes both parts: a nonzero message result stored in the window and a
            // nonzero return value. With a plain 0 the dialog would accept the name and close.
            SetWindowLongPtrA(child, DWLP_MSGRESULT, 1);
            return TRUE;
        }
        return 0;
    }
};

// Keeps the answer buffer together with the request that points into it. The zeroed buffer means
// no name is proposed. A test that replaces the contents of file must set lpstrFile and nMaxFile
// again, and a copy of this object would still point into the original's buffer. The filter text
// is held by pointer, so it must last through the call.
struct OpenRequest {
    std::vector<char> file = std::vector<char>(4096, '\0');
    OPENFILENAMEA ofn{};
    explicit OpenRequest(const char* filter, DWORD flags)
    {
        ofn.lStructSize = sizeof ofn;
        ofn.lpstrFilter = filter;
        ofn.lpstrFile = file.data();
        ofn.nMaxFile = static_cast<DWORD>(file.size());
        // The Explorer style is what brings CDN_ notices to the hook and separates the names of a
        // multiple selection with zeros instead of spaces.
        ofn.Flags = flags | OFN_EXPLORER;
    }
};

// Splits a list of zero-terminated strings that ends with an empty one, so the text must finish
// with two zeros. For "dir\0a.png\0\0" the first part has 3 characters and the pointer moves 4 to
// the "a"; after 6 more it meets the final zero and stops with two parts. A leading zero gives an
// empty list.
std::vector<std::string> SplitZeros(const char* text)
{
    std::vector<std::string> parts;
    while (*text) {
        parts.emplace_back(text);
        text += parts.back().size() + 1;
    }
    return parts;
}

TEST(FileDialog, ScriptedAnswerIsSeenByTheHookAndReturnedInWindowsForm)
{
    win::testing::Driver driver;
    Pictures pictures;
    HookLog log;
    HookLog::Current() = &log;
    // A filter is a list of name and pattern pairs closed by an empty string. The literal writes
    // one zero at its end and the compiler adds the second.
    const char filter[] = "Pictures (*.png)\0*.png\0All files\0*.*\0";
    OpenRequest request(filter, OFN_FILEMUSTEXIST | OFN_HIDEREADONLY | OFN_ENABLEHOOK);
    // The request stores just the pointer, so the path needs a named string that lives until the
    // dialog call; a temporary would be gone by then.
    const std::string initial = pictures.folder.WindowsPath();
    request.ofn.lpstrInitialDir = initial.c_str();
    request.ofn.lpstrTitle = "Pick one";
    request.ofn.lpfnHook = HookLog::Hook;
    char title[64] = "";
    request.ofn.lpstrFileTitle = title;
    request.ofn.nMaxFileTitle = sizeof title;

    driver.AnswerFileDialog({pictures.folder.Posix("c.png")});
    ASSERT_TRUE(GetOpenFileNameA(&request.ofn)) << CommDlgExtendedError();
    const std::string chosen = pictures.folder.Windows("c.png");
    EXPECT_EQ(std::string(request.file.data()), chosen);
    // The offsets count characters from the start of the full path. "c.png" is 5 long and "png" is
    // 3, so a path of 20 characters gives 15 for the name and 17 for the extension, just past the
    // dot.
    EXPECT_EQ(request.ofn.nFileOffset, chosen.size() - 5);
    EXPECT_EQ(request.ofn.nFileExtension, chosen.size() - 3);
    EXPECT_STREQ(title, "c.png");
    // Filter indexes start at 1, so this is the "Pictures" pair.
    EXPECT_EQ(request.ofn.nFilterIndex, 1u);

    ASSERT_EQ(driver.CommonDialogs().size(), 1u);
    const win::CommonDialogRecord& record = driver.CommonDialogs()[0];
    EXPECT_EQ(record.title, "Pick one");
    // The request named the folder in Windows form; the driver's record holds it in POSIX form.
    EXPECT_EQ(record.initialFolder, pictures.folder.PosixPath());
    ASSERT_EQ(record.filters.size(), 2u);
    EXPECT_EQ(record.filters[0].second, "*.png");
    EXPECT_TRUE(record.flags & OFN_FILEMUSTEXIST);

    // The hook knew of the choice before OK.
    ASSERT_GE(log.notices.size(), 3u);
    // The ends of the sequence are fixed, but other notices may fall between them, which is why
    // the count above is a lower bound and the selection is searched for.
    EXPECT_EQ(log.notices.front(), CDN_INITDONE);
    EXPECT_EQ(log.notices.back(), CDN_FILEOK);
    const auto selection = std::find(log.notices.begin(), log.notices.end(), CDN_SELCHANGE);
    EXPECT_NE(selection, log.notices.end());
    ASSERT_FALSE(log.selectedPaths.empty());
    EXPECT_EQ(log.selectedPaths.front(), chosen);
    HookLog::Current() = nullptr;
}

TEST(FileDialog, FilterWithOneTypeShowsOneType)
{
    win::testing::Driver driver;
    Pictures pictures;
    // The extra zeros follow the empty string that ends the list. They must not be read as further
    // types, so the box has to show one entry.
    const char filter[] = "D (P)\0P\0\0\0";
    OpenRequest request(filter, 0);
    const std::string initial = pictures.folder.WindowsPath();
    request.ofn.lpstrInitialDir = initial.c_str();
    // Starts at a value no count can have, so a step that did not run is not mistaken for an empty
    // box.
    int types = -1;
    // The step captures by reference and runs inside GetOpenFileNameA below, while these locals
    // are still alive. It ends by cancelling; otherwise the dialog would go on waiting for input.
    driver.Then([&] {
        HWND dialog = driver.FindTopLevel("#32770", "Open");
        types = static_cast<int>(driver.Inspect(GetDlgItem(dialog, cmb1)).items.size());
        driver.Click(GetDlgItem(dialog, IDCANCEL));
    });
    EXPECT_FALSE(GetOpenFileNameA(&request.ofn));
    EXPECT_EQ(CommDlgExtendedError(), 0u) << "a cancel is no error";
    EXPECT_EQ(types, 1);
}

TEST(FileDialog, MultipleSelectionGivesTheFolderThenTheNames)
{
    win::testing::Driver driver;
    Pictures pictures;
    OpenRequest request("All\0*.*\0", OFN_ALLOWMULTISELECT | OFN_FILEMUSTEXIST);
    driver.AnswerFileDialog(
        {pictures.folder.Posix("a.png"), pictures.folder.Posix("b.jpg"), pictures.folder.Posix("notes.txt")});
    ASSERT_TRUE(GetOpenFileNameA(&request.ofn)) << CommDlgExtendedError();
    const std::vector<std::string> parts = SplitZeros(request.file.data());
    // With several files the folder comes once, followed by bare names, in place of a full path
    // for each file.
    EXPECT_EQ(parts, (std::vector<std::string>{pictures.folder.WindowsPath(), "a.png", "b.jpg", "notes.txt"}));
    // The offset points at the first name, past the zero that closes the folder: a folder of 10
    // characters gives 11.
    EXPECT_EQ(request.ofn.nFileOffset, pictures.folder.WindowsPath().size() + 1);
}

TEST(FileDialog, AnswerLargerThanTheBufferIsKeptWhole)
{
    win::testing::Driver driver;
    win::TemporaryFolder folder;
    std::vector<std::string> paths;
    // A name has 42 characters, 43 with its zero, so 2000 of them take 86000 bytes. That exceeds
    // both the 32768-byte buffer below and what 16 bits can count.
    for (int i = 0; i < 2000; ++i) {
        char name[64];
        std::snprintf(name, sizeof name, "a-rather-long-picture-name-number-%04d.png", i);
        Touch(folder.Posix(name));
        paths.push_back(folder.Posix(name));
    }
    OpenRequest request("All\0*.*\0", OFN_ALLOWMULTISELECT);
    request.file.assign(32768, '\0');
    // Growing the vector moves its storage, so the pointer and size set by the constructor have to
    // be renewed.
    request.ofn.lpstrFile = request.file.data();
    request.ofn.nMaxFile = 32768;
    driver.AnswerFileDialog(paths);
    EXPECT_FALSE(GetOpenFileNameA(&request.ofn));
    EXPECT_EQ(CommDlgExtendedError(), FNERR_BUFFERTOOSMALL);
    // The call fails, yet the full list is held back and can be fetched here, so the user's
    // selection is not lost with the small buffer.
    const std::string answer = win::TakeFileDialogAnswer();
    const std::vector<std::string> parts = SplitZeros(answer.c_str());
    // The folder plus 2000 names.
    ASSERT_EQ(parts.size(), 2001u);
    EXPECT_EQ(parts[1], "a-rather-long-picture-name-number-0000.png");
    EXPECT_EQ(parts[2000], "a-rather-long-picture-name-number-1999.png");
    // On this error the first two bytes of the buffer hold the size needed, low byte first. The
    // casts matter: a signed char of 0xFF would widen to -1 and fill the upper bits. The real need
    // is above 65535, so the largest 16-bit value is expected.
    const unsigned needed = static_cast<unsigned char>(request.file[0]) | (static_cast<unsigned char>(request.file[1]) << 8);
    EXPECT_EQ(needed, 0xFFFFu) << "more than a 16-bit count can say";
    EXPECT_TRUE(win::TakeFileDialogAnswer().empty()) << "handed out once";
}

TEST(FileDialog, SaveAsksBeforeReplacingAFile)
{
    win::testing::Driver driver;
    Pictures pictures;
    OpenRequest request("Pictures\0*.png\0", OFN_OVERWRITEPROMPT);
    request.ofn.lpstrDefExt = "png";
    // No keeps the dialog open; the second answer names a new file, given its extension.
    driver.AnswerFileDialog({pictures.folder.Posix("a.png")});
    driver.AnswerMessageBox(IDNO, "a.png already exists.\nDo you want to replace it?");
    driver.AnswerFileDialog({pictures.folder.Posix("fresh")});
    // One call consumes all three answers: a.png, No to the question, then the new name. "fresh"
    // raises no question because fresh.png does not exist.
    ASSERT_TRUE(GetSaveFileNameA(&request.ofn)) << CommDlgExtendedError();
    EXPECT_EQ(std::string(request.file.data()), pictures.folder.Windows("fresh.png"));
    EXPECT_FALSE(request.ofn.Flags & OFN_EXTENSIONDIFFERENT);

    // The same request is used again, so its buffer still holds the earlier answer as the proposed
    // name; the scripted one takes its place.
    driver.AnswerFileDialog({pictures.folder.Posix("a.png")});
    driver.AnswerMessageBox(IDYES);
    ASSERT_TRUE(GetSaveFileNameA(&request.ofn));
    EXPECT_EQ(std::string(request.file.data()), pictures.folder.Windows("a.png"));
    // One question for each time a.png was chosen, and none for fresh.png.
    EXPECT_EQ(driver.MessageBoxes().size(), 2u);
}

TEST(FileDialog, WorkedThroughItsControls)
{
    win::testing::Driver driver;
    Pictures pictures;
    HookLog log;
    HookLog::Current() = &log;
    const char filter[] = "Pictures\0*.png\0Photos\0*.jpg\0";
    OpenRequest request(filter, OFN_ENABLEHOOK | OFN_FILEMUSTEXIST);
    const std::string initial = pictures.folder.WindowsPath();
    request.ofn.lpstrInitialDir = initial.c_str();
    request.ofn.lpfnHook = HookLog::Hook;
    std::vector<std::string> listed;
    // Looked up afresh at every use, as the window appears only once the call at the end is
    // running.
    auto dialog = [&] { return driver.FindTopLevel("#32770", "Open"); };
    auto items = [&] { return driver.Inspect(GetDlgItem(dialog(), lst1)).items; };
    driver.Then([&] {
        // Folders come first, marked with a slash, and stay listed whatever the filter; the files
        // are reduced to the chosen type.
        EXPECT_EQ(items(), (std::vector<std::string>{"sub/", "a.png", "c.png"}));
        driver.Pick(GetDlgItem(dialog(), cmb1), "Photos");
    });
    driver.Then([&] {
        EXPECT_EQ(items(), (std::vector<std::string>{"sub/", "b.jpg"}));
        // A wildcard typed in the name field filters; a folder name opens it.
        driver.Click(GetDlgItem(dialog(), edt1));
        // The carriage return is the Enter key, which presses the default button. A wildcard there
        // refilters the list instead of closing the dialog.
        driver.Type("*.txt\r");
    });
    driver.Then([&] {
        EXPECT_EQ(items(), (std::vector<std::string>{"sub/", "notes.txt"}));
        // Emptying the field first makes the typed name stand alone, whatever the field held
        // before.
        SetDlgItemTextA(dialog(), edt1, "");
        driver.Click(GetDlgItem(dialog(), edt1));
        driver.Type("sub\r");
    });
    driver.Then([&] {
        // The folder holds just d.png, and the typed wildcard survives the change of folder, so
        // nothing is left to show.
        EXPECT_EQ(items(), std::vector<std::string>{}) << "still *.txt";
        // A missing file is refused with a message.
        driver.Click(GetDlgItem(dialog(), edt1));
        driver.Type("missing.png\r");
    });
    driver.AnswerMessageBox(IDOK, "missing.png\nFile not found.\nCheck the file name and try again.");
    driver.Then([&] {
        // Leaves "sub" for the pictures folder, where the next step's notes.txt can be found.
        driver.Click(GetDlgItem(dialog(), kFileDialogUpButton));
    });
    driver.Then([&] {
        SetDlgItemTextA(dialog(), edt1, "");
        driver.Click(GetDlgItem(dialog(), edt1));
        driver.Type("notes.txt\r");
    });
    ASSERT_TRUE(GetOpenFileNameA(&request.ofn)) << CommDlgExtendedError();
    EXPECT_EQ(std::string(request.file.data()), pictures.folder.Windows("notes.txt"));
    // "Photos" was picked in the type box. The wildcard typed later filters the list without
    // changing that index, and notes.txt is accepted although it is not a *.jpg.
    EXPECT_EQ(request.ofn.nFilterIndex, 2u);
    EXPECT_NE(std::find(log.notices.begin(), log.notices.end(), CDN_TYPECHANGE), log.notices.end());
    // One change into "sub" by name and one back out by the up button.
    EXPECT_EQ(std::count(log.notices.begin(), log.notices.end(), CDN_FOLDERCHANGE), 2);
    HookLog::Current() = nullptr;
}

// The centre of a list view item, for clicking it.
POINT ItemCentre(const win::testing::Driver& driver, HWND list, const std::string& label)
{
    // The position of the label among the inspected items doubles as the list view's item index.
    // With equal labels the first one is used.
    const std::vector<std::string> items = driver.Inspect(list).items;
    const auto at = std::find(items.begin(), items.end(), label);
    if (at == items.end()) {
        // Marks the test as failed without leaving it, so a point still has to be returned and the
        // caller's click goes ahead at the corner.
        ADD_FAILURE() << "no item " << label;
        return POINT{0, 0};
    }
    // LVM_GETITEMRECT reads from the left member which part of the item is wanted, then overwrites
    // the whole rectangle with client coordinates. The field must therefore be set before the
    // message is sent.
    RECT r{LVIR_LABEL, 0, 0, 0};
    SendMessageA(list, LVM_GETITEMRECT, static_cast<WPARAM>(at - items.begin()), reinterpret_cast<LPARAM>(&r));
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// Puts the current folder back when a test is done. An earlier dialog may have left the process
// in a temporary folder that is gone since; the test then starts from the temporary folder's parent.
struct KeptCurrentFolder {
    // Taken when the object is created, so it must be built before the dialog call that may change
    // the folder.
    std::filesystem::path before = Current();
    ~KeptCurrentFolder() { std::filesystem::current_path(before); }
    static std::filesystem::path Current()
    {
        std::error_code error;
        // The overload with an error code reports a vanished folder instead of throwing, which is
        // what allows the fallback below.
        std::filesystem::path here = std::filesystem::current_path(error);
        if (error) {
            here = std::filesystem::temp_directory_path();
            // Moves the process there as well, so that the saved folder and the actual one agree
            // from the start.
            std::filesystem::current_path(here);
        }
        return here;
    }
};

TEST(FileDialog, ListViewAndFolderBoxAreWorkedByThePointer)
{
    win::testing::Driver driver;
    Pictures pictures;
    win::TemporaryFolder elsewhere;
    // Gives the folder box a second drive to list, whose root is known to the test.
    ASSERT_TRUE(win::SetDriveRoot('D', elsewhere.PosixPath()));
    // Declared after the temporary folders and so destroyed before them: the process leaves the
    // chosen folder while it still exists.
    KeptCurrentFolder kept;
    HookLog log;
    HookLog::Current() = &log;
    OpenRequest request("Pictures\0*.png\0", OFN_ALLOWMULTISELECT | OFN_ENABLEHOOK);
    const std::string initial = pictures.folder.WindowsPath();
    request.ofn.lpstrInitialDir = initial.c_str();
    request.ofn.lpfnHook = HookLog::Hook;
    auto dialog = [&] { return driver.FindTopLevel("#32770", "Open"); };
    auto list = [&] { return GetDlgItem(dialog(), lst1); };
    auto name = [&] { return driver.Inspect(GetDlgItem(dialog(), edt1)).text; };
    driver.Then([&] {
        EXPECT_EQ(driver.Inspect(list()).className, WC_LISTVIEWA);
        // The folder box: the drives and the open folder with its parents.
        const std::vector<std::string> places = driver.Inspect(GetDlgItem(dialog(), cmb2)).items;
        const std::filesystem::path open(pictures.folder.PosixPath());
        // The box may hold more than these, depending on the machine, so each place is searched
        // for instead of comparing the whole list.
        for (const std::string& place : {std::string("/"), elsewhere.PosixPath(), open.parent_path().string(), open.string()})
            EXPECT_NE(std::find(places.begin(), places.end(), place), places.end()) << place;
        EXPECT_EQ(driver.Inspect(GetDlgItem(dialog(), cmb2)).text, pictures.folder.PosixPath());

        driver.Click(list(), ItemCentre(driver, list(), "a.png"));
    });
    // Each step's input is taken by the dialog's loop once the step is over.
    driver.Then([&] {
        EXPECT_EQ(name(), "a.png");
        // The key has to stay down past the end of this step, because the click is handled
        // afterwards. The next step releases it.
        driver.KeyDown(VK_CONTROL);
        driver.Click(list(), ItemCentre(driver, list(), "c.png"));
    });
    driver.Then([&] {
        driver.KeyUp(VK_CONTROL);
        // Several names share the field, each in quotes with a space between.
        EXPECT_EQ(name(), "\"a.png\" \"c.png\"");
        // Index 0 is the folder "sub/", so the two pictures are items 1 and 2.
        EXPECT_EQ(driver.Inspect(list()).selectedItems, (std::vector<int>{1, 2}));
        driver.DoubleClick(list(), ItemCentre(driver, list(), "sub/"));
    });
    driver.Then([&] {
        EXPECT_EQ(driver.Inspect(list()).items, std::vector<std::string>{"d.png"});
        driver.Click(GetDlgItem(dialog(), kFileDialogUpButton));
    });
    driver.Then([&] {
        EXPECT_EQ(driver.Inspect(list()).items, (std::vector<std::string>{"sub/", "a.png", "c.png"}));
        // Sets the anchor at the lower file. The Shift click on a.png then extends the selection
        // upwards, and the result still comes in list order.
        driver.Click(list(), ItemCentre(driver, list(), "c.png"));
    });
    driver.Then([&] {
        driver.KeyDown(VK_SHIFT);
        driver.Click(list(), ItemCentre(driver, list(), "a.png"));
    });
    driver.Then([&] {
        driver.KeyUp(VK_SHIFT);
        driver.Click(GetDlgItem(dialog(), IDOK));
    });
    ASSERT_TRUE(GetOpenFileNameA(&request.ofn)) << CommDlgExtendedError();
    EXPECT_EQ(SplitZeros(request.file.data()), (std::vector<std::string>{initial, "a.png", "c.png"}));
    const size_t notices = static_cast<size_t>(std::count(log.notices.begin(), log.notices.end(), CDN_SELCHANGE));
    EXPECT_GE(notices, 3u);
    EXPECT_EQ(log.selectedPaths.front(), pictures.folder.Windows("a.png"));
    // The double click into "sub" and the up button; opening in the initial folder adds none.
    EXPECT_EQ(std::count(log.notices.begin(), log.notices.end(), CDN_FOLDERCHANGE), 2);
    EXPECT_EQ(std::filesystem::current_path(), pictures.folder.PosixPath()) << "the choice's folder is current";
    HookLog::Current() = nullptr;
    win::SetDriveRoot('D', "");
}

TEST(FileDialog, TypedPathsAndTheFolderBoxMoveBetweenFolders)
{
    win::testing::Driver driver;
    Pictures pictures;
    OpenRequest request("All\0*.*\0", OFN_FILEMUSTEXIST);
    const std::string initial = pictures.folder.WindowsPath();
    request.ofn.lpstrInitialDir = initial.c_str();
    auto dialog = [&] { return driver.FindTopLevel("#32770", "Open"); };
    auto items = [&] { return driver.Inspect(GetDlgItem(dialog(), lst1)).items; };
    // Replaces the name field's text and confirms it with Enter. The dialog acts on it after the
    // calling step has ended.
    auto type = [&](const std::string& text) {
        SetDlgItemTextA(dialog(), edt1, "");
        driver.Click(GetDlgItem(dialog(), edt1));
        driver.Type(text + "\r");
    };
    const std::string parent = std::filesystem::path(pictures.folder.PosixPath()).parent_path().string();
    const std::string folderName = std::filesystem::path(pictures.folder.PosixPath()).filename().string();
    // What is typed, and what the list shows after it.
    const std::vector<std::pair<std::string, std::vector<std::string>>> steps{
        {pictures.folder.Posix("sub"), {"d.png"}},  // a POSIX path
        {"..", {"sub/", "a.png", "b.jpg", "c.png", "notes.txt"}},
        {pictures.folder.Windows("sub"), {"d.png"}},  // the Windows form
        {"../*.png", {"sub/", "a.png", "c.png"}},  // a folder and a wildcard
    };
    for (const auto& [typed, expected] : steps) {
        // Typing and checking are separate steps, since the list changes only after the typing
        // step is over. They run once this loop has finished, so they hold copies of the loop's
        // values; a C++17 lambda cannot capture structured bindings by name.
        driver.Then([&, typed = typed] { type(typed); });
        driver.Then([&, typed = typed, expected = expected] { EXPECT_EQ(items(), expected) << typed; });
    }
    // The *.png wildcard is still in force here, but it does not hide folders, so the next step
    // can look for this one in its parent.
    driver.Then([&] { driver.Pick(GetDlgItem(dialog(), cmb2), parent); });
    driver.Then([&] {
        const std::vector<std::string> listed = items();
        EXPECT_NE(std::find(listed.begin(), listed.end(), folderName + "/"), listed.end()) << "the parent is open";
        type(pictures.folder.Posix("sub/d.png"));
    });
    ASSERT_TRUE(GetOpenFileNameA(&request.ofn)) << CommDlgExtendedError();
    EXPECT_EQ(std::string(request.file.data()), pictures.folder.Windows("sub\\d.png"));
}

TEST(FileDialog, CurrentFolderFollowsTheChoiceUnlessKept)
{
    win::testing::Driver driver;
    Pictures pictures;
    KeptCurrentFolder kept;
    struct Case {
        DWORD flags;
        bool ok;
        std::filesystem::path expected;
    };
    // An accepted file in "sub" makes that folder current, while OFN_NOCHANGEDIR or a cancel
    // leaves the folder from before.
    const Case cases[] = {
        {0, true, pictures.folder.Posix("sub")},
        {OFN_NOCHANGEDIR, true, kept.before},
        {0, false, kept.before},  // cancelled
    };
    for (const Case& c : cases) {
        // An earlier case may have moved the process, so each one starts from the same place.
        std::filesystem::current_path(kept.before);
        OpenRequest request("All\0*.*\0", c.flags);
        if (c.ok)
            driver.AnswerFileDialog({pictures.folder.Posix("sub/d.png")});
        else
            driver.CancelCommonDialog();
        // The call returns a BOOL; comparing it with FALSE gives a bool that can be matched with
        // the expected one.
        EXPECT_EQ(GetOpenFileNameA(&request.ofn) != FALSE, c.ok);
        EXPECT_EQ(std::filesystem::current_path(), c.expected) << "flags " << c.flags;
    }
}

TEST(FileDialog, SizingGrowsTheListAndKeepsTheButtonsAtTheEdge)
{
    win::testing::Driver driver;
    Pictures pictures;
    OpenRequest request("All\0*.*\0", OFN_ENABLESIZING);
    RECT listBefore{}, listAfter{}, okAfter{}, frameAfter{};
    // Everything is measured inside the step, because the window is gone when the call returns.
    driver.Then([&] {
        HWND dialog = driver.FindTopLevel("#32770", "Open");
        EXPECT_TRUE(GetWindowLongA(dialog, GWL_STYLE) & WS_THICKFRAME);
        GetWindowRect(GetDlgItem(dialog, lst1), &listBefore);
        RECT frame{};
        GetWindowRect(dialog, &frame);
        // The two zeros for the position are ignored under SWP_NOMOVE; only the size changes, by
        // 200 across and 100 down.
        SetWindowPos(dialog, nullptr, 0, 0, frame.right - frame.left + 200, frame.bottom - frame.top + 100,
                     SWP_NOMOVE | SWP_NOZORDER);
        GetWindowRect(GetDlgItem(dialog, lst1), &listAfter);
        // Despite the variable's name, this is the rectangle of the Cancel button.
        GetWindowRect(GetDlgItem(dialog, IDCANCEL), &okAfter);
        GetWindowRect(dialog, &frameAfter);
        driver.Click(GetDlgItem(dialog, IDCANCEL));
    });
    EXPECT_FALSE(GetOpenFileNameA(&request.ofn));
    // The list takes up all of the growth: 200 wider here and 100 taller below.
    EXPECT_EQ(listAfter.right - listAfter.left, listBefore.right - listBefore.left + 200);
    EXPECT_EQ(listAfter.bottom - listAfter.top, listBefore.bottom - listBefore.top + 100);
    EXPECT_LT(frameAfter.right - okAfter.right, 30) << "the buttons follow the right edge";
}

TEST(FileDialog, HookRefusalKeepsTheDialogOpen)
{
    win::testing::Driver driver;
    Pictures pictures;
    HookLog log;
    log.refuseOk = true;
    HookLog::Current() = &log;
    OpenRequest request("All\0*.*\0", OFN_ENABLEHOOK);
    request.ofn.lpfnHook = HookLog::Hook;
    driver.AnswerFileDialog({pictures.folder.Posix("a.png")});
    driver.Then([&] {
        // Runs after the refused answer and before the cancel, the one moment when a dialog
        // wrongly closed would show.
        EXPECT_TRUE(IsWindowVisible(driver.FindTopLevel("#32770", "Open"))) << "still open after the refusal";
    });
    driver.CancelCommonDialog();
    EXPECT_FALSE(GetOpenFileNameA(&request.ofn));
    // The refused OK is the single notice of its kind; cancelling does not ask the hook for
    // approval.
    EXPECT_EQ(std::count(log.notices.begin(), log.notices.end(), CDN_FILEOK), 1);
    HookLog::Current() = nullptr;
}

TEST(FileDialog, AFailureThrownWhileItWaitsTakesTheDialogAlong)
{
    // The driver throws when a dialog waits for input the test did not script; the dialog's
    // data lives in the frame the exception leaves, so the window must not outlive it.
    win::testing::Driver driver;
    // A modal dialog disables its owner. Having one here shows that the exception path undoes this
    // too, as checked below.
    HWND owner = CreateWindowExA(0, "Static", "Owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 100, nullptr,
                                 nullptr, nullptr, nullptr);
    ASSERT_NE(owner, nullptr);
    OpenRequest request("All\0*.*\0", OFN_OVERWRITEPROMPT);
    request.ofn.hwndOwner = owner;
    // A title of its own lets the lookup after the throw find this dialog and no other.
    request.ofn.lpstrTitle = "Unscripted";
    EXPECT_THROW(GetSaveFileNameA(&request.ofn), std::runtime_error);
    EXPECT_EQ(driver.FindTopLevel("#32770", "Unscripted"), nullptr);
    EXPECT_TRUE(IsWindowEnabled(owner));
    DestroyWindow(owner);
}

TEST(FileDialog, ChildTemplateSitsBelowTheStandardControls)
{
    win::testing::Driver driver;
    Pictures pictures;
    HookLog log;
    HookLog::Current() = &log;
    // A template meant to sit inside the dialog has to be a child window. Its size and item
    // positions are in dialog units, not pixels.
    DialogTemplateBuilder b(false, WS_CHILD | DS_CONTROL, 0, 0, 0, 300, 40, "");
    b.Item(0x82, "", "Preview here", 100, WS_CHILD | WS_VISIBLE, 8, 8, 120, 10)
        .Item(0x80, "", "&Refresh", 101, WS_CHILD | WS_VISIBLE | WS_TABSTOP, 140, 6, 60, 14);
    TemplateInMemory memory(b.Bytes());
    OpenRequest request("All\0*.*\0", OFN_ENABLEHOOK | OFN_ENABLETEMPLATEHANDLE);
    // With OFN_ENABLETEMPLATEHANDLE, hInstance carries the address of a template in memory instead
    // of a module. The cast drops const because the field's type has none, and the memory object
    // must live until the call is over.
    request.ofn.hInstance = reinterpret_cast<HINSTANCE>(const_cast<DLGTEMPLATE*>(memory.As<DLGTEMPLATE>()));
    request.ofn.lpfnHook = HookLog::Hook;
    const std::string initial = pictures.folder.WindowsPath();
    request.ofn.lpstrInitialDir = initial.c_str();
    driver.Then([&] {
        HWND dialog = driver.FindTopLevel("#32770", "Open");
        RECT label{}, cancel{}, frame{};
        // The label belongs to the hook's child window, so it is looked up there, while Cancel is
        // found in the dialog.
        GetWindowRect(GetDlgItem(log.child, 100), &label);
        GetWindowRect(GetDlgItem(dialog, IDCANCEL), &cancel);
        GetWindowRect(dialog, &frame);
        // Screen coordinates grow downwards, so a larger top lies lower. The label must start
        // below Cancel and end inside the frame.
        EXPECT_GT(label.top, cancel.bottom);
        EXPECT_LT(label.bottom, frame.bottom);
        win::SavePng(driver.Capture(dialog), test_support::OutputPath("file-dialog-with-child.png"));
        driver.Click(GetDlgItem(dialog, IDCANCEL));
    });
    EXPECT_FALSE(GetOpenFileNameA(&request.ofn));
    HookLog::Current() = nullptr;
}

TEST(FileDialog, BadRequestsAreRefused)
{
    OPENFILENAMEA ofn{};
    // Each request cures the fault of the one before, so the next check is reached: first a wrong
    // size, then no file buffer, then a hook flag with a null hook.
    ofn.lStructSize = 12;
    EXPECT_FALSE(GetOpenFileNameA(&ofn));
    EXPECT_EQ(CommDlgExtendedError(), CDERR_STRUCTSIZE);
    ofn.lStructSize = sizeof ofn;
    EXPECT_FALSE(GetOpenFileNameA(&ofn));
    EXPECT_EQ(CommDlgExtendedError(), CDERR_INITIALIZATION);
    char file[16] = "";
    ofn.lpstrFile = file;
    ofn.nMaxFile = sizeof file;
    ofn.Flags = OFN_ENABLEHOOK;
    win::testing::Driver driver;
    EXPECT_FALSE(GetOpenFileNameA(&ofn));
    EXPECT_EQ(CommDlgExtendedError(), CDERR_NOHOOK);
}

int BrowseCallback(HWND window, UINT message, LPARAM, LPARAM data)
{
    if (message == BFFM_INITIALIZED)
        SendMessageA(window, BFFM_SETSELECTIONA, TRUE, data);
    return 0;
}

TEST(FolderBrowser, StartsWhereTheCallbackSaysAndAnswersTheChosenFolder)
{
    win::testing::Driver driver;
    Pictures pictures;
    const std::string start = pictures.folder.WindowsPath();
    char name[260] = "";
    BROWSEINFOA info{};
    info.lpszTitle = "Choose a folder";
    info.ulFlags = BIF_RETURNONLYFSDIRS;
    info.lpfn = BrowseCallback;
    // The structure has no field for a starting folder, so the path travels to the callback
    // through here; start must outlive both calls below.
    info.lParam = reinterpret_cast<LPARAM>(start.c_str());
    info.pszDisplayName = name;
    driver.AnswerFolderDialog(pictures.folder.Posix("sub"));
    PIDLIST_ABSOLUTE list = SHBrowseForFolderA(&info);
    ASSERT_TRUE(list);
    char path[260] = "";
    ASSERT_TRUE(SHGetPathFromIDListA(list, path));
    EXPECT_EQ(std::string(path), pictures.folder.Windows("sub"));
    // The display name is the folder's last part, without the path leading to it.
    EXPECT_STREQ(name, "sub");
    HeapFree(GetProcessHeap(), 0, list);  // the task allocator's memory
    ASSERT_EQ(driver.CommonDialogs().size(), 1u);
    // The start set by the callback shows in the record, which proves the selection message took
    // effect.
    EXPECT_EQ(driver.CommonDialogs()[0].initialFolder, pictures.folder.PosixPath());

    driver.CancelCommonDialog();
    EXPECT_EQ(SHBrowseForFolderA(&info), nullptr);
    // Lists that name no folder give no path.
    char junk[8] = "abc";
    EXPECT_FALSE(SHGetPathFromIDListA(reinterpret_cast<PCIDLIST_ABSOLUTE>(junk), path));
    EXPECT_FALSE(SHGetPathFromIDListA(nullptr, path));
}

TEST(ColorDialog, AnswersTheColourAndKeepsTheCustomColours)
{
    win::testing::Driver driver;
    // The dialog reads and writes 16 entries through lpCustColors, so the array must have exactly
    // that room.
    COLORREF custom[16];
    for (int i = 0; i < 16; ++i)
        custom[i] = RGB(i, i, i);
    CHOOSECOLORA choose{};
    choose.lStructSize = sizeof choose;
    choose.rgbResult = RGB(10, 20, 30);
    choose.lpCustColors = custom;
    // CC_RGBINIT makes the dialog start from rgbResult, and CC_FULLOPEN shows the part for custom
    // colours at once.
    choose.Flags = CC_RGBINIT | CC_FULLOPEN;
    driver.AnswerColorDialog(RGB(200, 100, 50));
    ASSERT_TRUE(ChooseColorA(&choose));
    EXPECT_EQ(choose.rgbResult, RGB(200, 100, 50));
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(custom[i], RGB(i, i, i));

    // Worked by hand: a basic colour, then added to the custom ones; Cancel keeps rgbResult.
    driver.Then([&] {
        HWND dialog = driver.FindTopLevel("#32770", "Color");
        driver.Click(GetDlgItem(dialog, 0x2C0 + 8));  // the pure red swatch
    });
    driver.Then([&] {
        HWND dialog = driver.FindTopLevel("#32770", "Color");
        EXPECT_EQ(GetDlgItemInt(dialog, 0x3C2, nullptr, FALSE), 255u);
        driver.Click(GetDlgItem(dialog, 0x3C8));  // add to the custom colours
        driver.Click(GetDlgItem(dialog, IDCANCEL));
    });
    EXPECT_FALSE(ChooseColorA(&choose));
    // Still the answer of the first call, as the cancelled one does not write it.
    EXPECT_EQ(choose.rgbResult, RGB(200, 100, 50));
    // Custom colours are kept even on Cancel. The added red takes the first entry and replaces the
    // black put there by RGB(0, 0, 0).
    EXPECT_EQ(custom[0], RGB(255, 0, 0));
}

TEST(ColorDialog, HookGivesTheDialogItsTitle)
{
    win::testing::Driver driver;
    CHOOSECOLORA choose{};
    choose.lStructSize = sizeof choose;
    choose.Flags = CC_ENABLEHOOK;
    choose.lCustData = reinterpret_cast<LPARAM>("Couleur de rainure");
    // A lambda without captures converts to the function pointer needed here. It cannot see the
    // test's locals, so the title comes through lCustData, read from the request that
    // WM_INITDIALOG passes in lParam.
    choose.lpfnHook = [](HWND dialog, UINT message, WPARAM, LPARAM lParam) -> UINT_PTR {
        if (message == WM_INITDIALOG) {
            const auto* request = reinterpret_cast<const CHOOSECOLORA*>(lParam);
            SetWindowTextA(dialog, reinterpret_cast<const char*>(request->lCustData));
        }
        return 0;
    };
    driver.CancelCommonDialog();
    EXPECT_FALSE(ChooseColorA(&choose));
    ASSERT_EQ(driver.CommonDialogs().size(), 1u);
    EXPECT_EQ(driver.CommonDialogs()[0].title, "Couleur de rainure");
}

}  // namespace

TEST(FileDialog, ANameWithoutExtensionTakesTheDefaultOrTheTypesBeforeTheReplaceQuestion)
{
    win::testing::Driver driver;
    win::TemporaryFolder folder;
    Touch(folder.Posix("taken.hfp"));
    struct Case {
        const char* filter;  // one type per pair, zero-separated
        DWORD filterIndex;
        const char* defaultExtension;
        const char* typed;
        const char* expected;
    };
    // A typed extension stays. Otherwise the default is used if the chosen type lists it or is
    // *.*, and the type's first pattern if not. With index 2 the type is *.png, which does not
    // include the default "jpg", so "field-web" becomes field-web.png. Under *.* without a
    // default, the name stays bare.
    const Case cases[] = {
        {"Plans\0*.hfp\0", 1, "hfp", "plan", "plan.hfp"},
        {"Plans\0*.hfp\0All\0*.*\0", 1, nullptr, "plan", "plan.hfp"},  // the type's when no default
        {"JPEG\0*.jpg;*.jpeg\0", 1, nullptr, "field-web", "field-web.jpg"},
        {"JPEG\0*.jpg;*.jpeg\0", 1, "jpeg", "field-web", "field-web.jpeg"},  // the default is a type's own
        {"JPEG\0*.jpg\0PNG\0*.png\0", 2, "jpg", "field-web", "field-web.png"},  // another type was chosen
        {"All\0*.*\0", 1, nullptr, "notes", "notes"},
        {"All\0*.*\0", 1, "txt", "notes", "notes.txt"},
        {"Plans\0*.hfp\0", 1, "hfp", "plan.v2", "plan.v2"},  // it has one
    };
    for (const Case& c : cases) {
        OpenRequest request(c.filter, OFN_OVERWRITEPROMPT);
        request.ofn.nFilterIndex = c.filterIndex;
        request.ofn.lpstrDefExt = c.defaultExtension;
        // None of the expected names exists in the folder, so no replace question comes up and no
        // answer to one is queued.
        driver.AnswerFileDialog({folder.Posix(c.typed)});
        ASSERT_TRUE(GetSaveFileNameA(&request.ofn)) << CommDlgExtendedError();
        EXPECT_EQ(std::string(request.file.data()), folder.Windows(c.expected)) << c.typed << " with " << c.filter;
    }
    // The question names the file that would be replaced, extension and all.
    OpenRequest request("Plans\0*.hfp\0", OFN_OVERWRITEPROMPT);
    request.ofn.lpstrDefExt = "hfp";
    driver.AnswerFileDialog({folder.Posix("taken")});
    driver.AnswerMessageBox(IDYES, "taken.hfp already exists.\nDo you want to replace it?");
    ASSERT_TRUE(GetSaveFileNameA(&request.ofn));
    EXPECT_EQ(std::string(request.file.data()), folder.Windows("taken.hfp"));
}

TEST(FileDialog, ControlAChoosesEveryFileOfAMultipleSelection)
{
    win::testing::Driver driver;
    Pictures pictures;
    // The same input is given with and without multiple selection, so the second round shows that
    // Control+A leaves a single choice alone.
    for (const DWORD flags : {DWORD{OFN_ALLOWMULTISELECT}, DWORD{0}}) {
        OpenRequest request("Pictures\0*.png;*.jpg\0", flags);
        const std::string initial = pictures.folder.WindowsPath();
        request.ofn.lpstrInitialDir = initial.c_str();
        std::string field;
        driver.Then([&] {
            HWND dialog = driver.FindTopLevel("#32770", "Open");
            // The click selects one file and gives the list the keyboard focus, so that the key
            // press goes to the list and not to the name field.
            driver.Click(GetDlgItem(dialog, lst1), ItemCentre(driver, GetDlgItem(dialog, lst1), "a.png"));
            driver.PressKey('A', win::testing::kControl);
        });
        driver.Then([&] {
            HWND dialog = driver.FindTopLevel("#32770", "Open");
            field = driver.Inspect(GetDlgItem(dialog, edt1)).text;
            driver.Click(GetDlgItem(dialog, IDOK));
        });
        ASSERT_TRUE(GetOpenFileNameA(&request.ofn)) << CommDlgExtendedError();
        if (flags & OFN_ALLOWMULTISELECT) {
            EXPECT_EQ(field, "\"a.png\" \"b.jpg\" \"c.png\"") << "files only, not the folder";
            EXPECT_EQ(SplitZeros(request.file.data()),
                      (std::vector<std::string>{pictures.folder.WindowsPath(), "a.png", "b.jpg", "c.png"}));
        } else {
            EXPECT_EQ(field, "a.png");
            EXPECT_EQ(std::string(request.file.data()), pictures.folder.Windows("a.png"));
        }
    }
}

TEST(FileDialog, OpensInTheCurrentFolderOnlyWhenItHoldsFilesOfItsTypes)
{
    // Without a path, an initial folder or an earlier choice, the dialog opens in the current
    // folder when that holds files of its types, else in the documents folder.
    win::testing::Driver driver;
    Pictures pictures;
    KeptCurrentFolder kept;
    win::TemporaryFolder home;
    win::testing::ScopedEnvironment environment;
    // Points the user's home and configuration at temporary places, so the documents folder does
    // not depend on the account running the test and falls back to this home.
    environment.Set("HOME", home.PosixPath().c_str());
    environment.Set("XDG_CONFIG_HOME", home.Posix("config").c_str());
    std::filesystem::current_path(pictures.folder.PosixPath());
    struct Case {
        const char* filter;
        std::string expected;
    };
    // The current folder holds .png files but no .hfp, so the second type sends the dialog home.
    // Both rounds are cancelled, so neither leaves an earlier choice that would decide where the
    // next one opens.
    const Case cases[] = {
        {"Pictures\0*.png\0", pictures.folder.PosixPath()},
        {"Plans\0*.hfp\0", home.PosixPath()},
    };
    for (const Case& c : cases) {
        OpenRequest request(c.filter, 0);
        driver.CancelCommonDialog();
        EXPECT_FALSE(GetOpenFileNameA(&request.ofn));
        // Guards the back() below, which needs at least one record. The last record belongs to
        // this round.
        ASSERT_FALSE(driver.CommonDialogs().empty());
        EXPECT_EQ(std::filesystem::path(driver.CommonDialogs().back().initialFolder), std::filesystem::path(c.expected))
            << c.filter;
    }
}

TEST(FileDialog, SpeaksTheLanguageOfTheLocale)
{
    win::testing::ScopedEnvironment environment;
    // LC_ALL outranks LC_MESSAGES, which outranks LANG. The first two are cleared so that LANG
    // decides.
    environment.Set("LC_ALL", nullptr);
    environment.Set("LC_MESSAGES", nullptr);
    environment.Set("LANG", "fr_FR.UTF-8");
    win::testing::Driver driver;
    driver.UseLanguageOfEnvironment();
    Pictures pictures;
    OpenRequest request("Images\0*.png\0", OFN_OVERWRITEPROMPT);
    std::vector<std::string> texts;
    driver.Then([&] {
        HWND dialog = driver.FindTopLevel("#32770", "Enregistrer sous");
        // A failed assertion here leaves only this lambda, not the test; it keeps the lookups
        // below from working on a null window.
        ASSERT_NE(dialog, nullptr);
        // The order of the ids is the order in which the texts are compared at the end of the
        // test.
        for (int id : {stc4, stc3, stc2, IDOK, IDCANCEL})
            texts.push_back(driver.Inspect(GetDlgItem(dialog, id)).text);
        SetDlgItemTextA(dialog, edt1, "a.png");
        driver.Click(GetDlgItem(dialog, IDOK));
    });
    // The escapes are the UTF-8 bytes of "é" and "à", so the expected text does not depend on the
    // encoding of the source.
    driver.AnswerMessageBox(IDNO, "a.png existe d\xC3\xA9j\xC3\xA0.\nVoulez-vous le remplacer ?");
    // Answering No leaves the dialog open, so it still has to be cancelled for the call to return.
    driver.Then([&] { driver.Click(GetDlgItem(driver.FindTopLevel("#32770", "Enregistrer sous"), IDCANCEL)); });
    const std::string initial = pictures.folder.WindowsPath();
    request.ofn.lpstrInitialDir = initial.c_str();
    EXPECT_FALSE(GetSaveFileNameA(&request.ofn));
    EXPECT_EQ(texts, (std::vector<std::string>{"&Enregistrer dans :", "&Nom du fichier :", "&Type :", "&Enregistrer",
                                               "Annuler"}));
}
