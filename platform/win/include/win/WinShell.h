// Shell services: documents and addresses opened with the user's applications, the user's
// standard folders, and the shell notices that have no counterpart on this system.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "win/WinTypes.h"

// ShellExecuteA results at or below 32 are errors.
constexpr INT_PTR SE_ERR_FNF = 2;  // file not found
constexpr INT_PTR SE_ERR_PNF = 3;  // path not found
constexpr INT_PTR SE_ERR_NOASSOC = 31;  // no application for the verb

// Opens a document, a folder or an address ("http:", "mailto:" ...) with the user's application,
// as the desktop's opener (xdg-open) chooses it. The verbs are "open" (or none) and "explore";
// a relative file is taken from directory; the program "explorer.exe" stands for the file
// manager, which opens the folder given as its parameters. An executable file opened with "open"
// (or no verb) is started itself, without waiting for it: its parameters are split by the Windows
// command-line rules, each one that is an absolute Windows path ("C:\...") is mapped to the file
// system, and it runs in directory when one is given. Returns a value above 32 once the request is
// handed on; SE_ERR_FNF for a missing file, SE_ERR_PNF for a directory that does not exist,
// SE_ERR_NOASSOC for another verb or when nothing can be started, with the last error set to
// ERROR_FILE_NOT_FOUND, ERROR_PATH_NOT_FOUND or ERROR_NO_ASSOCIATION (ERROR_SUCCESS once handed
// on). The show command is passed to the hook only.
HINSTANCE ShellExecuteA(HWND window, LPCSTR verb, LPCSTR file, LPCSTR parameters, LPCSTR directory, INT showCommand);

// The shell's recent-documents list has no counterpart here: a no-op. Change notices reach no
// file manager either; the hook of win::SetShellChangeHook hears them, so that tests see them.
constexpr UINT SHARD_PATHA = 2;
void SHAddToRecentDocs(UINT flags, LPCVOID item);
constexpr LONG SHCNE_ASSOCCHANGED = 0x08000000;
constexpr UINT SHCNF_IDLIST = 0x0000;
constexpr UINT SHCNF_FLUSH = 0x1000;
void SHChangeNotify(LONG eventId, UINT flags, LPCVOID item1, LPCVOID item2);

// The user's standard folders, in Windows form without a trailing '\': documents (the XDG
// documents folder, else the home folder) and application data (XDG_DATA_HOME, ~/.local/share).
// The temporary folder is GetTempPathA's.
constexpr int CSIDL_PERSONAL = 0x0005;  // documents
constexpr int CSIDL_APPDATA = 0x001A;
constexpr int CSIDL_LOCAL_APPDATA = 0x001C;
constexpr int CSIDL_FLAG_CREATE = 0x8000;  // create the folder when it is missing
constexpr DWORD SHGFP_TYPE_CURRENT = 0;
// S_OK; S_FALSE (path still given) when the folder does not exist; E_INVALIDARG for another
// folder id or a null path; E_FAIL when the folder cannot be created or its path is too long for
// the MAX_PATH buffer.
HRESULT SHGetFolderPathA(HWND window, int folder, HANDLE token, DWORD flags, LPSTR path);
// TRUE when the folder exists (or was created); path holds MAX_PATH characters.
BOOL SHGetSpecialFolderPathA(HWND window, LPSTR path, int folder, BOOL create);

// File operations of the shell. Only deletion is carried out: with FOF_ALLOWUNDO the files and
// folders move into the user's trash (the freedesktop trash under the XDG data home, each with
// its .trashinfo), without it they are removed. pFrom lists Windows paths, each ended by a zero,
// the list by a second one. Answers 0 when every item went; DE_CANCELLED (and
// fAnyOperationsAborted) when the person declines; ERROR_FILE_NOT_FOUND for a missing item (the
// items before it are gone); ERROR_INVALID_PARAMETER for another operation or a bad list.
constexpr int DE_CANCELLED = 1223;  // ERROR_CANCELLED
constexpr UINT FO_MOVE = 0x0001;
constexpr UINT FO_COPY = 0x0002;
constexpr UINT FO_DELETE = 0x0003;
constexpr UINT FO_RENAME = 0x0004;
using FILEOP_FLAGS = WORD;
constexpr FILEOP_FLAGS FOF_SILENT = 0x0004;
constexpr FILEOP_FLAGS FOF_NOCONFIRMATION = 0x0010;
constexpr FILEOP_FLAGS FOF_ALLOWUNDO = 0x0040;
constexpr FILEOP_FLAGS FOF_FILESONLY = 0x0080;
constexpr FILEOP_FLAGS FOF_NOERRORUI = 0x0400;
struct SHFILEOPSTRUCTA {
    HWND hwnd;
    UINT wFunc;
    LPCSTR pFrom;
    LPCSTR pTo;
    FILEOP_FLAGS fFlags;
    BOOL fAnyOperationsAborted;
    LPVOID hNameMappings;
    LPCSTR lpszProgressTitle;
};
using LPSHFILEOPSTRUCTA = SHFILEOPSTRUCTA*;
int SHFileOperationA(LPSHFILEOPSTRUCTA operation);

namespace win {

// Opens an address ("file:///...", "http://...") with the desktop's opener, xdg-open, which gets
// it as its only argument, started without a shell: no character of it is special and, starting
// with its scheme, it is never taken for an option. The opener chooses the application by the
// scheme, or for a local file by the file's type; nothing here starts the file itself. False when
// the opener could not be started. `ended`, when given, hears the opener's exit status once it
// ends, on a thread of its own (a nonzero status: it found no application or the application
// failed). A hook (SetShellOpenHook) hears the request (verb "open", file and target the address)
// in the opener's place; `ended` then hears 0 at once when the hook carried it out.
bool OpenAddress(const std::string& address, std::function<void(int exitStatus)> ended = {});

struct ShellOpenRequest {
    std::string verb;  // as given ("" for none)
    std::string file;
    std::string parameters;
    std::string directory;
    int showCommand = 0;
    std::string target;  // what the opener receives: a POSIX path or an address
    // An executable file started itself: target is the program, arguments are its parameters as
    // it receives them, and workingFolder is where it runs (POSIX; empty: the caller's own).
    bool startsProgram = false;
    std::vector<std::string> arguments;
    std::string workingFolder;
};

// Receives every request that ShellExecuteA would hand to the desktop's opener or start as a
// program, in its place; its result says whether the request was carried out. Tests record
// requests with it; an empty hook restores the opener.
using ShellOpenHook = std::function<bool(const ShellOpenRequest&)>;
void SetShellOpenHook(ShellOpenHook hook);

struct ShellChangeNotice {
    LONG eventId = 0;
    UINT flags = 0;
    LPCVOID item1 = nullptr;
    LPCVOID item2 = nullptr;
};
// Hears every SHChangeNotify; an empty hook makes them no-ops again.
using ShellChangeHook = std::function<void(const ShellChangeNotice&)>;
void SetShellChangeHook(ShellChangeHook hook);

// For tests: while it lives, every request is recorded instead of carried out, and answered with
// `answer`; the opener is restored when it goes.
class ShellRequestRecorder {
public:
    ShellRequestRecorder()
    {
        SetShellOpenHook([this](const ShellOpenRequest& request) {
            requests.push_back(request);
            return answer;
        });
    }
    ~ShellRequestRecorder() { SetShellOpenHook({}); }
    ShellRequestRecorder(const ShellRequestRecorder&) = delete;
    ShellRequestRecorder& operator=(const ShellRequestRecorder&) = delete;

    std::vector<ShellOpenRequest> requests;
    bool answer = true;
};

}  // namespace win
