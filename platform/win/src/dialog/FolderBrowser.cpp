// The folder browser: the chosen folder's path, its sub-folders, and a way up.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <system_error>
#include <vector>

#include "CommonDialogs.h"
#include "SystemText.h"
#include "win/WinCommonDialogs.h"
#include "win/WinControlStyles.h"
#include "win/WinDialog.h"
#include "win/WinGdiObjects.h"
#include "win/WinHeap.h"
#include "win/WinMessage.h"
#include "win/WinMetrics.h"
#include "win/WinPath.h"
#include "win/WinWindow.h"
#include "win/WinWindowGeometry.h"
#include "win/WinWindowTree.h"
#include "win/WinWindowValues.h"

namespace fs = std::filesystem;

namespace win::detail {

namespace {

// Runs a modal folder dialog and hands the choice back as an id list. SHBrowseForFolderA puts a
// Browser on its stack and starts the dialog; WM_INITDIALOG registers it by window, so that later
// messages and ChooseFolderIn can find it. Moves to another folder go through FolderBrowserShow,
// which reads the directory, fills the list box and ends in FolderBrowserSelect, the step that
// reports to the caller's callback. Paths are kept in POSIX form inside and turned into Windows
// form when an id list is made.
constexpr int kTitleId = 0x3742;
constexpr int kStatusId = 0x3743;
constexpr int kPathId = 0x3744;
constexpr int kFolderBrowserListId = 0x3741;
constexpr int kUpId = 0x3745;
constexpr int kFolderBrowserWidth = 360;
constexpr int kFolderBrowserHeight = 380;
constexpr size_t kMaxPath = 260;

struct Browser {
    BROWSEINFOA* info = nullptr;
    HWND window = nullptr;
    std::string folder;  // POSIX: the folder whose sub-folders are listed
    std::string selected;  // POSIX: what OK answers
    // Same order as the list box items, so an item's index is also the index here.
    std::vector<std::string> subfolders;
};

std::map<HWND, Browser*>& Browsers()
{
    // The pointers do not own: each Browser belongs to the SHBrowseForFolderA call that is running
    // its dialog, and WM_DESTROY takes the entry out.
    static std::map<HWND, Browser*> browsers;
    return browsers;
}

Browser* BrowserOf(HWND window)
{
    auto it = Browsers().find(window);
    return it == Browsers().end() ? nullptr : it->second;
}

bool FolderBrowserIsFolder(const std::string& posix)
{
    std::error_code error;
    // The error_code overload reports an unreadable or missing path as false instead of throwing
    // through the dialog procedure.
    return !posix.empty() && fs::is_directory(posix, error);
}

std::string Parent(const std::string& posix)
{
    const size_t slash = posix.rfind('/');
    // "/home/music" gives "/home"; "/home" has its slash at 0 and gives "/", as does "/" itself,
    // so going up stops at the root.
    return slash == 0 || slash == std::string::npos ? "/" : posix.substr(0, slash);
}

std::string Child(const std::string& folder, const std::string& name)
{
    // The root already ends in a slash; joining it like other folders would give "//name".
    return folder == "/" ? "/" + name : folder + "/" + name;
}

std::string Normal(const std::string& posix)
{
    // Works on the text alone, without following links: "/a/../b/" becomes "/b/" and then "/b".
    // Parent and the display name both cut at the last slash, so a trailing one would give them
    // the wrong part; the size test keeps "/" whole.
    std::string normal = fs::path(posix).lexically_normal().string();
    if (normal.size() > 1 && normal.back() == '/')
        normal.pop_back();
    return normal;
}

// An id list of one item holding the folder's Windows path, with the zero-sized end mark.
PIDLIST_ABSOLUTE MakeIdList(const std::string& windowsPath)
{
    // The count includes its own two bytes and the closing NUL. For the 8 characters of "C:\Music"
    // it is 2 + 8 + 1 = 11, and the block takes 13 bytes with the end mark, which HEAP_ZERO_MEMORY
    // has already set to zero.
    const size_t itemSize = sizeof(USHORT) + windowsPath.size() + 1;
    // The item stores its size in a USHORT, so a longer path could not be recorded.
    if (itemSize > 0xFFFF)
        return nullptr;
    auto* bytes = static_cast<BYTE*>(HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, itemSize + sizeof(USHORT)));
    if (!bytes)
        return nullptr;
    const auto cb = static_cast<USHORT>(itemSize);
    std::memcpy(bytes, &cb, sizeof cb);
    std::memcpy(bytes + sizeof cb, windowsPath.c_str(), windowsPath.size() + 1);
    return reinterpret_cast<PIDLIST_ABSOLUTE>(bytes);
}

// The path an id list holds, read within the heap block; empty for anything else.
std::string PathOfIdList(PCIDLIST_ABSOLUTE list)
{
    if (!list)
        return std::string();
    const SIZE_T size = HeapSize(GetProcessHeap(), 0, list);
    // HeapSize answers -1 on failure; the smallest block worth reading is 5 bytes: the count, one
    // byte of text and the end mark.
    if (size == static_cast<SIZE_T>(-1) || size < sizeof(USHORT) * 2 + 1)
        return std::string();
    const auto* bytes = reinterpret_cast<const BYTE*>(list);
    USHORT cb = 0;
    std::memcpy(&cb, bytes, sizeof cb);
    // The count must cover more than itself and leave room for the end mark inside the block; the
    // 11-byte item above just fits its 13 bytes.
    if (cb <= sizeof cb || cb + sizeof(USHORT) > size)
        return std::string();
    const char* text = reinterpret_cast<const char*>(bytes + sizeof cb);
    const size_t length = cb - sizeof cb;
    // The search stops at the item's end, so text without a closing NUL gives an empty path rather
    // than a read past the item.
    const void* end = std::memchr(text, 0, length);
    return end ? std::string(text, static_cast<const char*>(end)) : std::string();
}

int Callback(Browser& b, UINT message, LPARAM lParam)
{
    return b.info->lpfn ? b.info->lpfn(b.window, message, lParam, b.info->lParam) : 0;
}

void FolderBrowserSelect(Browser& b, const std::string& posix)
{
    // Set before the callback runs, because the callback may send BFFM_SETSELECTIONA and come back
    // in here; the inner choice then stands, as nothing after the callback touches the Browser.
    b.selected = posix;
    SetDlgItemTextA(b.window, kPathId, posix.c_str());
    PIDLIST_ABSOLUTE list = MakeIdList(ToWindowsPath(posix));
    Callback(b, BFFM_SELCHANGED, reinterpret_cast<LPARAM>(list));
    // The list is lent to the callback for the length of the call only.
    HeapFree(GetProcessHeap(), 0, list);
}

void FolderBrowserShow(Browser& b, const std::string& folder)
{
    b.folder = folder;
    b.subfolders.clear();
    std::error_code error;
    // An unreadable folder ends the loop through the error code and is shown with the entries read
    // so far, possibly none. Names starting with a dot are left out.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        std::error_code typeError;
        const std::string name = it->path().filename().string();
        if (!name.empty() && name[0] != '.' && it->is_directory(typeError))
            b.subfolders.push_back(name);
    }
    std::sort(b.subfolders.begin(), b.subfolders.end());
    HWND list = GetDlgItem(b.window, kFolderBrowserListId);
    SendMessageA(list, LB_RESETCONTENT, 0, 0);
    for (const std::string& name : b.subfolders)
        SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
    // The folder itself becomes the selection until a sub-folder is clicked, so OK right after a
    // move answers the folder being listed.
    FolderBrowserSelect(b, folder);
}

