// The rich edit control as a read-only display: text streamed in as plain text or rich text
// (win/RtfReader.h says which part of it is shown), wrapped to the control's width and scrolled.
// Its class exists once InitCommonControls(Ex) has run.
#pragma once

#include "win/WinCommonControls.h"
#include "win/WinTypes.h"

constexpr const char* RICHEDIT_CLASSA = "RichEdit20A";
constexpr const char* RICHEDIT_CLASS10A = "RICHEDIT";

// The callback hands over up to `wanted` bytes in `buffer` and says how many in *given; 0 bytes
// end the stream, a nonzero answer stops it as failed (kept in dwError).
using EDITSTREAMCALLBACK = DWORD (*)(DWORD_PTR cookie, LPBYTE buffer, LONG wanted, LONG* given);
struct EDITSTREAM {
    DWORD_PTR dwCookie;
    DWORD dwError;
    EDITSTREAMCALLBACK pfnCallback;
};

constexpr WPARAM SF_TEXT = 0x0001;
constexpr WPARAM SF_RTF = 0x0002;
constexpr WPARAM SFF_SELECTION = 0x8000;  // the stream goes after the text there is

constexpr UINT EM_EXLIMITTEXT = WM_USER + 53;
constexpr UINT EM_GETEVENTMASK = WM_USER + 59;
constexpr UINT EM_SETBKGNDCOLOR = WM_USER + 67;  // wParam nonzero: the system's colour; answers the old one
constexpr UINT EM_SETEVENTMASK = WM_USER + 69;  // answers the old mask
constexpr UINT EM_STREAMIN = WM_USER + 73;  // wParam SF_*, lParam EDITSTREAM*; answers the characters read
constexpr UINT EM_SETTARGETDEVICE = WM_USER + 72;

constexpr DWORD ENM_NONE = 0x00000000;
constexpr DWORD ENM_CHANGE = 0x00000001;
constexpr DWORD ENM_UPDATE = 0x00000002;
constexpr DWORD ENM_SCROLL = 0x00000004;
