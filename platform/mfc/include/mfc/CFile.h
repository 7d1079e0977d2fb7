// Unbuffered binary files, named by Windows paths. Failures throw a CFileException*.
#pragma once

#include "win/WinTypes.h"

class CFileException;

class CFile {
public:
    enum OpenFlags : UINT {
        modeRead = 0x0000,
        modeWrite = 0x0001,
        modeReadWrite = 0x0002,
        shareCompat = 0x0000,
        shareExclusive = 0x0010,
        shareDenyWrite = 0x0020,
        shareDenyRead = 0x0030,
        shareDenyNone = 0x0040,
        modeNoInherit = 0x0080,
        modeCreate = 0x1000,  // creates the file, emptying one that exists...
        modeNoTruncate = 0x2000,  // ...unless this keeps its content
        typeText = 0x4000,
        typeBinary = 0x8000,
    };

    CFile() = default;
    // Opens the file; throws a CFileException* when it cannot.
    CFile(LPCSTR fileName, UINT openFlags);
    virtual ~CFile();  // closes an open file, ignoring errors
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;

    // FALSE when the file cannot be opened; `error`, when given, then receives the cause. The
    // sharing flags are accepted and not enforced.
    virtual BOOL Open(LPCSTR fileName, UINT openFlags, CFileException* error = nullptr);
    // The number of bytes read, fewer than asked at the end of the file.
    virtual UINT Read(void* buffer, UINT count);
    // Writes every byte or throws (diskFull when the file system takes fewer).
    virtual void Write(const void* buffer, UINT count);
    virtual void Close();

    HANDLE m_hFile = nullptr;  // null when no file is open
};
