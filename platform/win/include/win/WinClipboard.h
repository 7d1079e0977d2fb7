// The clipboard of the process (there is no other program to share it with headless). Text is
// UTF-8 as CF_TEXT and UTF-16 as CF_UNICODETEXT; either is given for the other on request.
#pragma once

#include "win/WinTypes.h"
#include "win/WinWindow.h"

constexpr UINT CF_TEXT = 1;
constexpr UINT CF_BITMAP = 2;
constexpr UINT CF_METAFILEPICT = 3;
constexpr UINT CF_OEMTEXT = 7;
constexpr UINT CF_DIB = 8;
constexpr UINT CF_PALETTE = 9;
constexpr UINT CF_UNICODETEXT = 13;
constexpr UINT CF_HDROP = 15;

BOOL OpenClipboard(HWND owner);
BOOL CloseClipboard();
BOOL EmptyClipboard();  // the opener becomes the owner
// The clipboard takes the block (a GlobalAlloc handle); null data promises it on WM_RENDERFORMAT.
HANDLE SetClipboardData(UINT format, HANDLE data);
HANDLE GetClipboardData(UINT format);  // the block stays the clipboard's
BOOL IsClipboardFormatAvailable(UINT format);
int CountClipboardFormats();
UINT EnumClipboardFormats(UINT format);
UINT RegisterClipboardFormatA(LPCSTR name);
int GetClipboardFormatNameA(UINT format, LPSTR name, int maxCount);
HWND GetClipboardOwner();
HWND GetOpenClipboardWindow();
