/*
 * Wraps a Win32 file handle and turns failed calls into CFileException objects. Open reports
 * failure through its return value and an optional error object, while the constructor and most
 * other operations throw. A null m_hFile means that no file is open, and the methods test for it
 * before using the handle. The file name is kept so that later errors can mention it.
 */
#include "mfc/CFile.h"

#include <algorithm>

#include "mfc/CFileException.h"
#include "win/HandleTable.h"
#include "win/WinError.h"
#include "win/WinFile.h"

IMPLEMENT_DYNAMIC(CFile, CObject)

void CFile::ThrowLastError() const
{
    CFileException::ThrowOsError(static_cast<LONG>(GetLastError()), m_strFileName);
}

CFile::CFile(LPCSTR fileName, UINT openFlags)
{
    CFileException error;
    // Open fills in a local error object, and a heap copy is thrown, because catchers expect a
    // pointer they can delete.
    if (!Open(fileName, openFlags, &error))
        throw new CFileException(error.m_cause, error.m_lOsError, fileName);
}

CFile::~CFile()
{
    // CloseHandle is called directly because Close can throw, which a destructor must not do. A
    // handle with m_bCloseOnDelete off is left open for its owner.
    if (m_hFile && m_bCloseOnDelete)
        CloseHandle(m_hFile);
}

BOOL CFile::Open(LPCSTR fileName, UINT openFlags, CFileException* error)
{
    if (m_hFile)
        Close();
    DWORD access = GENERIC_READ;
    // The low two bits hold the access mode; anything but modeWrite and modeReadWrite means
    // reading only.
    switch (openFlags & 3) {
    case modeWrite:
        access = GENERIC_WRITE;
        break;
    case modeReadWrite:
        access = GENERIC_READ | GENERIC_WRITE;
        break;
    default:
        break;
    }
    DWORD disposition = OPEN_EXISTING;
    // modeCreate alone empties an existing file; with modeNoTruncate its contents stay. Without
    // modeCreate the file must already exist.
    if (openFlags & modeCreate)
        disposition = (openFlags & modeNoTruncate) ? OPEN_ALWAYS : CREATE_ALWAYS;
    HANDLE file = CreateFileA(fileName, access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, disposition,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        if (error) {
            // The error code is taken first, before another call can overwrite it.
            error->m_lOsError = static_cast<LONG>(GetLastError());
            error->m_cause = CFileException::OsErrorToException(error->m_lOsError);
            error->m_strFileName = fileName;
        }
        return FALSE;
    }
    m_hFile = file;
    m_bCloseOnDelete = TRUE;
    m_strFileName = fileName;
    return TRUE;
}

UINT CFile::Read(void* buffer, UINT count)
{
    if (count == 0)
        return 0;
    DWORD read = 0;
    if (!m_hFile || !ReadFile(m_hFile, buffer, count, &read, nullptr)) {
        // With no file open no system call has set an error, so one is set here;
        // OsErrorToException turns it into invalidFile.
        if (!m_hFile)
            SetLastError(ERROR_INVALID_HANDLE);
        ThrowLastError();
    }
    // Fewer bytes than asked for is no error: at the end of the file the result is short or 0.
    return read;
}

void CFile::Write(const void* buffer, UINT count)
{
    if (count == 0)
        return;
    DWORD written = 0;
    if (!m_hFile || !WriteFile(m_hFile, buffer, count, &written, nullptr)) {
        if (!m_hFile)
            SetLastError(ERROR_INVALID_HANDLE);
        ThrowLastError();
    }
    // The system call succeeded but took only part of the data, which is reported as a full disk.
    if (written != count)
        throw new CFileException(CFileException::diskFull, static_cast<LONG>(ERROR_DISK_FULL), m_strFileName);
}

LONG CFile::Seek(LONG offset, UINT from)
{
    if (!m_hFile) {
        SetLastError(ERROR_INVALID_HANDLE);
        ThrowLastError();
    }
    const DWORD method = from == begin ? FILE_BEGIN : from == current ? FILE_CURRENT : FILE_END;
    // The high half must carry the sign: -10 with a high half of 0 would mean 4294967286 bytes
    // forward.
    LONG high = offset < 0 ? -1 : 0;  // the distance as a 64-bit value
    const DWORD position = SetFilePointer(m_hFile, offset, &high, method);
    // INVALID_SET_FILE_POINTER can also be the low half of a real position, so only the last error
    // tells failure from success.
    if (position == INVALID_SET_FILE_POINTER && GetLastError() != ERROR_SUCCESS)
        throw new CFileException(CFileException::badSeek, static_cast<LONG>(GetLastError()), m_strFileName);
    return static_cast<LONG>(position);
}

DWORD CFile::GetPosition() const
{
    if (!m_hFile)
        return 0;
    return SetFilePointer(m_hFile, 0, nullptr, FILE_CURRENT);
}

DWORD CFile::GetLength() const
{
    if (!m_hFile)
        return 0;
    return GetFileSize(m_hFile, nullptr);
}

void CFile::SetLength(DWORD length)
{
    const DWORD position = GetPosition();
    // SetEndOfFile cuts or extends the file at the current position, hence the move there first.
    Seek(static_cast<LONG>(length), begin);
    if (!SetEndOfFile(m_hFile))
        ThrowLastError();
    // The old position is restored unless it now lies past the end: position 100 with a new length
    // of 40 ends at 40.
    Seek(static_cast<LONG>(std::min(position, length)), begin);
}

void CFile::Flush()
{
    if (m_hFile && !FlushFileBuffers(m_hFile))
        ThrowLastError();
}

void CFile::Close()
{
    if (!m_hFile)
        return;
    HANDLE file = m_hFile;
    // Cleared before closing, so that if this throws, the destructor does not close the same
    // handle again.
    m_hFile = nullptr;
    if (!CloseHandle(file))
        ThrowLastError();
}

// Unlike Close, this ignores a failure to close and doesn't throw.
void CFile::Abort()
{
    if (m_hFile)
        CloseHandle(m_hFile);
    m_hFile = nullptr;
}

CString CFile::GetFileName() const
{
    // ReverseFind gives -1 when nothing is found, so a name without separators starts at 0 and is
    // returned whole.
    const int slash = std::max(m_strFileName.ReverseFind('\\'), m_strFileName.ReverseFind('/'));
    return m_strFileName.Mid(slash + 1);
}

void CFile::Remove(LPCSTR fileName)
{
    if (!DeleteFileA(fileName))
        CFileException::ThrowOsError(static_cast<LONG>(GetLastError()), fileName);
}

void CFile::Rename(LPCSTR oldName, LPCSTR newName)
{
    if (!MoveFileA(oldName, newName))
        CFileException::ThrowOsError(static_cast<LONG>(GetLastError()), oldName);
}
