// The help program: HTML help opens in the desktop's viewer, any other file is explained.
#include "win/WinHelp.h"

#include <sys/stat.h>

#include <atomic>
#include <cctype>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "SystemText.h"
#include "win/WinFile.h"
#include "win/WinMessageBox.h"
#include "win/WinPath.h"
#include "win/WinShell.h"
#include "win/WinTime.h"
#include "win/WinTimer.h"
#include "win/WinWindow.h"

namespace {

struct HelpHook {
    win::HelpObserver observer = nullptr;
    void* context = nullptr;
};

HelpHook& TheHelpHook()
{
    static HelpHook hook;
    return hook;
}

// The extension after the last dot of the file's name, in lower case; empty when it has none.
std::string LowerExtension(std::string_view path)
{
    const size_t name = path.find_last_of("\\/");
    const size_t dot = path.rfind('.');
    if (dot == std::string_view::npos || (name != std::string_view::npos && dot < name))
        return {};
    std::string extension(path.substr(dot + 1));
    for (char& c : extension)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return extension;
}

// The file as an absolute Windows path, a relative one taken from the current folder, so that the
// viewer, which runs elsewhere, finds it too.
std::string FullPath(const std::string& helpFile)
{
    char full[MAX_PATH];
    const DWORD length = GetFullPathNameA(helpFile.c_str(), sizeof full, full, nullptr);
    return length > 0 && length < sizeof full ? std::string(full, length) : helpFile;
}

// The existing regular file a Windows path names, as an absolute POSIX path; empty when there is
// none (a folder is none).
std::string ExistingFile(const std::string& windowsPath)
{
    std::string posix;
    struct stat info;
    if (!win::ToPosixPath(windowsPath, posix) || posix.empty() || posix[0] != '/' || stat(posix.c_str(), &info) != 0 ||
        !S_ISREG(info.st_mode))
        return {};
    return posix;
}

// Whether the file holds markup: after an optional byte-order mark and blanks, its first
// character opens a tag. The desktop's opener chooses the application by what a file holds, not by
// its name, so only such a file reaches it as HTML; a script or a program named .htm does not,
// whatever its permission bits.
bool HoldsMarkup(const std::string& posix)
{
    std::ifstream file(posix, std::ios::binary);
    char head[512] = {};
    file.read(head, sizeof head);
    const std::string_view text(head, static_cast<size_t>(file.gcount()));
    size_t at = 0;
    size_t step = 1;  // bytes a character takes
    size_t low = 0;  // where in a character its ASCII byte is
    if (text.substr(0, 3) == "\xEF\xBB\xBF") {
        at = 3;
    } else if (text.substr(0, 2) == "\xFF\xFE" || text.substr(0, 2) == "\xFE\xFF") {
        at = 2;
        step = 2;
        low = text[0] == '\xFF' ? 0 : 1;
    }
    for (; at + step <= text.size(); at += step) {
        if (step == 2 && text[at + 1 - low] != '\0')
            return false;
        const char c = text[at + low];
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n')
            return c == '<';
    }
    return false;
}

// The address of a file for the viewer: "file://" and the absolute path, every byte but letters,
// digits, "-._~" and "/" written as %XX, so that blanks, quotes, "#", "?" and "%" stay part of
// the path.
std::string FileAddress(const std::string& posix)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string address = "file://";
    for (const char c : posix) {
        const auto byte = static_cast<unsigned char>(c);
        if (std::isalnum(byte) || c == '-' || c == '.' || c == '_' || c == '~' || c == '/') {
            address += c;
        } else {
            address += '%';
            address += kHex[byte >> 4];
            address += kHex[byte & 0x0F];
        }
    }
    return address;
}

BOOL Explain(HWND window, win::SystemText text, const std::string& helpFile)
{
    MessageBoxA(window, win::TextWith(text, helpFile).c_str(), win::Text(win::SystemText::Help),
                MB_OK | MB_ICONEXCLAMATION);
    return FALSE;
}

// A viewer being started for a help file. The opener runs on for as long as it takes to find an
// application (and, on some desktops, for as long as that application runs), so its verdict
// comes later: a thread timer of the asking thread looks for it and tells the person when no
// viewer came up.
constexpr int kOpenerRunning = 0x100;  // no exit status is that large
constexpr UINT kWatchInterval = 200;  // milliseconds
constexpr uint64_t kWatchLimit = 30000;  // an opener still running by then has found its viewer

struct ViewerStart {
    std::atomic<int> status{kOpenerRunning};
    HWND window = nullptr;
    std::string helpFile;
    uint64_t started = 0;
};

std::map<UINT_PTR, std::shared_ptr<ViewerStart>>& WatchedStarts()
{
    static std::map<UINT_PTR, std::shared_ptr<ViewerStart>> starts;
    return starts;
}

void WatchViewerStart(HWND, UINT, UINT_PTR timer, DWORD)
{
    auto& starts = WatchedStarts();
    const auto found = starts.find(timer);
    if (found == starts.end()) {
        KillTimer(nullptr, timer);
        return;
    }
    const std::shared_ptr<ViewerStart> start = found->second;
    const int status = start->status;
    if (status == kOpenerRunning && GetTickCount64() - start->started < kWatchLimit)
        return;
    KillTimer(nullptr, timer);
    starts.erase(found);
    if (status != kOpenerRunning && status != 0 && IsWindow(start->window))
        Explain(start->window, win::SystemText::HelpViewerNotStarted, start->helpFile);
}

// Hands the file to the desktop's viewer as a file address; FALSE, with the reason told, when no
// viewer could be started.
BOOL ShowInViewer(HWND window, const std::string& posix, const std::string& helpFile)
{
    auto start = std::make_shared<ViewerStart>();
    start->window = window;
    start->helpFile = helpFile;
    start->started = GetTickCount64();
    if (!win::OpenAddress(FileAddress(posix), [start](int status) { start->status = status; }))
        return Explain(window, win::SystemText::HelpViewerNotStarted, helpFile);
    const int status = start->status;
    if (status == 0)
        return TRUE;
    if (status != kOpenerRunning)
        return Explain(window, win::SystemText::HelpViewerNotStarted, helpFile);
    if (const UINT_PTR timer = SetTimer(nullptr, 0, kWatchInterval, WatchViewerStart))
        WatchedStarts()[timer] = std::move(start);
    return TRUE;
}

}  // namespace

BOOL WinHelpA(HWND window, LPCSTR helpFile, UINT command, ULONG_PTR data)
{
    const std::string file = helpFile ? helpFile : "";
    if (const HelpHook& hook = TheHelpHook(); hook.observer)
        hook.observer(win::HelpRequest{file, command, data, window}, hook.context);
    if (command == HELP_QUIT)
        return TRUE;
    // Help belongs to a window: without one there is nobody to show it to.
    if (!window)
        return FALSE;

    const std::string posix = file.empty() ? file : ExistingFile(FullPath(file));
    if (posix.empty())
        return Explain(window, win::SystemText::HelpFileMissing, file);
    // The help program cannot jump to a topic of an HTML file by its context number: the file
    // opens at its start for every command.
    const std::string extension = LowerExtension(posix);
    if ((extension == "htm" || extension == "html") && HoldsMarkup(posix))
        return ShowInViewer(window, posix, file);
    return Explain(window, win::SystemText::HelpFileNotViewable, file);
}

namespace win {

void SetHelpObserver(HelpObserver observer, void* context)
{
    TheHelpHook().observer = observer;
    TheHelpHook().context = context;
}

}  // namespace win
