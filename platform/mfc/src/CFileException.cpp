/*
 * Translates Windows error codes into file exception causes and turns file and archive causes into
 * readable sentences. CFile passes its failures through OsErrorToException, directly or by way of
 * ThrowOsError, and the exception keeps both the cause and the original code. The two
 * GetErrorMessage methods work alike: they look the cause up in a table, add the file name if
 * there is one, and copy the sentence into the caller's buffer.
 */
#include "mfc/CFileException.h"

#include "mfc/CArchiveException.h"
#include "win/WinError.h"

IMPLEMENT_DYNAMIC(CFileException, CException)
IMPLEMENT_DYNAMIC(CArchiveException, CException)

int CFileException::OsErrorToException(LONG osError)
{
    // Several codes share a cause, so the mapping cannot be reversed; the exact reason survives
    // only in m_lOsError.
    switch (static_cast<DWORD>(osError)) {
    case ERROR_SUCCESS:
        return none;
    case ERROR_FILE_NOT_FOUND:
        return fileNotFound;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_FILENAME_EXCED_RANGE:
        return badPath;
    case ERROR_TOO_MANY_OPEN_FILES:
        return tooManyOpenFiles;
    case ERROR_ACCESS_DENIED:
        return accessDenied;
    case ERROR_INVALID_HANDLE:
        return invalidFile;
    case ERROR_SHARING_VIOLATION:
        return sharingViolation;
    case ERROR_WRITE_FAULT:
    case ERROR_READ_FAULT:
    case ERROR_NOT_READY:
        return hardIO;
    case ERROR_DISK_FULL:
        return diskFull;
    case ERROR_HANDLE_EOF:
        return endOfFile;
    // Codes not listed become genericException. Some causes have no case here at all: badSeek, for
    // instance, is set by CFile::Seek itself.
    default:
        return genericException;
    }
}

void CFileException::ThrowOsError(LONG osError, LPCSTR fileName)
{
    // Allocated on the heap, so the catcher must call Delete on it.
    throw new CFileException(OsErrorToException(osError), osError, fileName);
}

void AfxThrowFileException(int cause, LONG osError, LPCSTR fileName) { throw new CFileException(cause, osError, fileName); }

void AfxThrowArchiveException(int cause, LPCSTR fileName) { throw new CArchiveException(cause, fileName); }

BOOL CFileException::GetErrorMessage(LPSTR message, UINT maxLength, UINT* helpContext) const
{
    if (helpContext)
        *helpContext = 0;
    // The cause is used as the index, so the order must follow the enumeration, with endOfFile as
    // the last entry. A new cause needs its text at the matching place.
    static const char* const kCauses[] = {
        "No error occurred", "An unspecified error occurred", "The file could not be found",
        "The path is not valid", "Too many files are open", "Access was denied", "The file is not valid",
        "The current folder cannot be removed", "The folder is full", "The position is outside the file",
        "A hardware error occurred", "The file is in use", "A region of the file is locked",
        "The disk is full", "The end of the file was reached"};
    // m_cause can hold any int a caller passed to AfxThrowFileException; a value outside the table
    // is replaced before it is used as an index.
    const int cause = m_cause >= 0 && m_cause <= endOfFile ? m_cause : genericException;
    // Cause fileNotFound with the name "a.txt" gives "The file could not be found: a.txt.";
    // without a name the colon is left out too.
    CString text(kCauses[cause]);
    if (!m_strFileName.IsEmpty())
        text += CString(": ") + m_strFileName;
    text += '.';
    return AfxCopyErrorMessage(text, message, maxLength);
}

BOOL CArchiveException::GetErrorMessage(LPSTR message, UINT maxLength, UINT* helpContext) const
{
    if (helpContext)
        *helpContext = 0;
    // Indexed by the archive causes, whose numbering differs from the file causes; badSchema must
    // stay the last entry, as the range check below relies on it.
    static const char* const kCauses[] = {"No error occurred",
                                          "The data is not in the expected format",
                                          "The archive was opened for reading",
                                          "The data ends too early",
                                          "The archive was opened for writing",
                                          "The data refers to an object that is not there",
                                          "The data holds an object of an unknown class",
                                          "The data holds an object of a version this program does not know"};
    const int cause = m_cause >= 0 && m_cause <= badSchema ? m_cause : genericException;
    CString text(kCauses[cause]);
    if (!m_strFileName.IsEmpty())
        text += CString(": ") + m_strFileName;
    text += '.';
    // A text too long for the buffer is cut; a null or zero-sized buffer gives FALSE.
    return AfxCopyErrorMessage(text, message, maxLength);
}
