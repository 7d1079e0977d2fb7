// A window's drop target: register it with a window and override the On- functions to take what
// is dragged over the window. Points are client coordinates of that window.
#pragma once

#include "com/DropTarget.h"
#include "mfc/CCmdTarget.h"
#include "mfc/CPoint.h"

class COleDataObject;
class CWnd;

class COleDropTarget : public CCmdTarget {
public:
    COleDropTarget();
    ~COleDropTarget() override;  // revokes a registration left
    COleDropTarget(const COleDropTarget&) = delete;
    COleDropTarget& operator=(const COleDropTarget&) = delete;

    // Needs OLE on the thread (AfxOleInit); FALSE when the window has no handle or a target
    // already, or the target is registered with another window.
    BOOL Register(CWnd* window);
    void Revoke();

    // By default nothing is taken (DROPEFFECT_NONE, FALSE).
    virtual DROPEFFECT OnDragEnter(CWnd* window, COleDataObject* data, DWORD keyState, CPoint point);
    virtual DROPEFFECT OnDragOver(CWnd* window, COleDataObject* data, DWORD keyState, CPoint point);
    virtual void OnDragLeave(CWnd* window);
    virtual BOOL OnDrop(CWnd* window, COleDataObject* data, DROPEFFECT effect, CPoint point);
    // Answers the effect of the drop, or (DROPEFFECT)-1 to have OnDrop called (the default).
    virtual DROPEFFECT OnDropEx(CWnd* window, COleDataObject* data, DROPEFFECT effect, DROPEFFECT allowed,
                                CPoint point);

    // The IDropTarget registered for the window, calling the functions above.
    class Interface;

private:
    friend class Interface;
    HRESULT Enter(IDataObject* data, DWORD keyState, POINTL point, DWORD* effect);
    HRESULT Over(DWORD keyState, POINTL point, DWORD* effect);
    HRESULT Leave();
    HRESULT Dropped(IDataObject* data, DWORD keyState, POINTL point, DWORD* effect);
    CPoint ClientPoint(POINTL screen) const;

    HWND m_hWnd = nullptr;
    Interface* m_interface = nullptr;
    IDataObject* m_dragData = nullptr;  // of the drag under way, for OnDragOver
    DROPEFFECT m_lastEffect = DROPEFFECT_NONE;
};
