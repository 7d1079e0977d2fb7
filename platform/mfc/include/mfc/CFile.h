// Unbuffered binary files, named by Windows paths. Failures throw a CFileException*.
#pragma once

#include "mfc/CObject.h"
#include "mfc/CString.h"

class CFileException;

class CFile : public CObject {
    DECLARE_DYNAMIC(CFile)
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
    enum SeekPosition : UINT { begin = 0, current = 1, end = 2 };

    CFile() = default;
    // Opens the file; throws a CFileException* when it cannot.
    CFile(LPCSTR fileName, UINT openFlags);
    ~CFile() override;  // closes an open file, ignoring errors

    // FALSE when the file cannot be opened; `error`, when given, then receives the cause. The
    // sharing flags are accepted and not enforced.
    virtual BOOL Open(LPCSTR fileName, UINT openFlags, CFileException* error = nullptr);
    // The number of bytes read, fewer than asked at the end of the file.
    virtual UINT Read(void* buffer, UINT count);
    // Writes every byte or throws (diskFull when the file system takes fewer).
    virtual void Write(const void* buffer, UINT count);
    // Answers the new position; a position before the start throws (badSeek).
    virtual LONG Seek(LONG offset, UINT from);
    void SeekToBegin() { Seek(0, begin); }
    DWORD SeekToEnd() { return static_cast<DWORD>(Seek(0, end)); }
    virtual DWORD GetPosition() const;
    virtual DWORD GetLength() const;
    virtual void SetLength(DWORD length);
    virtual void Flush();
    virtual void Close();
    // Closes without throwing.
    virtual void Abort();

    // The name and path the file was opened with.
    CString GetFileName() const;
    CString GetFilePath() const { return m_strFileName; }

    static void Remove(LPCSTR fileName);
    static void Rename(LPCSTR oldName, LPCSTR newName);

    HANDLE m_hFile = nullptr;  // null when no file is open
    BOOL m_bCloseOnDelete = TRUE;
    CString m_strFileName;

protected:
    [[noreturn]] void ThrowLastError() const;
};
