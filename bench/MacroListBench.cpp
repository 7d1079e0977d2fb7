// The window-macro editor's browser: filling its list for a folder of 200 window macros, each with
// a picture beside it (a 96 x 64 bitmap drawn into the two list pictures), as a click into a folder
// does: the folder read, each macro's designation, the sort, 400 pictures and the items.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "HvWinMacro/HvWinMacroTest.h"
#include "hvdlg/core/CHvDlgApp.h"
#include "hvdlg/window/CMakroListCtrl.h"
#include "mfc/AfxModuleState.h"
#include "mfc/CRect.h"
#include "mfc/CWinApp.h"
#include "win/TemporaryFolder.h"
#include "win/WinCommonControls.h"

namespace {

constexpr int kMacros = 200;

// A 24-bit bitmap file of a gradient.
std::string Picture(int width, int height)
{
    // Bitmap rows are padded to a multiple of four bytes. At width 96 a row is 288 bytes and needs
    // no padding; at width 5 the 15 bytes would become 16.
    const int stride = (width * 3 + 3) & ~3;
    const uint32_t bits = static_cast<uint32_t>(stride * height);
    std::string file(54 + bits, '\0');
    // Writes the value low byte first, as the bitmap format wants, whatever the byte order of the
    // machine.
    auto put32 = [&](size_t at, uint32_t value) {
        for (int i = 0; i < 4; ++i)
            file[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    };
    file[0] = 'B';
    file[1] = 'M';
    // The pixels start at 54, after a file header of 14 bytes and an info header of 40. For 96 x
    // 64 the file is 54 + 18432 = 18486 bytes. Fields not written here, such as the compression,
    // keep the zeros the string was filled with.
    put32(2, 54 + bits);
    put32(10, 54);
    put32(14, 40);
    put32(18, static_cast<uint32_t>(width));
    put32(22, static_cast<uint32_t>(height));
    file[26] = 1;
    file[28] = 24;
    put32(34, bits);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const size_t at = 54 + static_cast<size_t>(y * stride + x * 3);
            // The bytes of a pixel go blue, green, red. The height is positive, so row 0 is the
            // bottom of the picture.
            file[at] = static_cast<char>(x * 255 / width);
            file[at + 1] = static_cast<char>(y * 255 / height);
            file[at + 2] = static_cast<char>(128);
        }
    return file;
}

struct Folder {
    Folder()
    {
        const std::string picture = Picture(96, 64);
        std::string macro = hvwinmacro_test::kWindowMacro;
        const std::string key = "Bezeichnung=";
        // Marks out the value between the key and the end of its line. The template must contain
        // both, since neither search is checked.
        const size_t at = macro.find(key) + key.size();
        const size_t end = macro.find("\r\n", at);
        for (int i = 0; i < kMacros; ++i) {
            // 7919 leaves 119 when divided by 200 and shares no factor with it, so the 200 names
            // are all different but out of step with the designations: i = 0, 1, 2 give 1000,
            // 1119, 1038.
            const std::string name = "fenetre-" + std::to_string(1000 + (i * 7919) % kMacros);
            std::string text = macro;
            // Each text is a fresh copy of the template, so the offsets found once stay right even
            // though the new value may differ in length.
            text.replace(at, end - at, "Fen\xC3\xAAtre " + std::to_string(i));
            hvwinmacro_test::WriteMacroFile(folder.Posix(name + ".afm"), text);
            std::ofstream(folder.Posix(name + ".bmp"), std::ios::binary) << picture;
        }
    }
    win::TemporaryFolder folder;
};

void FillListOfTwoHundredMacros(benchmark::State& state)
{
    // Makes the state of the module that holds GetHvDlgApp the current one until the function
    // returns, so it has to come before the application and the windows are used.
    AFX_MANAGE_STATE(AfxModuleStateOf(reinterpret_cast<const void*>(&GetHvDlgApp)));
    // A static, because the benchmark function can be entered several times while the application
    // is to be initialised once.
    static const bool started = GetHvDlgApp()->InitInstance() != FALSE;
    (void)started;
    Folder macros;
    CWnd parent;
    parent.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP, CRect(0, 0, 400, 600), nullptr, 0);
    CMakroListCtrl list;
    list.Create(WS_CHILD | WS_VISIBLE | LVS_ICON, CRect(0, 0, 380, 580), &parent, 1847);
    const std::string folder = macros.folder.WindowsPath();
    for (auto _ : state) {
        list.FillList(folder.c_str(), 1, 0);
        benchmark::DoNotOptimize(list.GetItemCount());
    }
    // All passes fill the same list, so this count would also show entries piling up from one pass
    // to the next.
    if (list.GetItemCount() != kMacros)
        state.SkipWithError("the list does not hold every macro");
    state.counters["items"] = list.GetItemCount();
    // The child window goes before its parent, while both C++ objects still exist.
    list.DestroyWindow();
    parent.DestroyWindow();
}
BENCHMARK(FillListOfTwoHundredMacros)->Unit(benchmark::kMillisecond);

}  // namespace
