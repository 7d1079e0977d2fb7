/*
 * Opens files, folders, addresses and programs on behalf of the Windows shell calls, and answers
 * where a few known folders lie. ShellExecuteA collects its arguments in a request, decides what
 * the target is, and passes the request either to a hook or to Start, which runs an executable
 * directly and leaves the rest to xdg-open. OpenAddress takes the same last step without the
 * checks. Children are not waited for: a detached thread collects each exit. One mutex guards both
 * hooks, which are copied out and called without it.
 */
#include "win/WinShell.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <string_view>
#include <thread>
#include <vector>

#include "UserFolders.h"
#include "win/WinError.h"
#include "win/WinPath.h"
#include "win/WinWindowGeometry.h"

extern char** environ;

namespace {

constexpr INT_PTR kHandedOn = 42;  // any value above 32 means success
// The low byte names the folder; flags such as CSIDL_FLAG_CREATE lie above it.
constexpr int kFolderIdMask = 0x00FF;

std::mutex g_hookMutex;
win::ShellOpenHook g_hook;
win::ShellChangeHook g_changeHook;

// The thread's last error says how the request went, as on Windows, for callers that learn only
// that from a routine that calls ShellExecuteA last.
HINSTANCE Result(INT_PTR code)
{
    // Codes without a case of their own, SE_ERR_NOASSOC among them, end as ERROR_NO_ASSOCIATION.
    SetLastError(code > 32                ? ERROR_SUCCESS
                 : code == SE_ERR_FNF     ? ERROR_FILE_NOT_FOUND
                 : code == SE_ERR_PNF     ? ERROR_PATH_NOT_FOUND
                                          : ERROR_NO_ASSOCIATION);
    return reinterpret_cast<HINSTANCE>(code);
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// "http://...", "mailto:..." and the like: a scheme of two or more characters before ':', so that
// a drive letter ("C:\...") is not taken for one.
bool IsAddress(std::string_view text)
{
    // In mailto:x the colon is at 6 and the text passes; in C:\x it is at 1 and the text is a
    // path. A blank before the colon also rules an address out.
    const size_t colon = text.find(':');
    if (colon == std::string_view::npos || colon < 2 || !std::isalpha(static_cast<unsigned char>(text[0])))
        return false;
    for (size_t i = 1; i < colon; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (!std::isalnum(c) && c != '+' && c != '-' && c != '.')
            return false;
    }
    return true;
}

bool IsFileManager(std::string_view file)
{
    // Only the last part of the path counts, so C:\Windows\explorer.exe matches without such a
    // file existing.
    const size_t separator = file.find_last_of("\\/");
    const std::string_view name = separator == std::string_view::npos ? file : file.substr(separator + 1);
    return EqualsIgnoringCase(name, "explorer.exe") || EqualsIgnoringCase(name, "explorer");
}

std::string_view WithoutQuotes(std::string_view text)
{
    // The size check keeps a single quote character from being taken for both ends.
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"')
        return text.substr(1, text.size() - 2);
    return text;
}

// A Windows path, relative ones taken from directory, as an existing POSIX path; 0 on success,
// else the ShellExecuteA error.
INT_PTR ResolveExisting(std::string_view file, std::string_view directory, std::string& posix)
{
    // With directory C:\Work, docs\a.txt becomes C:\Work\docs\a.txt, while a drive letter or a
    // leading slash makes directory irrelevant.
    const bool absolute = (file.size() >= 2 && file[1] == ':') || (!file.empty() && (file[0] == '\\' || file[0] == '/'));
    std::string windowsPath(file);
    if (!absolute && !directory.empty())
        windowsPath = std::string(directory) + "\\" + windowsPath;
    if (!win::ToPosixPath(windowsPath, posix))
        return SE_ERR_PNF;
    struct stat info;
    // ENOTDIR means that a file stands where the path needs a folder. A missing folder on the way
    // gives ENOENT and is reported as a missing file.
    if (stat(posix.c_str(), &info) != 0)
        return errno == ENOTDIR ? SE_ERR_PNF : SE_ERR_FNF;
    return 0;
}

bool IsExecutableFile(const std::string& posix)
{
    struct stat info;
    // The regular file check is needed because folders usually pass X_OK as well.
    return stat(posix.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(posix.c_str(), X_OK) == 0;
}

// Parameters as a Windows program's start-up code splits its command line: blanks and tabs
// separate arguments outside quotes; a quote toggles quoting, and "" inside quotes is a quote;
// 2n backslashes before a quote are n backslashes and the quote acts, 2n + 1 are n and a literal
// quote; other backslashes are themselves.
std::vector<std::string> SplitCommandLine(std::string_view text)
{
    std::vector<std::string> arguments;
    size_t i = 0;
    auto isBlank = [](char c) { return c == ' ' || c == '\t'; };
    while (true) {
        while (i < text.size() && isBlank(text[i]))
            ++i;
        if (i == text.size())
            return arguments;
        // Begun at a non-blank character, so "" yields an empty argument instead of none. A quote
        // that is never closed runs to the end of the text.
        std::string argument;
        bool quoted = false;
        while (i < text.size() && (quoted || !isBlank(text[i]))) {
            if (text[i] == '\\') {
                size_t count = 0;
                for (; i < text.size() && text[i] == '\\'; ++i)
                    ++count;
                const bool beforeQuote = i < text.size() && text[i] == '"';
                // Three backslashes and a quote give one backslash and a literal quote. With two,
                // one backslash is added and i stays on the quote, which the next round treats as
                // a toggle.
                argument.append(beforeQuote ? count / 2 : count, '\\');
                if (beforeQuote && count % 2 == 1) {
                    argument += '"';
                    ++i;
                }
            } else if (text[i] == '"') {
                // Quoting stays on after a doubled quote: "a""b" becomes the one argument a"b.
                if (quoted && i + 1 < text.size() && text[i + 1] == '"') {
                    argument += '"';
                    i += 2;
                } else {
                    quoted = !quoted;
                    ++i;
                }
            } else {
                argument += text[i++];
            }
        }
        arguments.push_back(std::move(argument));
    }
}

// An argument that names a file by an absolute Windows path reaches the program as the POSIX path;
// any other argument, and a path without a mapping, as it was written.
std::string MappedArgument(const std::string& argument)
{
    // Only an argument that begins with the drive path is mapped; /out=C:\a.txt stays as it is.
    const bool drivePath = argument.size() >= 3 && std::isalpha(static_cast<unsigned char>(argument[0])) &&
                           argument[1] == ':' && (argument[2] == '\\' || argument[2] == '/');
    std::string posix;
    return drivePath && win::ToPosixPath(argument, posix) ? posix : argument;
}

// Starts a process without waiting for it; a thread of its own collects its exit and tells
// `ended`, when given, its exit status (-1 when a signal ended it).
bool Spawn(const char* program, bool searchPath, const std::vector<std::string>& arguments, const std::string& folder,
           std::function<void(int)> ended = {})
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    // Changes the folder in the child alone; this process keeps its own.
    if (!folder.empty())
        posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    // The pointers lead into program and arguments, which must stay unchanged until the spawn call
    // returns.
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program));
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t child = 0;
    const int status = searchPath ? posix_spawnp(&child, program, &actions, nullptr, argv.data(), environ)
                                  : posix_spawn(&child, program, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (status != 0)
        return false;
    // Without the waitpid, finished children would remain as zombies. ended runs on this thread,
    // possibly long after Spawn returned, so what it captures must live that long. When Spawn
    // returns false, ended is not called.
    std::thread([child, ended = std::move(ended)] {
        int status = 0;
        pid_t waited;
        while ((waited = waitpid(child, &status, 0)) < 0 && errno == EINTR) {
        }
        if (ended)
            ended(waited == child && WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    }).detach();
    return true;
}

// The hook in the opener's place, when a test set one.
win::ShellOpenHook CurrentHook()
{
    // Returns a copy, so the hook runs without the mutex and may itself set another hook.
    std::lock_guard<std::mutex> guard(g_hookMutex);
    return g_hook;
}

bool Start(const win::ShellOpenRequest& request, std::function<void(int)> ended = {})
{
    // ended is not passed on for programs; OpenAddress, which supplies it, leaves startsProgram
    // false. For xdg-open it gets the status of the opener, not of the application that shows the
    // target.
    if (request.startsProgram)
        return Spawn(request.target.c_str(), false, request.arguments, request.workingFolder);
    return Spawn("xdg-open", true, {request.target}, {}, std::move(ended));
}

HRESULT FolderPath(int folder, std::string& posix)
{
    // Both application data ids lead to the same folder, so files stored under one appear under
    // the other.
    switch (folder & kFolderIdMask) {
    case CSIDL_PERSONAL: posix = win::DocumentsFolder(); return S_OK;
    case CSIDL_APPDATA:
    case CSIDL_LOCAL_APPDATA: posix = win::DataHomeFolder(); return S_OK;
    default: return E_INVALIDARG;
    }
}

}  // namespace

HINSTANCE ShellExecuteA(HWND, LPCSTR verb, LPCSTR file, LPCSTR parameters, LPCSTR directory, INT showCommand)
{
    win::ShellOpenRequest request;
    request.verb = verb ? verb : "";
    request.file = file ? file : "";
    request.parameters = parameters ? parameters : "";
    request.directory = directory ? directory : "";
    request.showCommand = showCommand;
    // An empty verb counts as open; any verb besides open and explore, such as print, has no
    // handler here.
    if (!request.verb.empty() && !EqualsIgnoringCase(request.verb, "open") && !EqualsIgnoringCase(request.verb, "explore"))
        return Result(SE_ERR_NOASSOC);
    if (request.file.empty())
        return Result(SE_ERR_FNF);
    if (IsAddress(request.file)) {
        request.target = request.file;
    } else if (IsFileManager(request.file)) {
        // For the file manager the parameters name the folder to show, and no parameters mean the
        // home folder.
        const std::string_view folder = WithoutQuotes(request.parameters);
        if (folder.empty())
            request.target = win::HomeFolder();
        else if (const INT_PTR error = ResolveExisting(folder, request.directory, request.target))
            return Result(error);
    } else if (const INT_PTR error = ResolveExisting(request.file, request.directory, request.target)) {
        return Result(error);
    } else if (!EqualsIgnoringCase(request.verb, "explore") && IsExecutableFile(request.target)) {
        // ResolveExisting has returned 0 here, so target already holds the POSIX path. With the
        // verb explore, even an executable goes to xdg-open.
        request.startsProgram = true;
        for (const std::string& argument : SplitCommandLine(request.parameters))
            request.arguments.push_back(MappedArgument(argument));
        // For a program the directory also becomes its working folder and must exist; for a
        // document it only completes a relative path.
        if (!request.directory.empty()) {
            struct stat info;
            if (!win::ToPosixPath(request.directory, request.workingFolder) ||
                stat(request.workingFolder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
                return Result(SE_ERR_PNF);
        }
    }

    const win::ShellOpenHook hook = CurrentHook();
    const bool opened = hook ? hook(request) : Start(request);
    // Success means that the child was started or the hook agreed; a later failure of xdg-open
    // does not show here.
    return Result(opened ? kHandedOn : SE_ERR_NOASSOC);
}

namespace win {

bool OpenAddress(const std::string& address, std::function<void(int exitStatus)> ended)
{
    ShellOpenRequest request;
    request.verb = "open";
    request.file = address;
    request.target = address;
    request.showCommand = SW_SHOWNORMAL;
    // With a hook, ended is called with 0 before this returns, on the caller's thread; otherwise
    // it comes from the thread that Spawn starts.
    if (const ShellOpenHook hook = CurrentHook()) {
        const bool opened = hook(request);
        if (opened && ended)
            ended(0);
        return opened;
    }
    return Start(request, std::move(ended));
}

}  // namespace win

void SHAddToRecentDocs(UINT, LPCVOID) {}

void SHChangeNotify(LONG eventId, UINT flags, LPCVOID item1, LPCVOID item2)
{
    win::ShellChangeHook hook;
    {
        // Copied under the mutex and called after its release, so a hook may replace itself
        // without blocking.
        std::lock_guard<std::mutex> guard(g_hookMutex);
        hook = g_changeHook;
    }
    if (hook)
        hook({eventId, flags, item1, item2});
}

HRESULT SHGetFolderPathA(HWND, int folder, HANDLE, DWORD, LPSTR path)
{
    if (!path)
        return E_INVALIDARG;
    // Callers that ignore the result find an empty string after the failures below.
    path[0] = 0;
    std::string posix;
    if (const HRESULT known = FolderPath(folder, posix); known != S_OK)
        return known;
    if ((folder & CSIDL_FLAG_CREATE) && !win::MakeFolders(posix))
        return E_FAIL;
    const std::string windows = win::ToWindowsPath(posix);
    // The buffer is taken to hold MAX_PATH characters including the terminating zero, so a path of
    // MAX_PATH - 1 is the longest that fits.
    if (windows.size() >= MAX_PATH)
        return E_FAIL;
    std::memcpy(path, windows.c_str(), windows.size() + 1);
    struct stat info;
    // S_FALSE means that the path is filled in but no such folder exists.
    return stat(posix.c_str(), &info) == 0 && S_ISDIR(info.st_mode) ? S_OK : S_FALSE;
}

BOOL SHGetSpecialFolderPathA(HWND window, LPSTR path, int folder, BOOL create)
{
    // Flags inside folder are dropped, so create alone decides whether the folder is made. A
    // folder that does not exist gives FALSE, although path is filled.
    const int request = (folder & kFolderIdMask) | (create ? CSIDL_FLAG_CREATE : 0);
    return SHGetFolderPathA(window, request, nullptr, SHGFP_TYPE_CURRENT, path) == S_OK ? TRUE : FALSE;
}

namespace win {

void SetShellOpenHook(ShellOpenHook hook)
{
    // An empty hook brings the real opener back. A call that already copied the old hook still
    // finishes with it.
    std::lock_guard<std::mutex> guard(g_hookMutex);
    g_hook = std::move(hook);
}

void SetShellChangeHook(ShellChangeHook hook)
{
    std::lock_guard<std::mutex> guard(g_hookMutex);
    g_changeHook = std::move(hook);
}

}  // namespace win
