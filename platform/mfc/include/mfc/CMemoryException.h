// Thrown (by pointer) when memory is exhausted.
#pragma once

#include "mfc/CException.h"

class CMemoryException : public CException {
    DECLARE_DYNAMIC(CMemoryException)
public:
    CMemoryException() = default;
    BOOL GetErrorMessage(LPSTR message, UINT maxLength, UINT* helpContext = nullptr) const override;
};

[[noreturn]] void AfxThrowMemoryException();
