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
// SE_ERR_NOASSOC for another verb or when nothing can be started. The show command is passed to
// the hook only.
HINSTANCE ShellExecuteA(HWND window, LPCSTR verb, LPCSTR file, LPCSTR parameters, LPCSTR directory, INT showCommand);

// The shell's recent-documents list and its change notices have no counterpart here: no-ops.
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

namespace win {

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
