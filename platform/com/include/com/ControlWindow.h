// The interface through which a container places a control's window. A control is an in-process
// COM object that offers IDispatch for its methods, a connection point for its events and this
// interface; the container creates the control's window as its own child, moves it with its
// own size and destroys it before it lets the control go.
#pragma once

#include "com/Unknown.h"

struct IControlWindow : IUnknown {
    static constexpr IID kIid{0x12973E4B, 0xF159, 0x46F9, {0x9E, 0x5B, 0xEE, 0x40, 0x72, 0x58, 0xDA, 0x00}};

    // Creates the control's window as a child of `parent` at `rect` (the parent's client
    // coordinates), with the control id `id` and `style` (WS_CHILD is always added).
    // E_UNEXPECTED when the control already has a window.
    virtual HRESULT CreateControlWindow(HWND parent, const RECT* rect, UINT id, DWORD style, HWND* window) = 0;
    virtual HRESULT MoveControlWindow(const RECT* rect) = 0;
    virtual HRESULT DestroyControlWindow() = 0;  // S_FALSE when there is none
    virtual HRESULT GetControlWindow(HWND* window) = 0;  // null when there is none

protected:
    ~IControlWindow() = default;
};
constexpr IID IID_IControlWindow = IControlWindow::kIid;
