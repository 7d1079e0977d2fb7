// The list of a "ListBox", shared with the drop-down list of a "ComboBox".
#pragma once

#include <string>
#include <vector>

#include "ControlSupport.h"

namespace win::detail {

struct ListItem {
    std::string text;
    ULONG_PTR data = 0;
    bool selected = false;  // multiple and extended selection
    int height = 0;  // LBS_OWNERDRAWVARIABLE
};

struct ListState : ClassState {
    std::vector<ListItem> items;
    int current = -1;  // the selection of a single-selection list
    int caret = -1;  // the item with the focus rectangle
    int anchor = -1;  // where an extended selection started
    int top = 0;  // the first item shown
    int itemHeight = 0;  // 0: the font's height
    bool focused = false;
    bool tracking = false;  // the mouse is held on the list
    HWND combo = nullptr;  // the combo box whose drop-down list this is
    bool armed = false;  // a dropped list: the press that opened it has been released
    bool verticalBar = false;  // made with WS_VSCROLL: the bar comes and goes with the items
};

// What a drop-down list tells its combo box (kComboListEvent, wParam).
constexpr UINT kComboListEvent = 0x03D0;  // private to the layer's controls
constexpr WPARAM kListSelectionMoved = 1;  // the keyboard moved the selection
constexpr WPARAM kListPicked = 2;  // the user chose the current item
constexpr WPARAM kListCancelled = 3;  // the user closed the list without choosing

// A new font: the items of a list of texts take its height.
void ListFontChanged(Window& window, ListState& state);

// The list's handling of a message (the list box messages, painting, keys and the mouse).
LRESULT ListMessage(Window& window, ListState& state, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace win::detail
