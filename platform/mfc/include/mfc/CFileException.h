// A file operation of CFile failed.
#pragma once

#include "mfc/CException.h"
#include "win/WinTypes.h"

class CFileException : public CException {
public:
    enum {
        none,
        genericException,
        fileNotFound,
        badPath,
        tooManyOpenFiles,
        accessDenied,
        invalidFile,
        removeCurrentDir,
        directoryFull,
        badSeek,
        hardIO,
        sharingViolation,
        lockViolation,
        diskFull,
        endOfFile,
    };

    explicit CFileException(int cause = none, LONG osError = -1) : m_cause(cause), m_lOsError(osError) {}

    // The cause that stands for a system error code (GetLastError).
    static int OsErrorToException(LONG osError);

    int m_cause;
    LONG m_lOsError;  // the system error code, -1 when there is none
};
