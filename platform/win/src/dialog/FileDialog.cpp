// The open and save dialogs: a folder box, the folder's contents filtered by the chosen type, a
// name field and a type box, with an optional child dialog (template and hook) below them.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "CommonDialogs.h"
#include "SystemText.h"
#include "UserFolders.h"
#include "win/WinBitmap.h"
#include "win/WinCommonControls.h"
#include "win/WinCommonDialogs.h"
#include "win/WinControlStyles.h"
#include "win/WinDC.h"
#include "win/WinDialog.h"
#include "win/WinError.h"
#include "win/WinGdiObjects.h"
#include "win/WinMessage.h"
#include "win/WinInput.h"
#include "win/WinMessageBox.h"
#include "win/WinMetrics.h"
#include "win/WinPaint.h"
#include "win/WinWindowTree.h"
#include "win/WinPath.h"
#include "win/WinResource.h"
#include "win/WinShapes.h"
#include "win/WinVolume.h"
#include "win/WinWindow.h"
#include "win/WinWindowGeometry.h"
#include "win/WinWindowValues.h"

namespace fs = std::filesystem;

namespace win::detail {

namespace {

// Also the smallest area the layout works in: when the window is made smaller, controls are cut
// off instead of squeezed.
constexpr int kWidth = 560;  // the standard part, in pixels
constexpr int kHeight = 330;
constexpr int kFileDialogMargin = 8;
constexpr int kRow = 24;
constexpr int kLabelWidth = 100;  // "Fichiers de type :" whole
constexpr int kFileDialogButtonWidth = 80;
constexpr size_t kMaxFilterText = 1 << 16;  // a filter list without its final zeros stops here

// Kept across calls, since CommDlgExtendedError is asked after the dialog has returned;
// RunFileDialog clears it at the start. A plain cancel leaves it at 0, which is how a caller tells
// it from a failure.
DWORD& LastError()
{
    static DWORD error = 0;
    return error;
}

// Holds an answer that did not fit the caller's buffer until TakeFileDialogAnswer fetches it. A
// later answer that is too long replaces it.
std::string& KeptAnswer()
{
    static std::string answer;
    return answer;
}

// The folder the last dialog ended in, where the next one opens when the caller names none.
std::string& LastFolder()
{
    static std::string folder;
    return folder;
}

struct Filter {
    std::string description;
    std::vector<std::string> patterns;
};

// What one open dialog works with. It lives on RunFileDialog's stack for the length of the modal
// call, and the dialog procedure finds it through OpenDialogs. `ofn` is the caller's own record,
// and its filter index is updated while the dialog is still open.
struct FileDialog {
    OPENFILENAMEA* ofn = nullptr;
    bool save = false;
    HWND window = nullptr;
    HWND child = nullptr;
    std::vector<Filter> filters;
    // Counts from 0, where the caller's nFilterIndex counts from 1. It is 0 without filters too,
    // so code that indexes `filters` compares it with the size first.
    size_t filterIndex = 0;
    std::string typedPattern;  // a wildcard typed in the name field, in place of the type's
    std::string folder;  // POSIX, absolute
    std::vector<std::string> entries;  // the list's names; folders end with '/'
    std::string defaultExtension;
    std::string initialName;
    std::string title;
    SIZE standard{kWidth, kHeight};
    POINT standardAt{0, 0};  // where the standard controls start (moved by a stc32 placeholder)
    std::string answer;  // zero-separated, Windows paths
    bool readOnlyChecked = false;
    // The list's selection is being set by the dialog itself: its changes are told once, after.
    bool selecting = false;
    // True from the posting of kSelectionChanged until it is handled, so that further changes in
    // between post nothing.
    bool selectionNoticePosted = false;
    HIMAGELIST icons = nullptr;  // the list's folder and file pictures, freed with the dialog
};

constexpr int kFolderIcon = 0;
constexpr int kFileIcon = 1;

// Posted when the list's selection changed, so that a change of many items is told once.
constexpr UINT kSelectionChanged = WM_APP + 0x3F0;

// An entry is added in WM_INITDIALOG and removed in WM_DESTROY. It must not outlast its
// FileDialog, which is a local variable of RunFileDialog.
std::map<HWND, FileDialog*>& OpenDialogs()
{
    static std::map<HWND, FileDialog*> dialogs;
    return dialogs;
}

// Null for a window that is no file dialog and for one that has not reached WM_INITDIALOG yet.
FileDialog* FileDialogOf(HWND window)
{
    auto it = OpenDialogs().find(window);
    return it == OpenDialogs().end() ? nullptr : it->second;
}

std::string Lower(std::string text)
{
    // The cast to unsigned char matters: tolower is undefined for the negative values that bytes
    // outside ASCII may have as char.
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The text is pairs of zero-terminated strings, description then patterns, ended by an empty
// description. "Images", "*.png; *.jpg" and an empty string give one filter with the patterns
// "*.png" and "*.jpg". A description whose patterns have no end within the limit is dropped.
std::vector<Filter> ParseFilters(const char* text)
{
    std::vector<Filter> filters;
    if (!text)
        return filters;
    size_t at = 0;
    auto next = [&](std::string& out) {
        // The search length shrinks as `at` grows, so the strings together stay within the limit;
        // once it is reached the length is 0 and nothing more is found.
        const void* end = std::memchr(text + at, 0, kMaxFilterText - std::min(at, kMaxFilterText));
        if (!end)
            return false;
        out.assign(text + at, static_cast<const char*>(end));
        at += out.size() + 1;
        return true;
    };
    std::string description, patterns;
    while (next(description) && !description.empty() && next(patterns)) {
        Filter f{description, {}};
        size_t start = 0;
        // For "a;" the last round starts at 2, the size, and yields an empty piece, which is
        // dropped; `start` then becomes 3 and the loop ends.
        while (start <= patterns.size()) {
            size_t semi = patterns.find(';', start);
            if (semi == std::string::npos)
                semi = patterns.size();
            std::string p = patterns.substr(start, semi - start);
            // For a piece of blanks alone, npos makes this erase everything; in the next line npos
            // + 1 is 0, which is valid on the empty string.
            p.erase(0, p.find_first_not_of(' '));
            p.erase(p.find_last_not_of(' ') + 1);
            if (!p.empty())
                f.patterns.push_back(p);
            start = semi + 1;
        }
        filters.push_back(f);
    }
    return filters;
}

// '*' and '?' wildcards, without regard to case; "*.*" takes names without a point too.
bool Matches(const std::string& name, const std::string& pattern)
{
    if (pattern == "*.*" || pattern == "*")
        return true;
    const std::string n = Lower(name), p = Lower(pattern);
    // `star` is the place of the last '*' and `mark` is where its match in the name ends for now.
    // On a mismatch that '*' takes one character more and matching resumes after it. With
    // "a.b.png" and "*.png" the first point fits, 'b' fails against 'p', and the star grows until
    // the second point fits.
    size_t ni = 0, pi = 0, star = std::string::npos, mark = 0;
    while (ni < n.size()) {
        if (pi < p.size() && (p[pi] == '?' || p[pi] == n[ni])) {
            ++ni;
            ++pi;
        } else if (pi < p.size() && p[pi] == '*') {
            star = pi++;
            mark = ni;
        } else if (star != std::string::npos) {
            pi = star + 1;
            ni = ++mark;
        } else {
            return false;
        }
    }
    // Stars left over match nothing, so "a*" takes "a" as well.
    while (pi < p.size() && p[pi] == '*')
        ++pi;
    return pi == p.size();
}

bool HasWildcard(const std::string& text) { return text.find_first_of("*?") != std::string::npos; }

std::vector<std::string> ActivePatterns(const FileDialog& d)
{
    // A typed wildcard wins over the type box; without filters the list shows files of every name.
    if (!d.typedPattern.empty())
        return {d.typedPattern};
    if (d.filterIndex < d.filters.size())
        return d.filters[d.filterIndex].patterns;
    return {"*.*"};
}

// A name or path a person gave, as an absolute POSIX path (relative ones from the open folder);
// empty when it cannot be mapped.
std::string FileDialogResolve(const FileDialog& d, const std::string& text)
{
    std::string posix;
    // A colon in second place or two leading backslashes mark a Windows path, which has to be
    // mapped. Other text is used as a POSIX path.
    if (text.size() >= 2 && (text[1] == ':' || (text[0] == '\\' && text[1] == '\\'))) {
        if (!ToPosixPath(text, posix))
            return std::string();
    } else {
        posix = text;
    }
    fs::path p(posix);
    if (!p.is_absolute())
        p = fs::path(d.folder) / p;
    // Normalised as text, without touching the disk: "/home/a/../b/" becomes "/home/b" even if
    // nothing is there. The final slash goes because NameOf would otherwise find an empty name,
    // and because folders are compared as text.
    std::string normal = p.lexically_normal().string();
    if (normal.size() > 1 && normal.back() == '/')
        normal.pop_back();
    return normal;
}

bool IsFolder(const std::string& posix)
{
    // The error_code form answers false for a missing or unreadable path where the other form
    // could throw; Exists works the same way.
    std::error_code error;
    return fs::is_directory(posix, error);
}

bool Exists(const std::string& posix)
{
    std::error_code error;
    return fs::exists(posix, error);
}

std::string NameOf(const std::string& posix)
{
    const size_t slash = posix.rfind('/');
    return slash == std::string::npos ? posix : posix.substr(slash + 1);
}

std::string FolderOf(const std::string& posix)
{
    // "/docs/a.txt" gives "/docs", "/a.txt" gives "/" and a bare name gives an empty string. For
    // "/" the answer is "/" again, so a loop that climbs has to stop there by itself.
    const size_t slash = posix.rfind('/');
    if (slash == std::string::npos)
        return std::string();
    return slash == 0 ? "/" : posix.substr(0, slash);
}

// The names in the name field: one name, or several in double quotes.
std::vector<std::string> TypedNames(const std::string& text)
{
    std::vector<std::string> names;
    // Without a quote the whole text is one name: blanks inside it are kept and the outer ones go.
    if (text.find('"') == std::string::npos) {
        std::string t = text;
        t.erase(0, t.find_first_not_of(' '));
        t.erase(t.find_last_not_of(' ') + 1);
        if (!t.empty())
            names.push_back(t);
        return names;
    }
    size_t at = 0;
    // Text outside the quotes is ignored, an empty pair is skipped, and a quote without a partner
    // ends the search.
    while ((at = text.find('"', at)) != std::string::npos) {
        const size_t end = text.find('"', at + 1);
        if (end == std::string::npos)
            break;
        if (end > at + 1)
            names.push_back(text.substr(at + 1, end - at - 1));
        at = end + 1;
    }
    return names;
}

std::string FieldText(HWND dialog, int id)
{
    HWND control = GetDlgItem(dialog, id);
    const int length = GetWindowTextLengthA(control);
    std::string text(static_cast<size_t>(length) + 1, '\0');
    text.resize(static_cast<size_t>(GetWindowTextA(control, text.data(), length + 1)));
    return text;
}

// Tells the child dialog of an event and returns its answer, 0 when there is no child. The answer
// comes through DWLP_MSGRESULT, so that slot is cleared first; otherwise a hook that sets nothing
// would seem to repeat an earlier answer. The hook may destroy the child, hence the second
// IsWindow.
LRESULT FileDialogNotify(FileDialog& d, UINT code, const char* file = nullptr)
{
    if (!d.child || !IsWindow(d.child))
        return 0;
    OFNOTIFYA notice{{d.window, 0, code}, d.ofn, const_cast<LPSTR>(file)};
    SetWindowLongPtrA(d.child, DWLP_MSGRESULT, 0);
    SendMessageA(d.child, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&notice));
    return IsWindow(d.child) ? GetWindowLongPtrA(d.child, DWLP_MSGRESULT) : 0;
}

// Offers the drives' folders and the open folder with all those above it. The set drops doubles
// and sorts.
void FillFolderBox(FileDialog& d)
{
    HWND box = GetDlgItem(d.window, cmb2);
    SendMessageA(box, CB_RESETCONTENT, 0, 0);
    std::set<std::string> places;
    char drives[512] = "";
    const DWORD length = GetLogicalDriveStringsA(sizeof drives, drives);
    // When the buffer is too small the call returns the size it needs, hence the upper check. The
    // drive strings follow one another, each with its zero, and an empty one ends them.
    for (const char* drive = drives; length && length < sizeof drives && *drive; drive += std::strlen(drive) + 1) {
        std::string posix;
        // Stored without the final slash, as d.folder is, so that one place is not listed twice.
        if (ToPosixPath(drive, posix) && !posix.empty())
            places.insert(posix.size() > 1 && posix.back() == '/' ? posix.substr(0, posix.size() - 1) : posix);
    }
    // "/home/docs" adds itself, "/home" and "/". The root needs its own way out because
    // FolderOf("/") is "/" once more.
    for (std::string at = d.folder; !at.empty(); at = at == "/" ? std::string() : FolderOf(at))
        places.insert(at);
    for (const std::string& place : places)
        SendMessageA(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(place.c_str()));
    // This message matches by the beginning of the text, starting at the top for -1. The sorted
    // order puts a path before longer ones that begin with it, so "/home/a" is met before
    // "/home/ab".
    SendMessageA(box, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(d.folder.c_str()));
}

// A folder and a sheet of paper, 16 pixels square, drawn on a key colour that stays transparent.
HIMAGELIST MakeEntryIcons()
{
    constexpr int kSize = 16;
    constexpr COLORREF kKey = RGB(255, 0, 255);
    HIMAGELIST icons = ImageList_Create(kSize, kSize, ILC_COLOR32 | ILC_MASK, 2, 0);
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HPEN outline = CreatePen(PS_SOLID, 1, RGB(96, 96, 96));
    HBRUSH key = CreateSolidBrush(kKey);
    HBRUSH folderBody = CreateSolidBrush(RGB(236, 196, 84));
    HBRUSH paper = CreateSolidBrush(RGB(255, 255, 255));
    const RECT all{0, 0, kSize, kSize};
    // The order of this loop gives the pictures their indexes in the image list, so it must agree
    // with kFolderIcon and kFileIcon.
    for (int icon : {kFolderIcon, kFileIcon}) {
        HBITMAP picture = CreateCompatibleBitmap(screen, kSize, kSize);
        HGDIOBJ oldBitmap = SelectObject(dc, picture);
        FillRect(dc, &all, key);
        HGDIOBJ oldPen = SelectObject(dc, outline);
        HGDIOBJ oldBrush = SelectObject(dc, icon == kFolderIcon ? folderBody : paper);
        if (icon == kFolderIcon) {
            Rectangle(dc, 1, 2, 8, 5);  // the tab
            Rectangle(dc, 1, 4, 15, 14);
        } else {
            Rectangle(dc, 3, 1, 13, 15);
            for (int y = 4; y <= 11; y += 2) {
                MoveToEx(dc, 5, y, nullptr);
                LineTo(dc, 11, y);
            }
        }
        // The picture has to leave the DC before the image list reads it, and the pen and brush
        // have to leave before they are deleted.
        SelectObject(dc, oldBrush);
        SelectObject(dc, oldPen);
        SelectObject(dc, oldBitmap);
        // The pixels are copied into the image list, so the bitmap can be deleted at once.
        ImageList_AddMasked(icons, picture, kKey);
        DeleteObject(picture);
    }
    for (HGDIOBJ object : {static_cast<HGDIOBJ>(outline), static_cast<HGDIOBJ>(key), static_cast<HGDIOBJ>(folderBody),
                           static_cast<HGDIOBJ>(paper)})
        DeleteObject(object);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    return icons;
}

// Reads the open folder into d.entries and into the list view in the same order: list index i is
// d.entries[i], which SelectedEntries and SelectEntries rely on. Folders come first, are not
// filtered by pattern and carry a final '/', which no file name can hold.
void FillList(FileDialog& d)
{
    std::vector<std::string> folders, files;
    const std::vector<std::string> patterns = ActivePatterns(d);
    const bool hidden = (d.ofn->Flags & OFN_FORCESHOWHIDDEN) != 0;
    std::error_code error;
    // The steps report through an error_code, so a folder that cannot be read, or fails half-way,
    // shows what was found so far instead of throwing.
    for (fs::directory_iterator it(d.folder, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (!hidden && !name.empty() && name[0] == '.')
            continue;
        std::error_code typeError;
        if (it->is_directory(typeError)) {
            folders.push_back(name + "/");
            continue;
        }
        for (const std::string& p : patterns)
            if (Matches(name, p)) {
                // One fitting pattern is enough; without the break a file that fits two would be
                // listed twice.
                files.push_back(name);
                break;
            }
    }
    // Case is ignored at first; names that differ in case alone are then compared as they are,
    // which fixes their order from one fill to the next.
    auto byName = [](const std::string& a, const std::string& b) {
        const std::string la = Lower(a), lb = Lower(b);
        return la != lb ? la < lb : a < b;
    };
    std::sort(folders.begin(), folders.end(), byName);
    std::sort(files.begin(), files.end(), byName);
    d.entries = folders;
    d.entries.insert(d.entries.end(), files.begin(), files.end());
    HWND list = GetDlgItem(d.window, lst1);
    // Emptying and refilling the list can change its selection; the flag keeps those changes from
    // posting a notice. Redrawing is off meanwhile, so the rows are painted together at the end.
    d.selecting = true;
    SendMessageA(list, WM_SETREDRAW, FALSE, 0);
    SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
    SendMessageA(list, LVM_SETITEMCOUNT, d.entries.size(), 0);
    LVITEMA item{};
    item.mask = LVIF_TEXT | LVIF_IMAGE;
    for (const std::string& e : d.entries) {
        item.pszText = const_cast<LPSTR>(e.c_str());
        item.iImage = e.back() == '/' ? kFolderIcon : kFileIcon;
        SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
        ++item.iItem;
    }
    SendMessageA(list, WM_SETREDRAW, TRUE, 0);
    d.selecting = false;
    InvalidateRect(list, nullptr, TRUE);
}

// Decides whether the current folder is worth opening in: true at the first file that fits a
// pattern of any filter, not just the chosen one. Without filters any file will do; folders do not
// count.
bool HoldsFilesOfType(const FileDialog& d, const std::string& folder)
{
    std::vector<std::string> patterns;
    for (const Filter& f : d.filters)
        patterns.insert(patterns.end(), f.patterns.begin(), f.patterns.end());
    if (patterns.empty())
        patterns.push_back("*.*");
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        std::error_code typeError;
        if (it->is_directory(typeError))
            continue;
        const std::string name = it->path().filename().string();
        for (const std::string& p : patterns)
            if (Matches(name, p))
                return true;
    }
    return false;
}

// Changes of folder while the dialog is open go through here. The state is set first, then both
// boxes, and the hook is told last, so that it finds the new folder when it asks. `posix` must be
// absolute and without a final slash.
void OpenFolder(FileDialog& d, const std::string& posix)
{
    d.folder = posix;
    FillFolderBox(d);
    FillList(d);
    FileDialogNotify(d, CDN_FOLDERCHANGE);
}

std::vector<std::string> SelectedEntries(const FileDialog& d)
{
    HWND list = GetDlgItem(d.window, lst1);
    std::vector<std::string> names;
    // The search begins after the given index, so -1 starts at the top and each hit is the next
    // start; a negative result ends it. The size check keeps a stray index from reading past
    // d.entries.
    for (LRESULT at = -1;;) {
        at = SendMessageA(list, LVM_GETNEXTITEM, static_cast<WPARAM>(at), LVNI_SELECTED);
        if (at < 0 || static_cast<size_t>(at) >= d.entries.size())
            break;
        names.push_back(d.entries[static_cast<size_t>(at)]);
    }
    return names;
}

// Selects the entries of these names in the list (only the first when one may be chosen),
// without telling the hook: the caller does once it is done.
void SelectEntries(FileDialog& d, const std::vector<std::string>& names)
{
    HWND list = GetDlgItem(d.window, lst1);
    std::map<std::string, size_t> indexes;
    for (size_t i = 0; i < d.entries.size(); ++i)
        indexes.emplace(d.entries[i], i);
    d.selecting = true;
    LVITEMA state{};
    state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    // Index -1 addresses all items: state 0 with both bits in the mask clears selection and focus
    // before the new ones are set.
    SendMessageA(list, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&state));
    bool first = true;
    for (const std::string& name : names) {
        const auto at = indexes.find(name);
        if (at == indexes.end())
            continue;
        // The first name found also gets the focus and is scrolled into view; names that are not
        // in the list are skipped.
        state.state = LVIS_SELECTED | (first ? LVIS_FOCUSED : 0u);
        SendMessageA(list, LVM_SETITEMSTATE, at->second, reinterpret_cast<LPARAM>(&state));
        if (first)
            SendMessageA(list, LVM_ENSUREVISIBLE, at->second, FALSE);
        first = false;
        if (!(d.ofn->Flags & OFN_ALLOWMULTISELECT))
            break;
    }
    d.selecting = false;
}

// The list's selection goes into the name field (files only), and the hook hears of it.
void SelectionChanged(FileDialog& d)
{
    std::vector<std::string> files;
    for (const std::string& e : SelectedEntries(d))
        if (e.back() != '/')
            files.push_back(e);
    // With folders alone selected the field keeps its text, so a name typed for saving survives a
    // click on a folder. The hook is told all the same.
    if (files.size() == 1) {
        SetDlgItemTextA(d.window, edt1, files[0].c_str());
    } else if (files.size() > 1) {
        std::string text;
        // Two files come out as "a.txt" "b.txt", quotes included, the form that TypedNames takes
        // apart again.
        for (const std::string& f : files)
            text += (text.empty() ? "\"" : " \"") + f + "\"";
        SetDlgItemTextA(d.window, edt1, text.c_str());
    }
    FileDialogNotify(d, CDN_SELCHANGE);
}

// The extension given to a name typed without one: the chosen type's own ("*.hfp") when it
// names one and the default extension is not among its patterns, else the default extension.
std::string AppendedExtension(const FileDialog& d)
{
    std::string fromType;
    bool typeHasDefault = false;
    if (d.filterIndex < d.filters.size()) {
        for (const std::string& pattern : d.filters[d.filterIndex].patterns) {
            // A pattern names an extension when it is "*." followed by plain text; "*.*" and
            // "*.ht?" are passed over.
            if (pattern.size() < 3 || pattern.compare(0, 2, "*.") != 0 || HasWildcard(pattern.substr(2)))
                continue;
            if (fromType.empty())
                fromType = pattern.substr(2);
            typeHasDefault = typeHasDefault || Lower(pattern.substr(2)) == Lower(d.defaultExtension);
        }
    }
    // With the default "txt", the type "*.hfp" gives hfp, "*.htm;*.txt" gives txt, and "*.*" gives
    // txt as well. Without a default the type's first plain extension is used, which may be empty.
    if (d.defaultExtension.empty() || typeHasDefault || fromType.empty())
        return d.defaultExtension.empty() ? fromType : d.defaultExtension;
    return fromType;
}

std::string WithDefaultExtension(const FileDialog& d, const std::string& posix)
{
    const std::string name = NameOf(posix);
    const std::string extension = AppendedExtension(d);
    // Any point in the name counts as an extension: "v1.2" is left alone, while "report" becomes
    // "report.txt" if the extension is txt.
    if (extension.empty() || name.find('.') != std::string::npos)
        return posix;
    // An open dialog takes the name as it is when that file is there.
    if (!d.save && Exists(posix))
        return posix;
    return posix + "." + extension;
}

int Ask(FileDialog& d, const std::string& text, UINT type) { return MessageBoxA(d.window, text.c_str(), d.title.c_str(), type); }

// The zero-separated answer from the chosen files.
void MakeAnswer(FileDialog& d, const std::vector<std::string>& paths)
{
    // `paths` must not be empty and its files must share one folder, which Accept has checked. A
    // single file is given by its full path; a caller that allows several reads up to an empty
    // string, so it gets a second zero even then.
    d.answer.clear();
    if (paths.size() == 1) {
        d.answer = ToWindowsPath(paths[0]);
        d.answer.push_back('\0');
        if (d.ofn->Flags & OFN_ALLOWMULTISELECT)
            d.answer.push_back('\0');
        return;
    }
    // For /docs/a.txt and /docs/b.txt the answer is the folder, a.txt and b.txt, each with its
    // zero, and one more zero as the end.
    d.answer = ToWindowsPath(FolderOf(paths[0]));
    d.answer.push_back('\0');
    for (const std::string& p : paths) {
        d.answer += NameOf(p);
        d.answer.push_back('\0');
    }
    d.answer.push_back('\0');
}

// OK: a folder opens, a wildcard filters, and chosen files are checked and end the dialog.
void Accept(FileDialog& d)
{
    // The name field comes first; the list's selection counts when the field holds no name. With
    // neither, OK does nothing. The early returns below all leave the dialog open.
    std::vector<std::string> names = TypedNames(FieldText(d.window, edt1));
    if (names.empty()) {
        for (const std::string& e : SelectedEntries(d))
            names.push_back(e);
        if (names.empty())
            return;
    }
    if (names.size() == 1) {
        std::string name = names[0];
        if (HasWildcard(name)) {
            // "folder/*.png" opens the folder with that filter.
            const size_t split = name.find_last_of("\\/");
            d.typedPattern = split == std::string::npos ? name : name.substr(split + 1);
            const std::string folder = split == std::string::npos ? d.folder : FileDialogResolve(d, name.substr(0, split + 1));
            if (folder.empty() || !IsFolder(folder)) {
                Ask(d, TextWith(SystemText::PathMissing, name), MB_OK | MB_ICONWARNING);
                return;
            }
            SetDlgItemTextA(d.window, edt1, d.typedPattern.c_str());
            if (folder != d.folder)
                OpenFolder(d, folder);
            else
                FillList(d);
            return;
        }
        const std::string posix = FileDialogResolve(d, name);
        if (!posix.empty() && IsFolder(posix)) {
            // Cleared, so that the next OK does not look for the same name inside the folder just
            // opened.
            SetDlgItemTextA(d.window, edt1, "");
            OpenFolder(d, posix);
            return;
        }
    }
    // A caller that takes one file gets the first of several names; the others are dropped without
    // a message.
    if (names.size() > 1 && !(d.ofn->Flags & OFN_ALLOWMULTISELECT))
        names.resize(1);
    std::vector<std::string> paths;
    for (const std::string& name : names) {
        std::string posix = FileDialogResolve(d, name);
        if (posix.empty() || NameOf(posix).empty()) {
            Ask(d, TextWith(SystemText::NameNotValid, name), MB_OK | MB_ICONWARNING);
            return;
        }
        // Added before the checks, so that the tests and questions below are about the file that
        // will be returned.
        posix = WithDefaultExtension(d, posix);
        // An answer with several files has room for one folder followed by bare names, so the
        // files must lie where the first one does.
        if (!paths.empty() && FolderOf(posix) != FolderOf(paths[0])) {
            Ask(d, TextWith(SystemText::OneFolderOnly, name), MB_OK | MB_ICONWARNING);
            return;
        }
        const bool exists = Exists(posix);
        // OFN_FILEMUSTEXIST checks the folder too, so a wrong folder is reported as such and not
        // as a missing file.
        if ((d.ofn->Flags & (OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST)) && !IsFolder(FolderOf(posix))) {
            Ask(d, TextWith(SystemText::PathMissing, FolderOf(posix)), MB_OK | MB_ICONWARNING);
            return;
        }
        if ((d.ofn->Flags & OFN_FILEMUSTEXIST) && !exists) {
            Ask(d, TextWith(SystemText::FileMissing, NameOf(posix)), MB_OK | MB_ICONWARNING);
            return;
        }
        // The question is asked last of all conditions, so it appears just for a file that exists
        // and is about to be replaced. Any answer but Yes goes back to the dialog.
        if (d.save && exists && (d.ofn->Flags & OFN_OVERWRITEPROMPT) &&
            Ask(d, TextWith(SystemText::ReplaceQuestion, NameOf(posix)), MB_YESNO | MB_ICONWARNING) != IDYES)
            return;
        if (!exists && (d.ofn->Flags & OFN_CREATEPROMPT) &&
            Ask(d, TextWith(SystemText::CreateQuestion, NameOf(posix)), MB_YESNO | MB_ICONQUESTION) != IDYES)
            return;
        paths.push_back(posix);
    }
    MakeAnswer(d, paths);
    // The hook reads the choice through CDM_GETFILEPATH and may keep the dialog open.
    std::string single = paths.size() == 1 ? ToWindowsPath(paths[0]) : std::string();
    // Any nonzero answer keeps the dialog open, and the next OK builds the answer anew. With
    // several files the notice carries null in place of a path. Without a child the answer is 0
    // and the dialog goes on to end.
    if (FileDialogNotify(d, CDN_FILEOK, single.empty() ? nullptr : single.c_str()))
        return;
    LastFolder() = d.folder;
    // The program's current folder follows the choice unless the caller keeps its own.
    if (!(d.ofn->Flags & OFN_NOCHANGEDIR)) {
        std::error_code error;
        fs::current_path(d.folder, error);
    }
    // Read while the check box still exists; RunFileDialog uses the value after the window is
    // gone.
    d.readOnlyChecked = IsDlgButtonChecked(d.window, chx1) == BST_CHECKED;
    EndDialog(d.window, IDOK);
}

// Returns the size needed, zero included, whether or not it copied: "a.txt" needs 6. A buffer that
// is too small is left untouched instead of getting a cut text.
int FileDialogCopyOut(const std::string& text, WPARAM size, LPARAM buffer)
{
    const int needed = static_cast<int>(text.size()) + 1;
    if (buffer && static_cast<size_t>(size) >= static_cast<size_t>(needed))
        std::memcpy(reinterpret_cast<char*>(buffer), text.c_str(), static_cast<size_t>(needed));
    return needed;
}

// The file the dialog would choose now: the name field's, else the list's selection.
std::string CurrentFile(const FileDialog& d)
{
    std::vector<std::string> names = TypedNames(FieldText(d.window, edt1));
    if (names.empty())
        for (const std::string& e : SelectedEntries(d))
            if (e.back() != '/')
                names.push_back(e);
    // With nothing typed and no file chosen, the open folder's own path is given. Several names
    // come back quoted and as they stand, without a folder.
    if (names.empty())
        return ToWindowsPath(d.folder);
    if (names.size() > 1) {
        std::string text;
        for (const std::string& n : names)
            text += (text.empty() ? "\"" : " \"") + n + "\"";
        return text;
    }
    const std::string posix = FileDialogResolve(d, names[0]);
    return posix.empty() ? names[0] : ToWindowsPath(posix);
}

HWND MakeControl(HWND dialog, const char* className, const char* text, DWORD style, int id)
{
    // The size of 10 by 10 is provisional; FileDialogLayout places the control later. For a child
    // window the menu argument carries the control's id, by which GetDlgItem finds it.
    return CreateWindowExA(0, className, text, WS_CHILD | WS_VISIBLE | style, 0, 0, 10, 10, dialog,
                           reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), nullptr, nullptr);
}

