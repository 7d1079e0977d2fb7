// "ListBox": lists of texts (or owner-drawn items) with single, multiple or extended selection;
// also the drop-down list of a combo box ("ComboLBox").
//
// Only what the user does is notified (LBS_NOTIFY): LB_SETCURSEL and its kin change the selection
// silently. A sorted list orders its texts without regard to case, or asks its parent
// (WM_COMPAREITEM) for owner-drawn items without texts.
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "ControlSupport.h"
#include "ListBoxCore.h"
#include "win/WinControlStyles.h"
#include "win/WinDC.h"
#include "win/WinDecoration.h"
#include "win/WinFile.h"
#include "win/WinFont.h"
#include "win/WinGdiObjects.h"
#include "win/WinInput.h"
#include "win/WinMessage.h"
#include "win/WinPath.h"
#include "win/WinShapes.h"
#include "win/WinSysColor.h"
#include "win/WinText.h"
#include "win/WinVolume.h"
#include "win/WinWindowValues.h"

namespace win::detail {

namespace {

// Lists without an owner-draw style hold texts whatever LBS_HASSTRINGS says; an owner-drawn one
// does so only with that bit. Without texts, Insert keeps the caller's lParam as the item's data.
bool HasStrings(const Window& w)
{
    return !(w.style & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) || (w.style & LBS_HASSTRINGS);
}
bool OwnerDrawn(const Window& w) { return (w.style & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) != 0; }
// With either style the selection lives in each item's `selected` flag; otherwise it is the single
// index `state.current`. Code that reads or changes the selection has to pick the field by this
// test.
bool MultipleSelection(const Window& w) { return (w.style & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0; }

// The window that is asked to measure, compare, draw and delete items. For a combo box's list this
// is the combo's parent, not the combo itself. Null when the combo is gone or there is no parent,
// so callers test it before sending.
Window* Owner(Window& w, ListState& state)
{
    if (state.combo) {
        auto combo = Find(state.combo);
        return combo ? combo->parent : nullptr;
    }
    return w.parent;
}

UINT ControlType(const ListState& state) { return state.combo ? ODT_COMBOBOX : ODT_LISTBOX; }
// Goes with Owner: its messages name the combo box's id when the list belongs to one, since that
// is the control the owner knows.
UINT ControlId(Window& w, const ListState& state)
{
    if (state.combo)
        if (auto combo = Find(state.combo))
            return static_cast<UINT>(combo->id);
    return static_cast<UINT>(w.id);
}

// An item's own height counts only with LBS_OWNERDRAWVARIABLE. Otherwise, or for an index outside
// the list, the common height applies, and while that is 0 the font's height. Callers pass -1 to
// get this default on purpose.
int ListBoxItemHeight(Window& w, ListState& state, int index)
{
    if ((w.style & LBS_OWNERDRAWVARIABLE) && index >= 0 && index < static_cast<int>(state.items.size()))
        return std::max(1, state.items[static_cast<size_t>(index)].height);
    if (state.itemHeight > 0)
        return state.itemHeight;
    return ControlFontHeight(w);
}

int VisibleCount(Window& w, ListState& state)
{
    const int height = ClientArea(w).bottom;
    // Whole items only: a page is what can be read without scrolling.
    int count = 0, y = 0;
    // With items of 16 pixels and a height of 50, y runs 16, 32, 48, 64: the fourth item
    // overflows, so the count is 3.
    for (int i = state.top; i < static_cast<int>(state.items.size()); ++i, ++count) {
        y += ListBoxItemHeight(w, state, i);
        if (y > height)
            break;
    }
    // Reached by an empty list and by a top item taller than the client area. The default height
    // gives an estimate, at least 1, so that page steps never become zero.
    if (count == 0)
        count = std::max(1, height / ListBoxItemHeight(w, state, -1));
    return count;
}

// The largest top index: the first of the items that fill the client area down to the last one.
// Counted from the end, so that a list scrolled near its end while it was small scrolls back when it
// grows, and no space lies past the last item.
int LastTop(Window& w, ListState& state)
{
    const int height = ClientArea(w).bottom;
    const int count = static_cast<int>(state.items.size());
    // Ten items of 16 pixels in a height of 50: items 9, 8 and 7 take 48 pixels and item 6 would
    // make 64, so the answer is 7. A last item taller than the client area is still its own top,
    // because `top` starts there.
    int top = count - 1, y = 0;
    for (int i = count - 1; i >= 0; --i) {
        y += ListBoxItemHeight(w, state, i);
        if (y > height)
            break;
        top = i;
    }
    // An empty list leaves -1 here. The result is never negative, which SetTop needs for a valid
    // clamp range.
    return std::max(0, top);
}

// Pixels above the top item. An owner-drawn list (of pictures, say) scrolled to its end ends at its
// last item: the room that the whole items leave goes above them, where the item before the top
// one shows in part, rather than blank below the last. 0 elsewhere.
int Lead(Window& w, ListState& state)
{
    if (!OwnerDrawn(w) || state.top <= 0 || state.top != LastTop(w, state))
        return 0;
    int used = 0;
    for (int i = state.top; i < static_cast<int>(state.items.size()); ++i)
        used += ListBoxItemHeight(w, state, i);
    // With three whole items of 16 pixels in a height of 50, 2 pixels are left over. A last item
    // taller than the client area would give a negative number, so that case yields 0.
    return std::max(0, static_cast<int>(ClientArea(w).bottom) - used);
}

RECT ListBoxItemRect(Window& w, ListState& state, int index)
{
    const RECT client = ClientArea(w);
    int y = Lead(w, state);
    // Items above the top get negative coordinates. With a top of 3, no lead and items of 16
    // pixels, index 1 lies at -32 to -16.
    if (index >= state.top) {
        for (int i = state.top; i < index; ++i)
            y += ListBoxItemHeight(w, state, i);
    } else {
        for (int i = index; i < state.top; ++i)
            y -= ListBoxItemHeight(w, state, i);
    }
    return RECT{0, y, client.right, y + ListBoxItemHeight(w, state, index)};
}

// Gives the nearest item rather than only a hit, and reports through `outside` whether the point
// missed. Mouse tracking relies on this: a pointer dragged past an edge still names an item to
// scroll to.
int ItemAt(Window& w, ListState& state, POINT p, bool& outside)
{
    const int count = static_cast<int>(state.items.size());
    outside = true;
    if (count == 0)
        return -1;  // answered as 0xFFFF: no item is nearest
    int y = Lead(w, state);
    if (p.y >= 0 && p.y < y) {  // the part shown of the item before the top one
        outside = p.x < 0 || p.x >= ClientArea(w).right;
        return state.top - 1;
    }
    for (int i = state.top; i < count; ++i) {
        const int h = ListBoxItemHeight(w, state, i);
        if (p.y < y + h) {
            // A point above the client area names the item before the top one, so that dragging
            // upwards scrolls one item at a time.
            outside = p.y < 0 || p.x < 0 || p.x >= ClientArea(w).right;
            return p.y < 0 ? std::max(0, state.top - 1) : i;
        }
        y += h;
    }
    // Blank space below the items counts as the last item, with `outside` still true.
    return count - 1;
}

void UpdateScrollBar(Window& w, ListState& state)
{
    if (!state.verticalBar)
        return;
    // Positions are item indexes, and a scroll bar's largest position is its maximum - page + 1.
    // Ten items with three visible give 9 - 3 + 1 = 7, the same as LastTop for items of equal
    // height.
    SCROLLINFO info{sizeof info, SIF_RANGE | SIF_PAGE | SIF_POS | ((w.style & LBS_DISABLENOSCROLL) ? SIF_DISABLENOSCROLL : 0u),
                    0, std::max(0, static_cast<int>(state.items.size()) - 1),
                    static_cast<UINT>(VisibleCount(w, state)), state.top, 0};
    SetScrollInfo(w.handle, SB_VERT, &info, TRUE);
}

void ListBoxRedraw(Window& w) { InvalidateClient(w, nullptr, true, false); }

// Scrolling goes through here so that the top stays between 0 and LastTop. The scroll bar is
// updated even when the top does not move, because callers also use this after the item count or
// the window size has changed.
void SetTop(Window& w, ListState& state, int top)
{
    top = std::clamp(top, 0, LastTop(w, state));
    if (top != state.top) {
        state.top = top;
        ListBoxRedraw(w);
    }
    UpdateScrollBar(w, state);
}

// Scrolls as little as needed: an item above the top becomes the top one, an item below the last
// whole one becomes the last. With a top of 0 and three visible items, index 3 moves the top to 3
// - 3 + 1 = 1. A negative index, meaning no selection, leaves the list where it is.
void ShowItem(Window& w, ListState& state, int index)
{
    if (index < 0)
        return;
    if (index < state.top)
        SetTop(w, state, index);
    else if (index >= state.top + VisibleCount(w, state) - 1 && ListBoxItemRect(w, state, index).bottom > ClientArea(w).bottom)
        SetTop(w, state, index - VisibleCount(w, state) + 1);
}

void ListBoxNotify(Window& w, ListState& state, WORD code)
{
    // A combo box hears only of a moved selection, through a private message and whatever
    // LBS_NOTIFY says. Focus changes and double clicks are dropped here.
    if (state.combo) {
        if (code == LBN_SELCHANGE)
            SendMessageA(state.combo, kComboListEvent, kListSelectionMoved, 0);
        return;
    }
    if (w.style & LBS_NOTIFY)
        NotifyParent(w, code);
}

// Negative, zero or positive as `a` sorts before, with or after `b`. Without an owner to ask,
// items without texts count as equal, so a sorted insert puts them at the end.
int Compare(Window& w, ListState& state, const ListItem& a, const ListItem& b)
{
    if (HasStrings(w)) {
        const std::string x = win::FoldCase(a.text), y = win::FoldCase(b.text);
        return x < y ? -1 : x > y ? 1 : 0;
    }
    Window* owner = Owner(w, state);
    if (!owner)
        return 0;
    // Items are identified by their data, with -1 for both indexes, because the new item has no
    // place in the list yet.
    COMPAREITEMSTRUCT compare{ControlType(state), ControlId(w, state), w.handle, static_cast<UINT>(-1), a.data,
                              static_cast<UINT>(-1), b.data, 0};
    return static_cast<int>(Send(*owner, WM_COMPAREITEM, compare.CtlID, reinterpret_cast<LPARAM>(&compare)));
}

void ListBoxMeasure(Window& w, ListState& state, ListItem& item, int index)
{
    if (!(w.style & LBS_OWNERDRAWVARIABLE))
        return;
    Window* owner = Owner(w, state);
    // The default height is filled in beforehand, so it stays in force when there is no owner or
    // the owner leaves the field alone.
    MEASUREITEMSTRUCT measure{ControlType(state), ControlId(w, state), static_cast<UINT>(index),
                              static_cast<UINT>(ClientArea(w).right), static_cast<UINT>(ListBoxItemHeight(w, state, -1)),
                              item.data};
    if (owner)
        Send(*owner, WM_MEASUREITEM, measure.CtlID, reinterpret_cast<LPARAM>(&measure));
    item.height = static_cast<int>(measure.itemHeight);
}

// Returns the index where the item landed, or LB_ERR. The three steps before the insertion matter:
// choose the place, measure the item with the index it will get, then shift the stored indexes.
LRESULT Insert(Window& w, ListState& state, int index, LPARAM lParam, bool sorted)
{
    ListItem item;
    if (HasStrings(w)) {
        const char* text = reinterpret_cast<const char*>(lParam);
        item.text = text ? text : "";
    } else {
        item.data = static_cast<ULONG_PTR>(lParam);
    }
    const int count = static_cast<int>(state.items.size());
    if (sorted) {
        // The place is before the first item that sorts after the new one, so equal items keep the
        // order in which they were added. Adding "B" to "a", "b", "c" gives index 2.
        index = count;
        for (int i = 0; i < count; ++i)
            if (Compare(w, state, item, state.items[static_cast<size_t>(i)]) < 0) {
                index = i;
                break;
            }
    } else if (index < 0 || index > count) {
        // Any negative index appends; one beyond the end is refused. An index equal to the count
        // is valid and appends too.
        if (index >= 0)
            return LB_ERR;
        index = count;
    }
    ListBoxMeasure(w, state, item, index);
    state.items.insert(state.items.begin() + index, std::move(item));
    // The selection, anchor and caret stay on the items they were on: with the current item at 2,
    // an insertion at 2 or before makes it 3. An unset -1 is below every index and stays.
    if (state.current >= index)
        ++state.current;
    if (state.anchor >= index)
        ++state.anchor;
    if (state.caret >= index)
        ++state.caret;
    UpdateScrollBar(w, state);
    ListBoxRedraw(w);
    return index;
}

// Must run while the item is still in the list, since its data is read from there. The owner can
// do anything while it handles the message, even destroy the list.
void DeleteItemData(Window& w, ListState& state, int index)
{
    if (!OwnerDrawn(w))
        return;
    Window* owner = Owner(w, state);
    if (!owner)
        return;
    DELETEITEMSTRUCT item{ControlType(state), ControlId(w, state), static_cast<UINT>(index), w.handle,
                          state.items[static_cast<size_t>(index)].data};
    Send(*owner, WM_DELETEITEM, item.CtlID, reinterpret_cast<LPARAM>(&item));
}

void ClearSelection(ListState& state)
{
    for (ListItem& item : state.items)
        item.selected = false;
}

// Moves the caret to `index` as the keyboard or mouse does: a single-selection list selects it,
// an extended one selects it alone or (extend) the range from the anchor.
void MoveTo(Window& w, ListState& state, int index, bool extend, bool toggle)
{
    const int count = static_cast<int>(state.items.size());
    if (count == 0)
        return;
    // Callers may aim past either end, as a page key does; the move then stops at the first or
    // last item.
    index = std::clamp(index, 0, count - 1);
    bool changed = false;
    if (!MultipleSelection(w)) {
        // The notification depends on the selection, not on the caret, so choosing the current
        // item again stays silent.
        changed = state.current != index;
        state.current = state.caret = index;
    } else if (w.style & LBS_EXTENDEDSEL) {
        // A toggle flips one item, leaves the others alone and makes it the anchor of the next
        // range. It wins over `extend` when both are set.
        if (toggle) {
            state.items[static_cast<size_t>(index)].selected = !state.items[static_cast<size_t>(index)].selected;
            state.anchor = index;
            changed = true;
        } else {
            // The old flags are kept to compare with the new ones: clearing and selecting the same
            // range again must not count as a change.
            std::vector<bool> before;
            for (const ListItem& item : state.items)
                before.push_back(item.selected);
            ClearSelection(state);
            if (!extend || state.anchor < 0)
                state.anchor = index;
            // The anchor can lie on either side. With the anchor at 3, a move to 5 selects 3 to 5,
            // and a following move to 1 selects 1 to 3, as the anchor itself does not move.
            for (int i = std::min(state.anchor, index); i <= std::max(state.anchor, index); ++i)
                state.items[static_cast<size_t>(i)].selected = true;
            for (int i = 0; i < count; ++i)
                changed = changed || before[static_cast<size_t>(i)] != state.items[static_cast<size_t>(i)].selected;
        }
        state.caret = index;
    } else {
        state.caret = index;  // LBS_MULTIPLESEL: the space bar or a click toggles
        if (toggle) {
            state.items[static_cast<size_t>(index)].selected = !state.items[static_cast<size_t>(index)].selected;
            changed = true;
        }
    }
    // The notification comes last, when the selection, caret and scroll position are final,
    // because its receiver may query or change the list.
    ShowItem(w, state, index);
    ListBoxRedraw(w);
    if (changed)
        ListBoxNotify(w, state, LBN_SELCHANGE);
}

// Searches the texts without regard to case, either whole or by their beginning: "ap" finds
// "Apple" unless `exact` is set.
int FindString(Window& w, ListState& state, int after, const char* text, bool exact)
{
    const int count = static_cast<int>(state.items.size());
    if (count == 0 || !text)
        return LB_ERR;
    const std::string wanted = win::FoldCase(text);
    // The search begins after the given item and wraps round, so that item is tested last. With
    // five items and `after` 2 the order is 3, 4, 0, 1, 2. With -1 or an index past the end it
    // begins at 0; after the last item the remainder brings it back to 0.
    const int start = (after < 0 || after >= count) ? 0 : after + 1;
    for (int n = 0; n < count; ++n) {
        const int i = (start + n) % count;
        const ListItem& item = state.items[static_cast<size_t>(i)];
        if (!HasStrings(w)) {
            if (item.data == reinterpret_cast<ULONG_PTR>(text))
                return i;
            continue;
        }
        const std::string folded = win::FoldCase(item.text);
        if (exact ? folded == wanted : folded.compare(0, wanted.size(), wanted) == 0)
            return i;
    }
    return LB_ERR;
}

// LB_DIR: the names `fileSpec` matches, filtered by their attributes, then the drives. The index of
// the last name added, or LB_ERR when none was.
LRESULT AddDirectoryListing(Window& w, ListState& state, UINT attributes, const char* fileSpec)
{
    if (!fileSpec || !HasStrings(w))
        return LB_ERR;
    constexpr DWORD kSpecial = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
    // Names are gathered first and inserted after the search is closed, because an insert can send
    // messages to the owner.
    std::vector<std::string> names;
    WIN32_FIND_DATAA found;
    const HANDLE find = FindFirstFileA(fileSpec, &found);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            // A file without attributes is reported as FILE_ATTRIBUTE_NORMAL, a bit of its own; as
            // 0 it passes the bit tests below as plain.
            const DWORD a = found.dwFileAttributes == FILE_ATTRIBUTE_NORMAL ? 0 : found.dwFileAttributes;
            const std::string name = found.cFileName;
            if (name == ".")
                continue;
            if (a & FILE_ATTRIBUTE_DIRECTORY) {
                // ".." always, other folders unless hidden or system ones were not asked for.
                if ((attributes & DDL_DIRECTORY) && (name == ".." || !(a & kSpecial & ~FILE_ATTRIBUTE_READONLY & ~attributes)))
                    names.push_back("[" + name + "]");
                continue;
            }
            // The DDL_ file bits are the file attributes' own.
            const bool listed = (attributes & DDL_EXCLUSIVE)
                                    ? (a & (kSpecial | FILE_ATTRIBUTE_ARCHIVE) & attributes) != 0
                                    : (a & kSpecial & ~attributes) == 0;
            // Normally every special attribute of a file must have been asked for; with
            // DDL_EXCLUSIVE one match is enough and plain files drop out. A hidden, read-only file
            // with only DDL_HIDDEN given is skipped in the first case and listed in the second.
            if (listed)
                names.push_back(name);
        } while (FindNextFileA(find, &found));
        FindClose(find);
    }
    if (attributes & DDL_DRIVES) {
        // The first call, without a buffer, returns the size needed including the final
        // terminator; the second returns the length without it, to which the string is cut.
        std::string roots(GetLogicalDriveStringsA(0, nullptr), '\0');
        roots.resize(GetLogicalDriveStringsA(static_cast<DWORD>(roots.size()), roots.data()));
        // The roots stand one after another, each ended by a zero, so the next begins just after
        // it. The root "C:\" becomes the entry "[-c-]".
        for (size_t at = 0; at < roots.size(); at = roots.find('\0', at) + 1) {
            if (roots[at] == '\0')
                break;
            const char letter = static_cast<char>(std::tolower(static_cast<unsigned char>(roots[at])));
            names.push_back(std::string("[-") + letter + "-]");
        }
    }
    // Inserting can ask the owner for a height or a comparison, and its answer may destroy this
    // window. The handle is copied so that the check after each insert does not touch `w`.
    const HWND handle = w.handle;
    LRESULT last = LB_ERR;
    for (const std::string& name : names) {
        const LRESULT at = Insert(w, state, -1, reinterpret_cast<LPARAM>(name.c_str()), (w.style & LBS_SORT) != 0);
        if (!Find(handle))
            return LB_ERR;
        if (at >= 0)
            last = at;
    }
    return last;
}

void ListBoxPaint(Window& w, ListState& state, HDC dc)
{
    const RECT client = ClientArea(w);
    HBRUSH background = nullptr;
    auto combo = state.combo && !w.parent ? Find(state.combo) : nullptr;
    if (combo)  // a dropped list is a pop-up: its combo box asks for it
        background = reinterpret_cast<HBRUSH>(
            Send(*combo, WM_CTLCOLORLISTBOX, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(w.handle)));
    if (!background)
        background = combo ? DefaultControlColors(WM_CTLCOLORLISTBOX, dc) : ControlColors(w, WM_CTLCOLORLISTBOX, dc);
    // Must follow the colour request above, during which the parent may have set the text colour
    // in `dc`.
    const COLORREF textColour = IsEnabled(w) ? GetTextColor(dc) : GetSysColor(COLOR_GRAYTEXT);
    FillRect(dc, &client, background);
    HGDIOBJ oldFont = SelectObject(dc, ControlFont(w));
    SetBkMode(dc, TRANSPARENT);
    const int count = static_cast<int>(state.items.size());
    Window* owner = Owner(w, state);
    const int lead = Lead(w, state);
    // A lead above 0 implies a top above 0, so the item before it exists. It starts at a negative
    // y when it is taller than the lead, and only its lower part shows.
    const int first = lead > 0 ? state.top - 1 : state.top;
    int y = lead > 0 ? lead - ListBoxItemHeight(w, state, first) : 0;
    for (int i = first; i < count; ++i) {
        const RECT r{0, y, client.right, y + ListBoxItemHeight(w, state, i)};
        y = r.bottom;
        if (r.top >= client.bottom)
            break;
        const ListItem& item = state.items[static_cast<size_t>(i)];
        // The caret is separate from the selection: in a list with multiple selection the focus
        // frame can stand on an item that is not selected.
        const bool selected = MultipleSelection(w) ? item.selected : i == state.current;
        const bool focused = state.focused && i == state.caret;
        if (OwnerDrawn(w)) {
            // The owner draws the whole item, including its highlight and focus, from the state
            // bits; nothing is drawn over it afterwards.
            if (owner) {
                UINT itemState = (selected ? ODS_SELECTED : 0u) | (focused ? ODS_FOCUS : 0u) |
                                 (IsEnabled(w) ? 0u : ODS_DISABLED);
                DRAWITEMSTRUCT draw{ControlType(state), ControlId(w, state), static_cast<UINT>(i), ODA_DRAWENTIRE,
                                    itemState, w.handle, dc, r, item.data};
                Send(*owner, WM_DRAWITEM, draw.CtlID, reinterpret_cast<LPARAM>(&draw));
            }
            continue;
        }
        if (selected)
            FillRect(dc, &r, GetSysColorBrush(COLOR_HIGHLIGHT));
        SetTextColor(dc, selected ? GetSysColor(COLOR_HIGHLIGHTTEXT) : textColour);
        RECT text{r.left + 2, r.top, r.right - 2, r.bottom};
        DrawTextA(dc, item.text.c_str(), static_cast<int>(item.text.size()), &text,
                  DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | ((w.style & LBS_USETABSTOPS) ? DT_EXPANDTABS : 0u));
        if (focused)
            DrawFocusRect(dc, &r);
    }
    SelectObject(dc, oldFont);
}

void Scroll(Window& w, ListState& state, int code)
{
    // One item less than what fits, so that an item stays in view from one page to the next. Three
    // visible items give steps of two.
    const int page = std::max(1, VisibleCount(w, state) - 1);
    switch (code) {
    case SB_LINEUP: SetTop(w, state, state.top - 1); break;
    case SB_LINEDOWN: SetTop(w, state, state.top + 1); break;
    case SB_PAGEUP: SetTop(w, state, state.top - page); break;
    case SB_PAGEDOWN: SetTop(w, state, state.top + page); break;
    case SB_TOP: SetTop(w, state, 0); break;
    // Deliberately too far: SetTop brings the count down to the last valid top.
    case SB_BOTTOM: SetTop(w, state, static_cast<int>(state.items.size())); break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: {
        // The position in the message has only 16 bits. The scroll bar is asked instead, so that
        // lists of more than 65535 items can be dragged to their end.
        SCROLLINFO info{sizeof info, SIF_TRACKPOS, 0, 0, 0, 0, 0};
        GetScrollInfo(w.handle, SB_VERT, &info);
        SetTop(w, state, info.nTrackPos);
        break;
    }
    default: break;
    }
}

void ListBoxKeyDown(Window& w, ListState& state, int key)
{
    if ((w.style & LBS_WANTKEYBOARDINPUT) && Owner(w, state)) {
        const LRESULT answer = Send(*Owner(w, state), WM_VKEYTOITEM, MAKEWPARAM(key, state.caret),
                                    reinterpret_cast<LPARAM>(w.handle));
        // An answer of -2 means the owner has dealt with the key, 0 or more is the item to move
        // to, and -1 falls through to the usual handling.
        if (answer == -2)
            return;
        if (answer >= 0) {
            MoveTo(w, state, static_cast<int>(answer), false, false);
            return;
        }
    }
    const int count = static_cast<int>(state.items.size());
    if (count == 0)
        return;
    // Moves start from the caret, else from the current item, else from -1. From -1 both an up and
    // a down key reach item 0.
    const int from = state.caret < 0 ? (state.current < 0 ? -1 : state.current) : state.caret;
    const int page = std::max(1, VisibleCount(w, state) - 1);
    const bool shift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
    int to = from;
    switch (key) {
    case VK_UP:
    case VK_LEFT: to = from < 0 ? 0 : from - 1; break;
    case VK_DOWN:
    case VK_RIGHT: to = from + 1; break;
    case VK_PRIOR: to = from - page; break;
    case VK_NEXT: to = from + page; break;
    case VK_HOME: to = 0; break;
    case VK_END: to = count - 1; break;
    case VK_SPACE:
        // Toggles the caret's item, or the first one when there is no caret yet. A list with
        // single selection ignores the key, as its caret is already selected.
        if (MultipleSelection(w))
            MoveTo(w, state, std::max(from, 0), false, true);
        return;
    default: return;
    }
    // Shift matters only to an extended list, where it stretches the range from the anchor. A list
    // with LBS_MULTIPLESEL moves its caret alone.
    MoveTo(w, state, to, shift, false);
}

}  // namespace

