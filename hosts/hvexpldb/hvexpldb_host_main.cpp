// hvexpldb-host: opens the catalogue library in a host window on a sample catalogue.
//
//   hvexpldb-host --sample OUT [--stay] [--library PATH]
//   hvexpldb-host --help
//
// Makes the sample catalogue in OUT (its own settings included), loads the library (or, with
// --library, another library with its exports), opens the explorer and runs the sample's steps,
// each kept as OUT/<n>-<step>.png and in OUT/listing.txt. With a display the windows are shown
// there, and --stay leaves the explorer open until its host window is closed: it names where the
// explorer's tool-bar buttons are on the screen and the items of the host's menu "Catalogue"
// that open the catalogue's dialogs, then the text of each message box as it comes up, and
// afterwards what the explorer told the host meanwhile. --help prints the usage and ends; a
// command line not understood gets it on the error output and the status 64.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

#include "hvexpldb_host/HostCallbacks.h"
#include "hvexpldb_host/HvExplDBHost.h"
#include "hvexpldb_host/SampleCatalogue.h"
#include "hvexpldb_host/SampleRun.h"
#include "win/WinCommonControls.h"
#include "win/WinMessageBox.h"
#include "win/WinWindow.h"
#include "win/WinWindowGeometry.h"
#include "win/WinWindowTree.h"
#include "win/X11Presenter.h"

namespace {

// The screen centre of each button of the tool bars below `window`, as "button <command> at x,y".
void PrintToolBarButtons(HWND window)
{
    for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        char type[64] = {};
        GetClassNameA(child, type, sizeof type);
        if (std::strcmp(type, TOOLBARCLASSNAMEA) == 0) {
            const int count = static_cast<int>(SendMessageA(child, TB_BUTTONCOUNT, 0, 0));
            for (int index = 0; index < count; ++index) {
                TBBUTTON button{};
                RECT rect{};
                if (!SendMessageA(child, TB_GETBUTTON, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&button)) ||
                    (button.fsStyle & BTNS_SEP) ||
                    !SendMessageA(child, TB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&rect)))
                    continue;
                POINT centre{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
                ClientToScreen(child, &centre);
                std::cout << "button " << button.idCommand << " at " << centre.x << "," << centre.y << "\n";
            }
        }
        PrintToolBarButtons(child);
    }
}

// Says what a message box shown while the person works tells them.
void PrintMessageBox(HWND, const char* text, const char*, UINT, void*)
{
    std::cout << "message box: " << (text ? text : "") << std::endl;
}

constexpr const char* kUsage =
    "usage: hvexpldb-host --sample <output folder> [--stay] [--library <library file>]\n"
    "       hvexpldb-host --help\n";

// A command line that is not understood: the usage on the error output, status 64.
int Usage()
{
    std::cerr << kUsage;
    return 64;
}

}  // namespace

int main(int argc, char** argv)
{
    std::string output, library;
    bool stay = false;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--help") {
            std::cout << kUsage;
            return 0;
        }
        if (argument == "--sample" && i + 1 < argc)
            output = argv[++i];
        else if (argument == "--library" && i + 1 < argc)
            library = argv[++i];
        else if (argument == "--stay")
            stay = true;
        else
            return Usage();
    }
    if (output.empty())
        return Usage();

    hvexpldb_host::SampleCatalogue sample;
    std::string error;
    if (!hvexpldb_host::MakeSampleCatalogue(output, sample, error)) {
        std::cerr << "hvexpldb-host: the sample catalogue: " << error << "\n";
        return 1;
    }
    std::cout << "sample catalogue: " << sample.folder << std::endl;

    win::X11Presenter presenter;
    const char* display = std::getenv("DISPLAY");
    if (display && *display && !presenter.Open())
        std::cerr << "hvexpldb-host: no window on the display (" << presenter.Error() << "); running headless\n";

    hvexpldb_host::HvExplDBHost host;
    // The sample runs the database manager and the explorer window; the object reads, where the
    // library has them, draw the previews of database objects.
    const unsigned groups = hvexpldb_host::kManagerExports | hvexpldb_host::kWindowExports;
    if (!host.Load(library, groups | hvexpldb_host::kObjectExports) && !host.Load(library, groups)) {
        std::cerr << "hvexpldb-host: " << host.Error() << "\n";
        return 1;
    }
    if (!hvexpldb_host::RunSampleSteps(host, sample, sample.folder, std::cout, std::cerr))
        return 1;
    if (stay && presenter.IsOpen()) {
        PrintToolBarButtons(host.HostWindow());
        // The dialogs of the catalogue, as the host's menu offers them (also on a right click in
        // the host's own area, left of the explorer).
        for (const hvexpldb_host::HostMenuItem& item : hvexpldb_host::HostMenu()) {
            std::string text = item.text;
            text.erase(std::remove(text.begin(), text.end(), '&'), text.end());
            std::cout << "menu Catalogue > " << text << "\n";
        }
        POINT hostArea{60, 300};  // left of the explorer
        ClientToScreen(host.HostWindow(), &hostArea);
        std::cout << "menu Catalogue at " << hostArea.x << "," << hostArea.y << " (right button)\n";
        std::cout << "the explorer stays open; close its window to end" << std::endl;
        const size_t before = hvexpldb_host::Record().calls.size();
        win::SetMessageBoxObserver(PrintMessageBox, nullptr);
        host.Run();
        win::SetMessageBoxObserver(nullptr, nullptr);
        const std::vector<hvexpldb_host::HostCall>& calls = hvexpldb_host::Record().calls;
        for (size_t i = before; i < calls.size(); ++i)
            std::cout << "host: " << calls[i].slot << (calls[i].arguments.empty() ? "" : " ") << calls[i].arguments
                      << "\n";
    }
    std::cout << "UninitializeDBManager: " << host.End() << std::endl;
    return 0;
}
