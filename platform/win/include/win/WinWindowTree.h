// The window tree: parents and owners, children in z-order, and finding windows in it.
#pragma once

#include "win/WinTypes.h"

using WNDENUMPROC = BOOL (*)(HWND, LPARAM);

// GetParent gives the parent of a child window and the owner of any other window.
HWND GetParent(HWND window);
HWND SetParent(HWND window, HWND newParent);
BOOL IsChild(HWND parent, HWND window);
// The screen as a window of its own: the parent of every top-level window.
HWND GetDesktopWindow();
constexpr UINT GA_PARENT = 1;
constexpr UINT GA_ROOT = 2;
constexpr UINT GA_ROOTOWNER = 3;
HWND GetAncestor(HWND window, UINT flags);
constexpr UINT GW_HWNDFIRST = 0;
constexpr UINT GW_HWNDLAST = 1;
constexpr UINT GW_HWNDNEXT = 2;
constexpr UINT GW_HWNDPREV = 3;
constexpr UINT GW_OWNER = 4;
constexpr UINT GW_CHILD = 5;
constexpr UINT GW_ENABLEDPOPUP = 6;
HWND GetWindow(HWND window, UINT command);
HWND GetTopWindow(HWND window);  // null window: the topmost top-level window
HWND GetNextWindow(HWND window, UINT command);
// Every descendant, depth first in z-order; stops when the callback answers FALSE.
BOOL EnumChildWindows(HWND parent, WNDENUMPROC callback, LPARAM param);
BOOL EnumWindows(WNDENUMPROC callback, LPARAM param);  // top-level windows
HWND FindWindowA(LPCSTR className, LPCSTR windowName);
HWND FindWindowExA(HWND parent, HWND childAfter, LPCSTR className, LPCSTR windowName);