// Handles a message for a list whose state the caller supplies, so that plain lists and combo
// boxes can share it. `count` is taken on entry: a case that adds or removes items has to read the
// size again afterwards.
LRESULT ListMessage(Window& w, ListState& state, UINT message, WPARAM wParam, LPARAM lParam)
{
    const HWND handle = w.handle;
    const int count = static_cast<int>(state.items.size());
    // The index is read as a signed number, so a -1 passed in wParam is rejected rather than taken
    // for a huge index.
    auto valid = [&](WPARAM index) { return static_cast<intptr_t>(index) >= 0 && static_cast<intptr_t>(index) < count; };
    switch (message) {
    case WM_CREATE:
        state.verticalBar = (w.style & WS_VSCROLL) != 0;
        // Items of a fixed height are measured once, here, and the answer serves the whole list.
        // With variable heights the owner is asked for each item as it is inserted.
        if (w.style & LBS_OWNERDRAWFIXED) {
            Window* owner = Owner(w, state);
            MEASUREITEMSTRUCT measure{ControlType(state), ControlId(w, state), 0, static_cast<UINT>(ClientArea(w).right),
                                      static_cast<UINT>(ListBoxItemHeight(w, state, -1)), 0};
            if (owner)
                Send(*owner, WM_MEASUREITEM, measure.CtlID, reinterpret_cast<LPARAM>(&measure));
            state.itemHeight = static_cast<int>(measure.itemHeight);
        }
        UpdateScrollBar(w, state);
        return 0;
    case LB_ADDSTRING: return Insert(w, state, -1, lParam, (w.style & LBS_SORT) != 0);
    case LB_INSERTSTRING: return Insert(w, state, static_cast<int>(static_cast<intptr_t>(wParam)), lParam, false);
    case LB_DELETESTRING: {
        if (!valid(wParam))
            return LB_ERR;
        const int index = static_cast<int>(wParam);
        DeleteItemData(w, state, index);
        // The owner was just sent WM_DELETEITEM and may have destroyed the list; `w` and `state`
        // must not be used in that case.
        if (!Find(handle))
            return LB_ERR;
        state.items.erase(state.items.begin() + index);
        // An index on the removed item becomes -1, a later one moves down. Deleting item 1 turns a
        // current index of 3 into 2. No selection change is notified.
        for (int* i : {&state.current, &state.anchor, &state.caret})
            if (*i == index)
                *i = -1;
            else if (*i > index)
                --*i;
        // The same top may now be too far down, and SetTop clamps it. The redraw below is still
        // needed, since SetTop redraws only if the top moved.
        SetTop(w, state, state.top);
        ListBoxRedraw(w);
        return static_cast<LRESULT>(state.items.size());
    }
    case LB_RESETCONTENT:
        for (int i = count - 1; i >= 0; --i)
            DeleteItemData(w, state, i);
        state.items.clear();
        state.current = state.anchor = state.caret = -1;
        state.top = 0;
        UpdateScrollBar(w, state);
        ListBoxRedraw(w);
        return 0;
    case LB_GETCOUNT: return count;
    case LB_GETTEXT: {
        if (!valid(wParam))
            return LB_ERR;
        const ListItem& item = state.items[wParam];
        if (!HasStrings(w)) {
            if (lParam)
                std::memcpy(reinterpret_cast<void*>(lParam), &item.data, sizeof item.data);
            return sizeof item.data;
        }
        // The caller's buffer has to hold the text and its terminator, one byte more than
        // LB_GETTEXTLEN answers. The returned length leaves the terminator out.
        if (lParam)
            std::memcpy(reinterpret_cast<char*>(lParam), item.text.c_str(), item.text.size() + 1);
        return static_cast<LRESULT>(item.text.size());
    }
    case LB_GETTEXTLEN:
        if (!valid(wParam))
            return LB_ERR;
        return HasStrings(w) ? static_cast<LRESULT>(state.items[wParam].text.size()) : static_cast<LRESULT>(sizeof(ULONG_PTR));
    case LB_GETITEMDATA: return valid(wParam) ? static_cast<LRESULT>(state.items[wParam].data) : LB_ERR;
    case LB_SETITEMDATA:
        if (!valid(wParam))
            return LB_ERR;
        state.items[wParam].data = static_cast<ULONG_PTR>(lParam);
        return TRUE;
    case LB_SETCURSEL: {
        if (MultipleSelection(w))
            return LB_ERR;
        // An index that is out of range clears the selection as -1 does, although it is answered
        // with LB_ERR. The caret stays where it was in both cases.
        const int index = valid(wParam) ? static_cast<int>(wParam) : -1;
        state.current = index;
        if (index >= 0)
            state.caret = index;
        ShowItem(w, state, index);
        ListBoxRedraw(w);
        return index < 0 && static_cast<intptr_t>(wParam) != -1 ? LB_ERR : index;
    }
    case LB_GETCURSEL:
        // With multiple selection there is no single selected item, so the caret is reported,
        // whether or not it is selected.
        if (MultipleSelection(w))
            return state.caret;
        return state.current;
    case LB_SETSEL: {
        if (!MultipleSelection(w))
            return LB_ERR;
        // Only the low 32 bits count, so a -1 that was widened without its sign, 0xFFFFFFFF, still
        // means all items.
        const auto index = static_cast<intptr_t>(static_cast<int32_t>(lParam));
        if (index == -1) {
            for (ListItem& item : state.items)
                item.selected = wParam != 0;
        } else if (index >= 0 && index < count) {
            state.items[static_cast<size_t>(index)].selected = wParam != 0;
            state.caret = static_cast<int>(index);
        } else {
            return LB_ERR;
        }
        ListBoxRedraw(w);
        return 0;
    }
    case LB_GETSEL:
        if (!valid(wParam))
            return LB_ERR;
        return MultipleSelection(w) ? (state.items[wParam].selected ? 1 : 0) : (static_cast<int>(wParam) == state.current);
    case LB_GETSELCOUNT:
        if (!MultipleSelection(w))
            return LB_ERR;
        return std::count_if(state.items.begin(), state.items.end(), [](const ListItem& i) { return i.selected; });
    case LB_GETSELITEMS: {
        if (!MultipleSelection(w))
            return LB_ERR;
        auto* out = reinterpret_cast<int*>(lParam);
        int n = 0;
        // Stops at the capacity given in wParam, so the answer can be smaller than LB_GETSELCOUNT.
        // Without a buffer the items are counted but not written.
        for (int i = 0; i < count && n < static_cast<int>(wParam); ++i)
            if (state.items[static_cast<size_t>(i)].selected) {
                if (out)
                    out[n] = i;
                ++n;
            }
        return n;
    }
    case LB_SELITEMRANGE:
    case LB_SELITEMRANGEEX: {
        if (!MultipleSelection(w))
            return LB_ERR;
        // LB_SELITEMRANGE packs both ends into lParam, 16 bits each, and keeps the new state in
        // wParam. The EX form gives each end a parameter of its own.
        int first = message == LB_SELITEMRANGE ? LOWORD(static_cast<DWORD_PTR>(lParam)) : static_cast<int>(wParam);
        int last = message == LB_SELITEMRANGE ? HIWORD(static_cast<DWORD_PTR>(lParam)) : static_cast<int>(lParam);
        // In the EX form the order of the ends carries the state: 2 to 5 selects these items, 5 to
        // 2 clears them. It has to be read before the ends are swapped.
        bool select = message == LB_SELITEMRANGE ? wParam != 0 : first <= last;
        if (first > last)
            std::swap(first, last);
        for (int i = std::max(first, 0); i <= std::min(last, count - 1); ++i)
            state.items[static_cast<size_t>(i)].selected = select;
        ListBoxRedraw(w);
        return 0;
    }
    case LB_SETCARETINDEX:
        if (!valid(wParam))
            return LB_ERR;
        state.caret = static_cast<int>(wParam);
        ShowItem(w, state, state.caret);
        ListBoxRedraw(w);
        return 0;
    // Never negative: without a caret the current item is given, and without that item 0.
    case LB_GETCARETINDEX: return state.caret < 0 ? std::max(state.current, 0) : state.caret;
    case LB_SETANCHORINDEX:
        if (!valid(wParam))
            return LB_ERR;
        state.anchor = static_cast<int>(wParam);
        return 0;
    case LB_GETANCHORINDEX: return state.anchor;
    case LB_SETTOPINDEX:
        // Index 0 is accepted for an empty list as well, where it is also the top.
        if (!valid(wParam) && !(count == 0 && wParam == 0))
            return LB_ERR;
        SetTop(w, state, static_cast<int>(wParam));
        return 0;
    case LB_GETTOPINDEX: return state.top;
    case LB_GETITEMRECT:
        // For an empty list, index 0 gives the rectangle a first item of default height would
        // have.
        if (!valid(wParam) && !(count == 0 && wParam == 0))
            return LB_ERR;
        if (auto* r = reinterpret_cast<RECT*>(lParam))
            *r = ListBoxItemRect(w, state, static_cast<int>(wParam));
        return 1;
    case LB_SETITEMHEIGHT: {
        // The whole lParam is the height: one that does not fit in a byte is refused.
        constexpr LPARAM kTallestItem = 255;
        if (lParam < 0 || lParam > kTallestItem)
            return LB_ERR;
        // A height of 0 is accepted and kept as 1, so that each item takes up some room and
        // divisions by the height hold.
        const int height = std::max(1, static_cast<int>(lParam));
        if (w.style & LBS_OWNERDRAWVARIABLE) {
            if (!valid(wParam))
                return LB_ERR;
            state.items[wParam].height = height;
        } else {
            state.itemHeight = height;
        }
        UpdateScrollBar(w, state);
        ListBoxRedraw(w);
        return 0;
    }
    case LB_GETITEMHEIGHT:
        if ((w.style & LBS_OWNERDRAWVARIABLE) && count > 0 && !valid(wParam))
            return LB_ERR;
        return ListBoxItemHeight(w, state, static_cast<int>(wParam));
    case LB_ITEMFROMPOINT: {
        bool outside = true;
        const int index = ItemAt(w, state, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}, outside);
        // The low word is the index, the high word tells whether the point missed: item 2 gives
        // 0x00000002 on a hit and 0x00010002 for a point outside.
        return static_cast<LRESULT>(MAKELONG(static_cast<WORD>(index), outside ? 1 : 0));
    }
    case LB_FINDSTRING:
    case LB_FINDSTRINGEXACT:
        return FindString(w, state, static_cast<int>(static_cast<intptr_t>(wParam)), reinterpret_cast<const char*>(lParam),
                          message == LB_FINDSTRINGEXACT);
    // Selects the first item that begins with the text, searching from after wParam, and does so
    // without a notification. With multiple selection it adds to what is already selected.
    case LB_SELECTSTRING: {
        const int index = FindString(w, state, static_cast<int>(static_cast<intptr_t>(wParam)),
                                     reinterpret_cast<const char*>(lParam), false);
        if (index < 0)
            return LB_ERR;
        if (MultipleSelection(w)) {
            state.items[static_cast<size_t>(index)].selected = true;
            state.caret = index;
        } else {
            state.current = state.caret = index;
        }
        ShowItem(w, state, index);
        ListBoxRedraw(w);
        return index;
    }
    case LB_SETTABSTOPS:
    case LB_SETHORIZONTALEXTENT:
    case LB_SETCOLUMNWIDTH: return TRUE;
    case LB_GETHORIZONTALEXTENT: return 0;
    case LB_DIR: return AddDirectoryListing(w, state, static_cast<UINT>(wParam), reinterpret_cast<const char*>(lParam));
    case LB_ADDFILE: return LB_ERR;
    case WM_SIZE:
        // A taller window can leave room past the last item, so the top is clamped again and the
        // scroll bar gets its new page size.
        SetTop(w, state, state.top);
        if (OwnerDrawn(w))  // the room above the top item changes with the height
            ListBoxRedraw(w);
        return 0;
    case WM_ENABLE: ListBoxRedraw(w); return 0;
    case WM_ERASEBKGND: return 1;  // painted with the colours of WM_CTLCOLORLISTBOX
    case WM_PAINT:
    case WM_PRINTCLIENT: return PaintControl(w, wParam, [&](HDC dc) { ListBoxPaint(w, state, dc); });
    case WM_VSCROLL: Scroll(w, state, LOWORD(wParam)); return 0;
    case WM_MOUSEWHEEL:
        // One notch, a delta of 120, scrolls three items: away from the user gives a positive
        // delta and a smaller top. Multiplying first lets a delta of 40 scroll one item.
        SetTop(w, state, state.top - 3 * GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA);
        return 0;
    case WM_SETFOCUS:
        state.focused = true;
        ListBoxRedraw(w);
        ListBoxNotify(w, state, LBN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        state.focused = false;
        ListBoxRedraw(w);
        ListBoxNotify(w, state, LBN_KILLFOCUS);
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        bool outside = true;
        const int index = ItemAt(w, state, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}, outside);
        // A combo box's list does not take the focus. For a plain list the change of focus sends
        // messages that may destroy it, hence the check.
        if (!state.combo) {
            SetFocus(handle);
            if (!Find(handle))
                return 0;
        }
        // In a plain list, a click in the blank space below the items goes to the last one; a
        // combo box's list ignores it.
        if (index < 0 || (state.combo && outside))
            return 0;
        // The first click of the pair has already moved the selection, so a plain list only
        // notifies. In a combo box's list the second press counts as another click.
        if (message == WM_LBUTTONDBLCLK && !state.combo) {
            ListBoxNotify(w, state, LBN_DBLCLK);
            return 0;
        }
        // Set together with the capture and before MoveTo, whose notification runs the owner's
        // code. The capture brings mouse moves here even from outside the window.
        state.tracking = true;
        SetCapture(handle);
        const bool control = (wParam & MK_CONTROL) != 0;
        const bool shift = (wParam & MK_SHIFT) != 0;
        // With LBS_MULTIPLESEL each click toggles and the modifier keys do not matter. Otherwise
        // Shift extends and Control toggles, which MoveTo heeds only in an extended list.
        if (w.style & LBS_MULTIPLESEL)
            MoveTo(w, state, index, false, true);
        else
            MoveTo(w, state, index, shift, control);
        return 0;
    }
    case WM_MOUSEMOVE: {
        if (!state.tracking || GetCapture() != handle)
            return 0;
        bool outside = true;
        const int index = ItemAt(w, state, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}, outside);
        // A drag moves the selection, or stretches it from the anchor in an extended list.
        // Comparing with the caret skips moves within one item. Lists with LBS_MULTIPLESEL are
        // left out, since a drag does not toggle.
        if (index >= 0 && !(w.style & LBS_MULTIPLESEL) && index != state.caret)
            MoveTo(w, state, index, (w.style & LBS_EXTENDEDSEL) != 0, false);
        return 0;
    }
    case WM_LBUTTONUP:
        if (state.tracking) {
            // Cleared before the release, as ReleaseCapture sends WM_CAPTURECHANGED back to this
            // procedure.
            state.tracking = false;
            if (GetCapture() == handle)
                ReleaseCapture();
        }
        return 0;
    case WM_CAPTURECHANGED: state.tracking = false; return 0;
    case WM_KEYDOWN: ListBoxKeyDown(w, state, static_cast<int>(wParam)); return 0;
    case WM_CHAR: {
        if (wParam < 0x20 || !HasStrings(w))
            return 0;
        const char prefix[2] = {static_cast<char>(wParam < 0x80 ? wParam : '?'), '\0'};
        // The search starts after the caret, so typing the same letter again goes on to the next
        // item that begins with it and wraps round at the end.
        const int index = FindString(w, state, state.caret, prefix, false);
        if (index >= 0)
            MoveTo(w, state, index, false, false);
        return 0;
    }
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    default: return DefWindowProcA(handle, message, wParam, lParam);
    }
}

