// windows.h as Win32 code includes it: first and alone, declaring the whole layer, every public
// header of it in one translation unit without a name clashing.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// Compares the text of windows.h with the folder listing, so a header added to the folder but not
// to windows.h fails here by name, even when nothing uses it yet.
TEST(WindowsHeader, IncludesEveryPublicHeaderOfTheLayer)
{
    const char* sourceDir = std::getenv("SUITE_TEST_SOURCE_DIR");
    // Must stop the test here: building a path from a null pointer is undefined.
    ASSERT_NE(sourceDir, nullptr) << "run through ctest, which names the source folder";
    const std::filesystem::path include = std::filesystem::path(sourceDir) / "platform" / "win" / "include";
    std::ifstream file(include / "windows.h");
    ASSERT_TRUE(file) << (include / "windows.h").string();
    std::stringstream text;
    text << file.rdbuf();
    int headers = 0;
    // Looks at this one folder without going into subfolders. windows.h lies a level above, so it
    // is not asked to include itself.
    for (const auto& entry : std::filesystem::directory_iterator(include / "win")) {
        if (entry.path().extension() != ".h")
            continue;
        ++headers;
        // The match is on exact text: Surface.h is looked for as #include "win/Surface.h", so
        // angle brackets or other spacing in windows.h would count as left out.
        const std::string line = "#include \"win/" + entry.path().filename().string() + "\"";
        EXPECT_NE(text.str().find(line), std::string::npos) << "windows.h leaves out " << entry.path().filename();
    }
    // Guards against a pass with nothing checked: in an empty or wrong folder the loop would find
    // no fault. Fifty headers or fewer fail.
    EXPECT_GT(headers, 50);
}

// Most of this test happens before it runs: a missing declaration stops the compiler, and a
// function declared but not defined stops the linker.
TEST(WindowsHeader, DeclaresTheWholeApi)
{
    // One function of each part that the header once left out, and one of each it had: their
    // addresses, taken through windows.h alone.
    struct Part {
        const char* what;
        // The functions differ in signature, so their addresses are cast to one plain pointer type
        // to share a table. None of them is called.
        const void* function;
    };
    const Part parts[] = {
        {"dialogs", reinterpret_cast<const void*>(&CreateDialogParamA)},
        {"common controls", reinterpret_cast<const void*>(&InitCommonControlsEx)},
        {"common dialogs", reinterpret_cast<const void*>(&GetOpenFileNameA)},
        {"property sheets", reinterpret_cast<const void*>(&PropertySheetA)},
        {"fonts and text", reinterpret_cast<const void*>(&DrawTextA)},
        {"icons", reinterpret_cast<const void*>(&CreateIconIndirect)},
        {"regions", reinterpret_cast<const void*>(&CreateRectRgn)},
        {"pens and brushes", reinterpret_cast<const void*>(&CreateHatchBrush)},
        {"bitmaps", reinterpret_cast<const void*>(&CreateDIBSection)},
        {"palettes", reinterpret_cast<const void*>(&SelectPalette)},
        {"shapes", reinterpret_cast<const void*>(&Polyline)},
        {"decorations", reinterpret_cast<const void*>(&DrawFrameControl)},
        {"system colours", reinterpret_cast<const void*>(&GetSysColor)},
        {"device contexts", reinterpret_cast<const void*>(&MoveToEx)},
        {"window classes", reinterpret_cast<const void*>(&GetClassInfoExA)},
        {"window geometry", reinterpret_cast<const void*>(&SetWindowPos)},
        {"window tree", reinterpret_cast<const void*>(&GetParent)},
        {"window values", reinterpret_cast<const void*>(&SetWindowTextA)},
        {"threads", reinterpret_cast<const void*>(&GetCurrentThreadId)},
        {"heap", reinterpret_cast<const void*>(&HeapAlloc)},
        {"versions", reinterpret_cast<const void*>(&GetFileVersionInfoA)},
        {"volumes", reinterpret_cast<const void*>(&GetDriveTypeA)},
        {"messages", reinterpret_cast<const void*>(&SendMessageA)},
        {"menus", reinterpret_cast<const void*>(&CreateMenu)},
        {"timers", reinterpret_cast<const void*>(&SetTimer)},
        {"global memory", reinterpret_cast<const void*>(&GlobalAlloc)},
    };
    for (const Part& p : parts)
        EXPECT_NE(p.function, nullptr) << p.what;
    // Constants and classes of the parts once left out.
    EXPECT_STREQ(RICHEDIT_CLASSA, "RichEdit20A");
    // The numbers are written out because programs and resource scripts rely on these exact
    // values, so a constant that is defined but wrong fails too.
    EXPECT_EQ(HS_DIAGCROSS, 5);
    EXPECT_EQ(EC_USEFONTINFO, 0xFFFF);
    EXPECT_EQ(DLGC_WANTALLKEYS, 0x0004);
}

}  // namespace
