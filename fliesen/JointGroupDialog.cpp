/*
 * Runs a modeless dialog that lists joint groups beside two tile rows and a rotation field. One
 * shared object holds the state, because the window procedures are static and reach it through
 * JointGroups. Create has to come first, as AddGroup and Show do nothing without a window. The
 * item data of a group row holds the group's id, which links the row to its entries in m_groups.
 * Close gives the tile list its own procedure back and destroys the window.
 */
#include "fliesen/JointGroupDialog.h"

#include <cstdio>
#include <cstring>

#include "fliesen/EngineState.h"
#include "fliesen/SystemChores.h"
#include "win/ByteOrder.h"
#include "win/WinCommonControls.h"
#include "win/WinControlStyles.h"
#include "win/WinDialog.h"
#include "win/WinInput.h"
#include "win/WinMessage.h"
#include "win/WinResource.h"
#include "win/WinWindow.h"
#include "win/WinWindowGeometry.h"
#include "win/WinWindowValues.h"

namespace fliesen {

namespace {

constexpr int kTileRows = 2408;
constexpr int kSinglePreview = 2303;
constexpr int kRotationEdit = 2405;
constexpr int kRotationSpin = 2407;
constexpr int kGroupList = 2410;
constexpr int kNameEdit = 1001;
constexpr int kRemove = 2401;
constexpr int kAdd = 2402;
constexpr int kSpinRange = 360;  // degrees either way
constexpr const char* kNewGroupName = "Neue Gruppe";

// Group record: "FEFG", 16-bit entry count at 12, entries of 16 bytes from 14.
constexpr unsigned char kGroupMagic[4] = {'F', 'E', 'F', 'G'};
constexpr size_t kCountAt = 12, kEntriesAt = 14, kEntrySize = 16;

}  // namespace

JointGroupDialog& JointGroups()
{
    static JointGroupDialog dialog;
    return dialog;
}

bool JointGroupDialog::Create(HWND parent)
{
    // A second call keeps the existing window and ignores the parent.
    if (m_dialog)
        return true;
    m_dialog = CreateDialogParamA(Engine().instance, MAKEINTRESOURCEA(kJointGroupDialog), parent,
                                  &JointGroupDialog::DialogProc, 0);
    return m_dialog != nullptr;
}

void JointGroupDialog::Initialise(HWND dialog)
{
    // WM_INITDIALOG arrives before CreateDialogParamA returns, so the handle is stored here for
    // code that runs in between.
    m_dialog = dialog;
    HWND spin = GetDlgItem(dialog, kRotationSpin);
    SendMessageA(spin, UDM_SETBUDDY, reinterpret_cast<WPARAM>(GetDlgItem(dialog, kRotationEdit)), 0);
    SendMessageA(spin, UDM_SETRANGE32, static_cast<WPARAM>(-kSpinRange), kSpinRange);
    float rotation = 0;
    // With false the number is written to the field; with true, as in the spin handler, it is read
    // from it.
    NumberEdit(GetDlgItem(dialog, kRotationEdit), rotation, false);
    // The first two tile entries; their rows are drawn by the tile list.
    m_tileList = GetDlgItem(dialog, kTileRows);
    for (LPARAM tile = 0; tile < 2; ++tile) {
        const LRESULT row = SendMessageA(m_tileList, LB_ADDSTRING, 0, tile);
        if (row >= 0)
            SendMessageA(m_tileList, LB_SETITEMDATA, static_cast<WPARAM>(row), tile);
    }
    SendMessageA(m_tileList, LB_SETCURSEL, 0, 0);
    // Until the old procedure is stored, TileListProc passes messages to the default handling.
    m_previousListProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(m_tileList, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&JointGroupDialog::TileListProc)));
}

void JointGroupDialog::Show()
{
    if (!m_dialog)
        return;
    ShowWindow(m_dialog, SW_SHOW);
    // Selects the first group, which has an effect only when groups were added before.
    SendDlgItemMessageA(m_dialog, kGroupList, LB_SETCURSEL, 0, 0);
}

