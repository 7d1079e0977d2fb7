// The host's room dialogs (4373 and 4111): the room's dialog with a page area where a client's
// page window shows. Opening raises LoadDialog and DialogActivation, ending EndDialog.
#pragma once

#include "mfc/CDialog.h"

namespace halvo_host {

class HostCore;

class RoomDialog : public CDialog {
public:
    static constexpr LONG kRoomDialog = 4373;
    static constexpr LONG kRoomPropertiesDialog = 4111;

    RoomDialog(HostCore& core, LONG dialogId, int32_t roomId);
    // The dialog's result (IDOK, IDCANCEL), or -1 when its template or room is missing.
    INT_PTR Run();
    LONG Token() const { return m_token; }
    // Shows a client's window in the page area.
    bool AddPage(HWND page);

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

private:
    void End(bool ok);
    bool IsRoom() const;

    HostCore& m_core;
    LONG m_dialogId;
    int32_t m_roomId;
    LONG m_token;
};

}  // namespace halvo_host