// Places the standard controls in a standard area of the given size.
void FileDialogLayout(FileDialog& d, int width, int height)
{
    // At 560 by 330 from 0, 0: `right` is 552, the list starts at 36 and is 330 - 36 - 80 - 8 =
    // 206 high, so it ends at 242, 8 above the name row at 250. The name field is 560 - 24 - 100 -
    // 80 = 356 wide and ends 8 before the button at 472.
    const int x = d.standardAt.x, y = d.standardAt.y;
    const int right = x + width - kFileDialogMargin;
    // A control that was not made, such as the help button, is passed over. Sizes are held to at
    // least 1, so a tight area gives no negative ones.
    auto place = [&](int id, int left, int top, int w, int h) {
        if (HWND c = GetDlgItem(d.window, id))
            SetWindowPos(c, nullptr, left, top, std::max(w, 1), std::max(h, 1), SWP_NOZORDER | SWP_NOACTIVATE);
    };
    place(stc4, x + kFileDialogMargin, y + kFileDialogMargin + 3, kLabelWidth, 16);
    // For a combo box the height of 200 takes in its drop-down list. The 70 leaves room for the
    // button of 62 and a gap of 8.
    place(cmb2, x + kFileDialogMargin + kLabelWidth, y + kFileDialogMargin, width - 2 * kFileDialogMargin - kLabelWidth - 70, 200);
    place(kFileDialogUpButton, right - 62, y + kFileDialogMargin, 62, 22);
    const int listTop = y + kFileDialogMargin + kRow + 4;
    const int bottomRows = 3 * kRow + kFileDialogMargin;
    place(lst1, x + kFileDialogMargin, listTop, width - 2 * kFileDialogMargin, height - (listTop - y) - bottomRows - kFileDialogMargin);
    const int nameTop = y + height - bottomRows;
    const int fieldWidth = width - 3 * kFileDialogMargin - kLabelWidth - kFileDialogButtonWidth;
    place(stc3, x + kFileDialogMargin, nameTop + 3, kLabelWidth, 16);
    place(edt1, x + kFileDialogMargin + kLabelWidth, nameTop, fieldWidth, 22);
    place(IDOK, right - kFileDialogButtonWidth, nameTop, kFileDialogButtonWidth, 23);
    place(stc2, x + kFileDialogMargin, nameTop + kRow + 3, kLabelWidth, 16);
    place(cmb1, x + kFileDialogMargin + kLabelWidth, nameTop + kRow, fieldWidth, 200);
    place(IDCANCEL, right - kFileDialogButtonWidth, nameTop + kRow, kFileDialogButtonWidth, 23);
    place(chx1, x + kFileDialogMargin + kLabelWidth, nameTop + 2 * kRow, fieldWidth / 2, 20);
    place(pshHelp, right - kFileDialogButtonWidth, nameTop + 2 * kRow, kFileDialogButtonWidth, 23);
}

