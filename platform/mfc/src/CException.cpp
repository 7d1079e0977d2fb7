/*
 * Gives the general exception classes their message texts and the functions that throw them.
 * ReportError asks the virtual GetErrorMessage for a text and shows it in a message box, falling
 * back to a caller's string resource and then to a fixed sentence. Classes with a fixed text copy
 * it through AfxCopyErrorMessage, which fits it to the caller's buffer.
 */
#include "mfc/CException.h"

#include <cstring>

#include "mfc/CInvalidArgException.h"
#include "mfc/CMemoryException.h"
#include "mfc/CNotSupportedException.h"
#include "mfc/CResourceException.h"
#include "mfc/CUserException.h"
#include "mfc/CWinApp.h"
#include "win/WinMessageBox.h"
#include "win/WinText.h"

IMPLEMENT_DYNAMIC(CException, CObject)
IMPLEMENT_DYNAMIC(CMemoryException, CException)
IMPLEMENT_DYNAMIC(CNotSupportedException, CException)
IMPLEMENT_DYNAMIC(CUserException, CException)
IMPLEMENT_DYNAMIC(CResourceException, CException)
IMPLEMENT_DYNAMIC(CInvalidArgException, CException)

BOOL AfxCopyErrorMessage(const char* text, LPSTR message, UINT maxLength)
{
    if (!message || maxLength == 0)
        return FALSE;
    // One byte is held back for the closing zero: a buffer of 512 takes at most 511 bytes of text.
    const size_t n = win::Utf8CutLength(text, maxLength - 1);
    std::memcpy(message, text, n);
    message[n] = '\0';
    return TRUE;
}

// The base class has no text: it empties the buffer and returns FALSE, which tells ReportError to
// use its fallbacks.
BOOL CException::GetErrorMessage(LPSTR message, UINT maxLength, UINT* helpContext) const
{
    if (helpContext)
        *helpContext = 0;
    if (message && maxLength)
        message[0] = '\0';
    return FALSE;
}

int CException::ReportError(UINT type, UINT messageId) const
{
    char text[512];
    // A message longer than 511 bytes is shown cut, not refused.
    if (GetErrorMessage(text, sizeof text))
        return AfxMessageBox(text, type);
    if (messageId)
        return AfxMessageBox(messageId, type);
    return AfxMessageBox("An unknown error occurred.", type);
}

BOOL CMemoryException::GetErrorMessage(LPSTR message, UINT maxLength, UINT* helpContext) const
{
    // The help context is optional and is set to 0 even when the message buffer turns out to be
    // unusable.
    if (helpContext)
        *helpContext = 0;
    return AfxCopyErrorMessage("Out of memory.", message, maxLength);
}

BOOL CNotSupportedException::GetErrorMessage(LPSTR message, UINT maxLength, UINT* helpContext) const
{
    if (helpContext)
        *helpContext = 0;
    return AfxCopyErrorMessage("The operation is not supported.", message, maxLength);
}

BOOL CUserException::GetErrorMessage(LPSTR message, UINT maxLength, UINT* helpContext) const
{
    // No text of its own, so ReportError goes on to messageId or the fixed sentence.
    return CException::GetErrorMessage(message, maxLength, helpContext);
}

BOOL CResourceException::GetErrorMessage(LPSTR message, UINT maxLength, UINT* helpContext) const
{
    if (helpContext)
        *helpContext = 0;
    return AfxCopyErrorMessage("A resource could not be found.", message, maxLength);
}

BOOL CInvalidArgException::GetErrorMessage(LPSTR message, UINT maxLength, UINT* helpContext) const
{
    if (helpContext)
        *helpContext = 0;
    return AfxCopyErrorMessage("An argument was not valid.", message, maxLength);
}

// The exceptions are thrown as pointers to heap objects. Whoever catches one without passing it on
// must call its Delete, as CDocument does.
void AfxThrowMemoryException() { throw new CMemoryException; }
void AfxThrowNotSupportedException() { throw new CNotSupportedException; }
void AfxThrowUserException() { throw new CUserException; }
void AfxThrowResourceException() { throw new CResourceException; }
void AfxThrowInvalidArgException() { throw new CInvalidArgException; }
