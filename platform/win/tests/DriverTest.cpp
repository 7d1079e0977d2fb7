/*
 * Checks the test driver against evidence from outside it: captured pictures are saved as PNG
 * files and read back by the ImageMagick command-line tools, windows are looked up by class, text
 * and id, and a modal dialog is worked by queued steps. The command-line checks need `identify`
 * and `convert` on the path. Each test makes its driver before its windows. In the dialog test the
 * steps are queued first and run while the dialog's own message loop has control.
 */
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "DialogTemplateBuilder.h"
#include "TestWindows.h"
#include "win/PngWriter.h"
#include "win/TemporaryFolder.h"
#include "win/WinMetrics.h"
#include "win/WinDialog.h"
#include "win/testing/Driver.h"

namespace {

// Returns what the command writes to standard output, less its final line ends. The exit status is
// dropped and a failed popen gives an empty string, so a missing tool shows up as a failed
// comparison in the caller.
std::string RunCommand(const std::string& command)
{
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[256];
        while (fgets(buffer, sizeof buffer, pipe))
            out += buffer;
        pclose(pipe);
    }
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r'))
        out.pop_back();
    return out;
}

TEST(TestDriver, CapturesSaveAsPngsThatAnotherReaderAgreesWith)
{
    win::testing::Driver driver(320, 240);
    HWND w = testwindows::Make("w", WS_POPUP | WS_VISIBLE | WS_BORDER, 10, 20, 60, 40);
    const win::Surface picture = driver.Capture(w);
    win::TemporaryFolder folder;
    const std::string path = folder.Posix("window.png");
    ASSERT_TRUE(win::SavePng(picture, path));
    // Coordinates count from the picture's own corner, not the screen's. The fx values run from 0
    // to 1, hence the factor 255; a white pixel prints as "255,255,255".
    auto at = [&](int x, int y) {
        const std::string p = "p{" + std::to_string(x) + "," + std::to_string(y) + "}";
        const std::string format = "%[fx:int(255*" + p + ".r)],%[fx:int(255*" + p + ".g)],%[fx:int(255*" + p + ".b)]";
        return RunCommand("convert '" + path + "' -format '" + format + "' info:");
    };
    EXPECT_EQ(RunCommand("identify -format '%w %h' '" + path + "'"), "60 40");
    EXPECT_EQ(at(0, 0), "0,0,0");  // the border
    EXPECT_EQ(at(30, 20), "255,255,255");  // the class background

    const std::string screenPath = folder.Posix("screen.png");
    ASSERT_TRUE(win::SavePng(driver.CaptureScreen(), screenPath));
    EXPECT_EQ(RunCommand("identify -format '%w %h' '" + screenPath + "'"), "320 240");
    EXPECT_FALSE(win::SavePng(picture, folder.Posix("no/such/folder.png")));
}

TEST(TestDriver, FindsWindowsByClassTextAndControlId)
{
    win::testing::Driver driver;
    HWND main = testwindows::Make("Main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 200);
    HWND group = testwindows::Make("Group", WS_CHILD | WS_VISIBLE, 0, 0, 100, 100, main, 10);
    // The leaf is a grandchild of main, so the lookups below succeed only if they search deeper
    // than the direct children.
    HWND leaf = testwindows::Make("Leaf", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, group, 2017);
    EXPECT_EQ(driver.FindTopLevel(testwindows::kClass, "Main"), main);
    EXPECT_EQ(driver.FindTopLevel(nullptr, "Nothing"), nullptr);
    EXPECT_EQ(driver.FindDescendant(main, "testrecorder", "Leaf"), leaf);  // class names ignore case
    EXPECT_EQ(driver.FindControl(main, 2017), leaf);
    EXPECT_EQ(driver.FindControl(main, 1), nullptr);
    EXPECT_THROW(driver.Click(reinterpret_cast<HWND>(static_cast<uintptr_t>(0x9999))), std::invalid_argument);
}

// Returning TRUE for WM_INITDIALOG lets the dialog manager set the initial focus; FALSE for other
// messages leaves them to its default handling.
INT_PTR EndOnCancel(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    if (message == WM_COMMAND && LOWORD(wParam) == IDCANCEL) {
        EndDialog(dialog, IDCANCEL);
        return TRUE;
    }
    return message == WM_INITDIALOG;
}

TEST(TestDriver, PickingInAComboBoxThatCannotOpenFailsOnceInsteadOfClickingForEver)
{
    // In a step the list opens first and the entry is chosen in the next step; a box that does
    // not open (hidden, disabled) must end the script's pick rather than ask for a click again.
    win::testing::Driver driver;
    constexpr int kShown = 101, kHidden = 102;
    const DWORD child = WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;
    DialogTemplateBuilder b(false, WS_POPUP | WS_CAPTION | WS_VISIBLE, 0, 10, 10, 160, 100, "Boxes");
    b.Item(0x85, "", "", kShown, child, 5, 5, 40, 60)
        .Item(0x85, "", "", kHidden, child & ~WS_VISIBLE, 50, 5, 40, 60)
        .Item(0x80, "", "Cancel", IDCANCEL, WS_CHILD | WS_VISIBLE, 100, 5, 50, 14);
    HWND dialog = nullptr;
    // The steps are queued before the dialog exists because DialogBoxIndirectParamA returns only
    // once the dialog has ended. The first step therefore fetches the handle itself and leaves it
    // in `dialog` for the later ones.
    driver.Then([&] {
        dialog = GetActiveWindow();
        for (int id : {kShown, kHidden})
            for (const char* text : {"one", "two"})
                SendDlgItemMessageA(dialog, id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
        driver.Pick(GetDlgItem(dialog, kShown), "two");
    });
    driver.Then([&] {
        // Checked one step after the pick, which needs a further step to choose the entry. The
        // list is unsorted, so "one" has index 0 and "two" index 1.
        EXPECT_EQ(SendDlgItemMessageA(dialog, kShown, CB_GETCURSEL, 0, 0), 1);
        driver.Pick(GetDlgItem(dialog, kHidden), "two");
    });
    driver.Then([&] {
        EXPECT_EQ(SendDlgItemMessageA(dialog, kHidden, CB_GETCURSEL, 0, 0), CB_ERR);
        // Ends the modal loop through EndOnCancel; the script has to get past the failed pick to
        // reach this.
        driver.Click(GetDlgItem(dialog, IDCANCEL));
    });
    TemplateInMemory memory(b.Bytes());
    INT_PTR result = 0;
    // Passes only if exactly one non-fatal failure with this text is raised, so a pick that
    // reported twice, or a failed EXPECT inside a step, would fail the test.
    EXPECT_NONFATAL_FAILURE(
        result = DialogBoxIndirectParamA(nullptr, memory.As<DLGTEMPLATE>(), nullptr, EndOnCancel, 0),
        "did not open its list on a click (it is hidden)");
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_TRUE(driver.ScriptDone());
}

}  // namespace
