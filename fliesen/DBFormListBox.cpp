/*
 * Runs a sorted list box inside a form by replacing the form's window procedure. Subclass creates
 * the list box and hooks the form; from then on the list's notifications reach FormProcedure,
 * which copies the selected row into the target windows and passes the message on to the form's
 * own procedure. Rows are found by their item data, because sorting makes their index
 * unpredictable. A non-null m_previous marks a subclassed form, and the list box may outlast
 * Restore. Adding, replacing, selecting and focusing go through List() and do nothing without a
 * live window.
 */
#include "fliesen/DBFormListBox.h"

#include <cstdio>
#include <vector>

#include "win/WinControlStyles.h"
#include "win/WinDialog.h"
#include "win/WinFont.h"
#include "win/WinInput.h"
#include "win/WinMessage.h"
#include "win/WinPaint.h"
#include "win/WinWindow.h"
#include "win/WinWindowGeometry.h"
#include "win/WinWindowValues.h"

namespace fliesen {

namespace {

constexpr int kListId = 65535;
constexpr int kTabStops[] = {100, 2000, 2400, 2800};  // dialog units

// The row's columns, split at every tab.
std::vector<std::string> Columns(const std::string& row)
{
    // Starts with one column, so an empty row gives one empty column. Empty columns are kept:
    // "a\t\tb" gives "a", "" and "b", which Join turns back into the same row.
    std::vector<std::string> columns(1);
    for (char c : row) {
        if (c == '\t')
            columns.emplace_back();
        else
            columns.back() += c;
    }
    return columns;
}

std::string Join(const std::vector<std::string>& columns)
{
    std::string row;
    for (size_t i = 0; i < columns.size(); ++i)
        row += (i ? "\t" : "") + columns[i];
    return row;
}

}  // namespace

DBFormListBox& DBForm()
{
    static DBFormListBox form;
    return form;
}

// A handle whose window has been destroyed counts as no list box, which lets Subclass create a new
// one.
HWND DBFormListBox::List() const { return m_list && IsWindow(m_list) ? m_list : nullptr; }

bool DBFormListBox::Subclass(HWND form, HWND placeholder)
{
    // Hooking the same form twice would save FormProcedure as its own predecessor, and passing a
    // message on would then never end.
    if (m_previous || !IsWindow(form))
        return false;
    if (!List()) {
        if (!placeholder || !IsWindow(placeholder))
            return false;
        RECT area{0, 0, 0, 0};
        GetClientRect(placeholder, &area);
        // Treats the rectangle as two points and converts them from the placeholder's client
        // coordinates to the form's, which a child window's position is given in.
        MapWindowPoints(placeholder, form, reinterpret_cast<POINT*>(&area), 2);
        // LBS_NOTIFY makes the list report selection changes to the form, which CopySelection
        // depends on. LBS_SORT lets LB_ADDSTRING choose each row's place.
        m_list = CreateWindowExA(WS_EX_CLIENTEDGE | WS_EX_NOPARENTNOTIFY, "LISTBOX", "",
                                 WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | LBS_WANTKEYBOARDINPUT |
                                     LBS_USETABSTOPS | LBS_SORT | LBS_NOTIFY,
                                 area.left, area.top, area.right - area.left, area.bottom - area.top, form,
                                 reinterpret_cast<HMENU>(static_cast<intptr_t>(kListId)), nullptr, nullptr);
        if (!m_list)
            return false;
        SendMessageA(m_list, LB_SETTABSTOPS, std::size(kTabStops), reinterpret_cast<LPARAM>(kTabStops));
        SendMessageA(m_list, WM_SETFONT, static_cast<WPARAM>(SendMessageA(placeholder, WM_GETFONT, 0, 0)), FALSE);
    }
    // Set before the procedure is swapped, because FormProcedure compares each message's window
    // with it.
    m_form = form;
    m_previous = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(form, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&DBFormListBox::FormProcedure)));
    return true;
}

// Leaves m_list alone, so a later Subclass can reuse a list box that still exists without needing
// a placeholder.
bool DBFormListBox::Restore()
{
    if (!m_previous)
        return false;
    if (IsWindow(m_form))
        SetWindowLongPtrA(m_form, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_previous));
    m_previous = nullptr;
    m_form = nullptr;
    return true;
}

void DBFormListBox::SetTarget(int slot, HWND window)
{
    if (slot >= 0 && slot < kTargets)
        m_targets[slot] = window;
}

// Uses m_list unchecked; callers must have made sure through List() that the window exists. An
// invalid row or an empty one gives an empty string.
std::string DBFormListBox::RowText(int row) const
{
    const LRESULT length = SendMessageA(m_list, LB_GETTEXTLEN, static_cast<WPARAM>(row), 0);
    if (length <= 0)
        return {};
    // One byte more than the length, since LB_GETTEXT also writes a terminating null. The reported
    // length can exceed the real one, so the text is then cut to what was copied.
    std::string text(static_cast<size_t>(length) + 1, '\0');
    const LRESULT copied = SendMessageA(m_list, LB_GETTEXT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(text.data()));
    text.resize(copied > 0 ? static_cast<size_t>(copied) : 0);
    return text;
}

void DBFormListBox::AddRow(const std::string& text, int32_t itemData)
{
    HWND list = List();
    if (!list)
        return;
    const std::string row = text.substr(0, kMaxRowText);
    // Returns the index at which sorting placed the row, or a negative error code, in which case
    // there is no row to attach the item data to.
    const LRESULT index = SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(row.c_str()));
    if (index >= 0)
        SendMessageA(list, LB_SETITEMDATA, static_cast<WPARAM>(index), static_cast<LPARAM>(itemData));
}

