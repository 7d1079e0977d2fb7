#include "mfc/CFile.h"

#include "mfc/CFileException.h"
#include "win/HandleTable.h"
#include "win/WinError.h"
#include "win/WinFile.h"

namespace {

[[noreturn]] void ThrowLastError()
{
    const auto error = static_cast<LONG>(GetLastError());
    throw new CFileException(CFileException::OsErrorToException(error), error);
}

}  // namespace

CFile::CFile(LPCSTR fileName, UINT openFlags)
{
    CFileException error;
    if (!Open(fileName, openFlags, &error))
        throw new CFileException(error);
}

CFile::~CFile()
{
    if (m_hFile)
        CloseHandle(m_hFile);
}

BOOL CFile::Open(LPCSTR fileName, UINT openFlags, CFileException* error)
{
    if (m_hFile)
        Close();
    DWORD access = GENERIC_READ;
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
    if (openFlags & modeCreate)
        disposition = (openFlags & modeNoTruncate) ? OPEN_ALWAYS : CREATE_ALWAYS;
    HANDLE file = CreateFileA(fileName, access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, disposition,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        if (error) {
            error->m_lOsError = static_cast<LONG>(GetLastError());
            error->m_cause = CFileException::OsErrorToException(error->m_lOsError);
        }
        return FALSE;
    }
    m_hFile = file;
    return TRUE;
}

UINT CFile::Read(void* buffer, UINT count)
{
    if (count == 0)
        return 0;
    DWORD read = 0;
    if (!m_hFile || !ReadFile(m_hFile, buffer, count, &read, nullptr)) {
        if (!m_hFile)
            SetLastError(ERROR_INVALID_HANDLE);
        ThrowLastError();
    }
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
    if (written != count)
        throw new CFileException(CFileException::diskFull, static_cast<LONG>(ERROR_DISK_FULL));
}

void CFile::Close()
{
    if (!m_hFile)
        return;
    HANDLE file = m_hFile;
    m_hFile = nullptr;
    if (!CloseHandle(file))
        ThrowLastError();
}
