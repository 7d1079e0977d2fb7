/*
 * Lets a window receive OLE drops by turning the IDropTarget calls into overridable On... methods.
 * Register creates an Interface object and hands it to OLE; its calls come back through Enter,
 * Over, Leave and Dropped, which convert the point to client coordinates where one is given and
 * wrap the data object. The data of the drag is held in m_dragData from Enter until Leave, Dropped
 * or Revoke, and m_lastEffect carries the latest answer forward to the drop.
 */
#include "mfc/COleDropTarget.h"

#include "com/ComObject.h"
#include "mfc/COleDataObject.h"
#include "mfc/CWnd.h"
#include "win/WinWindowGeometry.h"

// Outlives its owner when the window still holds it: the owner lets go before it goes.
class COleDropTarget::Interface final : public com::ComObject<IDropTarget> {
public:
    explicit Interface(COleDropTarget* owner) : m_owner(owner) {}
    void Forget() { m_owner = nullptr; }

    HRESULT DragEnter(IDataObject* data, DWORD keyState, POINTL point, DWORD* effect) override
    {
        return m_owner ? m_owner->Enter(data, keyState, point, effect) : Refuse(effect);
    }
    HRESULT DragOver(DWORD keyState, POINTL point, DWORD* effect) override
    {
        return m_owner ? m_owner->Over(keyState, point, effect) : Refuse(effect);
    }
    HRESULT DragLeave() override { return m_owner ? m_owner->Leave() : S_OK; }
    HRESULT Drop(IDataObject* data, DWORD keyState, POINTL point, DWORD* effect) override
    {
        return m_owner ? m_owner->Dropped(data, keyState, point, effect) : Refuse(effect);
    }

private:
    // Once the owner is gone, the drag still gets a valid answer: success, with no effect allowed.
    static HRESULT Refuse(DWORD* effect)
    {
        if (!effect)
            return E_INVALIDARG;
        *effect = DROPEFFECT_NONE;
        return S_OK;
    }

    COleDropTarget* m_owner;
};

COleDropTarget::COleDropTarget() = default;

COleDropTarget::~COleDropTarget() { Revoke(); }

BOOL COleDropTarget::Register(CWnd* window)
{
    // One object serves one window at a time, so Revoke must come before another Register.
    if (!window || !window->m_hWnd || m_hWnd)
        return FALSE;
    Interface* object = com::NewObject<Interface>(this);
    if (!object)
        return FALSE;
    if (FAILED(RegisterDragDrop(window->m_hWnd, object))) {
        object->Forget();
        object->Release();
        return FALSE;
    }
    // The reference from creation stays in m_interface until Revoke; OLE holds its own besides.
    m_hWnd = window->m_hWnd;
    m_interface = object;
    return TRUE;
}

void COleDropTarget::Revoke()
{
    if (!m_interface)
        return;
    // The window may have been destroyed before this object.
    if (IsWindow(m_hWnd))
        RevokeDragDrop(m_hWnd);
    // OLE may still hold a reference after the Release below, so the back pointer has to be cut
    // first.
    m_interface->Forget();
    m_interface->Release();
    m_interface = nullptr;
    m_hWnd = nullptr;
    if (m_dragData)
        m_dragData->Release();
    m_dragData = nullptr;
}

DROPEFFECT COleDropTarget::OnDragEnter(CWnd*, COleDataObject*, DWORD, CPoint) { return DROPEFFECT_NONE; }

DROPEFFECT COleDropTarget::OnDragOver(CWnd*, COleDataObject*, DWORD, CPoint) { return DROPEFFECT_NONE; }

void COleDropTarget::OnDragLeave(CWnd*) {}

BOOL COleDropTarget::OnDrop(CWnd*, COleDataObject*, DROPEFFECT, CPoint) { return FALSE; }

DROPEFFECT COleDropTarget::OnDropEx(CWnd*, COleDataObject*, DROPEFFECT, DROPEFFECT, CPoint)
{
    // The value -1 means "not handled here" and makes Dropped fall back to OnDrop.
    return static_cast<DROPEFFECT>(-1);
}

CPoint COleDropTarget::ClientPoint(POINTL screen) const
{
    POINT point{screen.x, screen.y};
    ScreenToClient(m_hWnd, &point);
    return CPoint(point);
}

HRESULT COleDropTarget::Enter(IDataObject* data, DWORD keyState, POINTL point, DWORD* effect)
{
    if (!effect)
        return E_INVALIDARG;
    if (m_dragData)
        m_dragData->Release();
    // DragOver brings no data object, so this one is kept, with its own reference, for Over to
    // use.
    m_dragData = data;
    if (data)
        data->AddRef();
    COleDataObject wrapper;
    wrapper.Attach(data, FALSE);
    // The mask keeps the answer within what the source allows: copy and move (3) against copy
    // alone (1) gives 1. The wrapper borrows the data, hence the FALSE above.
    m_lastEffect = OnDragEnter(CWnd::FromHandle(m_hWnd), &wrapper, keyState, ClientPoint(point)) & *effect;
    *effect = m_lastEffect;
    return S_OK;
}

HRESULT COleDropTarget::Over(DWORD keyState, POINTL point, DWORD* effect)
{
    if (!effect)
        return E_INVALIDARG;
    COleDataObject wrapper;
    wrapper.Attach(m_dragData, FALSE);
    m_lastEffect = OnDragOver(CWnd::FromHandle(m_hWnd), &wrapper, keyState, ClientPoint(point)) & *effect;
    *effect = m_lastEffect;
    return S_OK;
}

HRESULT COleDropTarget::Leave()
{
    OnDragLeave(CWnd::FromHandle(m_hWnd));
    if (m_dragData)
        m_dragData->Release();
    m_dragData = nullptr;
    m_lastEffect = DROPEFFECT_NONE;
    return S_OK;
}

HRESULT COleDropTarget::Dropped(IDataObject* data, DWORD, POINTL point, DWORD* effect)
{
    if (!effect)
        return E_INVALIDARG;
    CWnd* window = CWnd::FromHandle(m_hWnd);
    const CPoint at = ClientPoint(point);
    COleDataObject wrapper;
    wrapper.Attach(data, FALSE);
    // Read before *effect is overwritten, as it holds the source's allowed effects on entry and
    // the result on return.
    const DROPEFFECT allowed = *effect;
    DROPEFFECT taken = OnDropEx(window, &wrapper, m_lastEffect, allowed, at);
    if (taken == static_cast<DROPEFFECT>(-1))
        taken = OnDrop(window, &wrapper, m_lastEffect, at) ? m_lastEffect : DROPEFFECT_NONE;
    *effect = taken & allowed;
    // A drop ends the drag without a DragLeave, so the same cleanup as in Leave is done here.
    if (m_dragData)
        m_dragData->Release();
    m_dragData = nullptr;
    m_lastEffect = DROPEFFECT_NONE;
    return S_OK;
}
