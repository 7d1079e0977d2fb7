// Drop targets: windows registered to take what is dragged over them (files from outside the
// program), through IDropTarget.
#pragma once

#include "com/DataObject.h"
#include "com/Unknown.h"
#include "win/WinTypes.h"

using DROPEFFECT = DWORD;
constexpr DROPEFFECT DROPEFFECT_NONE = 0;
constexpr DROPEFFECT DROPEFFECT_COPY = 1;
constexpr DROPEFFECT DROPEFFECT_MOVE = 2;
constexpr DROPEFFECT DROPEFFECT_LINK = 4;
constexpr DROPEFFECT DROPEFFECT_SCROLL = 0x80000000;

constexpr HRESULT DRAGDROP_E_NOTREGISTERED = static_cast<HRESULT>(0x80040100);
constexpr HRESULT DRAGDROP_E_ALREADYREGISTERED = static_cast<HRESULT>(0x80040101);
constexpr HRESULT DRAGDROP_E_INVALIDHWND = static_cast<HRESULT>(0x80040102);

struct POINTL {
    LONG x;
    LONG y;
};

struct IDropTarget : IUnknown {
    static constexpr IID kIid{0x00000122, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

    // `point` is in screen coordinates; `effect` comes in as the effects the source allows and
    // goes out as the one the target would take.
    virtual HRESULT DragEnter(IDataObject* data, DWORD keyState, POINTL point, DWORD* effect) = 0;
    virtual HRESULT DragOver(DWORD keyState, POINTL point, DWORD* effect) = 0;
    virtual HRESULT DragLeave() = 0;
    virtual HRESULT Drop(IDataObject* data, DWORD keyState, POINTL point, DWORD* effect) = 0;

protected:
    ~IDropTarget() = default;
};
using LPDROPTARGET = IDropTarget*;

constexpr IID IID_IDropTarget = IDropTarget::kIid;

// The window takes drags through `target`, which it holds (one reference) until RevokeDragDrop or
// its destruction. Needs OleInitialize on the thread (E_OUTOFMEMORY otherwise);
// DRAGDROP_E_INVALIDHWND for no window, DRAGDROP_E_ALREADYREGISTERED for a second target, E_INVALIDARG
// for a null one.
HRESULT RegisterDragDrop(HWND window, IDropTarget* target);
HRESULT RevokeDragDrop(HWND window);  // DRAGDROP_E_NOTREGISTERED when it has none
