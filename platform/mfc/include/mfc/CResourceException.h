// Thrown (by pointer) when a resource could not be found or made.
#pragma once

#include "mfc/CException.h"

class CResourceException : public CException {
    DECLARE_DYNAMIC(CResourceException)
public:
    CResourceException() = default;
    BOOL GetErrorMessage(LPSTR message, UINT maxLength, UINT* helpContext = nullptr) const override;
};

[[noreturn]] void AfxThrowResourceException();
