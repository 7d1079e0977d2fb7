#include "hvexpldb/CMatExplItem.h"

#include "win/WinFile.h"

CMatExplItem::CMatExplItem(const std::string& path) : CExplItem(path, 1) {}

std::string CMatExplItem::IniPath() const
{
    const size_t point = m_path.find_last_of('.');
    const size_t slash = m_path.find_last_of('\\');
    const bool hasExtension = point != std::string::npos && (slash == std::string::npos || point > slash);
    return (hasExtension ? m_path.substr(0, point) : m_path) + ".ini";
}

int CMatExplItem::GetBitmaps(HBITMAP* large, HBITMAP* small, BOOL* masked)
{
    if (masked)
        *masked = FALSE;
    if (GetFileAttributesA(IniPath().c_str()) == INVALID_FILE_ATTRIBUTES)
        return 0;
    if (!m_thumbnailsMade && !MakeThumbnails(m_path.c_str(), 0, nullptr, nullptr, nullptr))
        return 0;
    *large = m_large;
    *small = m_small;
    return 1;
}

std::string CMatExplItem::GetDisplayName() { return FileNameOf(m_path, true); }
