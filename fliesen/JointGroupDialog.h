// Dialog 114, "Paramètres de joints": a modeless dialog that lists and names tile groups, with
// the table of their entries. One per process; the table outlives the dialog.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

#include "win/WinTypes.h"

namespace fliesen {

constexpr int kJointGroupDialog = 114;

class JointGroupDialog {
public:
    using Entry = std::array<uint32_t, 4>;  // 16 bytes, kept as the group record holds them
    static constexpr uint32_t kFirstNewId = 0x10000000;

    // Creates the dialog hidden over `parent`; false when it could not be made.
    bool Create(HWND parent);
    void Show();
    void ClearGroups() { m_groups.clear(); }
    // A row `name` for group `id`, and the record's entries under that id (none when the record
    // is refused: short, another magic, or fewer bytes than its entry count needs).
    void AddGroup(const char* name, uint32_t id, const void* record, int32_t size);
    // Gives list 2408 its procedure back and destroys the dialog.
    void Close();

    HWND Window() const { return m_dialog; }
    const std::multimap<uint32_t, Entry>& Groups() const { return m_groups; }

private:
    static INT_PTR DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT TileListProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void Initialise(HWND dialog);
    void AddNewGroup();
    void RemoveSelectedGroup();

    HWND m_dialog = nullptr;
    HWND m_tileList = nullptr;
    WNDPROC m_previousListProc = nullptr;
    std::multimap<uint32_t, Entry> m_groups;
};

JointGroupDialog& JointGroups();

}  // namespace fliesen
