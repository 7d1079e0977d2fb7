// Thrown (by pointer) when a call of an object control fails: m_sc holds the object's result code
// and, for an exception the control raised, m_description its text.
#pragma once

#include "com/ComTypes.h"
#include "mfc/CException.h"
#include "mfc/CString.h"

class COleException : public CException {
    DECLARE_DYNAMIC(COleException)
public:
    explicit COleException(SCODE code, const char* description = "") : m_sc(code), m_description(description) {}
    BOOL GetErrorMessage(LPSTR message, UINT maxLength, UINT* helpContext = nullptr) const override;

    SCODE m_sc;
    CString m_description;
};

[[noreturn]] void AfxThrowOleException(SCODE code);