// A folder to go to: shown with its parent's listing and selected there.
void GoTo(Browser& b, const std::string& posix)
{
    FolderBrowserShow(b, posix);
}

HWND FolderBrowserMake(HWND dialog, const char* className, const char* text, DWORD style, int id, int x, int y, int w, int h)
{
    HWND c = CreateWindowExA(0, className, text, WS_CHILD | WS_VISIBLE | style, x, y, w, h, dialog,
                             reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), nullptr, nullptr);
    SendMessageA(c, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
    return c;
}

INT_PTR FolderBrowserProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    Browser* b = BrowserOf(window);
    if (message == WM_INITDIALOG) {
        b = reinterpret_cast<Browser*>(lParam);
        b->window = window;
        // Must come before the first listing: the callback can send BFFM messages from there, and
        // they find their Browser through this map.
        Browsers()[window] = b;
        const BROWSEINFOA& info = *b->info;
        int y = 8;
        FolderBrowserMake(window, "Static", info.lpszTitle ? info.lpszTitle : "", SS_LEFT | SS_NOPREFIX, kTitleId, 8, y, kFolderBrowserWidth - 16, 32);
        // Without a status line the path row is at 8 + 36 = 44 and the list at 72, with height 380
        // - 72 - 44 = 264. With one, the list starts at 92 and is 244 high; both end at 336, above
        // the buttons at 348.
        y += 36;
        if (info.ulFlags & BIF_STATUSTEXT) {
            FolderBrowserMake(window, "Static", "", SS_LEFT | SS_NOPREFIX, kStatusId, 8, y, kFolderBrowserWidth - 16, 16);
            y += 20;
        }
        FolderBrowserMake(window, "Edit", "", WS_BORDER | ES_AUTOHSCROLL | WS_TABSTOP | ((info.ulFlags & BIF_EDITBOX) ? 0 : ES_READONLY),
             kPathId, 8, y, kFolderBrowserWidth - 86, 22);
        FolderBrowserMake(window, "Button", Text(SystemText::UpOneLevel), BS_PUSHBUTTON | WS_TABSTOP, kUpId, kFolderBrowserWidth - 72, y, 64, 22);
        y += 28;
        // LBS_NOTIFY is what makes clicks arrive as LBN_ codes. LBS_SORT must stay off, since the
        // box has to keep the order of subfolders.
        FolderBrowserMake(window, "ListBox", "", WS_BORDER | WS_VSCROLL | WS_TABSTOP | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT, kFolderBrowserListId, 8, y,
             kFolderBrowserWidth - 16, kFolderBrowserHeight - y - 44);
        FolderBrowserMake(window, "Button", Text(SystemText::Ok), BS_DEFPUSHBUTTON | WS_TABSTOP, IDOK, kFolderBrowserWidth - 176, kFolderBrowserHeight - 32, 80, 23);
        FolderBrowserMake(window, "Button", Text(SystemText::Cancel), BS_PUSHBUTTON | WS_TABSTOP, IDCANCEL, kFolderBrowserWidth - 88, kFolderBrowserHeight - 32, 80, 23);
        // The layout constants are client sizes; this adds the caption and border for the window's
        // current styles.
        RECT frame{0, 0, kFolderBrowserWidth, kFolderBrowserHeight};
        AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongA(window, GWL_STYLE)), FALSE,
                           static_cast<DWORD>(GetWindowLongA(window, GWL_EXSTYLE)));
        const int w = frame.right - frame.left, h = frame.bottom - frame.top;
        SetWindowPos(window, nullptr, std::max(0, (GetSystemMetrics(SM_CXSCREEN) - w) / 2),
                     std::max(0, (GetSystemMetrics(SM_CYSCREEN) - h) / 2), w, h, SWP_NOZORDER | SWP_NOACTIVATE);
        std::string start = Normal(PathOfIdList(info.pidlRoot).empty() ? std::string() : [&] {
            std::string posix;
            ToPosixPath(PathOfIdList(info.pidlRoot), posix);
            return posix;
        }());
        // An absent, empty or unusable root falls back to the home folder, then to "/".
        if (!FolderBrowserIsFolder(start)) {
            const char* home = std::getenv("HOME");
            start = home && FolderBrowserIsFolder(home) ? Normal(home) : "/";
        }
        FolderBrowserShow(*b, start);
        // Sent after the first listing, so a BFFM_SETSELECTIONA from the callback replaces the
        // start folder and is not overwritten by it.
        Callback(*b, BFFM_INITIALIZED, 0);
        // The callback may have closed the dialog.
        if (!IsWindow(window))
            return FALSE;
        CommonDialogRecord record;
        record.kind = CommonDialogRecord::Kind::Folder;
        record.title = info.lpszTitle ? info.lpszTitle : "";
        record.flags = info.ulFlags;
        // Read after the callback, so it holds any folder chosen there.
        record.initialFolder = b->selected;
        AnnounceCommonDialog(window, record);
        return TRUE;
    }
    if (!b)
        return FALSE;
    switch (message) {
    case WM_COMMAND: {
        const int id = LOWORD(wParam), code = HIWORD(wParam);
        // An lParam of 0 means the command came from no control, and it is taken whatever its
        // code.
        if (id == IDOK && (code == BN_CLICKED || lParam == 0)) {
            // A path typed in the field wins over the listing.
            char typed[4096] = "";
            GetDlgItemTextA(window, kPathId, typed, sizeof typed);
            std::string posix = typed;
            if (!posix.empty() && posix[0] != '/')
                ToPosixPath(typed, posix);
            // The field normally holds the path FolderBrowserSelect wrote. Text that names no
            // folder leaves the last selection as the answer.
            if (FolderBrowserIsFolder(posix))
                b->selected = Normal(posix);
            EndDialog(window, IDOK);
        } else if (id == IDCANCEL && (code == BN_CLICKED || lParam == 0)) {
            EndDialog(window, IDCANCEL);
        } else if (id == kUpId && code == BN_CLICKED) {
            GoTo(*b, Parent(b->folder));
        } else if (id == kFolderBrowserListId && (code == LBN_SELCHANGE || code == LBN_DBLCLK)) {
            const LRESULT at = SendDlgItemMessageA(window, kFolderBrowserListId, LB_GETCURSEL, 0, 0);
            // LB_GETCURSEL is negative when nothing is selected.
            if (at >= 0 && static_cast<size_t>(at) < b->subfolders.size()) {
                const std::string chosen = Child(b->folder, b->subfolders[static_cast<size_t>(at)]);
                if (code == LBN_DBLCLK)
                    GoTo(*b, chosen);
                else
                    FolderBrowserSelect(*b, chosen);
            }
        }
        return TRUE;
    }
    case BFFM_SETSELECTIONA: {
        std::string posix;
        // A nonzero wParam means lParam is a path string, in either form; zero means it is an id
        // list.
        if (wParam) {
            const char* path = reinterpret_cast<const char*>(lParam);
            if (path && path[0] == '/')
                posix = path;
            else if (path)
                ToPosixPath(path, posix);
        } else {
            ToPosixPath(PathOfIdList(reinterpret_cast<PCIDLIST_ABSOLUTE>(lParam)), posix);
        }
        if (FolderBrowserIsFolder(posix))
            GoTo(*b, Normal(posix));
        return TRUE;
    }
    case BFFM_ENABLEOK: EnableWindow(GetDlgItem(window, IDOK), lParam != 0); return TRUE;
    case BFFM_SETSTATUSTEXTA:
        // The control exists only with BIF_STATUSTEXT; otherwise there is nothing to set.
        SetDlgItemTextA(window, kStatusId, reinterpret_cast<LPCSTR>(lParam));
        return TRUE;
    case WM_DESTROY: Browsers().erase(window); return FALSE;
    default: return FALSE;
    }
}

}  // namespace

