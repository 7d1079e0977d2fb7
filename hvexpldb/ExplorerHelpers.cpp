/*
 * Collects small independent helpers for the explorer: resource texts and message boxes, refresh
 * marks for the list, drive and folder listings, and file access. They keep no state of their own.
 * Failures come back as an empty result, a zero count or false rather than as exceptions raised
 * here.
 */
#include "hvexpldb/ExplorerHelpers.h"

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "hvexpldb/CExListView.h"
#include "hvexpldb/CExploreApp.h"
#include "hvexpldb/CMainFrame.h"
#include "mfc/CTreeCtrl.h"
#include "mfc/CWinApp.h"
#include "mfc/CString.h"
#include "win/WinFile.h"
#include "win/HandleTable.h"
#include "win/WinPath.h"
#include "win/WinVolume.h"

std::string ResourceText(UINT id)
{
    CString text;
    text.LoadString(id);
    return static_cast<LPCSTR>(text);
}

std::vector<std::string> EnterableDrives()
{
    std::vector<std::string> drives;
    // Room for 26 roots of four bytes each, such as "C:\" with its zero, plus the zero that ends
    // the list.
    char buffer[26 * 4 + 2] = {};
    const DWORD length = GetLogicalDriveStringsA(sizeof buffer, buffer);
    // A length at or above the buffer size means the list did not fit.
    if (length == 0 || length >= sizeof buffer)
        return drives;
    // The roots lie one after another, each with its own zero; an empty string ends the list.
    for (const char* root = buffer; *root; root += std::char_traits<char>::length(root) + 1) {
        // A drive with no readable medium has no attributes to give and is left out.
        const DWORD attributes = GetFileAttributesA(root);
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
            drives.push_back(root);
    }
    return drives;
}

void MarkListForRefresh()
{
    // Without a live frame or a list view there is nothing to mark, and the call does nothing.
    if (CMainFrame* frame = ExploreApp().LiveFrame())
        if (CExListView* list = frame->ListView())
            list->SetNeedsRefresh(true);
}

void MarkListForRefresh(CWnd* window)
{
    // A null window, or one that is not a list view, falls back to the main frame's list.
    if (auto* list = dynamic_cast<CExListView*>(window))
        list->SetNeedsRefresh(true);
    else
        MarkListForRefresh();
}

bool AskYesNo(UINT id, const std::string& argument)
{
    CString question;
    // The argument takes the place of "%1" in the resource text.
    AfxFormatString1(question, id, argument.c_str());
    return AfxMessageBox(question, MB_YESNO | MB_ICONQUESTION) == IDYES;
}

void ShowErrorText(UINT id) { AfxMessageBox(ResourceText(id).c_str(), MB_OK | MB_ICONEXCLAMATION); }

std::string MakeDBItemPreviewFile()
{
    std::string folder;
    // TEMP is tried before TMP, and the first that names an existing folder wins.
    for (const char* variable : {"TEMP", "TMP"}) {
        const char* value = std::getenv(variable);
        if (!value || !*value)
            continue;
        // The variable may hold a POSIX folder or a Windows one.
        std::string named = value[0] == '/' ? win::ToWindowsPath(value) : std::string(value);
        const DWORD attributes = GetFileAttributesA(named.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
            folder = named;
            break;
        }
    }
    // Neither names a folder, as usual here: the system's folder of temporary files.
    if (folder.empty()) {
        char temporary[MAX_PATH] = {};
        const DWORD length = GetTempPathA(sizeof temporary, temporary);
        if (length == 0 || length >= sizeof temporary)
            return {};
        folder = temporary;
    }
    // The folder cannot be empty at this point, so back() is valid.
    if (folder.back() != '\\')
        folder += '\\';
    const std::string path = folder + "~DBItemPreview.tmp";
    // CREATE_NEW fails on an existing file, so a leftover must go first; if it cannot be deleted,
    // the result is an empty path. The name is fixed, so each call replaces the file of the one
    // before.
    DeleteFileA(path.c_str());
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return {};
    CloseHandle(file);
    return path;
}

std::vector<std::string> SubfolderNames(const std::string& folder)
{
    std::vector<std::string> names;
    std::string pattern = folder;
    // An empty folder gets no backslash, so the search runs in the current directory and not in
    // the root.
    if (!pattern.empty() && pattern.back() != '\\')
        pattern += '\\';
    WIN32_FIND_DATAA entry{};
    HANDLE find = FindFirstFileA((pattern + "*").c_str(), &entry);
    if (find == INVALID_HANDLE_VALUE)
        return names;
    do {
        const std::string name = entry.cFileName;
        if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && name != "." && name != "..")
            names.push_back(name);
    } while (FindNextFileA(find, &entry));
    FindClose(find);
    return names;
}

int InsertFolderLevel(CTreeCtrl& tree, HTREEITEM parent, const std::string& folder, DWORD_PTR data, bool childLevels)
{
    constexpr int kFolderPicture = 0;
    int inserted = 0;
    for (const std::string& name : SubfolderNames(folder)) {
        HTREEITEM child = tree.InsertItem(name.c_str(), kFolderPicture, kFolderPicture, parent, TVI_SORT);
        if (!child)
            continue;
        tree.SetItemData(child, data);
        ++inserted;
        // The nested call passes false, which stops the recursion at the second level. Children
        // that have rows of their own can be shown as expandable before anyone opens them. The
        // nested count is ignored: the result covers only the rows directly under `parent`.
        if (childLevels)
            InsertFolderLevel(tree, child, folder.empty() || folder.back() == '\\' ? folder + name : folder + "\\" + name,
                              data, false);
    }
    return inserted;
}

bool ReadWholeFile(const std::string& path, std::string& bytes)
{
    std::string posix;
    if (path.empty() || !win::ToPosixPath(path, posix))
        return false;
    std::ifstream file(posix, std::ios::binary);
    if (!file)
        return false;
    // Replaces the old contents of `bytes`; when the path or the opening fails, they are left as
    // they were.
    bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    return !file.bad();
}
