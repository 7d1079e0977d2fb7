// The window tree: parents and owners, children in z-order, and finding windows in it.
#pragma once

#include "win/WinTypes.h"

using WNDENUMPROC = BOOL (*)(HWND, LPARAM);

// GetParent gives the parent of a child window, the owner of a pop-up window and null for any
// other window.
HWND GetParent(HWND window);
// Moves the window under another parent (null or the desktop: top-level), keeping its position
// numbers and its styles, on top of its new siblings; a window given a parent leaves its owner.
// Answers the previous parent (the desktop for a top-level window).
HWND SetParent(HWND window, HWND newParent);
BOOL IsChild(HWND parent, HWND window);
// The screen as a window of its own: the parent of every top-level window.
HWND GetDesktopWindow();
constexpr UINT GA_PARENT = 1;
constexpr UINT GA_ROOT = 2;
constexpr UINT GA_ROOTOWNER = 3;
// GA_PARENT: the parent (the desktop for a top-level window); GA_ROOT: the top-level window
// holding it; GA_ROOTOWNER: the end of the chain of parents and owners that GetParent walks.
// Null for the desktop itself.
HWND GetAncestor(HWND window, UINT flags);
// The window of those a top-level unowned window owns that was active last (the window itself when
// it was, or when it owns none, is a child or is owned itself).
HWND GetLastActivePopup(HWND window);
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
// Every descendant, each followed by its own (the top-level windows for no parent or the
// desktop). FALSE when the callback stopped it, or when there was nothing to enumerate.
BOOL EnumChildWindows(HWND parent, WNDENUMPROC callback, LPARAM param);
BOOL EnumWindows(WNDENUMPROC callback, LPARAM param);  // top-level windows; FALSE when stopped
HWND FindWindowA(LPCSTR className, LPCSTR windowName);
HWND FindWindowExA(HWND parent, HWND childAfter, LPCSTR className, LPCSTR windowName);
