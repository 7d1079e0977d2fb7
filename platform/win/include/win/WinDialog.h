// Dialog boxes: windows of the class "#32770" built from a dialog template (a DIALOG or DIALOGEX
// resource, or the same bytes in memory), their controls, keyboard navigation and modal runs.
//
// Templates are read field by field with their Windows layout: the DLGTEMPLATE or DLGTEMPLATEEX
// header, the menu, class and title (0x0000 none, 0xFFFF and an ordinal, or UTF-16 text), the
// font block when the style has DS_SETFONT, then each item on a 4-byte boundary. Class ordinals
// 0x80 to 0x85 name "Button", "Edit", "Static", "ListBox", "ScrollBar" and "ComboBox". A template
// that is cut short, names a class that does not exist or whose item count does not match its
// items fails creation; its bytes are read only within the block that holds them (a resource,
// or a global memory block when the template was built there).
//
// Dialog units: a horizontal unit is a quarter of the average width of the template font's 52
// letters (in whole pixels), a vertical unit an eighth of its height; without DS_SETFONT the
// units are those of a 6 x 13 font, as for 8-point "MS Sans Serif".
#pragma once

#include "win/WinTypes.h"
#include "win/WinWindow.h"
#include "win/WinWindowClass.h"

struct MSG;

using DLGPROC = INT_PTR (*)(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// The fixed head of a template and of an item, as they lie in memory.
#pragma pack(push, 2)
struct DLGTEMPLATE {
    DWORD style;
    DWORD dwExtendedStyle;
    WORD cdit;  // number of items
    short x;
    short y;
    short cx;
    short cy;
};
struct DLGITEMTEMPLATE {
    DWORD style;
    DWORD dwExtendedStyle;
    short x;
    short y;
    short cx;
    short cy;
    WORD id;
};
#pragma pack(pop)
using LPCDLGTEMPLATEA = const DLGTEMPLATE*;
using LPDLGTEMPLATEA = DLGTEMPLATE*;

// Values of a dialog window (GetWindowLongPtr). DLGWINDOWEXTRA is the room a dialog class of the
// program gives them.
constexpr int DWLP_MSGRESULT = 0;
constexpr int DWLP_DLGPROC = static_cast<int>(sizeof(LRESULT));
constexpr int DWLP_USER = DWLP_DLGPROC + static_cast<int>(sizeof(DLGPROC));
constexpr int DWL_MSGRESULT = DWLP_MSGRESULT;
constexpr int DWL_DLGPROC = DWLP_DLGPROC;
constexpr int DWL_USER = DWLP_USER;
// DLGWINDOWEXTRA, the dialog class's extra bytes, is in win/WinWindowClass.h; the three values fit.
static_assert(DWLP_USER + static_cast<int>(sizeof(LONG_PTR)) <= DLGWINDOWEXTRA);

// Dialog messages.
constexpr UINT WM_NEXTDLGCTL = 0x0028;
constexpr UINT DM_GETDEFID = 0x0400;  // WM_USER
constexpr UINT DM_SETDEFID = 0x0401;
constexpr UINT DM_REPOSITION = 0x0402;
constexpr WORD DC_HASDEFID = 0x534B;  // high word of DM_GETDEFID's answer when there is a default

// The window procedure of every dialog: it asks the dialog procedure first (a nonzero answer
// means handled, the result then comes from DWLP_MSGRESULT, or is the answer itself for
// WM_INITDIALOG, WM_CTLCOLOR*, WM_COMPAREITEM, WM_VKEYTOITEM, WM_CHARTOITEM and WM_QUERYDRAGICON),
// and otherwise does the dialog's own default: focus kept and restored across activation,
// WM_NEXTDLGCTL, DM_GETDEFID/DM_SETDEFID, Escape and the close box as IDCANCEL, the face colour
// behind the controls (WM_CTLCOLORDLG), the dialog font (WM_GETFONT).
LRESULT DefDlgProcA(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// Modeless dialogs: null when the template cannot be read or a control cannot be made (the
// dialog then never hears WM_INITDIALOG). `param` reaches WM_INITDIALOG as lParam.
HWND CreateDialogParamA(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC procedure, LPARAM param);
HWND CreateDialogIndirectParamA(HINSTANCE instance, LPCDLGTEMPLATEA dialogTemplate, HWND owner, DLGPROC procedure,
                                LPARAM param);
inline HWND CreateDialogA(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC procedure)
{
    return CreateDialogParamA(instance, templateName, owner, procedure, 0);
}
inline HWND CreateDialogIndirectA(HINSTANCE instance, LPCDLGTEMPLATEA dialogTemplate, HWND owner, DLGPROC procedure)
{
    return CreateDialogIndirectParamA(instance, dialogTemplate, owner, procedure, 0);
}

// Modal dialogs: the owner's top-level window is disabled while the dialog runs in its own
// message loop (win::RunModalLoop) and enabled again before the dialog is destroyed. Answer: the
// value given to EndDialog; -1 when the dialog cannot be made or was destroyed without it; 0 when
// a WM_QUIT ended the loop (it is posted again for the loop outside). WM_ENTERIDLE (MSGF_DIALOGBOX,
// the dialog) reaches the owner each time the queue runs dry, unless the style has DS_NOIDLEMSG.
INT_PTR DialogBoxParamA(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC procedure, LPARAM param);
INT_PTR DialogBoxIndirectParamA(HINSTANCE instance, LPCDLGTEMPLATEA dialogTemplate, HWND owner, DLGPROC procedure,
                                LPARAM param);
inline INT_PTR DialogBoxA(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC procedure)
{
    return DialogBoxParamA(instance, templateName, owner, procedure, 0);
}
inline INT_PTR DialogBoxIndirectA(HINSTANCE instance, LPCDLGTEMPLATEA dialogTemplate, HWND owner, DLGPROC procedure)
{
    return DialogBoxIndirectParamA(instance, dialogTemplate, owner, procedure, 0);
}

// Ends the modal run of a dialog with `result` from anywhere, also from inside a dialog opened on
// top of it (its loop ends when control comes back to it): the owner is enabled and the dialog
// hidden at once, destroyed when its loop returns. FALSE for a window that is no dialog.
BOOL EndDialog(HWND dialog, INT_PTR result);

// The keyboard of a dialog: when `message` is for the dialog or one of its controls, handles it
// (Tab and Shift+Tab over the visible, enabled WS_TABSTOP controls; arrows within a WS_GROUP group,
// an auto radio button checked as it takes the focus; Enter to the focused push button, else the
// default button, else IDOK; Escape as IDCANCEL; "&" access keys), or translates and dispatches it,
// and answers TRUE. A control keeps the keys its WM_GETDLGCODE asks for. FALSE for other messages.
BOOL IsDialogMessageA(HWND dialog, MSG* message);

HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous);
HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous);

// Dialog units to pixels with the dialog's font.
BOOL MapDialogRect(HWND dialog, LPRECT rect);
// The units of a dialog without a font: the low word is the horizontal base, the high word the
// vertical one (6 and 13); one dialog unit is a quarter and an eighth of them.
LONG GetDialogBaseUnits();

// Controls of a dialog by id.
BOOL CheckDlgButton(HWND dialog, int id, UINT check);
UINT IsDlgButtonChecked(HWND dialog, int id);
// Checks `check` and unchecks the other buttons from `first` to `last`.
BOOL CheckRadioButton(HWND dialog, int first, int last, int check);
// The text of a control as a number: blanks around it, and a sign when `isSigned`, are allowed;
// `translated` (when given) tells whether the whole text was a number in range.
UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned);
BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned);