// Adds the caption and borders of the window's present styles to the client size wanted.
void ResizeTo(FileDialog& d, int clientWidth, int clientHeight)
{
    RECT frame{0, 0, clientWidth, clientHeight};
    AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongA(d.window, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongA(d.window, GWL_EXSTYLE)));
    SetWindowPos(d.window, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// The hook's child dialog (with its template, or an empty one), its id list of controls placed
// below the standard part or around its stc32 placeholder.
thread_local LPOFNHOOKPROC t_pendingHook = nullptr;
std::map<HWND, LPOFNHOOKPROC>& Hooks()
{
    static std::map<HWND, LPOFNHOOKPROC> hooks;
    return hooks;
}

// The child receives messages before its creation call returns its handle, so the hook cannot be
// filed beforehand. The first message finds no entry, takes t_pendingHook and files it under the
// handle; later ones use the map, after t_pendingHook has been cleared.
INT_PTR ChildProcedure(HWND child, UINT message, WPARAM wParam, LPARAM lParam)
{
    LPOFNHOOKPROC hook = nullptr;
    auto it = Hooks().find(child);
    if (it != Hooks().end()) {
        hook = it->second;
    } else if (t_pendingHook) {
        hook = t_pendingHook;
        Hooks()[child] = hook;
    }
    // Removed with the window's last message, so that a later window with the same handle value
    // does not inherit the hook. The local copy still serves this message.
    if (message == WM_NCDESTROY)
        Hooks().erase(child);
    return hook ? static_cast<INT_PTR>(hook(child, message, wParam, lParam)) : FALSE;
}

// Makes the child when a hook or a template is asked for; with neither there is nothing to do,
// which counts as success. On failure LastError holds the reason and the caller ends the dialog.
bool MakeChild(FileDialog& d)
{
    OPENFILENAMEA& ofn = *d.ofn;
    const bool wantsTemplate = (ofn.Flags & (OFN_ENABLETEMPLATE | OFN_ENABLETEMPLATEHANDLE)) != 0;
    const bool wantsHook = (ofn.Flags & OFN_ENABLEHOOK) != 0;
    if (!wantsTemplate && !wantsHook)
        return true;
    if (wantsHook && !ofn.lpfnHook) {
        LastError() = CDERR_NOHOOK;
        return false;
    }
    t_pendingHook = wantsHook ? ofn.lpfnHook : nullptr;
    // Under this flag hInstance is the template in memory and not a module, so it must be tested
    // before the branch that looks a resource up in hInstance.
    if (ofn.Flags & OFN_ENABLETEMPLATEHANDLE) {
        d.child = CreateDialogIndirectParamA(nullptr, reinterpret_cast<LPCDLGTEMPLATEA>(ofn.hInstance), d.window,
                                             ChildProcedure, reinterpret_cast<LPARAM>(&ofn));
    } else if (ofn.Flags & OFN_ENABLETEMPLATE) {
        // Looked up first, so that a missing template gets an error code of its own. The pending
        // hook is cleared on this path too, so that it is set just while a child is being made.
        if (!ofn.lpTemplateName || !FindResourceA(ofn.hInstance, ofn.lpTemplateName, RT_DIALOG)) {
            t_pendingHook = nullptr;
            LastError() = CDERR_FINDRESFAILURE;
            return false;
        }
        d.child = CreateDialogParamA(ofn.hInstance, ofn.lpTemplateName, d.window, ChildProcedure,
                                     reinterpret_cast<LPARAM>(&ofn));
    } else {
        // A hook without a template still needs a window to receive its messages, so an empty
        // child is made for it.
        const EmptyDialogTemplate empty(WS_CHILD | WS_CLIPSIBLINGS | DS_CONTROL | DS_3DLOOK, 0, 0, "");
        d.child = CreateDialogIndirectParamA(nullptr, empty.Get(), d.window,
                                             ChildProcedure, reinterpret_cast<LPARAM>(&ofn));
    }
    t_pendingHook = nullptr;
    if (!d.child) {
        LastError() = CDERR_DIALOGFAILURE;
        return false;
    }
    return true;
}

// Sizes the dialog around its standard part and its child.
void PlaceChild(FileDialog& d)
{
    int width = kWidth, height = kHeight;
    if (d.child) {
        RECT childRect{};
        GetWindowRect(d.child, &childRect);
        const int cw = childRect.right - childRect.left, ch = childRect.bottom - childRect.top;
        if (HWND placeholder = GetDlgItem(d.child, stc32)) {
            RECT p{};
            GetWindowRect(placeholder, &p);
            // From screen to child coordinates. The child is moved to 0, 0 below, so the same
            // point then serves as the standard controls' origin in the dialog.
            MapWindowPoints(nullptr, d.child, reinterpret_cast<POINT*>(&p), 2);
            d.standardAt = POINT{p.left, p.top};
            ShowWindow(placeholder, SW_HIDE);
            // Behind the standard controls: the child fills the whole client area and would
            // otherwise cover them.
            SetWindowPos(d.child, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
            // A child of 700 by 320 with its placeholder at 120, 10 gives max(700, 680) = 700 by
            // max(320, 340) = 340, large enough for both.
            width = std::max(cw, static_cast<int>(p.left) + kWidth);
            height = std::max(ch, static_cast<int>(p.top) + kHeight);
            SetWindowPos(d.child, nullptr, 0, 0, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
        } else {
            // Without a placeholder the child goes under the standard part: one of 600 by 90 makes
            // the client area 600 by 330 + 90 = 420.
            SetWindowPos(d.child, nullptr, 0, kHeight, std::max(cw, kWidth), ch, SWP_NOZORDER | SWP_NOACTIVATE);
            width = std::max(cw, kWidth);
            height = kHeight + ch;
        }
        ShowWindow(d.child, SW_SHOW);
    }
    // Needed although resizing leads to WM_SIZE and a layout there: a window that already has the
    // wanted size gets no such message.
    FileDialogLayout(d, kWidth, kHeight);
    ResizeTo(d, width, height);
}

void Initialise(FileDialog& d)
{
    OPENFILENAMEA& ofn = *d.ofn;
    SetWindowTextA(d.window, d.title.c_str());
    // Each label is made just before the control it names, because HandleAccessKey passes a
    // label's key to the next control that can take the focus.
    MakeControl(d.window, "Static", Text(d.save ? SystemText::SaveIn : SystemText::LookIn), SS_LEFT, stc4);
    MakeControl(d.window, "ComboBox", "", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP | WS_GROUP, cmb2);
    MakeControl(d.window, "Button", Text(SystemText::UpOneLevel), BS_PUSHBUTTON | WS_TABSTOP, kFileDialogUpButton);
    InitCommonControls();
    const DWORD single = (ofn.Flags & OFN_ALLOWMULTISELECT) ? 0 : LVS_SINGLESEL;
    HWND list =
        MakeControl(d.window, WC_LISTVIEWA, "", WS_BORDER | WS_TABSTOP | LVS_LIST | LVS_SHOWSELALWAYS | single, lst1);
    d.icons = MakeEntryIcons();
    SendMessageA(list, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(d.icons));
    MakeControl(d.window, "Static", Text(SystemText::FileName), SS_LEFT, stc3);
    MakeControl(d.window, "Edit", d.initialName.c_str(), WS_BORDER | ES_AUTOHSCROLL | WS_TABSTOP, edt1);
    MakeControl(d.window, "Button", Text(d.save ? SystemText::SaveButton : SystemText::OpenButton), BS_DEFPUSHBUTTON | WS_TABSTOP, IDOK);
    MakeControl(d.window, "Static", Text(d.save ? SystemText::SaveAsType : SystemText::FilesOfType), SS_LEFT, stc2);
    MakeControl(d.window, "ComboBox", "", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, cmb1);
    MakeControl(d.window, "Button", Text(SystemText::Cancel), BS_PUSHBUTTON | WS_TABSTOP, IDCANCEL);
    HWND readOnly = MakeControl(d.window, "Button", Text(SystemText::ReadOnly), BS_AUTOCHECKBOX | WS_TABSTOP, chx1);
    // The box is hidden, not left out, so Accept still has a control to ask. The caller's
    // OFN_READONLY is not shown as a check in that case.
    if (ofn.Flags & OFN_HIDEREADONLY)
        ShowWindow(readOnly, SW_HIDE);
    else if (ofn.Flags & OFN_READONLY)
        CheckDlgButton(d.window, chx1, BST_CHECKED);
    if (ofn.Flags & OFN_SHOWHELP)
        MakeControl(d.window, "Button", Text(SystemText::HelpButton), BS_PUSHBUTTON | WS_TABSTOP, pshHelp);
    HFONT font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    for (int id : {stc4, cmb2, kFileDialogUpButton, lst1, stc3, edt1, IDOK, stc2, cmb1, IDCANCEL, chx1, pshHelp})
        if (HWND c = GetDlgItem(d.window, id))
            SendMessageA(c, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    for (const Filter& f : d.filters)
        SendMessageA(GetDlgItem(d.window, cmb1), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(f.description.c_str()));
    SendMessageA(GetDlgItem(d.window, cmb1), CB_SETCURSEL, d.filterIndex, 0);
    // With no types to choose from the box is disabled, which also makes Tab pass it by.
    if (d.filters.empty())
        EnableWindow(GetDlgItem(d.window, cmb1), FALSE);
}

INT_PTR DialogProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    FileDialog* d = FileDialogOf(window);
    if (message == WM_INITDIALOG) {
        d = reinterpret_cast<FileDialog*>(lParam);
        d->window = window;
        // Registered before the controls are made, because making, sizing and filling them sends
        // messages to this procedure that look the state up.
        OpenDialogs()[window] = d;
        Initialise(*d);
        if (!MakeChild(*d)) {
            // RunFileDialog turns -1 into CDERR_DIALOGFAILURE unless MakeChild has set a more
            // exact code.
            EndDialog(window, -1);
            return FALSE;
        }
        // Comes before the centring, since the child's size decides the size of the dialog.
        PlaceChild(*d);
        FillFolderBox(*d);
        FillList(*d);
        // Centred over the owner, or the screen.
        RECT r{}, around{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
        GetWindowRect(window, &r);
        if (HWND owner = GetWindow(window, GW_OWNER))
            GetWindowRect(owner, &around);
        // For an owner from 100 to 900 and a dialog 600 wide, (100 + 900 - 600) / 2 = 200. Held at
        // 0 or more, so the top left corner does not leave the screen there.
        SetWindowPos(window, nullptr, std::max<int>(0, (around.left + around.right - (r.right - r.left)) / 2),
                     std::max<int>(0, (around.top + around.bottom - (r.bottom - r.top)) / 2), 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        FileDialogNotify(*d, CDN_INITDONE);
        // The hook may have closed the dialog during the notice, so the handle is checked before
        // it is used again.
        if (!IsWindow(window))
            return FALSE;
        CommonDialogRecord record;
        record.kind = d->save ? CommonDialogRecord::Kind::Save : CommonDialogRecord::Kind::Open;
        record.title = d->title;
        for (const Filter& f : d->filters) {
            std::string patterns;
            for (const std::string& p : f.patterns)
                patterns += (patterns.empty() ? "" : ";") + p;
            record.filters.emplace_back(f.description, patterns);
        }
        record.flags = d->ofn->Flags;
        record.initialFolder = d->folder;
        AnnounceCommonDialog(window, record);
        SetFocus(GetDlgItem(window, edt1));
        // FALSE tells the dialog manager that the focus is already set; after TRUE it would move
        // it to its own choice.
        return FALSE;
    }
    // Messages that arrive before WM_INITDIALOG, while the window is being made, find no state and
    // get the default handling.
    if (!d)
        return FALSE;
    // A dialog procedure's return value says whether it handled the message; the value meant for
    // the sender goes through DWLP_MSGRESULT.
    auto answer = [&](LRESULT value) {
        SetWindowLongPtrA(window, DWLP_MSGRESULT, value);
        return TRUE;
    };
    switch (message) {
    case WM_COMMAND: {
        const int id = LOWORD(wParam);
        const int code = HIWORD(wParam);
        // lParam is 0 when no control stands behind the command, as when Return sends a default id
        // that has no button; such a command counts whatever its code.
        if (id == IDOK && (code == BN_CLICKED || lParam == 0)) {
            Accept(*d);
        } else if (id == IDCANCEL && (code == BN_CLICKED || lParam == 0)) {
            EndDialog(window, IDCANCEL);
        } else if (id == kFileDialogUpButton && code == BN_CLICKED) {
            // The root is its own parent, so there the button does nothing instead of reading the
            // same folder again.
            if (d->folder != "/")
                OpenFolder(*d, FolderOf(d->folder));
        } else if (id == pshHelp && code == BN_CLICKED) {
            FileDialogNotify(*d, CDN_HELP);
        } else if (id == cmb2 && code == CBN_SELCHANGE) {
            const std::string place = FieldText(window, cmb2);
            if (!place.empty() && place != d->folder)
                OpenFolder(*d, place);
        } else if (id == cmb1 && code == CBN_SELCHANGE) {
            const LRESULT at = SendDlgItemMessageA(window, cmb1, CB_GETCURSEL, 0, 0);
            if (at >= 0) {
                d->filterIndex = static_cast<size_t>(at);
                // Written to the caller's record at once and counted from 1, so a hook that reads
                // it during CDN_TYPECHANGE sees the new type. The typed wildcard has to go, or
                // ActivePatterns would still prefer it.
                d->ofn->nFilterIndex = static_cast<DWORD>(at + 1);
                d->typedPattern.clear();
                FillList(*d);
                FileDialogNotify(*d, CDN_TYPECHANGE);
            }
        }
        return TRUE;
    }
    case WM_NOTIFY: {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        if (!header || header->idFrom != static_cast<UINT_PTR>(lst1))
            return FALSE;
        if (header->code == LVN_ITEMCHANGED) {
            const auto* change = reinterpret_cast<const NMLISTVIEW*>(lParam);
            // The exclusive or picks out items whose selected bit changed; a move of the focus
            // alone is not a change of selection.
            const bool selectionMoved = (change->uChanged & LVIF_STATE) &&
                                        ((change->uNewState ^ change->uOldState) & LVIS_SELECTED);
            // One click can bring several of these, as one item loses the selection and another
            // gains it. Posting puts the work after all of them, and the flag keeps it to one
            // notice.
            if (selectionMoved && !d->selecting && !d->selectionNoticePosted) {
                d->selectionNoticePosted = true;
                PostMessageA(window, kSelectionChanged, 0, 0);
            }
            return answer(0);
        }
        if (header->code == LVN_KEYDOWN) {
            // Ctrl+A chooses every file of a list that takes several.
            const auto* key = reinterpret_cast<const NMLVKEYDOWN*>(lParam);
            if (key->wVKey == 'A' && (GetKeyState(VK_CONTROL) & 0x8000) && (d->ofn->Flags & OFN_ALLOWMULTISELECT)) {
                std::vector<std::string> files;
                for (const std::string& e : d->entries)
                    if (e.back() != '/')
                        files.push_back(e);
                SelectEntries(*d, files);
                // SelectEntries suppresses the list's own notices, so the name field and the hook
                // are brought up to date here, once for the whole selection.
                SelectionChanged(*d);
            }
            return answer(0);
        }
        if (header->code == LVN_ITEMACTIVATE) {
            // A double click or Enter on the list: a folder opens, files are chosen.
            const std::vector<std::string> chosen = SelectedEntries(*d);
            if (chosen.size() == 1 && chosen[0].back() == '/') {
                SetDlgItemTextA(window, edt1, "");
                OpenFolder(*d, FileDialogResolve(*d, chosen[0].substr(0, chosen[0].size() - 1)));
            } else if (!chosen.empty()) {
                Accept(*d);
            }
            // Accept may have ended the dialog, and then there may be no window left to store an
            // answer in.
            return IsWindow(window) ? answer(0) : TRUE;
        }
        return FALSE;  // the list's other notices take their default answers
    }
    case kSelectionChanged:
        // Cleared first, so that a change made while the hook is being told posts a notice of its
        // own.
        d->selectionNoticePosted = false;
        SelectionChanged(*d);
        return TRUE;
    case WM_SIZE:
        if (wParam != SIZE_MINIMIZED) {
            const int width = LOWORD(lParam) - d->standardAt.x, height = HIWORD(lParam);
            if (d->child && !GetDlgItem(d->child, stc32)) {
                RECT c{};
                GetWindowRect(d->child, &c);
                FileDialogLayout(*d, std::max(width, kWidth), std::max(height - (c.bottom - c.top), kHeight));
            } else {
                FileDialogLayout(*d, std::max(width, kWidth), std::max(height - d->standardAt.y, kHeight));
            }
        }
        return TRUE;
    // The sender gets the size needed even when nothing was copied, so a hook can ask once without
    // a buffer and again with one that fits.
    case CDM_GETSPEC: return answer(FileDialogCopyOut(FieldText(window, edt1), wParam, lParam));
    case CDM_GETFILEPATH: return answer(FileDialogCopyOut(CurrentFile(*d), wParam, lParam));
    case CDM_GETFOLDERPATH: return answer(FileDialogCopyOut(ToWindowsPath(d->folder), wParam, lParam));
    case CDM_SETCONTROLTEXT:
        SetDlgItemTextA(window, static_cast<int>(wParam), reinterpret_cast<LPCSTR>(lParam));
        return answer(0);
    case CDM_HIDECONTROL:
        ShowWindow(GetDlgItem(window, static_cast<int>(wParam)), SW_HIDE);
        return answer(0);
    case CDM_SETDEFEXT:
        // Copied into the dialog's own string; null clears the default extension.
        d->defaultExtension = lParam ? reinterpret_cast<LPCSTR>(lParam) : "";
        return answer(0);
    case WM_DESTROY:
        // Taken from the list before it is destroyed: a list view without LVS_SHAREIMAGELISTS
        // destroys its image lists itself, and this one would then be freed twice.
        SendDlgItemMessageA(window, lst1, LVM_SETIMAGELIST, LVSIL_SMALL, 0);
        ImageList_Destroy(d->icons);
        d->icons = nullptr;
        OpenDialogs().erase(window);
        return FALSE;
    default: return FALSE;
    }
}

// The text of a caller's buffer of at most `size` characters.
std::string BoundedText(const char* text, size_t size)
{
    if (!text || size == 0)
        return std::string();
    // Without a zero within `size`, all `size` characters are taken and nothing past them is read.
    const void* end = std::memchr(text, 0, size);
    return std::string(text, end ? static_cast<const char*>(end) : text + size);
}

// Checks the caller's record, works out the start folder, name and type, runs the dialog modally
// and writes the result back. FALSE stands for both cancel and failure; LastError tells them
// apart.
BOOL RunFileDialog(LPOPENFILENAMEA ofn, bool save)
{
    LastError() = 0;
    // The shorter, older record size is accepted too; the code here reads none of the members it
    // lacks.
    if (!ofn || (ofn->lStructSize != sizeof(OPENFILENAMEA) && ofn->lStructSize != OPENFILENAME_SIZE_VERSION_400A)) {
        LastError() = CDERR_STRUCTSIZE;
        return FALSE;
    }
    if (!ofn->lpstrFile || ofn->nMaxFile == 0) {
        LastError() = CDERR_INITIALIZATION;
        return FALSE;
    }
    FileDialog d;
    d.ofn = ofn;
    d.save = save;
    d.filters = ParseFilters(ofn->lpstrFilter);
    // 0 or a number past the end chooses the first type. Of 3 filters, nFilterIndex 2 gives index
    // 1 and 5 gives index 0.
    d.filterIndex = ofn->nFilterIndex > 0 && ofn->nFilterIndex <= d.filters.size() ? ofn->nFilterIndex - 1 : 0;
    d.defaultExtension = ofn->lpstrDefExt ? ofn->lpstrDefExt : "";
    d.title = ofn->lpstrTitle ? ofn->lpstrTitle : Text(save ? SystemText::SaveTitle : SystemText::OpenTitle);
    // Where it opens: the folder of a path in lpstrFile, else the initial folder, else the last one.
    const std::string given = BoundedText(ofn->lpstrFile, ofn->nMaxFile);
    std::string posix;
    std::error_code error;
    // A text with a leading '/' is taken as a POSIX path as it stands, by way of the comma
    // expression; others go through ToPosixPath. If the folder is not there, the whole text
    // becomes the initial name and the steps below look for a folder.
    if (!given.empty() && (given.find('\\') != std::string::npos || given.find('/') != std::string::npos) &&
        (given[0] == '/' ? (posix = given, true) : ToPosixPath(given, posix)) && IsFolder(FolderOf(posix))) {
        d.folder = FolderOf(posix);
        d.initialName = NameOf(posix);
    } else {
        d.initialName = given;
    }
    // From here on a step runs only while no folder has been found, so the order of these tests is
    // the order of preference.
    if (d.folder.empty() && ofn->lpstrInitialDir && ToPosixPath(ofn->lpstrInitialDir, posix) && IsFolder(posix))
        d.folder = fs::path(posix).lexically_normal().string();
    if (d.folder.empty() && IsFolder(LastFolder()))
        d.folder = LastFolder();
    // Then the current folder when it holds files of the dialog's types, else the documents.
    if (d.folder.empty()) {
        const std::string current = fs::current_path(error).string();
        if (!current.empty() && HoldsFilesOfType(d, current))
            d.folder = current;
    }
    if (d.folder.empty() && IsFolder(DocumentsFolder()))
        d.folder = DocumentsFolder();
    // The last resort, so that d.folder is never empty once the dialog runs; relative names are
    // resolved against it.
    if (d.folder.empty())
        d.folder = "/";
    // Brought to the form FolderOf gives, without a final slash, since folders are compared as
    // text.
    if (d.folder.size() > 1 && d.folder.back() == '/')
        d.folder.pop_back();
    // A caller may pass "*.txt" as the name: it then acts like a typed wildcard, and the name
    // field starts empty.
    if (HasWildcard(d.initialName)) {
        d.typedPattern = d.initialName;
        d.initialName.clear();
    }

    DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_3DLOOK;
    if (ofn->Flags & OFN_ENABLESIZING)
        style = (style & ~DS_MODALFRAME) | WS_THICKFRAME;
    const EmptyDialogTemplate frame(style, 100, 100, d.title);
    // Returns after EndDialog. `d` reaches WM_INITDIALOG as its lParam and must stay alive until
    // this call is over.
    const INT_PTR result = DialogBoxIndirectParamA(nullptr, frame.Get(),
                                                   ofn->hwndOwner, DialogProcedure, reinterpret_cast<LPARAM>(&d));
    if (result != IDOK) {
        if (result == -1 && !LastError())
            LastError() = CDERR_DIALOGFAILURE;
        return FALSE;
    }
    // The answer into the caller's record.
    if (d.answer.size() > ofn->nMaxFile) {
        KeptAnswer() = d.answer;
        // The size needed goes into the first two bytes, low byte first: 300 is 0x12C, which gives
        // 0x2C and 0x01. Two bytes hold no more than 65535, hence the cap. The whole answer waits
        // in KeptAnswer.
        const size_t needed = std::min<size_t>(d.answer.size(), 0xFFFF);
        if (ofn->nMaxFile >= 2) {
            ofn->lpstrFile[0] = static_cast<char>(needed & 0xFF);
            ofn->lpstrFile[1] = static_cast<char>(needed >> 8);
        }
        LastError() = FNERR_BUFFERTOOSMALL;
        return FALSE;
    }
    // The answer brings its own final zeros, so none is added after the copy.
    std::memcpy(ofn->lpstrFile, d.answer.data(), d.answer.size());
    const size_t firstZero = d.answer.find('\0');
    // A character after the first zero means a folder followed by names. For C:\docs, a.txt and
    // b.txt the first zero is at 7, so nFileOffset is 8. A single file with two zeros has a zero
    // there and counts as one.
    const bool several = firstZero + 1 < d.answer.size() && d.answer[firstZero + 1] != '\0';
    if (several) {
        ofn->nFileOffset = static_cast<WORD>(std::min<size_t>(firstZero + 1, 0xFFFF));
        ofn->nFileExtension = 0;
    } else {
        // For C:\docs\a.txt the last backslash is at 7, so the name starts at 8; the point is at 9
        // and the extension at 10.
        const std::string path = d.answer.substr(0, firstZero);
        const size_t slash = path.rfind('\\');
        const size_t nameAt = slash == std::string::npos ? 0 : slash + 1;
        const size_t dot = path.rfind('.');
        ofn->nFileOffset = static_cast<WORD>(std::min<size_t>(nameAt, 0xFFFF));
        // A point before the name belongs to a folder, as in C:\v1.2\a, and is no extension.
        // Without one the offset is that of the final zero; a name that ends in a point gives 0.
        if (dot == std::string::npos || dot < nameAt)
            ofn->nFileExtension = static_cast<WORD>(std::min<size_t>(path.size(), 0xFFFF));
        else
            ofn->nFileExtension = dot + 1 == path.size() ? 0 : static_cast<WORD>(std::min<size_t>(dot + 1, 0xFFFF));
        if (ofn->lpstrFileTitle && ofn->nMaxFileTitle > 0) {
            const std::string name = path.substr(nameAt);
            // A title that is too long is cut to leave room for the zero; this is not treated as a
            // failure.
            const size_t n = std::min<size_t>(name.size(), ofn->nMaxFileTitle - 1);
            std::memcpy(ofn->lpstrFileTitle, name.data(), n);
            ofn->lpstrFileTitle[n] = '\0';
        }
        ofn->Flags &= ~OFN_EXTENSIONDIFFERENT;
        // Compared without regard to case; a name without an extension counts as different from
        // the default.
        if (!d.defaultExtension.empty() &&
            (dot == std::string::npos || dot < nameAt || Lower(path.substr(dot + 1)) != Lower(d.defaultExtension)))
            ofn->Flags |= OFN_EXTENSIONDIFFERENT;
    }
    ofn->nFilterIndex = static_cast<DWORD>(d.filterIndex + 1);
    // Cleared first, so that the flag reports the check box at OK and not what the caller passed
    // in.
    ofn->Flags &= ~OFN_READONLY;
    if (!(ofn->Flags & OFN_HIDEREADONLY) && d.readOnlyChecked)
        ofn->Flags |= OFN_READONLY;
    return TRUE;
}

}  // namespace

// Makes the choice in an open dialog from code, without pressing OK. False for a window that is no
// file dialog, or when no path is given.
bool ChooseFilesIn(HWND dialog, const std::vector<std::string>& posixPaths)
{
    FileDialog* d = FileDialogOf(dialog);
    if (!d || posixPaths.empty())
        return false;
    const std::string folder = FolderOf(posixPaths[0]);
    if (!folder.empty() && folder != d->folder && IsFolder(folder))
        OpenFolder(*d, folder);
    // Just the files in the open folder can be selected in the list; the others appear in the name
    // field alone.
    std::vector<std::string> names;
    for (const std::string& p : posixPaths)
        if (FolderOf(p) == d->folder)
            names.push_back(NameOf(p));
    // The hook hears of the first file alone, as when a person clicks it before the others.
    SelectEntries(*d, std::vector<std::string>(names.begin(), names.begin() + std::min<size_t>(names.size(), 1)));
    const bool listed = !SelectedEntries(*d).empty();
    // This also writes the first name into the field, which the full text below then replaces.
    if (listed)
        SelectionChanged(*d);
    SelectEntries(*d, names);
    std::string text;
    for (const std::string& p : posixPaths) {
        // A file of the open folder goes in by its name, any other by its whole path. One path
        // stands without quotes; several are quoted, as TypedNames expects.
        const std::string name = FolderOf(p) == d->folder ? NameOf(p) : p;
        text += posixPaths.size() == 1 ? name : (text.empty() ? "\"" : " \"") + name + "\"";
    }
    SetDlgItemTextA(dialog, edt1, text.c_str());
    // When the first file is not in the list, for instance because the type filters it out, the
    // hook is told here instead, once the field holds the names.
    if (!listed)
        FileDialogNotify(*d, CDN_SELCHANGE);
    return true;
}

}  // namespace win::detail

using namespace win::detail;

BOOL GetOpenFileNameA(LPOPENFILENAMEA ofn) { return RunFileDialog(ofn, false); }
BOOL GetSaveFileNameA(LPOPENFILENAMEA ofn) { return RunFileDialog(ofn, true); }
DWORD CommDlgExtendedError() { return LastError(); }

namespace win {

std::string TakeFileDialogAnswer()
{
    std::string answer;
    // The swap leaves the store empty, so an answer is handed out once and a second call gives an
    // empty string.
    answer.swap(KeptAnswer());
    return answer;
}

}  // namespace win
