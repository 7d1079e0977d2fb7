// The tiling page of a room in the host's room dialogs: the room's tiled areas in a list and the
// chosen area's type, surface, tile, joint and tile picture.
#pragma once

#include <cstdint>

#include "mfc/CDialog.h"

namespace tegulon {

class PropPageRaum : public CDialog {
public:
    PropPageRaum();
    // Loads the page as a borderless window the host takes in.
    bool Load();
    // The host made the page the dialog's current one: fills the list once.
    void OnTabActivate();
    int32_t TileId() const { return m_tileId; }
    COLORREF JointColour() const { return m_jointColour; }

protected:
    void OnRowClick();
    void OnDrawItem(int id, LPDRAWITEMSTRUCT drawItem);
    void OnOK() override {}
    void OnCancel() override {}
    DECLARE_MESSAGE_MAP()

private:
    int32_t m_tileId = 0;  // the selected area's tile article
    COLORREF m_jointColour = 0;
};

}  // namespace tegulon
