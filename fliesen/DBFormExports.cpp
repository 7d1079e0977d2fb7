// The exports of the catalogue form's list box.
#include "fliesen/DBFormListBox.h"
#include "fliesen/Zudedor.h"
#include "win/WinControlStyles.h"
#include "win/WinInput.h"
#include "win/WinMessage.h"
#include "win/WinPaint.h"

using namespace fliesen;

namespace {

// Commands of DBExchangeNumValue. The numbers are the interface to the caller, and none of them
// recurs in StrCommand.
enum NumCommand : int32_t {
    kRemoveAll = 3,
    kRedraw = 4,
    kCount = 5,
    kSetTarget = 6,
    kSelectItemData = 9,
    kFocusList = 10,
};

enum StrCommand : int32_t {
    kAddRow = 2,
    kReplaceFirstColumn = 7,
    kReplaceSecondColumn = 11,
};

}  // namespace

// A null form means undo: the subclassed form gets its procedure back. Otherwise the result tells
// whether subclassing took place.
int32_t SubclassDBForm(HWND form, HWND placeholder)
{
    DBFormListBox& listBox = DBForm();
    if (!form)
        return listBox.Restore() ? 1 : 0;
    return listBox.Subclass(form, placeholder) ? 1 : 0;
}

// Gives -1 for every command while no list box exists, even for setting a target, so the form must
// be subclassed first. What `value` means depends on the command: a flag, a window handle or an
// item data number.
int32_t DBExchangeNumValue(int32_t command, intptr_t value, int32_t index)
{
    DBFormListBox& listBox = DBForm();
    HWND list = listBox.List();
    if (!list)
        return -1;
    switch (command) {
    case kRemoveAll:
        return static_cast<int32_t>(SendMessageA(list, LB_RESETCONTENT, 0, 0));
    case kRedraw:
        SendMessageA(list, WM_SETREDRAW, value != 0, 0);
        // Switching redraw back on does not repaint what changed meanwhile, so the whole list is
        // invalidated.
        if (value)
            InvalidateRect(list, nullptr, TRUE);
        return 0;
    case kCount:
        return static_cast<int32_t>(SendMessageA(list, LB_GETCOUNT, 0, 0));
    case kSetTarget:
        listBox.SetTarget(index, reinterpret_cast<HWND>(value));
        return 0;
    case kSelectItemData:
        // The 0 returned afterwards does not tell whether a row was found.
        listBox.SelectItemData(static_cast<int32_t>(value));
        return 0;
    case kFocusList:
        SetFocus(list);
        return 0;
    default:
        return 0;
    }
}

// A 1 means that the command is known, not that a row was added or changed. Null text counts as
// empty.
int32_t DBExchangeStrValue(int32_t command, int32_t itemData, const char* text)
{
    DBFormListBox& listBox = DBForm();
    const std::string value = text ? text : "";
    switch (command) {
    case kAddRow:
        listBox.AddRow(value, itemData);
        return 1;
    case kReplaceFirstColumn:
        listBox.ReplaceColumn(0, itemData, value);
        return 1;
    case kReplaceSecondColumn:
        listBox.ReplaceColumn(1, itemData, value);
        return 1;
    default:
        return 0;
    }
}

int32_t SetFocToLst()
{
    if (!DBForm().List())
        return 0;
    // Unlike kFocusList, which only calls SetFocus, this also tells the dialog about the new
    // focus.
    DBForm().Focus();
    return 1;
}
