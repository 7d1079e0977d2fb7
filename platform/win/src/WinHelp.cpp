// The help program: HTML help opens in the desktop's viewer, any other file is explained.
#include "win/WinHelp.h"

#include <sys/stat.h>

#include <cctype>
#include <string>
#include <string_view>

#include "SystemText.h"
#include "win/WinFile.h"
#include "win/WinMessageBox.h"
#include "win/WinPath.h"
#include "win/WinShell.h"
#include "win/WinWindowGeometry.h"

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

bool IsExistingFile(const std::string& windowsPath)
{
    std::string posix;
    struct stat info;
    return win::ToPosixPath(windowsPath, posix) && stat(posix.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

BOOL Explain(HWND window, win::SystemText text, const std::string& helpFile)
{
    MessageBoxA(window, win::TextWith(text, helpFile).c_str(), win::Text(win::SystemText::Help),
                MB_OK | MB_ICONEXCLAMATION);
    return FALSE;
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

    const std::string full = file.empty() ? file : FullPath(file);
    if (full.empty() || !IsExistingFile(full))
        return Explain(window, win::SystemText::HelpFileMissing, file);
    // The help program cannot jump to a topic of an HTML file by its context number: the file
    // opens at its start for every command.
    const std::string extension = LowerExtension(full);
    if (extension == "htm" || extension == "html") {
        const HINSTANCE opened = ShellExecuteA(window, "open", full.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
        if (reinterpret_cast<INT_PTR>(opened) > 32)
            return TRUE;
    }
    return Explain(window, win::SystemText::HelpFileNotViewable, file);
}

namespace win {

void SetHelpObserver(HelpObserver observer, void* context)
{
    TheHelpHook().observer = observer;
    TheHelpHook().context = context;
}

}  // namespace win
