// Message boxes: a modal "#32770" window with an icon "Static" (style SS_ICON), a text "Static" and
// one "Button" per answer, whose control id is the answer it gives.
#pragma once

#include "win/WinTypes.h"
#include "win/WinWindow.h"

constexpr UINT MB_OK = 0x00000000;
constexpr UINT MB_OKCANCEL = 0x00000001;
constexpr UINT MB_ABORTRETRYIGNORE = 0x00000002;
constexpr UINT MB_YESNOCANCEL = 0x00000003;
constexpr UINT MB_YESNO = 0x00000004;
constexpr UINT MB_RETRYCANCEL = 0x00000005;
constexpr UINT MB_CANCELTRYCONTINUE = 0x00000006;
constexpr UINT MB_TYPEMASK = 0x0000000F;
constexpr UINT MB_ICONHAND = 0x00000010;
constexpr UINT MB_ICONQUESTION = 0x00000020;
constexpr UINT MB_ICONEXCLAMATION = 0x00000030;
constexpr UINT MB_ICONASTERISK = 0x00000040;
constexpr UINT MB_USERICON = 0x00000080;
constexpr UINT MB_ICONWARNING = MB_ICONEXCLAMATION;
constexpr UINT MB_ICONERROR = MB_ICONHAND;
constexpr UINT MB_ICONINFORMATION = MB_ICONASTERISK;
constexpr UINT MB_ICONSTOP = MB_ICONHAND;
constexpr UINT MB_ICONMASK = 0x000000F0;
constexpr UINT MB_DEFBUTTON1 = 0x00000000;
constexpr UINT MB_DEFBUTTON2 = 0x00000100;
constexpr UINT MB_DEFBUTTON3 = 0x00000200;
constexpr UINT MB_DEFBUTTON4 = 0x00000300;
constexpr UINT MB_DEFMASK = 0x00000F00;
constexpr UINT MB_APPLMODAL = 0x00000000;
constexpr UINT MB_SYSTEMMODAL = 0x00001000;
constexpr UINT MB_TASKMODAL = 0x00002000;
constexpr UINT MB_HELP = 0x00004000;
constexpr UINT MB_NOFOCUS = 0x00008000;
constexpr UINT MB_SETFOREGROUND = 0x00010000;
constexpr UINT MB_DEFAULT_DESKTOP_ONLY = 0x00020000;
constexpr UINT MB_TOPMOST = 0x00040000;
constexpr UINT MB_RIGHT = 0x00080000;

// Answers the id of the button chosen (IDOK ... IDCONTINUE); Escape and the close box answer
// IDCANCEL when the box has a Cancel button and IDOK when OK is its only button. A null caption
// shows "Error". The owner is disabled while the box runs (with MB_TASKMODAL and no owner, every
// top-level window is). 0 when the box cannot be made.
int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type);
// Records the sound (0xFFFFFFFF, MB_OK or an MB_ICON value); there is no loudspeaker here.
BOOL MessageBeep(UINT type);

namespace win {

// Who sees each message box as it opens (the test driver records and answers them).
using MessageBoxObserver = void (*)(HWND box, const char* text, const char* caption, UINT type, void* context);
void SetMessageBoxObserver(MessageBoxObserver observer, void* context);
using BeepObserver = void (*)(UINT type, void* context);
void SetBeepObserver(BeepObserver observer, void* context);

}  // namespace win
