// The program's dialog font: every dialog box of the program's thread, except the system's own
// message boxes, shows its controls in "Tahoma" once it initialises.
#pragma once

#include "win/WinTypes.h"

class CFont;

// Creates the 8.5-point dialog font and installs the hook on the current thread (a second call
// puts them in place again). Either may fail; the program runs on with the system font.
void InstallDialogFont();
// Removes the hook and deletes every font made for dialog controls; the dialogs are gone by then.
void ReleaseDialogFont();
// The font given to controls that have none; empty when it could not be made.
CFont& GetDialogFont();

// The call-window-procedure hook: a dialog other than a standard message box gets its window
// procedure replaced on WM_INITDIALOG.
LRESULT DialogFontHook(int code, WPARAM wParam, LPARAM lParam);
// The replacing procedure: after the dialog's own WM_INITDIALOG, its direct children are given the
// dialog face; the entry goes with WM_NCDESTROY.
LRESULT DialogFontWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// A "#32770" window with exactly one icon, one text and one to four buttons.
bool IsStandardMessageBox(HWND window);
// counts points to three ints: icon statics, other statics, buttons. FALSE stops the enumeration.
BOOL CountMessageBoxControls(HWND child, LPARAM counts);