void JointGroupDialog::AddGroup(const char* name, uint32_t id, const void* record, int32_t size)
{
    if (!m_dialog)
        return;
    HWND list = GetDlgItem(m_dialog, kGroupList);
    const LRESULT row = SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name ? name : ""));
    // The row stays in the list even when the record is refused below; such a group simply brings
    // no entries.
    if (row >= 0)
        SendMessageA(list, LB_SETITEMDATA, static_cast<WPARAM>(row), static_cast<LPARAM>(id));
    const auto* bytes = static_cast<const unsigned char*>(record);
    // The size test comes first, so the magic and the count are read only from a record that holds
    // them. It also stops a negative size before the cast to size_t below.
    if (!bytes || size < static_cast<int32_t>(kEntriesAt) || std::memcmp(bytes, kGroupMagic, sizeof kGroupMagic) != 0)
        return;
    const size_t count = win::ReadLittleEndian16(bytes + kCountAt);
    // Two entries need 14 + 16 * 2 = 46 bytes. The count has 16 bits, so the product cannot
    // overflow.
    if (static_cast<size_t>(size) < kEntriesAt + kEntrySize * count)
        return;  // the record is shorter than its entries
    for (size_t i = 0; i < count; ++i) {
        // Entry 0 starts at byte 14 and entry 1 at byte 30; each is four little-endian 32-bit
        // values.
        const unsigned char* at = bytes + kEntriesAt + kEntrySize * i;
        m_groups.emplace(id, Entry{win::ReadLittleEndian32(at), win::ReadLittleEndian32(at + 4),
                                   win::ReadLittleEndian32(at + 8), win::ReadLittleEndian32(at + 12)});
    }
}

void JointGroupDialog::AddNewGroup()
{
    uint32_t id = kFirstNewId;
    while (m_groups.count(id))
        ++id;
    SetDlgItemTextA(m_dialog, kNameEdit, kNewGroupName);
    HWND list = GetDlgItem(m_dialog, kGroupList);
    const LRESULT row = SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(kNewGroupName));
    if (row < 0)
        return;
    // The row number comes from the list box, since a sorted list may insert the name anywhere.
    SendMessageA(list, LB_SETITEMDATA, static_cast<WPARAM>(row), static_cast<LPARAM>(id));
    SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(row), 0);
}

void JointGroupDialog::RemoveSelectedGroup()
{
    HWND list = GetDlgItem(m_dialog, kGroupList);
    const LRESULT row = SendMessageA(list, LB_GETCURSEL, 0, 0);
    if (row < 0)
        return;
    // The id has to be read before the row is deleted, because it is stored in the row.
    m_groups.erase(static_cast<uint32_t>(SendMessageA(list, LB_GETITEMDATA, static_cast<WPARAM>(row), 0)));
    SendMessageA(list, LB_DELETESTRING, static_cast<WPARAM>(row), 0);
    const LRESULT count = SendMessageA(list, LB_GETCOUNT, 0, 0);
    // Selects the row that moved up, or the new last one. Of three rows, removing row 0 selects
    // row 0 again, and removing row 2 selects row 1.
    if (count > 0)
        SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(row < count ? row : count - 1), 0);
}

void JointGroupDialog::Close()
{
    if (!m_dialog)
        return;
    // Done while the list still exists, so that its last messages go straight to its own
    // procedure.
    if (m_previousListProc && IsWindow(m_tileList))
        SetWindowLongPtrA(m_tileList, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_previousListProc));
    m_previousListProc = nullptr;
    m_tileList = nullptr;
    HWND dialog = m_dialog;
    // Cleared before the window is destroyed, so a Close called from a message during destruction
    // returns at once.
    m_dialog = nullptr;
    DestroyWindow(dialog);
}

