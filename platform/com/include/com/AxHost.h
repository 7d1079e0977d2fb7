// Control containment for plain windows: the window class "AtlAxWin" hosts a control.
//
// The host window's text names the control: a ProgID ("Vendor.Control.1") or a class id in
// braces. Creating the window creates the control (in-process, on a thread where COM is
// initialised) and its window as the host's child, which follows the host's size; destroying the
// host destroys the control's window and releases the control. When the control cannot be made
// (unknown name, no server, no IControlWindow), the host window still stands, empty, so that a
// dialog that places it opens without the control.
#pragma once

#include "com/Unknown.h"

// Registers the host window class (once; later calls find it). TRUE when it is there.
BOOL AtlAxWinInit();
// The control in a host window, with a reference for the caller. E_POINTER for a null output,
// E_FAIL when the window is no host or holds no control.
HRESULT AtlAxGetControl(HWND host, IUnknown** control);