// A common height of 0 makes ListBoxItemHeight follow the font again, which also drops a height
// set through LB_SETITEMHEIGHT. The scroll bar is updated because its page depends on that height.
void ListFontChanged(Window& w, ListState& state)
{
    // Texts are as tall as the new font; owner-drawn items keep what their owner measured.
    if (!OwnerDrawn(w))
        state.itemHeight = 0;
    UpdateScrollBar(w, state);
}

LRESULT ListBoxProcedure(HWND handle, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto w = Find(handle);
    if (!w)
        return 0;
    ListState& state = ControlState<ListState>(*w);
    LRESULT result = 0;
    // Font messages are dealt with first. After WM_SETFONT the list must drop its cached height,
    // or its rows would keep the size of the old font.
    if (HandleFontMessage(*w, message, wParam, lParam, result)) {
        if (message == WM_SETFONT)
            ListFontChanged(*w, state);
        return result;
    }
    return ListMessage(*w, state, message, wParam, lParam);
}

}  // namespace win::detail

// Splits the path into a folder and a pattern, makes that folder the current one, fills the list
// from it and writes its path to the static control. An id of 0 leaves out the control concerned.
// Failures return 0, and a failure after the folder change does not undo it.
int DlgDirListA(HWND dialog, LPSTR pathSpec, int listBoxId, int staticId, UINT fileType)
{
    using namespace win::detail;
    if (!FindOrFail(dialog))
        return 0;
    const std::string fileSpec = pathSpec && *pathSpec ? pathSpec : "*";
    // A path that names a folder lists all of it; else the part after the last separator is the
    // pattern, which must hold a wildcard.
    std::string folder, pattern = "*";
    const DWORD attributes = GetFileAttributesA(fileSpec.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        folder = fileSpec;
    } else {
        // "sub\*.txt" splits into the folder "sub\" and the pattern "*.txt". A bare "*.txt" has no
        // folder, and the current one stays. In "C:*.c" the colon is the split, which gives "C:"
        // and "*.c".
        size_t split = fileSpec.find_last_of("\\/");
        if (split == std::string::npos && fileSpec.size() >= 2 && fileSpec[1] == ':')
            split = 1;  // "C:pattern"
        folder = split == std::string::npos ? std::string() : fileSpec.substr(0, split + 1);
        if (split != std::string::npos && split + 1 < fileSpec.size())
            pattern = fileSpec.substr(split + 1);
        else if (split == std::string::npos)
            pattern = fileSpec;
        // Without a wildcard the last part was probably meant as a folder, and it is known here
        // not to be one. The check comes before the folder change, so a bad name leaves the
        // current folder as it was.
        if (pattern.find_first_of("*?") == std::string::npos) {
            SetLastError(ERROR_INVALID_NAME);
            return 0;
        }
    }
    if (!folder.empty()) {
        std::string posix;
        // This changes the folder of the whole process and is not reversed. Both later steps rely
        // on it: the list receives the bare pattern, and the static control shows the full path of
        // ".".
        if (!win::ToPosixPath(folder, posix) || chdir(posix.c_str()) != 0) {
            SetLastError(ERROR_PATH_NOT_FOUND);
            return 0;
        }
    }
    if (listBoxId) {
        HWND list = GetDlgItem(dialog, listBoxId);
        if (!list)
            return 0;
        // Sent even for DDL_POSTMSGS: the list is filled by the time the call returns.
        SendMessageA(list, LB_RESETCONTENT, 0, 0);
        // The bit that asks for posted messages is removed because the list box has no use for it.
        // Sending also keeps `pattern` alive for as long as the list reads it.
        SendMessageA(list, LB_DIR, fileType & ~DDL_POSTMSGS, reinterpret_cast<LPARAM>(pattern.c_str()));
    }
    if (staticId) {
        char current[MAX_PATH] = "";
        if (GetFullPathNameA(".", sizeof current, current, nullptr) == 0)
            return 0;
        SetDlgItemTextA(dialog, staticId, current);
    }
    // Only the pattern stays, written where the caller's text was and never longer than it.
    if (pathSpec && pattern.size() <= std::strlen(pathSpec))
        std::memcpy(pathSpec, pattern.c_str(), pattern.size() + 1);
    // Also the answer when no name matched: the result of LB_DIR is not looked at.
    return TRUE;
}
