/*
 * Runs one modal dialog for one room and tells the host's clients about its life through events on
 * the core. Run builds the window from a template resource and blocks until the user ends it;
 * OnInitDialog, OnOK and OnCancel are called meanwhile and fire the events. While the dialog is
 * open the core lists it, and AddPage needs its window to exist.
 */
#include "RoomDialog.h"

#include <algorithm>

#include "HostCore.h"
#include "com/CComModule.h"
#include "win/WinResource.h"
#include "win/WinWindow.h"
#include "win/WinWindowGeometry.h"
#include "win/WinWindowValues.h"

namespace halvo_host {

namespace {

constexpr int kPageArea = 100;

// The first token is 1. The function's address also tells Run which module holds this code when
// there is no ServerModule.
LONG NextToken()
{
    static LONG token = 0;
    return ++token;
}

}  // namespace

RoomDialog::RoomDialog(HostCore& core, LONG dialogId, int32_t roomId)
    : m_core(core), m_dialogId(dialogId), m_roomId(roomId), m_token(NextToken())
{
}

INT_PTR RoomDialog::Run()
{
    // The templates are the server's resources; a program that carries the host itself has them.
    HINSTANCE module = ServerModule() ? ServerModule()->GetModuleInstance()
                                      : com::ModuleOf(reinterpret_cast<const void*>(&NextToken));
    HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(m_dialogId), RT_DIALOG);
    HGLOBAL loaded = found ? LoadResource(module, found) : nullptr;
    const void* bytes = loaded ? LockResource(loaded) : nullptr;
    if (!bytes || !IsRoom() || !InitModalIndirect(static_cast<LPCDLGTEMPLATEA>(bytes)))
        return -1;
    // Listed before DoModal, because OnInitDialog fires its events from inside that call.
    m_core.openDialogs.push_back(this);
    const INT_PTR result = DoModal();
    std::erase(m_core.openDialogs, this);
    return result;
}

bool RoomDialog::IsRoom() const
{
    if (const StoreyData* storey = m_core.StoreyOfElement(m_roomId))
        for (const RoomData& room : storey->rooms)
            if (room.id == m_roomId)
                return true;
    return false;
}

BOOL RoomDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    const CComVariant load[] = {m_dialogId, m_token, m_core.Element(m_roomId)};
    m_core.Fire(kLoadDialog, load);
    const CComVariant active[] = {m_dialogId, m_token, LONG{1}, true};
    m_core.Fire(kDialogActivation, active);
    return TRUE;
}

bool RoomDialog::AddPage(HWND page)
{
    HWND area = ::GetDlgItem(m_hWnd, kPageArea);
    if (!page || !IsWindow(page) || !area)
        return false;
    RECT frame;
    ::GetWindowRect(area, &frame);
    // GetWindowRect gives screen coordinates, but a child window is placed in its parent's client
    // coordinates. The margins are 4 left, right and below and 12 above, so an area of 300 x 200
    // gives a page of 292 x 184.
    POINT corner{frame.left + 4, frame.top + 12};
    ::ScreenToClient(m_hWnd, &corner);
    ::SetParent(page, m_hWnd);
    ::SetWindowLongPtrA(page, GWL_STYLE, (::GetWindowLongPtrA(page, GWL_STYLE) & ~WS_POPUP) | WS_CHILD);
    ::MoveWindow(page, corner.x, corner.y, frame.right - frame.left - 8, frame.bottom - frame.top - 16, TRUE);
    ::ShowWindow(page, SW_SHOW);
    return true;
}

void RoomDialog::End(bool ok)
{
    // Fired before the base class closes the dialog, and without the token.
    const CComVariant ended[] = {m_dialogId, ok};
    m_core.Fire(kEndDialog, ended);
}

void RoomDialog::OnOK()
{
    End(true);
    CDialog::OnOK();
}

void RoomDialog::OnCancel()
{
    End(false);
    CDialog::OnCancel();
}

}  // namespace halvo_host
