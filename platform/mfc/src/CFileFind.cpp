/*
 * Walks the entries that match a pattern, reading one ahead of the caller: FindFile puts the first
 * match in m_next, and FindNextFile moves it to m_found and reads the one after. The getters
 * answer from m_found, so they give empty, zero or FALSE results until FindNextFile has run. Close
 * ends the search and resets this state, and FindFile calls it first.
 */
#include "mfc/CFileFind.h"

#include <cstring>
#include <string>

#include "win/WinError.h"

BOOL CFileFind::FindFile(LPCSTR name, DWORD)
{
    Close();
    const std::string pattern = name && *name ? name : "*.*";
    const HANDLE context = FindFirstFileA(pattern.c_str(), &m_next);
    if (context == INVALID_HANDLE_VALUE)
        return FALSE;
    m_hContext = context;
    m_hasNext = true;
    // The root: the pattern's folder made full.
    char full[MAX_PATH];
    char* namePart = nullptr;
    const DWORD length = GetFullPathNameA(pattern.c_str(), sizeof full, full, &namePart);
    if (length > 0 && length < sizeof full) {
        // namePart points at the last part of full, so "C:\data\*.txt" gives the root "C:\data\";
        // it is null when the path ends in a separator, and then the whole path is the folder.
        m_root = namePart ? CString(full, static_cast<int>(namePart - full)) : CString(full);
    } else {
        const size_t split = pattern.find_last_of("\\/");
        m_root = split == std::string::npos ? CString() : CString(pattern.substr(0, split + 1).c_str());
    }
    return TRUE;
}

BOOL CFileFind::FindNextFile()
{
    if (!m_hContext || !m_hasNext)
        return FALSE;
    m_found = m_next;
    m_hasFound = true;
    // The result tells whether another entry follows, not whether this call delivered one. With
    // two matches the first call returns TRUE and the second FALSE, yet both fill m_found, so a
    // caller must use the entry whatever the result.
    m_hasNext = FindNextFileA(m_hContext, &m_next) != FALSE;
    return m_hasNext ? TRUE : FALSE;
}

void CFileFind::Close()
{
    if (m_hContext)
        FindClose(m_hContext);
    m_hContext = nullptr;
    m_hasNext = m_hasFound = false;
    m_root.Empty();
}

CString CFileFind::GetFileName() const { return m_hasFound ? CString(m_found.cFileName) : CString(); }

CString CFileFind::GetFilePath() const
{
    if (!m_hasFound)
        return CString();
    CString path = m_root;
    if (!path.IsEmpty() && path.Right(1) != "\\" && path.Right(1) != "/")
        path += "\\";
    return path + m_found.cFileName;
}

CString CFileFind::GetFileTitle() const
{
    CString name = GetFileName();
    const int dot = name.ReverseFind('.');
    // A dot at index 0 does not start an extension: ".profile" stays whole, while "a.tar.gz"
    // becomes "a.tar".
    return dot > 0 ? name.Left(dot) : name;
}

uint64_t CFileFind::GetLength() const
{
    // The cast comes before the shift so that the high half is not lost: high 1 and low 0 give
    // 4294967296.
    return m_hasFound ? static_cast<uint64_t>(m_found.nFileSizeHigh) << 32 | m_found.nFileSizeLow : 0;
}

BOOL CFileFind::TimeOf(const FILETIME& field, FILETIME* time) const
{
    if (!m_hasFound || !time)
        return FALSE;
    *time = field;
    return TRUE;
}

BOOL CFileFind::GetLastWriteTime(FILETIME* time) const { return TimeOf(m_found.ftLastWriteTime, time); }
BOOL CFileFind::GetCreationTime(FILETIME* time) const { return TimeOf(m_found.ftCreationTime, time); }
BOOL CFileFind::GetLastAccessTime(FILETIME* time) const { return TimeOf(m_found.ftLastAccessTime, time); }

BOOL CFileFind::GetLastWriteTime(CTime& time) const
{
    FILETIME field{};
    if (!GetLastWriteTime(&field))
        return FALSE;
    time = CTime(field);
    return TRUE;
}

BOOL CFileFind::GetCreationTime(CTime& time) const
{
    FILETIME field{};
    if (!GetCreationTime(&field))
        return FALSE;
    time = CTime(field);
    return TRUE;
}

BOOL CFileFind::GetLastAccessTime(CTime& time) const
{
    FILETIME field{};
    if (!GetLastAccessTime(&field))
        return FALSE;
    time = CTime(field);
    return TRUE;
}

// One shared bit is enough; the entry need not have the whole mask.
BOOL CFileFind::MatchesMask(DWORD mask) const { return m_hasFound && (m_found.dwFileAttributes & mask) ? TRUE : FALSE; }

BOOL CFileFind::IsDots() const
{
    return m_hasFound && IsDirectory() &&
                   (std::strcmp(m_found.cFileName, ".") == 0 || std::strcmp(m_found.cFileName, "..") == 0)
               ? TRUE
               : FALSE;
}