void DBFormListBox::ReplaceColumn(int column, int32_t itemData, const std::string& text)
{
    HWND list = List();
    if (!list)
        return;
    // Each replacement deletes and inserts at the same index, so the count and the rows still to
    // visit do not shift.
    for (int row = static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0)) - 1; row >= 0; --row) {
        if (static_cast<int32_t>(SendMessageA(list, LB_GETITEMDATA, static_cast<WPARAM>(row), 0)) != itemData)
            continue;
        std::vector<std::string> columns = Columns(RowText(row));
        // A row with too few columns is padded: setting column 1 of "a" to "b" gives "a\tb".
        if (columns.size() <= static_cast<size_t>(column))
            columns.resize(static_cast<size_t>(column) + 1);
        const std::string& shown = columns[static_cast<size_t>(column)];
        // Stops the whole search, not just this row. For column 1, "oak" already matches a shown
        // "oak, dark", and an empty text matches anything.
        if (column == 0 ? shown == text : shown.compare(0, text.size(), text) == 0)
            break;
        columns[static_cast<size_t>(column)] = text;
        const std::string replaced = Join(columns).substr(0, kMaxRowText);
        // Deleted and put back at its place (not sorted in again), so the row keeps its position.
        SendMessageA(list, WM_SETREDRAW, FALSE, 0);
        SendMessageA(list, LB_DELETESTRING, static_cast<WPARAM>(row), 0);
        SendMessageA(list, LB_INSERTSTRING, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(replaced.c_str()));
        // Deleting the row dropped its item data, by which every later lookup finds it.
        SendMessageA(list, LB_SETITEMDATA, static_cast<WPARAM>(row), static_cast<LPARAM>(itemData));
        SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(row), 0);
        SendMessageA(list, WM_SETREDRAW, TRUE, 0);
        InvalidateRect(list, nullptr, TRUE);
    }
}

void DBFormListBox::SelectItemData(int32_t itemData)
{
    HWND list = List();
    if (!list)
        return;
    for (int row = static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0)) - 1; row >= 0; --row) {
        if (static_cast<int32_t>(SendMessageA(list, LB_GETITEMDATA, static_cast<WPARAM>(row), 0)) == itemData) {
            // LB_SETCURSEL sends no LBN_SELCHANGE, so selecting from code does not fill the target
            // windows.
            SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(row), 0);
            return;
        }
    }
}

void DBFormListBox::Focus()
{
    HWND list = List();
    if (!list)
        return;
    SetFocus(list);
    // Posted so that the dialog handles it after the current message and also updates its own
    // focus state, such as the default button, which SetFocus alone does not.
    PostMessageA(GetParent(list), WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(list), TRUE);
}

// Fills the targets from the selected row: slot 1 gets the third column, slot 2 the rest and slot
// 0 the item data. For "A\tB\tC\tD" the tabs lie at 1, 3 and 5, so slot 1 gets "C" and slot 2 gets
// "D". A row with fewer than three tabs changes no target.
void DBFormListBox::CopySelection()
{
    const LRESULT row = SendMessageA(m_list, LB_GETCURSEL, 0, 0);
    if (row < 0)
        return;
    // Split at the first three tabs: the fourth column is the rest of the row.
    const std::string text = RowText(static_cast<int>(row));
    size_t tabs[3];
    size_t from = 0;
    for (size_t& tab : tabs) {
        tab = text.find('\t', from);
        if (tab == std::string::npos)
            return;
        from = tab + 1;
    }
    const int32_t itemData = static_cast<int32_t>(SendMessageA(m_list, LB_GETITEMDATA, static_cast<WPARAM>(row), 0));
    char id[16];
    std::snprintf(id, sizeof id, "%d", itemData);
    if (m_targets[1])
        SetWindowTextA(m_targets[1], text.substr(tabs[1] + 1, tabs[2] - tabs[1] - 1).c_str());
    if (m_targets[2])
        SetWindowTextA(m_targets[2], text.substr(tabs[2] + 1).c_str());
    // Written last, so that when this window's text changes the other two already show the same
    // row.
    if (m_targets[0])
        SetWindowTextA(m_targets[0], id);
}

LRESULT DBFormListBox::FormProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    DBFormListBox& form = DBForm();
    // Kept in a local, since handling the message can lead to Restore, which clears the member.
    const WNDPROC previous = form.m_previous;
    if (!previous || window != form.m_form)
        return DefWindowProcA(window, message, wParam, lParam);
    if (message == WM_NCDESTROY) {
        // Clearing m_previous here lets a later Subclass accept another form.
        form.Restore();
        form.m_list = nullptr;  // its child, already gone
        return 0;
    }
    // For a control's notification, lParam holds the control's handle and the high word of wParam
    // the code. Other controls' commands pass straight through.
    if (message == WM_COMMAND && form.List() && reinterpret_cast<HWND>(lParam) == form.m_list) {
        if (HIWORD(wParam) == LBN_SELCHANGE) {
            form.CopySelection();
        } else if (HIWORD(wParam) == LBN_SETFOCUS) {
            // The same window receives the item data once a row is selected, so its text tells the
            // two events apart.
            if (form.m_targets[0])
                SetWindowTextA(form.m_targets[0], "Update");
            form.Focus();
        }
    }
    // A saved window procedure may be a special handle rather than a plain function address, so it
    // must be called through CallWindowProcA.
    return CallWindowProcA(previous, window, message, wParam, lParam);
}

}  // namespace fliesen
