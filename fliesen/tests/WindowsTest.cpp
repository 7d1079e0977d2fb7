/*
 * Tests the engine's helpers around the desktop: folder and file dialogs, number fields, tool
 * window positions and trace output. Real windows are created for the fields and the trace viewer,
 * while the driver supplies the dialog answers, which have to be queued before the call that opens
 * the dialog.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "EngineFixture.h"
#include "fliesen/SystemChores.h"
#include "win/WinDC.h"
#include "win/WinMessage.h"
#include "win/WinPaint.h"
#include "win/WinWindowClass.h"
#include "win/WinWindowValues.h"
#include "win/testing/Driver.h"

namespace fliesen {
namespace {

class EngineWindows : public testing::EngineTest {
protected:
    win::testing::Driver driver;
};

TEST_F(EngineWindows, FolderBrowserAndBitmapDialog)
{
    char buffer[260] = "unchanged";
    driver.AnswerFolderDialog(folder.PosixPath());
    EXPECT_EQ(BrowseDirectory(nullptr, buffer), static_cast<int32_t>(folder.WindowsPath().size()));
    EXPECT_EQ(std::string(buffer), folder.WindowsPath());
    driver.CancelCommonDialog();
    // Cancelling returns the length of the text already in the buffer, not 0, so the result alone
    // does not reveal a cancel. ChooseBitmapFile returns false instead.
    EXPECT_EQ(BrowseDirectory(nullptr, buffer), static_cast<int32_t>(folder.WindowsPath().size()))
        << "a cancel leaves the buffer";
    ASSERT_GE(driver.CommonDialogs().size(), 1u);
    EXPECT_EQ(driver.CommonDialogs()[0].kind, win::CommonDialogRecord::Kind::Folder);
    EXPECT_EQ(driver.CommonDialogs()[0].title, "Verzeichnis auswählen");

    // An empty file is enough, since only its path is returned. The answer is given as a POSIX
    // path and comes back in Windows form.
    std::FILE* file = std::fopen(folder.Posix("tile.bmp").c_str(), "w");
    std::fclose(file);
    driver.AnswerFileDialog({folder.Posix("tile.bmp")});
    EXPECT_TRUE(ChooseBitmapFile(buffer, nullptr));
    EXPECT_EQ(std::string(buffer), folder.Windows("tile.bmp"));
    EXPECT_EQ(driver.CommonDialogs().back().title, "Ouvrir fichier image");
    driver.CancelCommonDialog();
    EXPECT_FALSE(ChooseBitmapFile(buffer, nullptr));
}

TEST_F(EngineWindows, NumberEditsAndToolWindowPositions)
{
    HWND edit = CreateWindowExA(0, "EDIT", "", WS_OVERLAPPEDWINDOW, 100, 100, 200, 30, nullptr, nullptr, nullptr,
                                nullptr);
    ASSERT_NE(edit, nullptr);
    float value = 1.5f;
    // With false the value is written to the field with two decimals; with true the field is read
    // back, and a decimal comma is accepted.
    EXPECT_TRUE(NumberEdit(edit, value, false));
    char text[32];
    GetWindowTextA(edit, text, sizeof text);
    EXPECT_STREQ(text, "1.50");
    SetWindowTextA(edit, "2,25");
    EXPECT_TRUE(NumberEdit(edit, value, true));
    EXPECT_FLOAT_EQ(value, 2.25f);

    HWND tool = CreateWindowExA(0, "EDIT", "", WS_OVERLAPPEDWINDOW, 130, 160, 50, 30, nullptr, nullptr, nullptr,
                                nullptr);
    HDC screen = GetDC(nullptr);
    const int dpiX = GetDeviceCaps(screen, LOGPIXELSX), dpiY = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    int32_t x = -1, y = -1;
    EXPECT_EQ(GetLastToolWndPosition(edit, tool, &x, &y), 1);
    // The tool window lies 30 and 60 pixels from the edit window. A twip is 1/1440 inch, so at 96
    // dpi these become 450 and 900.
    EXPECT_EQ(x, 30 * 1440 / dpiX);  // twips
    EXPECT_EQ(y, 60 * 1440 / dpiY);
    DestroyWindow(tool);
    x = y = -1;
    EXPECT_EQ(GetLastToolWndPosition(edit, tool, &x, &y), 0);
    EXPECT_EQ(x, -1) << "outputs unchanged";
    DestroyWindow(edit);
}

// Globals, because a window procedure is a plain function without access to the test object.
std::string g_received;
ULONG_PTR g_tag = 0;

LRESULT ViewerProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COPYDATA) {
        const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
        g_tag = data->dwData;
        // The sender's memory is valid only during the message, so it is copied, by length to keep
        // the final zero.
        g_received.assign(static_cast<const char*>(data->lpData), data->cbData);
        return TRUE;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

TEST_F(EngineWindows, TracesGoToTheViewerWhenOneIsOpen)
{
    ::testing::internal::CaptureStderr();
    DebugTrace("no viewer %d", 1);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "no viewer 1");

    WNDCLASSA viewerClass{};
    viewerClass.lpfnWndProc = ViewerProcedure;
    viewerClass.lpszClassName = kTraceViewerClass;
    ASSERT_TRUE(RegisterClassA(&viewerClass));
    HWND viewer = CreateWindowExA(0, kTraceViewerClass, "traces", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr,
                                  nullptr, nullptr, nullptr);
    ASSERT_NE(viewer, nullptr);
    // WM_COPYDATA is sent synchronously, so the globals are filled when this returns, without a
    // message loop.
    DebugTrace("area %s has %d pieces", "A", 3);
    EXPECT_EQ(g_tag, kTraceTag);
    // The text has 19 characters plus the zero. The explicit length is needed because the string
    // would otherwise end before it.
    EXPECT_EQ(g_received, std::string("area A has 3 pieces\0", 20)) << "the text with its terminating zero";
    DestroyWindow(viewer);
}

}  // namespace
}  // namespace fliesen
