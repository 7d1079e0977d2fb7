// The shell's drag-image helper of drop targets: it draws the dragged picture while a drag is
// over a window. No server of it is registered here, so creating it answers REGDB_E_CLASSNOTREG
// and a target goes on without the picture.
#pragma once

#include "com/DataObject.h"
#include "com/Guid.h"
#include "com/Unknown.h"
#include "win/WinTypes.h"

struct IDropTargetHelper : IUnknown {
    static constexpr IID kIid{0x4657278B, 0x411B, 0x11D2, {0x83, 0x9A, 0x00, 0xC0, 0x4F, 0xD9, 0x18, 0xD0}};

    // `point` is in screen coordinates; `effect` the effect the target answered.
    virtual HRESULT DragEnter(HWND target, IDataObject* data, POINT* point, DWORD effect) = 0;
    virtual HRESULT DragLeave() = 0;
    virtual HRESULT DragOver(POINT* point, DWORD effect) = 0;
    virtual HRESULT Drop(IDataObject* data, POINT* point, DWORD effect) = 0;
    virtual HRESULT Show(BOOL show) = 0;

protected:
    ~IDropTargetHelper() = default;
};

constexpr IID IID_IDropTargetHelper = IDropTargetHelper::kIid;
constexpr CLSID CLSID_DragDropHelper{0x4657278A, 0x411B, 0x11D2, {0x83, 0x9A, 0x00, 0xC0, 0x4F, 0xD9, 0x18, 0xD0}};
