// Values held by each window: the indexed values and extra bytes, named properties, the text,
// and the controls of a dialog-like parent by id.
#pragma once

#include "win/WinTypes.h"

// The 32-bit forms refuse the indexes that hold pointers (a truncated
// procedure would crash later); use the Ptr forms for those. GWLP_HWNDPARENT holds the parent of a
// child window and the owner of a top-level one: setting it re-parents the one and gives the other
// a new owner (the top-level window of the one named; an owner cycle is refused with
// ERROR_INVALID_PARAMETER). Setting a value does not clear the last error: a caller that must tell
// an old value of 0 from a failure clears it first.
constexpr int GWL_WNDPROC = -4;
constexpr int GWL_HINSTANCE = -6;
constexpr int GWL_HWNDPARENT = -8;
constexpr int GWL_ID = -12;
constexpr int GWL_STYLE = -16;
constexpr int GWL_EXSTYLE = -20;
constexpr int GWL_USERDATA = -21;
constexpr int GWLP_WNDPROC = GWL_WNDPROC;
constexpr int GWLP_HINSTANCE = GWL_HINSTANCE;
constexpr int GWLP_HWNDPARENT = GWL_HWNDPARENT;
constexpr int GWLP_ID = GWL_ID;
constexpr int GWLP_USERDATA = GWL_USERDATA;
LONG GetWindowLongA(HWND window, int index);
LONG SetWindowLongA(HWND window, int index, LONG value);
LONG_PTR GetWindowLongPtrA(HWND window, int index);
LONG_PTR SetWindowLongPtrA(HWND window, int index, LONG_PTR value);
WORD GetWindowWord(HWND window, int index);
WORD SetWindowWord(HWND window, int index, WORD value);

// Window properties, named values attached to a window.
BOOL SetPropA(HWND window, LPCSTR name, HANDLE data);
HANDLE GetPropA(HWND window, LPCSTR name);
HANDLE RemovePropA(HWND window, LPCSTR name);

// Text.
int GetWindowTextA(HWND window, LPSTR text, int maxCount);
int GetWindowTextLengthA(HWND window);
BOOL SetWindowTextA(HWND window, LPCSTR text);

// Controls of a dialog-like parent.
HWND GetDlgItem(HWND parent, int id);
int GetDlgCtrlID(HWND window);
UINT GetDlgItemTextA(HWND parent, int id, LPSTR text, int maxCount);
BOOL SetDlgItemTextA(HWND parent, int id, LPCSTR text);
LRESULT SendDlgItemMessageA(HWND parent, int id, UINT message, WPARAM wParam, LPARAM lParam);
