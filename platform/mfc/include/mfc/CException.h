// Base of the class library's exceptions. They are thrown by pointer, as the library's callers
// expect: `catch (CFileException* e) { ...; e->Delete(); }`.
#pragma once

#include "mfc/CObject.h"

class CException : public CObject {
    DECLARE_DYNAMIC(CException)
public:
    // Frees an exception that was thrown by pointer; the catcher calls it once it is done.
    void Delete() { delete this; }
    // A text for the person, copied into `message` (at most `maxLength` bytes with the zero).
    virtual BOOL GetErrorMessage(LPSTR message, UINT maxLength, UINT* helpContext = nullptr) const;
    // Shows that text in a message box; answers the button chosen.
    virtual int ReportError(UINT type = 0x30 /* MB_ICONEXCLAMATION */, UINT messageId = 0) const;

protected:
    CException() = default;
};

// Copies `text` into a caller's buffer as GetErrorMessage does.
BOOL AfxCopyErrorMessage(const char* text, LPSTR message, UINT maxLength);
