// Thrown (by pointer) when an operation is not supported.
#pragma once

#include "mfc/CException.h"

class CNotSupportedException : public CException {
    DECLARE_DYNAMIC(CNotSupportedException)
public:
    CNotSupportedException() = default;
    BOOL GetErrorMessage(LPSTR message, UINT maxLength, UINT* helpContext = nullptr) const override;
};

[[noreturn]] void AfxThrowNotSupportedException();
