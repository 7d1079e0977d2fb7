// A stream of values stored into or loaded from a CFile: 32-bit integers little-endian, and raw
// bytes. Failures of the file pass through as CFileException*; misuse and the end of the data
// throw a CArchiveException*.
#pragma once

#include "win/WinTypes.h"

class CFile;

class CArchive {
public:
    enum Mode : UINT {
        store = 0,
        load = 1,
        bNoFlushOnDelete = 2,
    };

    // The archive uses the file and never closes it.
    CArchive(CFile* file, UINT mode);
    CArchive(const CArchive&) = delete;
    CArchive& operator=(const CArchive&) = delete;

    BOOL IsLoading() const { return (m_mode & load) != 0; }
    BOOL IsStoring() const { return (m_mode & load) == 0; }
    CFile* GetFile() const { return m_file; }

    // Bytes are passed to and from the file at once: there is nothing to flush.
    void Flush() {}
    void Close() { m_file = nullptr; }

    // The number of bytes read, fewer than asked at the end of the data.
    UINT Read(void* buffer, UINT count);
    void Write(const void* buffer, UINT count);

    // int, LONG, UINT and DWORD are 32 bits wide.
    CArchive& operator<<(int32_t value);
    CArchive& operator<<(uint32_t value);
    // Throw a CArchiveException* (endOfFile) when fewer than 4 bytes are left.
    CArchive& operator>>(int32_t& value);
    CArchive& operator>>(uint32_t& value);

private:
    void CheckStoring() const;
    void CheckLoading() const;

    CFile* m_file;
    UINT m_mode;
};
