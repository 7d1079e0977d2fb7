#include "hvexpldb/ExplorerHelpers.h"

#include <fstream>
#include <iterator>

#include "hvexpldb/CExListView.h"
#include "hvexpldb/CExploreApp.h"
#include "hvexpldb/CMainFrame.h"
#include "mfc/CString.h"
#include "win/WinFile.h"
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
    char buffer[26 * 4 + 2] = {};
    const DWORD length = GetLogicalDriveStringsA(sizeof buffer, buffer);
    if (length == 0 || length >= sizeof buffer)
        return drives;
    for (const char* root = buffer; *root; root += std::char_traits<char>::length(root) + 1) {
        const DWORD attributes = GetFileAttributesA(root);
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
            drives.push_back(root);
    }
    return drives;
}

void MarkListForRefresh()
{
    if (CMainFrame* frame = ExploreApp().LiveFrame())
        if (CExListView* list = frame->ListView())
            list->SetNeedsRefresh(true);
}

bool ReadWholeFile(const std::string& path, std::string& bytes)
{
    std::string posix;
    if (path.empty() || !win::ToPosixPath(path, posix))
        return false;
    std::ifstream file(posix, std::ios::binary);
    if (!file)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    return !file.bad();
}
