// Thrown (by pointer) when the user was told of a problem and the operation stops (a failed data exchange); it carries no text of its own.
#pragma once

#include "mfc/CException.h"

class CUserException : public CException {
    DECLARE_DYNAMIC(CUserException)
public:
    CUserException() = default;
    BOOL GetErrorMessage(LPSTR message, UINT maxLength, UINT* helpContext = nullptr) const override;
};

[[noreturn]] void AfxThrowUserException();