INT_PTR JointGroupDialog::DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    JointGroupDialog& self = JointGroups();
    switch (message) {
    case WM_INITDIALOG:
        self.Initialise(dialog);
        return TRUE;
    case WM_MEASUREITEM:
    case WM_DRAWITEM:
        // For these two messages wParam is the control's id; other owner-drawn controls are left
        // to the default handling.
        if (wParam != kTileRows)
            return FALSE;
        Engine().tileList.OnOwnerDraw(message, wParam, lParam);
        return TRUE;
    case WM_NOTIFY: {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        if (!header || header->idFrom != kRotationSpin || header->code != UDN_DELTAPOS)
            return FALSE;
        // NMUPDOWN begins with the NMHDR, so the cast is valid once the code has been checked.
        const auto* change = reinterpret_cast<const NMUPDOWN*>(lParam);
        HWND edit = GetDlgItem(dialog, kRotationEdit);
        float rotation = 0;
        if (!NumberEdit(edit, rotation, true) || rotation == FLT_MAX)
            rotation = 0;
        // The step is subtracted: a field of 45 with a delta of 1 becomes 44. A field without a
        // usable number counts as 0.
        rotation -= static_cast<float>(change->iDelta);
        NumberEdit(edit, rotation, false);
        return TRUE;
    }
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case kAdd:
            self.AddNewGroup();
            return TRUE;
        case kRemove:
            self.RemoveSelectedGroup();
            return TRUE;
        case IDOK:
        case IDCANCEL:
            // OK and Cancel both just close. The dialog is modeless, so it is destroyed instead of
            // ended with a result.
            self.Close();
            return TRUE;
        default:
            return FALSE;
        }
    default:
        return FALSE;
    }
}

LRESULT JointGroupDialog::TileListProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    JointGroupDialog& self = JointGroups();
    // Null before the replacement is finished and after Close, when there is no old procedure to
    // call.
    const WNDPROC previous = self.m_previousListProc;
    if (!previous || window != self.m_tileList)
        return DefWindowProcA(window, message, wParam, lParam);
    switch (message) {
    case WM_LBUTTONDOWN:
        if (SendMessageA(window, LB_GETCOUNT, 0, 0) > 0) {
            // The list handles the press first, so the row is already selected when the drag
            // begins.
            const LRESULT result = CallWindowProcA(previous, window, message, wParam, lParam);
            SetCapture(window);
            return result;
        }
        break;
    case WM_MOUSEMOVE:
        // With the mouse captured, moves outside the list arrive here too. Positions left of or
        // above it are negative, hence the signed 16-bit casts: 0xFFFB means -5.
        if (GetCapture() == window) {
            // Over the single preview a tile could be dropped; elsewhere not.
            POINT at{static_cast<int16_t>(LOWORD(lParam)), static_cast<int16_t>(HIWORD(lParam))};
            ClientToScreen(window, &at);
            RECT frame{0, 0, 0, 0};
            // If the call fails, the frame stays empty and no position counts as over it.
            GetWindowRect(GetDlgItem(self.m_dialog, kSinglePreview), &frame);
            const bool over = at.x >= frame.left && at.x < frame.right && at.y >= frame.top && at.y < frame.bottom;
            SetCursor(LoadCursorA(nullptr, over ? IDC_UPARROW : IDC_NO));
            // The list does not see these moves, so its selection stays on the dragged tile.
            return 0;
        }
        break;
    case WM_LBUTTONUP:
        if (GetCapture() == window) {
            // The release ends the drag and restores the arrow, and the list still gets the
            // message below.
            ReleaseCapture();
            SetCursor(LoadCursorA(nullptr, IDC_ARROW));
        }
        break;
    case WM_RBUTTONDOWN: {
        // Selects the row under the pointer first, as the left button does.
        const LRESULT hit = SendMessageA(window, LB_ITEMFROMPOINT, 0, lParam);
        // A high word other than 0 means the point lies outside the list's client area, so the
        // selection stays.
        if (HIWORD(hit) == 0)
            SendMessageA(window, LB_SETCURSEL, LOWORD(hit), 0);
        break;
    }
    default:
        break;
    }
    return CallWindowProcA(previous, window, message, wParam, lParam);
}

}  // namespace fliesen