bool ChooseFolderIn(HWND dialog, const std::string& posixPath)
{
    Browser* b = BrowserOf(dialog);
    if (!b || !FolderBrowserIsFolder(posixPath))
        return false;
    // Moves the dialog there as a double click would; it stays open until OK or Cancel.
    GoTo(*b, Normal(posixPath));
    return true;
}

}  // namespace win::detail

using namespace win::detail;

PIDLIST_ABSOLUTE SHBrowseForFolderA(LPBROWSEINFOA info)
{
    if (!info)
        return nullptr;
    // May live on the stack because the modal call below returns only after the dialog has ended.
    Browser b;
    b.info = info;
    // The size is a placeholder: WM_INITDIALOG sets the real one.
    const EmptyDialogTemplate frame(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_3DLOOK, 100, 100, win::Text(win::SystemText::BrowseForFolder));
    const INT_PTR result = DialogBoxIndirectParamA(nullptr, frame.Get(),
                                                   info->hwndOwner, FolderBrowserProcedure, reinterpret_cast<LPARAM>(&b));
    if (result != IDOK || b.selected.empty())
        return nullptr;
    if (info->pszDisplayName) {
        // "/home/music" has its last slash at 5, so the name is "music"; the root would give an
        // empty name and is answered as "/".
        const std::string name = b.selected == "/" ? "/" : b.selected.substr(b.selected.rfind('/') + 1);
        // The caller's buffer must hold kMaxPath bytes; at most 259 are name, the last is the NUL.
        const size_t n = std::min(name.size(), kMaxPath - 1);
        std::memcpy(info->pszDisplayName, name.data(), n);
        info->pszDisplayName[n] = '\0';
    }
    // The new block belongs to the caller.
    return MakeIdList(win::ToWindowsPath(b.selected));
}

BOOL SHGetPathFromIDListA(PCIDLIST_ABSOLUTE list, LPSTR path)
{
    if (!path)
        return FALSE;
    // Cleared first, so every failure below leaves an empty string. A path of 259 characters still
    // fits with its NUL, 260 is refused.
    path[0] = '\0';
    const std::string text = PathOfIdList(list);
    if (text.empty() || text.size() >= kMaxPath)
        return FALSE;
    std::memcpy(path, text.c_str(), text.size() + 1);
    return TRUE;
}

PIDLIST_ABSOLUTE ILCreateFromPathA(LPCSTR path)
{
    if (!path || !*path)
        return nullptr;
    // The path is not checked for existence; one that does not start with a slash is stored as
    // given.
    return MakeIdList(path[0] == '/' ? win::ToWindowsPath(path) : std::string(path));
}
