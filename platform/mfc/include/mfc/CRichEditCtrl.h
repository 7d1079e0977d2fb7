// A rich edit control, here a read-only display of streamed text.
#pragma once

#include "mfc/CWnd.h"
#include "win/WinRichEdit.h"

// The rich edit classes exist once this has run (as they do once their library is loaded).
BOOL AfxInitRichEdit();
BOOL AfxInitRichEdit2();

class CRichEditCtrl : public CWnd {
    DECLARE_DYNAMIC(CRichEditCtrl)
public:
    CRichEditCtrl() = default;
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
    {
        AfxInitRichEdit2();
        return CWnd::Create(RICHEDIT_CLASSA, nullptr, style, rect, parent, id);
    }

    // Answers the characters read; stream.dwError tells of a failed callback.
    LONG StreamIn(int format, EDITSTREAM& stream)
    {
        return static_cast<LONG>(SendMessage(EM_STREAMIN, static_cast<WPARAM>(format), reinterpret_cast<LPARAM>(&stream)));
    }
    BOOL SetReadOnly(BOOL readOnly = TRUE) { return static_cast<BOOL>(SendMessage(EM_SETREADONLY, readOnly ? 1 : 0)); }
    COLORREF SetBackgroundColor(BOOL systemColour, COLORREF colour)
    {
        return static_cast<COLORREF>(SendMessage(EM_SETBKGNDCOLOR, systemColour ? 1 : 0, static_cast<LPARAM>(colour)));
    }
    DWORD SetEventMask(DWORD mask) { return static_cast<DWORD>(SendMessage(EM_SETEVENTMASK, 0, static_cast<LPARAM>(mask))); }
    DWORD GetEventMask() const { return static_cast<DWORD>(SendMessage(EM_GETEVENTMASK)); }
    void LimitText(LONG limit = 0) { SendMessage(EM_EXLIMITTEXT, 0, limit); }
    int GetLineCount() const { return static_cast<int>(SendMessage(EM_GETLINECOUNT)); }
    int GetFirstVisibleLine() const { return static_cast<int>(SendMessage(EM_GETFIRSTVISIBLELINE)); }
    void LineScroll(int lines, int chars = 0) { SendMessage(EM_LINESCROLL, static_cast<WPARAM>(chars), lines); }
    LONG GetTextLength() const { return static_cast<LONG>(SendMessage(WM_GETTEXTLENGTH)); }
};
