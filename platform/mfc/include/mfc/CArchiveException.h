// A CArchive operation failed, or the data read through it is not what the reader expects.
#pragma once

#include "mfc/CException.h"
#include "mfc/CString.h"

class CArchiveException : public CException {
    DECLARE_DYNAMIC(CArchiveException)
public:
    enum {
        none,
        genericException,  // data that cannot be what was stored
        readOnly,  // a store into an archive made for loading
        endOfFile,
        writeOnly,  // a load from an archive made for storing
        badIndex,
        badClass,
        badSchema,
    };

    explicit CArchiveException(int cause = none, LPCSTR fileName = nullptr) : m_cause(cause), m_strFileName(fileName) {}
    BOOL GetErrorMessage(LPSTR message, UINT maxLength, UINT* helpContext = nullptr) const override;

    int m_cause;
    CString m_strFileName;
};

[[noreturn]] void AfxThrowArchiveException(int cause, LPCSTR fileName = nullptr);
