// Small helpers the explorer window's classes share.
#pragma once

#include <string>
#include <vector>

#include "win/WinCommonControls.h"
#include "win/WinTypes.h"

class CTreeCtrl;
class CWnd;

// The bytes of a file (Windows or POSIX path); false when it cannot be read.
bool ReadWholeFile(const std::string& path, std::string& bytes);
// The names of the folders in `folder` (a Windows path), without "." and "..", as the disk gives them.
std::vector<std::string> SubfolderNames(const std::string& folder);
// Inserts the subfolders of `folder` (a Windows path) under `parent`, sorted, with the folder
// picture and `data`; with `childLevels` each one's own subfolders too, so that the tree offers
// to open those that hold any. Answers how many were inserted under `parent`.
int InsertFolderLevel(CTreeCtrl& tree, HTREEITEM parent, const std::string& folder, DWORD_PTR data, bool childLevels);
// A string of the current resource module's table; empty when it has none.
std::string ResourceText(UINT id);
// The roots ("C:\") of the drives that exist and can be entered (a drive without a medium cannot).
std::vector<std::string> EnterableDrives();
// Tells the explorer's list that its folder changed on disk, so that it is listed again.
void MarkListForRefresh();
// The same for `window` when it is an item list, else for the explorer's list.
void MarkListForRefresh(CWnd* window);
// Asks the person `question` (string `id` with `argument` for %1) with Yes and No; true for Yes.
bool AskYesNo(UINT id, const std::string& argument);
// Shows string `id` as an error message.
void ShowErrorText(UINT id);
// The temporary file "~DBItemPreview.tmp", which the host and the database engine exchange
// item pictures through, in the folder of TEMP, else TMP (the first naming an existing folder),
// else the system's folder of temporary files: a stale file is removed and the file made anew,
// empty, so that nobody else's file is used. Empty when the file cannot be made.
std::string MakeDBItemPreviewFile();
