// Lists the entries of a folder that match a pattern ("dir\*.*", "dir\*.jpg", or one name).
//
//     CFileFind finder;
//     for (BOOL more = finder.FindFile("C:\\shots\\*.*"); more;) {
//         more = finder.FindNextFile();  // FALSE when the entry it moved to is the last
//         if (!finder.IsDots()) Use(finder.GetFilePath());
//     }
//
// The entry accessors describe the entry the last FindNextFile moved to; before the first one
// they answer empty values.
#pragma once

#include <cstdint>

#include "mfc/CString.h"
#include "mfc/CTime.h"
#include "win/WinFile.h"

class CFileFind {
public:
    CFileFind() = default;
    virtual ~CFileFind() { Close(); }
    CFileFind(const CFileFind&) = delete;
    CFileFind& operator=(const CFileFind&) = delete;

    // Starts a search (null: "*.*" in the current folder), closing one before. FALSE when nothing
    // matches; GetLastError says why.
    virtual BOOL FindFile(LPCSTR name = nullptr, DWORD unused = 0);
    // Moves to the next entry; FALSE when that entry is the last (it is still valid).
    virtual BOOL FindNextFile();
    void Close();

    CString GetFileName() const;
    CString GetFilePath() const;  // the root followed by the name
    CString GetFileTitle() const;  // the name without its extension
    CString GetRoot() const { return m_root; }  // the searched folder, full, ending with '\'
    uint64_t GetLength() const;
    BOOL GetLastWriteTime(FILETIME* time) const;
    BOOL GetLastWriteTime(CTime& time) const;
    BOOL GetCreationTime(FILETIME* time) const;
    BOOL GetCreationTime(CTime& time) const;
    BOOL GetLastAccessTime(FILETIME* time) const;
    BOOL GetLastAccessTime(CTime& time) const;

    BOOL MatchesMask(DWORD mask) const;  // any of the FILE_ATTRIBUTE_ bits
    BOOL IsDirectory() const { return MatchesMask(FILE_ATTRIBUTE_DIRECTORY); }
    BOOL IsReadOnly() const { return MatchesMask(FILE_ATTRIBUTE_READONLY); }
    BOOL IsHidden() const { return MatchesMask(FILE_ATTRIBUTE_HIDDEN); }
    BOOL IsArchived() const { return MatchesMask(FILE_ATTRIBUTE_ARCHIVE); }
    BOOL IsNormal() const { return MatchesMask(FILE_ATTRIBUTE_NORMAL); }
    BOOL IsDots() const;  // "." or "..", which are folders

private:
    BOOL TimeOf(const FILETIME& field, FILETIME* time) const;

    HANDLE m_hContext = nullptr;
    WIN32_FIND_DATAA m_next{};
    WIN32_FIND_DATAA m_found{};
    bool m_hasNext = false;
    bool m_hasFound = false;
    CString m_root;
};
