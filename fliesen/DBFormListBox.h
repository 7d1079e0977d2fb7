// The sorted, tab-separated list box that the engine places over a placeholder of a form that
// edits catalogue records, fills and edits on the form's commands, and whose selected row it
// copies into three windows of the form. One per process.
#pragma once

#include <cstdint>
#include <string>

#include "win/WinTypes.h"

namespace fliesen {

class DBFormListBox {
public:
    static constexpr int kTargets = 3;
    static constexpr size_t kMaxRowText = 2047;

    // Subclasses `form` and, when no list box exists yet, creates it over `placeholder`; false
    // while a form is subclassed or when there is neither a list box nor a placeholder.
    bool Subclass(HWND form, HWND placeholder);
    // Gives the form its procedure back; false when none was subclassed.
    bool Restore();

    HWND List() const;  // null when there is none (or it went with its form)
    void SetTarget(int slot, HWND window);
    void AddRow(const std::string& text, int32_t itemData);
    // From the last row backwards, every row of `itemData` gets `text` as its column `column`
    // (0 or 1) until one already shows it (column 0: equal; column 1: beginning with it).
    void ReplaceColumn(int column, int32_t itemData, const std::string& text);
    // Selects the last row of `itemData`; nothing when no row has it.
    void SelectItemData(int32_t itemData);
    void Focus();

private:
    static LRESULT FormProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void CopySelection();
    std::string RowText(int row) const;

    HWND m_list = nullptr;
    HWND m_form = nullptr;
    WNDPROC m_previous = nullptr;
    HWND m_targets[kTargets] = {};
};

// The process's list box helper.
DBFormListBox& DBForm();

}  // namespace fliesen
