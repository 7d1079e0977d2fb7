// Registered drop targets: the window layer's drags handed to an IDropTarget with a data object
// of the dragged files.
#include <memory>

#include "OleState.h"
#include "com/DropTarget.h"
#include "win/FileDrag.h"
#include "win/WinError.h"
#include "win/WinWindow.h"
#include "win/WinWindowGeometry.h"

namespace {

// Passes one window's drags on to an IDropTarget. The data object made when a drag enters is kept
// for the moves that follow and released on leaving, on dropping, or when the next drag enters.
class RegisteredTarget final : public win::DropHandler {
public:
    explicit RegisteredTarget(IDropTarget* target) : m_target(target) { m_target->AddRef(); }
    ~RegisteredTarget() override
    {
        ForgetData();
        m_target->Release();
    }
    RegisteredTarget(const RegisteredTarget&) = delete;
    RegisteredTarget& operator=(const RegisteredTarget&) = delete;

    DWORD DragEnter(HWND window, const std::vector<std::string>& files, DWORD keyState, POINT screen,
                    DWORD allowed) override
    {
        // An earlier drag may have ended without a leave or a drop and left its object here.
        ForgetData();
        POINT client = screen;
        // The data object is given the point in client coordinates, while the target receives
        // screen coordinates.
        ScreenToClient(window, &client);
        m_data = com::CreateFileDataObject(files, client);
        if (!m_data)
            return DROPEFFECT_NONE;
        // Goes in as the allowed effects and comes back as the target's choice. A target that
        // fails counts as refusing the drag.
        DWORD effect = allowed;
        return SUCCEEDED(m_target->DragEnter(m_data, keyState, POINTL{screen.x, screen.y}, &effect)) ? effect
                                                                                                     : DROPEFFECT_NONE;
    }
    DWORD DragOver(HWND, DWORD keyState, POINT screen, DWORD allowed) override
    {
        DWORD effect = allowed;
        return SUCCEEDED(m_target->DragOver(keyState, POINTL{screen.x, screen.y}, &effect)) ? effect
                                                                                           : DROPEFFECT_NONE;
    }
    void DragLeave(HWND) override
    {
        // Called before the data object is released, so the target can still use it while it
        // handles the leave.
        m_target->DragLeave();
        ForgetData();
    }
    DWORD Drop(HWND window, const std::vector<std::string>& files, DWORD keyState, POINT screen,
               DWORD allowed) override
    {
        if (!m_data) {  // dropped without a move over the window first
            POINT client = screen;
            ScreenToClient(window, &client);
            m_data = com::CreateFileDataObject(files, client);
            if (!m_data)
                return DROPEFFECT_NONE;
        }
        IDataObject* data = m_data;
        // Emptied before the call, so a drag that enters while the target handles this drop cannot
        // release the object in use. The local pointer keeps the reference until Drop returns.
        m_data = nullptr;
        DWORD effect = allowed;
        const HRESULT result = m_target->Drop(data, keyState, POINTL{screen.x, screen.y}, &effect);
        data->Release();
        return SUCCEEDED(result) ? effect : DROPEFFECT_NONE;
    }

private:
    void ForgetData()
    {
        if (m_data)
            m_data->Release();
        m_data = nullptr;
    }

    IDropTarget* m_target;
    IDataObject* m_data = nullptr;  // of the drag under way
};

}  // namespace

// The thread's OLE state is checked first, so without OleInitialize the result is E_OUTOFMEMORY
// whatever the other arguments are.
HRESULT RegisterDragDrop(HWND window, IDropTarget* target)
{
    if (!com::detail::OleInitializedOnThread())
        return E_OUTOFMEMORY;
    if (!target)
        return E_INVALIDARG;
    if (!IsWindow(window))
        return DRAGDROP_E_INVALIDHWND;
    // A drop handler of another class does not count as a registration.
    if (std::dynamic_pointer_cast<RegisteredTarget>(win::GetDropHandler(window)))
        return DRAGDROP_E_ALREADYREGISTERED;
    return win::SetDropHandler(window, std::make_shared<RegisteredTarget>(target)) ? S_OK : DRAGDROP_E_INVALIDHWND;
}

HRESULT RevokeDragDrop(HWND window)
{
    if (!IsWindow(window))
        return DRAGDROP_E_INVALIDHWND;
    // The cast keeps this call from removing a handler that did not come from RegisterDragDrop.
    if (!std::dynamic_pointer_cast<RegisteredTarget>(win::GetDropHandler(window)))
        return DRAGDROP_E_NOTREGISTERED;
    win::SetDropHandler(window, nullptr);
    return S_OK;
}
