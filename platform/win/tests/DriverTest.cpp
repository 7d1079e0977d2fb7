#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "TestWindows.h"
#include "win/PngWriter.h"
#include "win/TemporaryFolder.h"
#include "win/WinMetrics.h"
#include "win/testing/Driver.h"

namespace {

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
    HWND leaf = testwindows::Make("Leaf", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, group, 2017);
    EXPECT_EQ(driver.FindTopLevel(testwindows::kClass, "Main"), main);
    EXPECT_EQ(driver.FindTopLevel(nullptr, "Nothing"), nullptr);
    EXPECT_EQ(driver.FindDescendant(main, "testrecorder", "Leaf"), leaf);  // class names ignore case
    EXPECT_EQ(driver.FindControl(main, 2017), leaf);
    EXPECT_EQ(driver.FindControl(main, 1), nullptr);
    EXPECT_THROW(driver.Click(reinterpret_cast<HWND>(static_cast<uintptr_t>(0x9999))), std::invalid_argument);
}

}  // namespace
