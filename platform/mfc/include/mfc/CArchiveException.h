// A CArchive operation failed, or the data read through it is not what the reader expects.
#pragma once

#include "mfc/CException.h"

class CArchiveException : public CException {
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

    explicit CArchiveException(int cause = none) : m_cause(cause) {}

    int m_cause;
};
