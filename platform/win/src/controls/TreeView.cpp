// "SysTreeView32": items under items, shown expanded or collapsed, with one item selected.
#include <algorithm>
#include <cstdlib>
#include <utility>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "CommonControlClasses.h"
#include "ControlSupport.h"
#include "LabelEdit.h"
#include "win/WinCommonControls.h"
#include "win/WinDC.h"
#include "win/WinDecoration.h"
#include "win/WinFont.h"
#include "win/WinGdiObjects.h"
#include "win/WinInput.h"
#include "win/WinMessage.h"
#include "win/WinMessageBox.h"
#include "win/WinMetrics.h"
#include "win/WinShapes.h"
#include "win/WinSysColor.h"
#include "win/WinText.h"
#include "win/WinTime.h"

namespace win::detail {

namespace {

// Holds a tree of items in a map from number to node, where a number doubles as the handle given
// to the program, and shows the expanded part as a list of equal rows. VisibleItems flattens the
// tree, TreeViewPartsOf gives the rectangles of a row, and painting, hit testing and label editing
// build on these two. Input ends in TreeViewSelect, Expand or TreeViewEditLabel, which ask the
// parent first. The parent's handlers may delete items or the window, so this code looks handles
// and items up again after a notification before it goes on. Changes that can alter row widths
// reset contentWidth, which TreeViewUpdateScrollBars measures again.
constexpr size_t kTreeViewCallbackText = 260;
using Id = uintptr_t;  // 0 is the invisible root

// The links run both ways: a node's parent names the node whose kids list contains it, and
// insertion and deletion must keep the two in step.
struct Node {
    std::string text;
    // The text is not stored; TreeViewTextOf asks the parent whenever it is needed.
    bool textCallback = false;
    int image = 0;
    int selectedImage = 0;
    int children = 0;  // as given: 0, 1 or I_CHILDRENCALLBACK; the kids themselves count too
    // TVIS_ bits; the four bits of TVIS_STATEIMAGEMASK hold the number of the state image or check
    // box.
    UINT state = 0;
    LPARAM param = 0;
    Id parent = 0;
    // In display order.
    std::vector<Id> kids;
};

// The selection, the drop highlight, the pending rename and the pressed item are kept as numbers,
// not pointers, so a deleted item shows up as a failed lookup. Scroll positions are a row number
// down and pixels across.
struct TreeState : ClassState {
    std::map<Id, Node> nodes;  // the root (0) is always there
    // Numbers are handed out upward and not reused, so the handle of a deleted item does not come
    // to name a newer one.
    Id nextId = 1;
    // 0 when nothing is selected. TreeViewSelect keeps it in step with the TVIS_SELECTED bit of
    // the nodes.
    Id selected = 0;
    Id dropHighlight = 0;
    int top = 0;  // first visible row
    int left = 0;  // pixels scrolled out on the left
    int contentWidth = -1;  // of the widest shown row, in pixels; -1 when it must be measured again
    int indent = 19;
    int itemHeight = 0;  // 0: from the font and images
    // Indexed by the TVSIL_ value itself.
    HIMAGELIST images[3] = {nullptr, nullptr, nullptr};
    COLORREF background = CLR_DEFAULT;
    COLORREF text = CLR_DEFAULT;
    // The item the button went down on, from which a drag may start.
    Id pressed = 0;
    Id pressedBox = 0;  // the item whose check box the button went down on
    POINT pressedAt{0, 0};
    bool dragStarted = false;
    // Whether the answer at the start of the current painting asked for a notification per item.
    bool askItems = false;
    Id editPending = 0;  // a click on the selected item's label renames it unless a double click follows
    std::string typed;  // the letters typed in quick succession, case folded, for the type-ahead
    DWORD typedAt = 0;  // when the tree was done with the last of them
    bool keyTaken = false;  // the key down now was the parent's or the tree's own: its character searches nothing

    // With the root in the map, top-level items can be inserted, removed and searched like
    // children of any other node.
    TreeState() { nodes[0] = Node{}; }
};

constexpr UINT_PTR kTreeViewEditTimer = 1;
// A pause this long between two letters starts the type-ahead afresh.
constexpr DWORD kTypeAheadPause = 1000;  // milliseconds

// The handle is the number in pointer form and points at nothing.
HTREEITEM HandleOf(Id id) { return reinterpret_cast<HTREEITEM>(id); }

// The item a handle names, or 0 (and false) for a handle that names none.
bool Lookup(const TreeState& s, HTREEITEM handle, Id& id)
{
    // The number is written even when the lookup fails, so callers use it after checking the
    // result; TVM_GETNEXTITEM can skip the check because TreeViewNextItem tests the number again.
    id = reinterpret_cast<Id>(handle);
    return id != 0 && s.nodes.count(id) != 0;
}

// A height set by the program wins. Otherwise it is the font height plus 2, raised to the taller
// image: a font of 13 with icons of 16 gives 16. Callers divide by the result, so it must stay
// above zero.
int TreeViewRowHeight(Window& w, const TreeState& s)
{
    if (s.itemHeight > 0)
        return s.itemHeight;
    int height = ControlFontHeight(w) + 2;
    for (int list : {TVSIL_NORMAL, TVSIL_STATE}) {
        int cx = 0, cy = 0;
        if (s.images[list] && ImageList_GetIconSize(s.images[list], &cx, &cy))
            height = std::max(height, cy);
    }
    return height;
}

// Items already inserted settle the question; after them comes the count the program gave, and for
// I_CHILDRENCALLBACK the parent is asked. If the parent leaves the zeroed answer alone, the item
// counts as childless.
bool HasChildren(Window& w, TreeState& s, Id id)
{
    const Node& n = s.nodes.at(id);
    if (!n.kids.empty())
        return true;
    if (n.children != I_CHILDRENCALLBACK)
        return n.children > 0;
    NMTVDISPINFOA info{};
    info.item.mask = TVIF_CHILDREN;
    info.item.hItem = HandleOf(id);
    info.item.lParam = n.param;
    SendNotify(w, info.hdr, TVN_GETDISPINFOA);
    return info.item.cChildren > 0;
}

// Returns a copy, so the result outlasts both the buffer and a later change to the item. For a
// callback item this sends a message, so rows with such texts cost a round trip to the parent at
// each call.
std::string TreeViewTextOf(Window& w, TreeState& s, Id id)
{
    const Node& n = s.nodes.at(id);
    if (!n.textCallback)
        return n.text;
    char buffer[kTreeViewCallbackText] = "";
    NMTVDISPINFOA info{};
    info.item.mask = TVIF_TEXT;
    info.item.hItem = HandleOf(id);
    info.item.pszText = buffer;
    info.item.cchTextMax = static_cast<int>(sizeof buffer);
    info.item.lParam = n.param;
    SendNotify(w, info.hdr, TVN_GETDISPINFOA);
    // The parent may have filled the buffer or pointed pszText at a string of its own. Null, or
    // the callback marker once more, counts as no text.
    if (!info.item.pszText || info.item.pszText == LPSTR_TEXTCALLBACKA)
        return std::string();
    // Bounded by the buffer, in case the parent filled it to the end without a terminating zero.
    if (info.item.pszText == buffer)
        return std::string(buffer, strnlen(buffer, sizeof buffer));
    return info.item.pszText;
}

// Counts ancestors below the invisible root, so a top-level item is at level 0. The id must be in
// the map, since at() throws otherwise.
int Level(const TreeState& s, Id id)
{
    int level = 0;
    for (Id at = s.nodes.at(id).parent; at != 0; at = s.nodes.at(at).parent)
        ++level;
    return level;
}

// The rows shown: items whose ancestors are all expanded, in order.
std::vector<Id> VisibleItems(const TreeState& s)
{
    // Walks the tree depth first with a stack of its own. An entry holds an item and the index of
    // the next child to visit. An expanded A with child A1, followed by B, comes out as A, A1, B.
    std::vector<Id> rows;
    // Starts from the root's children, so the root never appears as a row.
    std::vector<std::pair<Id, size_t>> stack{{0, 0}};
    while (!stack.empty()) {
        auto& [id, next] = stack.back();
        const Node& n = s.nodes.at(id);
        if (next >= n.kids.size()) {
            stack.pop_back();
            continue;
        }
        // The index is advanced here, before emplace_back below: growing the stack can move its
        // entries and leave the references id and next dangling.
        const Id kid = n.kids[next++];
        rows.push_back(kid);
        if (s.nodes.at(kid).state & TVIS_EXPANDED)
            stack.emplace_back(kid, 0);
    }
    return rows;
}

// Returns -1 for an item under a collapsed ancestor. The list of rows is built anew for this.
int RowOf(const TreeState& s, Id id)
{
    const std::vector<Id> rows = VisibleItems(s);
    const auto it = std::find(rows.begin(), rows.end(), id);
    return it == rows.end() ? -1 : static_cast<int>(it - rows.begin());
}

// Where the item's images and label begin, before horizontal scrolling. With an indent of 19, an
// item at level 1 begins at 19, or at 38 when TVS_LINESATROOT gives the top level a button column
// too.
int IndentOf(const Window& w, const TreeState& s, Id id)
{
    const int level = Level(s, id) + ((w.style & TVS_LINESATROOT) ? 1 : 0);
    return level * s.indent;
}

// Rectangles in client coordinates; the state and icon ones stay all zero when the tree has no
// such column.
struct TreeViewParts {
    RECT row{}, button{}, state{}, icon{}, label{};
};

// The row passed in must be the item's index in VisibleItems. Widths must be added up here as in
// MeasureContentWidth, or the horizontal scroll range would not fit what is drawn.
TreeViewParts TreeViewPartsOf(Window& w, TreeState& s, Id id, int row)
{
    TreeViewParts p;
    const int height = TreeViewRowHeight(w, s);
    // Negative for a row scrolled out above.
    const int y = (row - s.top) * height;
    // The row rectangle spans the client width and, unlike the parts below, does not move with
    // horizontal scrolling.
    p.row = RECT{0, y, ClientArea(w).right, y + height};
    int x = IndentOf(w, s, id) - s.left;
    // The button column is the last indent step in front of the item. For a top-level item without
    // TVS_LINESATROOT it runs from -19 to 0 with the default indent, outside the window.
    p.button = RECT{x - s.indent, y, x, y + height};
    if (s.images[TVSIL_STATE] || (w.style & TVS_CHECKBOXES)) {
        // A square with the side of the row height.
        p.state = RECT{x, y, x + height, y + height};
        x += height;
    }
    if (s.images[TVSIL_NORMAL]) {
        int cx = 0, cy = 0;
        ImageList_GetIconSize(s.images[TVSIL_NORMAL], &cx, &cy);
        p.icon = RECT{x, y, x + cx, y + height};
        x += cx + 2;
    }
    HDC dc = GetDC(w.handle);
    HGDIOBJ old = SelectObject(dc, ControlFont(w));
    const std::string text = TreeViewTextOf(w, s, id);
    SIZE size{};
    GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &size);
    SelectObject(dc, old);
    ReleaseDC(w.handle, dc);
    // Four pixels wider than the text; PaintTree starts the text 2 pixels in.
    p.label = RECT{x, y, x + size.cx + 4, y + height};
    return p;
}

// Fills just the fields the caller's mask asks for.
void TreeViewCopyOut(Window& w, TreeState& s, Id id, TVITEMA& item)
{
    const Node& n = s.nodes.at(id);
    if (item.mask & TVIF_TEXT)
        CopyTextTo(TreeViewTextOf(w, s, id), item.pszText, item.cchTextMax);
    if (item.mask & TVIF_IMAGE)
        item.iImage = n.image;
    if (item.mask & TVIF_SELECTEDIMAGE)
        item.iSelectedImage = n.selectedImage;
    if (item.mask & TVIF_PARAM)
        item.lParam = n.param;
    // Bits outside stateMask come back as zero.
    if (item.mask & TVIF_STATE)
        item.state = n.state & item.stateMask;
    // An item with children inserted reports 1 even if it was given 0; I_CHILDRENCALLBACK is
    // handed back unchanged.
    if (item.mask & TVIF_CHILDREN)
        item.cChildren = n.children == I_CHILDRENCALLBACK ? I_CHILDRENCALLBACK : (n.kids.empty() ? n.children : 1);
}

// Changes the fields named by the mask. It would also let TVIS_SELECTED through, so TreeViewInsert
// clears that bit afterwards and TVM_SETITEMA puts it back as it was.
void TreeViewCopyIn(Node& n, const TVITEMA& item)
{
    if (item.mask & TVIF_TEXT) {
        n.textCallback = item.pszText == LPSTR_TEXTCALLBACKA;
        n.text = n.textCallback || !item.pszText ? std::string() : std::string(item.pszText);
    }
    if (item.mask & TVIF_IMAGE)
        n.image = item.iImage;
    if (item.mask & TVIF_SELECTEDIMAGE)
        n.selectedImage = item.iSelectedImage;
    if (item.mask & TVIF_PARAM)
        n.param = item.lParam;
    // Bits outside stateMask keep their value: state 0x0020 set to 0x2000 with mask 0xF000 becomes
    // 0x2020.
    if (item.mask & TVIF_STATE)
        n.state = (n.state & ~item.stateMask) | (item.state & item.stateMask);
    if (item.mask & TVIF_CHILDREN)
        n.children = item.cChildren;
}

// Describes an item for a notification, without its text. For 0 or a deleted item the result is
// all zero, so the parent sees a null handle.
TVITEMA Describe(const TreeState& s, Id id)
{
    TVITEMA item{};
    if (id == 0 || !s.nodes.count(id))
        return item;
    const Node& n = s.nodes.at(id);
    item.mask = TVIF_HANDLE | TVIF_PARAM | TVIF_STATE;
    item.hItem = HandleOf(id);
    item.state = n.state;
    item.lParam = n.param;
    return item;
}

void TreeViewUpdateScrollBars(Window& w, TreeState& s);

void TreeViewEnsureVisible(Window& w, TreeState& s, Id id)
{
    // Expands the ancestors without asking, then scrolls.
    for (Id at = s.nodes.at(id).parent; at != 0; at = s.nodes.at(at).parent)
        if (!(s.nodes.at(at).state & TVIS_EXPANDED)) {
            // Sets the bit directly, so the parent gets no TVN_ITEMEXPANDING that it could refuse.
            s.nodes.at(at).state |= TVIS_EXPANDED;
            s.contentWidth = -1;  // rows come into view
        }
    // The page is measured with the scroll bars that the rows call for: bars still to come (the
    // tree not painted since rows came) would cover the item's row once they appear.
    TreeViewUpdateScrollBars(w, s);
    // Not -1, since the ancestors have just been expanded.
    const int row = RowOf(s, id);
    // Counts whole rows, so an item half covered at the bottom is scrolled fully into view.
    const int page = std::max(1, static_cast<int>(ClientArea(w).bottom) / TreeViewRowHeight(w, s));
    // Scrolls no further than needed: with row 0 at the top and a page of 10, row 14 makes row 5
    // the top one, and 14 becomes the last.
    if (row < s.top)
        s.top = row;
    else if (row >= s.top + page)
        s.top = row - page + 1;
    // A second time, to move the scroll box to the new top row.
    TreeViewUpdateScrollBars(w, s);
    InvalidateClient(w, nullptr, true, false);
}

// Moves the selection, with id 0 clearing it. Selecting the selected item again succeeds without
// notifying. False means that the parent refused, or that the window or the new item is gone.
bool TreeViewSelect(HWND handle, Id id, UINT action)
{
    auto w = Find(handle);
    if (!w)
        return false;
    TreeState& s = ControlState<TreeState>(*w);
    if (id == s.selected)
        return true;
    NMTREEVIEWA notice{};
    notice.action = action;
    // Both items are described before the change, so the parent sees their states as they were.
    notice.itemOld = Describe(s, s.selected);
    notice.itemNew = Describe(s, id);
    // A non-zero answer refuses the change. The handler may also have destroyed the window, after
    // which the state must not be touched.
    if (SendNotify(*w, notice.hdr, TVN_SELCHANGINGA) || !Find(handle))
        return false;
    // The parent may have deleted the new item while it was being asked.
    if (id != 0 && !s.nodes.count(id))
        return false;
    if (s.selected && s.nodes.count(s.selected))
        s.nodes.at(s.selected).state &= ~TVIS_SELECTED;
    s.selected = id;
    if (id) {
        s.nodes.at(id).state |= TVIS_SELECTED;
        TreeViewEnsureVisible(*w, s, id);
    }
    InvalidateClient(*w, nullptr, true, false);
    // Described again because its state now has TVIS_SELECTED; the old item keeps the description
    // from before.
    notice.itemNew = Describe(s, id);
    SendNotify(*w, notice.hdr, TVN_SELCHANGEDA);
    return true;
}

// Expands, collapses or toggles an item, according to TVE_ bits. Returns false when nothing
// changed, whether because the item was already so, has no children, or the parent refused.
bool Expand(HWND handle, Id id, UINT code)
{
    auto w = Find(handle);
    if (!w)
        return false;
    TreeState& s = ControlState<TreeState>(*w);
    if (!s.nodes.count(id) || id == 0)
        return false;
    const bool expanded = (s.nodes.at(id).state & TVIS_EXPANDED) != 0;
    s.contentWidth = -1;
    // TVE_TOGGLE is the two bits of TVE_COLLAPSE and TVE_EXPAND together, so as a mask it strips
    // modifiers such as TVE_COLLAPSERESET.
    const UINT action = code & TVE_TOGGLE;
    const bool expand = action == TVE_EXPAND || (action == TVE_TOGGLE && !expanded);
    // A reset goes on even for an item already collapsed, since its children are still to be
    // removed.
    if (expand == expanded && !(code & TVE_COLLAPSERESET))
        return false;  // nothing to change
    if (expand && !HasChildren(*w, s, id))
        return false;
    NMTREEVIEWA notice{};
    notice.action = expand ? TVE_EXPAND : TVE_COLLAPSE;
    notice.itemNew = Describe(s, id);
    // The parent may refuse here, or use the moment to insert the children of an item that has so
    // far only announced them.
    if (SendNotify(*w, notice.hdr, TVN_ITEMEXPANDINGA) || !Find(handle) || !s.nodes.count(id))
        return false;
    // Taken after the notification, once the item is known to exist still.
    Node& n = s.nodes.at(id);
    if (expand)
        n.state |= TVIS_EXPANDED | TVIS_EXPANDEDONCE;
    else
        n.state &= ~TVIS_EXPANDED;
    if (!expand && (code & TVE_COLLAPSERESET)) {
        n.state &= ~TVIS_EXPANDEDONCE;
        // The children go; the parent is asked again when next expanded.
        std::vector<Id> kids = n.kids;
        // Deletes through the window's own message, which also resets the content width and
        // repaints. It runs over a copy because the item's list of children shrinks with each
        // deletion.
        for (Id kid : kids)
            SendMessageA(handle, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(HandleOf(kid)));
    }
    // A selection hidden by the collapse moves to the collapsed item.
    if (!expand && s.selected) {
        // Climbs from the selected item: if the collapsed item is among its ancestors, the
        // selection has just been hidden.
        for (Id at = s.nodes.count(s.selected) ? s.nodes.at(s.selected).parent : 0; at != 0; at = s.nodes.at(at).parent)
            if (at == id) {
                TreeViewSelect(handle, id, TVC_UNKNOWN);
                break;
            }
    }
    InvalidateClient(*w, nullptr, true, false);
    // Described again for the new state; if the item has gone meanwhile, the description is empty.
    notice.itemNew = Describe(s, id);
    SendNotify(*w, notice.hdr, TVN_ITEMEXPANDEDA);
    return true;
}

// Deletes an item with everything under it, children first, so the parent hears of an item's
// descendants before the item itself. For the root it empties the tree but keeps the root node,
// which the rest of the code expects to find.
void DeleteTree(HWND handle, Window& w, TreeState& s, Id id)
{
    // A copy, as the recursive calls take entries out of the original list. The lookup in the loop
    // covers children the parent deleted itself while being notified.
    std::vector<Id> kids = s.nodes.at(id).kids;
    for (Id kid : kids)
        if (s.nodes.count(kid))
            DeleteTree(handle, w, s, kid);
    if (id == 0)
        return;
    NMTREEVIEWA notice{};
    notice.itemOld = Describe(s, id);
    // Sent while the node still exists, so the parent can still query the item.
    SendNotify(w, notice.hdr, TVN_DELETEITEMA);
    // The handler may have deleted this very item.
    if (!s.nodes.count(id))
        return;
    Node& parent = s.nodes.at(s.nodes.at(id).parent);
    parent.kids.erase(std::remove(parent.kids.begin(), parent.kids.end(), id), parent.kids.end());
    // The selection is dropped without TVN_SELCHANGED and does not move to another item.
    if (s.selected == id)
        s.selected = 0;
    if (s.dropHighlight == id)
        s.dropHighlight = 0;
    s.nodes.erase(id);
}

// Returns the new handle, or null when the named parent does not exist. A null parent handle or
// TVI_ROOT puts the item at the top level.
HTREEITEM TreeViewInsert(Window& w, TreeState& s, const TVINSERTSTRUCTA& in)
{
    Id parent = 0;
    if (in.hParent && in.hParent != TVI_ROOT && !Lookup(s, in.hParent, parent))
        return nullptr;
    Node n;
    TreeViewCopyIn(n, in.item);
    // The selection changes through TreeViewSelect, so that the bit and s.selected agree.
    n.state &= ~TVIS_SELECTED;
    // A tree with check boxes gives each new item the unticked box (state image 1).
    if ((w.style & TVS_CHECKBOXES) && !(n.state & TVIS_STATEIMAGEMASK))
        n.state |= INDEXTOSTATEIMAGEMASK(1);
    n.parent = parent;
    std::vector<Id>& kids = s.nodes.at(parent).kids;
    // The end of the list is the default position, used also for TVI_LAST and a null handle.
    size_t at = kids.size();
    if (in.hInsertAfter == TVI_FIRST) {
        at = 0;
    } else if (in.hInsertAfter == TVI_SORT) {
        // Goes past the siblings whose folded text is not greater, so the new item lands after
        // equal ones: "bee" goes between "Ant" and "Cat". This assumes siblings already in order;
        // it does not sort them.
        const std::string key = FoldCase(n.text);
        at = 0;
        while (at < kids.size() && FoldCase(TreeViewTextOf(w, s, kids[at])) <= key)
            ++at;
    } else if (in.hInsertAfter && in.hInsertAfter != TVI_LAST) {
        const Id after = reinterpret_cast<Id>(in.hInsertAfter);
        const auto it = std::find(kids.begin(), kids.end(), after);
        // A handle that is not among these siblings puts the item at the end.
        at = it == kids.end() ? kids.size() : static_cast<size_t>(it - kids.begin()) + 1;
    }
    const Id id = s.nextId++;
    s.nodes[id] = std::move(n);
    s.nodes.at(parent).kids.insert(s.nodes.at(parent).kids.begin() + static_cast<long>(at), id);
    InvalidateClient(w, nullptr, true, false);
    return HandleOf(id);
}

// Answers TVM_GETNEXTITEM and serves the keyboard. 0 means there is no such item, which HandleOf
// turns into a null handle.
Id TreeViewNextItem(const TreeState& s, Id from, UINT code)
{
    // Works for top-level items too, whose parent is the root node.
    const auto siblings = [&](Id id) -> const std::vector<Id>& { return s.nodes.at(s.nodes.at(id).parent).kids; };
    // These codes do not depend on a starting item, so they are answered before it is checked.
    switch (code) {
    case TVGN_ROOT: return s.nodes.at(0).kids.empty() ? 0 : s.nodes.at(0).kids.front();
    case TVGN_CARET: return s.selected;
    case TVGN_DROPHILITE: return s.dropHighlight;
    case TVGN_FIRSTVISIBLE: {
        const std::vector<Id> rows = VisibleItems(s);
        return static_cast<size_t>(s.top) < rows.size() ? rows[static_cast<size_t>(s.top)] : 0;
    }
    case TVGN_LASTVISIBLE: {
        const std::vector<Id> rows = VisibleItems(s);
        // The last row of the whole expanded tree, even when it lies below the client area.
        return rows.empty() ? 0 : rows.back();
    }
    default: break;
    }
    if (from == 0 || !s.nodes.count(from))
        return 0;
    switch (code) {
    case TVGN_NEXT:
    case TVGN_PREVIOUS: {
        const std::vector<Id>& list = siblings(from);
        const auto it = std::find(list.begin(), list.end(), from);
        if (code == TVGN_NEXT)
            return it + 1 < list.end() ? *(it + 1) : 0;
        return it != list.begin() ? *(it - 1) : 0;
    }
    // 0, the invisible root, for a top-level item, so the caller gets a null handle.
    case TVGN_PARENT: return s.nodes.at(from).parent;
    case TVGN_CHILD: return s.nodes.at(from).kids.empty() ? 0 : s.nodes.at(from).kids.front();
    case TVGN_NEXTVISIBLE:
    case TVGN_PREVIOUSVISIBLE: {
        // Next and previous among the expanded rows, whether or not they are scrolled into view.
        const std::vector<Id> rows = VisibleItems(s);
        const auto it = std::find(rows.begin(), rows.end(), from);
        if (it == rows.end())
            return 0;
        if (code == TVGN_NEXTVISIBLE)
            return it + 1 < rows.end() ? *(it + 1) : 0;
        return it != rows.begin() ? *(it - 1) : 0;
    }
    default: return 0;
    }
}

// Returns the item on the row at a client point, even when the point is in the indent or to the
// right of the label; the flags tell which part was hit. Off the rows the result is 0 and
// TVHT_NOWHERE.
Id TreeViewHitTest(Window& w, TreeState& s, POINT p, UINT& flags)
{
    flags = TVHT_NOWHERE;
    // With row 3 at the top and rows 16 high, y = 40 gives row 5.
    const int row = s.top + p.y / TreeViewRowHeight(w, s);
    const std::vector<Id> rows = VisibleItems(s);
    // The division rounds toward zero, so a point slightly above the client area would count as
    // the top row without the test for a negative y.
    if (p.y < 0 || row < 0 || static_cast<size_t>(row) >= rows.size())
        return 0;
    const Id id = rows[static_cast<size_t>(row)];
    const TreeViewParts parts = TreeViewPartsOf(w, s, id, row);
    if (Contains(parts.button, p))
        flags = TVHT_ONITEMBUTTON;
    else if (Contains(parts.state, p))
        flags = TVHT_ONITEMSTATEICON;
    else if (Contains(parts.icon, p))
        flags = TVHT_ONITEMICON;
    else if (Contains(parts.label, p))
        flags = TVHT_ONITEMLABEL;
    else if (p.x < parts.button.left)
        flags = TVHT_ONITEMINDENT;
    else
        flags = TVHT_ONITEMRIGHT;
    return id;
}

// 0 for the last of its siblings; PaintLines uses this to decide where a line ends.
Id NextSibling(const TreeState& s, Id id)
{
    const std::vector<Id>& kids = s.nodes.at(s.nodes.at(id).parent).kids;
    const auto it = std::find(kids.begin(), kids.end(), id);
    return it != kids.end() && it + 1 != kids.end() ? *(it + 1) : 0;
}

// A horizontal or vertical line of every other pixel, on the pixels whose coordinates add up to
// an even number, so that the dots of neighbouring rows and levels meet.
void DottedLine(HDC dc, int x0, int y0, int x1, int y1, COLORREF colour)
{
    // The far end is left out, so lines meeting there do not overlap. Callers that want the last
    // pixel pass one more.
    if (y0 == y1) {
        for (int x = std::min(x0, x1); x < std::max(x0, x1); ++x)
            if (((x + y0) & 1) == 0)
                SetPixel(dc, x, y0, colour);
    } else {
        for (int y = std::min(y0, y1); y < std::max(y0, y1); ++y)
            if (((x0 + y) & 1) == 0)
                SetPixel(dc, x0, y, colour);
    }
}

// TVS_HASLINES: the item joined to its parent and siblings through the middle of its button
// column, and the lines of its ancestors that carry on past it to their later siblings. Root
// items are joined only with TVS_LINESATROOT.
void PaintLines(Window& w, TreeState& s, HDC dc, Id id, const TreeViewParts& parts)
{
    // The line column of top-level items exists only with this style; without it their children's
    // lines start one level further in.
    const bool atRoot = (w.style & TVS_LINESATROOT) != 0;
    const Node& n = s.nodes.at(id);
    if (n.parent == 0 && !atRoot)
        return;
    const COLORREF colour = GetSysColor(COLOR_GRAYTEXT);
    const int cx = (parts.button.left + parts.button.right) / 2, cy = (parts.row.top + parts.row.bottom) / 2;
    // The short arm from the column's middle toward the item.
    DottedLine(dc, cx, cy, parts.button.right, cy, colour);
    // The very first item has nothing above it to be joined to, so its line starts at the middle
    // of the row.
    const bool firstOfAll = n.parent == 0 && s.nodes.at(0).kids.front() == id;
    // Runs to the bottom when a sibling follows. For the last sibling it stops at the middle, with
    // one pixel more because the end point is not drawn.
    DottedLine(dc, cx, firstOfAll ? cy : parts.row.top, cx, NextSibling(s, id) ? parts.row.bottom : cy + 1, colour);
    int x = cx;
    // Steps outward one indent per ancestor. A line passes through this row where that ancestor
    // has a later sibling further down to connect to.
    for (Id a = n.parent; a != 0; a = s.nodes.at(a).parent) {
        x -= s.indent;
        if (s.nodes.at(a).parent == 0 && !atRoot)
            break;
        if (NextSibling(s, a))
            DottedLine(dc, x, parts.row.top, x, parts.row.bottom, colour);
    }
}

// The width of the widest shown row, from the tree's left edge to the end of its label.
int MeasureContentWidth(Window& w, TreeState& s)
{
    const std::vector<Id> rows = VisibleItems(s);
    if (rows.empty())
        return 0;
    const int height = TreeViewRowHeight(w, s);
    // Must be added up as in TreeViewPartsOf: a row height for the state box, the image width plus
    // 2, and 4 for the label's padding.
    int before = 0;  // the state and item images in front of every label
    if (s.images[TVSIL_STATE] || (w.style & TVS_CHECKBOXES))
        before += height;
    if (s.images[TVSIL_NORMAL]) {
        int cx = 0, cy = 0;
        ImageList_GetIconSize(s.images[TVSIL_NORMAL], &cx, &cy);
        before += cx + 2;
    }
    // One device context serves for all rows. Callback texts are fetched from the parent for each
    // row, scrolled into view or not, which is why the result is kept in contentWidth.
    HDC dc = GetDC(w.handle);
    HGDIOBJ old = SelectObject(dc, ControlFont(w));
    int widest = 0;
    for (Id id : rows) {
        const std::string text = TreeViewTextOf(w, s, id);
        SIZE size{};
        GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &size);
        widest = std::max(widest, IndentOf(w, s, id) + before + static_cast<int>(size.cx) + 4);
    }
    SelectObject(dc, old);
    ReleaseDC(w.handle, dc);
    return widest;
}

// Scroll bars for the rows below the client area and for names wider than it.
void TreeViewUpdateScrollBars(Window& w, TreeState& s)
{
    // Such a tree has no bars, so nothing is measured for them.
    if (w.style & TVS_NOSCROLL)
        return;
    const int rows = static_cast<int>(VisibleItems(s).size());
    const RECT client = ClientArea(w);
    const int page = std::max(1, static_cast<int>(client.bottom) / TreeViewRowHeight(w, s));
    // The range ends at the last row. When a page holds all rows, SetScrollInfo has nothing to
    // scroll and hides the bar.
    SCROLLINFO vertical{sizeof vertical, SIF_RANGE | SIF_PAGE | SIF_POS, 0, std::max(0, rows - 1), static_cast<UINT>(page), s.top, 0};
    SetScrollInfo(w.handle, SB_VERT, &vertical, TRUE);
    // Measured lazily, so many insertions in a row cost one measurement at the next update.
    if (s.contentWidth < 0)
        s.contentWidth = MeasureContentWidth(w, s);
    const RECT after = ClientArea(w);  // without the vertical bar, if it came
    // Pulls the scroll position back when the content has become narrower: with content of 300 and
    // a client width of 200, left is at most 100.
    s.left = std::clamp(s.left, 0, std::max(0, s.contentWidth - static_cast<int>(after.right)));
    SCROLLINFO horizontal{sizeof horizontal, SIF_RANGE | SIF_PAGE | SIF_POS, 0, std::max(0, s.contentWidth - 1),
                          static_cast<UINT>(std::max<LONG>(after.right, 1)), s.left, 0};
    SetScrollInfo(w.handle, SB_HORZ, &horizontal, TRUE);
    // A horizontal bar that came or went changes the rows a page holds.
    const int height = ClientArea(w).bottom;
    if (height != client.bottom) {
        vertical.nPage = static_cast<UINT>(std::max(1, height / TreeViewRowHeight(w, s)));
        SetScrollInfo(w.handle, SB_VERT, &vertical, TRUE);
    }
}

// Ticks or unticks an item's check box (state image 2 or 1).
void ToggleCheckBox(Window& w, TreeState& s, Id id)
{
    Node& n = s.nodes.at(id);
    // The state image number sits in bits 12 to 15, so an unticked box is 0x1000 and a ticked one
    // 0x2000. Whatever is not 2 becomes 2.
    const bool checked = ((n.state & TVIS_STATEIMAGEMASK) >> 12) == 2;
    n.state = (n.state & ~TVIS_STATEIMAGEMASK) | INDEXTOSTATEIMAGEMASK(checked ? 1u : 2u);
    InvalidateClient(w, nullptr, true, false);
}

// Paints the rows from the top one down to the bottom edge, giving the parent its say through
// custom draw before everything, before each item and at the end, as far as its answers ask for
// it.
void PaintTree(Window& w, HDC dc)
{
    TreeState& s = ControlState<TreeState>(w);
    const RECT client = ClientArea(w);
    const LRESULT answer = BeginCustomDraw(w, dc, s.background);
    // The parent has painted the tree itself.
    if (answer & CDRF_SKIPDEFAULT)
        return;
    s.askItems = (answer & CDRF_NOTIFYITEMDRAW) != 0;
    HGDIOBJ oldFont = SelectObject(dc, ControlFont(w));
    SetBkMode(dc, TRANSPARENT);
    const std::vector<Id> rows = VisibleItems(s);
    const int height = TreeViewRowHeight(w, s);
    // One row more than fits whole, for the one cut off at the bottom: a height of 100 with rows
    // of 16 gives 6 + 1 rows.
    const int last = std::min<int>(static_cast<int>(rows.size()), s.top + client.bottom / height + 1);
    const bool focused = GetFocus() == w.handle;
    for (int row = s.top; row < last; ++row) {
        const Id id = rows[static_cast<size_t>(row)];
        Node& n = s.nodes.at(id);
        // Without the focus the selection is drawn highlighted only with TVS_SHOWSELALWAYS; a drop
        // target is highlighted regardless of focus.
        const bool selected = ((n.state & TVIS_SELECTED) && (focused || (w.style & TVS_SHOWSELALWAYS))) ||
                              (n.state & TVIS_DROPHILITED);
        const TreeViewParts parts = TreeViewPartsOf(w, s, id, row);
        // The parent can write other colours into this structure; clrText and clrTextBk are read
        // back from it when the label is drawn.
        NMTVCUSTOMDRAW item{};
        item.nmcd.dwDrawStage = CDDS_ITEMPREPAINT;
        item.nmcd.hdc = dc;
        item.nmcd.rc = parts.row;
        item.nmcd.dwItemSpec = static_cast<DWORD_PTR>(id);
        item.nmcd.uItemState = selected ? CDIS_SELECTED : 0;
        item.nmcd.lItemlParam = n.param;
        item.iLevel = Level(s, id);
        item.clrText = selected ? GetSysColor(COLOR_HIGHLIGHTTEXT) : (s.text == CLR_DEFAULT ? GetSysColor(COLOR_WINDOWTEXT) : s.text);
        // CLR_NONE means that no background is filled behind the label.
        item.clrTextBk = selected ? GetSysColor(COLOR_HIGHLIGHT) : CLR_NONE;
        const LRESULT itemAnswer = s.askItems ? SendNotify(w, item.nmcd.hdr, NM_CUSTOMDRAW) : CDRF_DODEFAULT;
        if (itemAnswer & CDRF_SKIPDEFAULT)
            continue;
        if (w.style & TVS_HASLINES)
            PaintLines(w, s, dc, id, parts);
        // Top-level items have a visible button column only with TVS_LINESATROOT. HasChildren may
        // ask the parent, so it is called after the style test.
        if ((w.style & TVS_HASBUTTONS) && HasChildren(w, s, id) && (n.parent != 0 || (w.style & TVS_LINESATROOT))) {
            const int cx = (parts.button.left + parts.button.right) / 2, cy = (parts.button.top + parts.button.bottom) / 2;
            // Nine pixels square around the middle, as the far sides are not filled.
            RECT box{cx - 4, cy - 4, cx + 5, cy + 5};
            FillRect(dc, &box, GetSysColorBrush(COLOR_WINDOW));
            FrameRect(dc, &box, GetSysColorBrush(COLOR_GRAYTEXT));
            HGDIOBJ oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
            // The minus sign, five pixels wide because LineTo omits its end point. The upright
            // stroke below makes it a plus for a collapsed item.
            MoveToEx(dc, cx - 2, cy, nullptr);
            LineTo(dc, cx + 3, cy);
            if (!(n.state & TVIS_EXPANDED)) {
                MoveToEx(dc, cx, cy - 2, nullptr);
                LineTo(dc, cx, cy + 3);
            }
            SelectObject(dc, oldPen);
        }
        const UINT stateImage = (n.state & TVIS_STATEIMAGEMASK) >> 12;
        // A tree's state value is the index into its state list, whose image 0 is never shown (a
        // list view's value is one more than its index).
        if (s.images[TVSIL_STATE] && stateImage > 0) {
            ImageList_Draw(s.images[TVSIL_STATE], static_cast<int>(stateImage), dc, parts.state.left, parts.state.top,
                           ILD_TRANSPARENT);
        } else if (w.style & TVS_CHECKBOXES) {
            // Without a state image to show, the box is drawn by the system, inset by 2 pixels.
            RECT box{parts.state.left + 2, parts.state.top + 2, parts.state.right - 2, parts.state.bottom - 2};
            DrawFrameControl(dc, &box, DFC_BUTTON, DFCS_BUTTONCHECK | (stateImage == 2 ? DFCS_CHECKED : 0));
        }
        // The selected image follows the real selection, not the highlight, so it stays in place
        // without the focus and does not appear for a drop target.
        if (s.images[TVSIL_NORMAL])
            ImageList_Draw(s.images[TVSIL_NORMAL], (n.state & TVIS_SELECTED) ? n.selectedImage : n.image, dc, parts.icon.left,
                           parts.icon.top, ILD_TRANSPARENT);
        RECT label = parts.label;
        if (item.clrTextBk != CLR_NONE) {
            FillWithColour(dc, label, item.clrTextBk);
        }
        SetTextColor(dc, item.clrText);
        const std::string text = TreeViewTextOf(w, s, id);
        // The 2 pixels on the left are part of the 4 that TreeViewPartsOf adds to the text width.
        RECT textArea{label.left + 2, label.top, label.right, label.bottom};
        DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &textArea, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
        if (focused && (n.state & TVIS_SELECTED))
            DrawFocusRect(dc, &label);
    }
    SelectObject(dc, oldFont);
    if (answer & CDRF_NOTIFYPOSTPAINT) {
        NMCUSTOMDRAW draw{};
        draw.dwDrawStage = CDDS_POSTPAINT;
        draw.hdc = dc;
        draw.rc = client;
        SendNotify(w, draw.hdr, NM_CUSTOMDRAW);
    }
}

// Puts an edit over the item's label, unless the parent refuses; the parent decides at the end
// whether the typed text becomes the label.
HWND TreeViewEditLabel(HWND handle, Id id)
{
    auto w = Find(handle);
    if (!w)
        return nullptr;
    TreeState& s = ControlState<TreeState>(*w);
    if (id == 0 || !s.nodes.count(id))
        return nullptr;
    // Scrolls first, so that the rectangle worked out below lies inside the window.
    TreeViewEnsureVisible(*w, s, id);
    // A modifiable copy, because the notification structure takes a non-const pointer to the text.
    std::string text = TreeViewTextOf(*w, s, id);
    NMTVDISPINFOA begin{};
    begin.item = Describe(s, id);
    begin.item.mask |= TVIF_TEXT;
    begin.item.pszText = text.data();
    begin.item.cchTextMax = static_cast<int>(text.size()) + 1;
    // A non-zero answer refuses the edit. Window and item are looked up again, as the parent may
    // have removed either.
    if (SendNotify(*w, begin.hdr, TVN_BEGINLABELEDITA) || !(w = Find(handle)) || !s.nodes.count(id))
        return nullptr;
    // Worked out after the notification, during which the parent may have changed the rows.
    const int row = RowOf(s, id);
    if (row < 0)
        return nullptr;
    // The function captures the handle and the number, not the window or node, because it runs
    // later, when either may be gone.
    return BeginLabelEdit(handle, TreeViewPartsOf(*w, s, id, row).label, text, [handle, id](bool cancelled, const std::string& typed) {
        auto w = Find(handle);
        if (!w)
            return;
        TreeState& s = ControlState<TreeState>(*w);
        if (!s.nodes.count(id))
            return;  // the item went while it was edited
        std::string buffer = typed;
        NMTVDISPINFOA end{};
        end.item = Describe(s, id);
        end.item.mask |= TVIF_TEXT;
        // A null text tells the parent that the edit was cancelled.
        end.item.pszText = cancelled ? nullptr : buffer.data();
        end.item.cchTextMax = static_cast<int>(buffer.size()) + 1;
        const LRESULT taken = SendNotify(*w, end.hdr, TVN_ENDLABELEDITA);
        // A zero answer keeps the old label.
        if (cancelled || !taken || !(w = Find(handle)) || !s.nodes.count(id))
            return;
        Node& n = s.nodes.at(id);
        n.text = buffer;
        s.contentWidth = -1;
        // The typed text replaces a callback text, so the parent is not asked for this label any
        // more.
        n.textCallback = false;
        InvalidateClient(*w, nullptr, true, false);
    });
}

void TreeViewKeyDown(HWND handle, int key)
{
    auto w = Find(handle);
    if (!w)
        return;
    // F2 is dealt with before TVN_KEYDOWN, so the parent gets no such notice for it. With nothing
    // selected TreeViewEditLabel does nothing.
    if (key == VK_F2 && (w->style & TVS_EDITLABELS)) {
        TreeViewEditLabel(handle, ControlState<TreeState>(*w).selected);
        return;
    }
    NMTVKEYDOWN notice{};
    notice.wVKey = static_cast<WORD>(key);
    // A parent that answers non-zero keeps the key's character out of the type-ahead.
    const bool parentTook = SendNotify(*w, notice.hdr, TVN_KEYDOWN) != 0;
    if (!(w = Find(handle)))
        return;
    TreeState& s = ControlState<TreeState>(*w);
    // The pad's plus and minus, and the space that ticks a box, act here and search nothing.
    s.keyTaken = parentTook || key == VK_ADD || key == VK_SUBTRACT || (key == VK_SPACE && (w->style & TVS_CHECKBOXES));
    const Id at = s.selected;
    const std::vector<Id> rows = VisibleItems(s);
    if (rows.empty())
        return;
    // Stays at the selection unless a key changes it; selecting the same item again has no effect.
    Id to = at;
    switch (key) {
    // Without a selection the up and down keys start at the first row.
    case VK_UP: to = at ? TreeViewNextItem(s, at, TVGN_PREVIOUSVISIBLE) : rows.front(); break;
    case VK_DOWN: to = at ? TreeViewNextItem(s, at, TVGN_NEXTVISIBLE) : rows.front(); break;
    case VK_HOME: to = rows.front(); break;
    case VK_END: to = rows.back(); break;
    case VK_LEFT:
        // Left first collapses an expanded item; pressed again, or on an item not expanded, it
        // goes to the parent. On a collapsed top-level item nothing happens, as its parent is 0.
        if (at && (s.nodes.at(at).state & TVIS_EXPANDED)) {
            Expand(handle, at, TVE_COLLAPSE);
            return;
        }
        to = at ? s.nodes.at(at).parent : 0;
        break;
    case VK_RIGHT:
        // Right first expands, then moves to the first child. On an item without children Expand
        // refuses and the selection stays.
        if (at && !(s.nodes.at(at).state & TVIS_EXPANDED)) {
            Expand(handle, at, TVE_EXPAND);
            return;
        }
        to = at ? TreeViewNextItem(s, at, TVGN_CHILD) : 0;
        break;
    case VK_ADD: if (at) Expand(handle, at, TVE_EXPAND); return;
    case VK_SUBTRACT: if (at) Expand(handle, at, TVE_COLLAPSE); return;
    case VK_SPACE:
        if (at && (w->style & TVS_CHECKBOXES))
            ToggleCheckBox(*w, s, at);
        return;
    default: return;
    }
    // 0 means there is nowhere to go, such as above the first row, and must not clear the
    // selection.
    if (to)
        TreeViewSelect(handle, to, TVC_BYKEYBOARD);
}

// The next shown item whose label begins with the letters typed (case folded), from the selection
// on and round past the end; 0 when there is none. The same letter again and again steps through
// the items that begin with it; other letters narrow the search from the item found so far, which
// may still match.
Id TypedItem(Window& w, TreeState& s, const std::string& letter)
{
    const std::vector<Id> rows = VisibleItems(s);
    bool repeated = true;
    // Checks whether the typed text is one letter repeated. It steps by the letter's length in
    // bytes, which may be more than one in UTF-8, so the letter must not be empty or the loop
    // would not advance.
    for (size_t at = 0; at < s.typed.size() && repeated; at += letter.size())
        repeated = s.typed.compare(at, letter.size(), letter) == 0;
    // Typing "aaa" searches for "a"; typing "ab" searches for "ab".
    const std::string prefix = repeated ? letter : s.typed;
    const auto selected = std::find(rows.begin(), rows.end(), s.selected);
    size_t from = 0;
    // A repeated letter, which includes the first one typed, starts on the row after the selection
    // so that it moves on. A longer text starts at the selection itself, which may still match.
    if (selected != rows.end())
        from = static_cast<size_t>(selected - rows.begin()) + (repeated ? 1 : 0);
    // Goes round all rows once; for a repeated letter the selected row comes last, so a sole match
    // is found again.
    for (size_t step = 0; step < rows.size(); ++step) {
        const Id id = rows[(from + step) % rows.size()];
        if (FoldCase(TreeViewTextOf(w, s, id)).compare(0, prefix.size(), prefix) == 0)
            return id;
    }
    return 0;
}

// Type-ahead: letters typed in quick succession select the item they begin; one that finds
// nothing beeps and leaves the selection.
void TreeViewTypeAhead(HWND handle, UINT code)
{
    auto w = Find(handle);
    if (!w)
        return;
    TreeState& s = ControlState<TreeState>(*w);
    // Reads and clears the mark that TreeViewKeyDown left, so one key press suppresses one
    // character.
    if (std::exchange(s.keyTaken, false))
        return;
    if (code < 0x20 || code == 0x7F || (code >= 0xD800 && code <= 0xDFFF))
        return;  // control characters; a character outside the first plane is no label's first
    // The unsigned difference stays right when the tick count wraps round to zero.
    if (GetTickCount() - s.typedAt > kTypeAheadPause)
        s.typed.clear();
    const std::string letter = FoldCase(Utf16ToUtf8(std::u16string(1, static_cast<char16_t>(code))));
    // Appended before the search, since TypedItem expects the typed text to include the letter. A
    // letter that finds nothing stays in it until the pause.
    s.typed += letter;
    if (const Id found = TypedItem(*w, s, letter))
        TreeViewSelect(handle, found, TVC_BYKEYBOARD);
    else
        MessageBeep(MB_OK);
    // The pause before the next letter counts from here: the parent may take its time over the
    // new selection (the catalogue lists the folder), and letters typed meanwhile wait their turn.
    if ((w = Find(handle)))
        ControlState<TreeState>(*w).typedAt = GetTickCount();
}

// Handles presses of both buttons and double clicks. It acts at once on expand buttons and the
// selection, then leaves in pressed, pressedBox and editPending what the release, the mouse move
// or the timer finishes.
void TreeViewMouseDown(HWND handle, POINT p, bool right, bool doubleClick)
{
    auto w = Find(handle);
    if (!w)
        return;
    TreeState& s = ControlState<TreeState>(*w);
    SetFocus(handle);
    if (!(w = Find(handle)))
        return;
    UINT flags = 0;
    const Id id = TreeViewHitTest(*w, s, p, flags);
    // Stops a rename still waiting from an earlier click, which is how a double click prevents it.
    KillTimer(handle, kTreeViewEditTimer);
    // Evaluated before the selection changes below, so a click that first selects an item does not
    // start a rename; it takes a click on the item already selected.
    s.editPending = !doubleClick && !right && id && id == s.selected && (flags & TVHT_ONITEMLABEL) &&
                            (w->style & TVS_EDITLABELS)
                        ? id
                        : 0;
    if (id && flags == TVHT_ONITEMBUTTON && !right && !doubleClick) {
        Expand(handle, id, TVE_TOGGLE);
    } else if (id && flags == TVHT_ONITEMSTATEICON && (w->style & TVS_CHECKBOXES) && !right) {
        // A click ticks the box once the button is released on it, after NM_CLICK (whose
        // receiver still reads the state before the click); the second click of a double one
        // ticks it again at once.
        if (doubleClick)
            ToggleCheckBox(*w, s, id);
    } else if (id && !right && (flags & (TVHT_ONITEM | TVHT_ONITEMRIGHT))) {
        // A click to the right of the label selects only with TVS_FULLROWSELECT.
        if (!(flags & TVHT_ONITEMRIGHT) || (w->style & TVS_FULLROWSELECT))
            TreeViewSelect(handle, id, TVC_BYMOUSE);
    }
    if (!(w = Find(handle)))
        return;
    NMHDR click{};
    if (doubleClick) {
        // A left double click on an item toggles it unless the parent answers non-zero. The
        // handler may have destroyed the window, which Find checks before Expand.
        if (SendNotify(*w, click, right ? NM_RDBLCLK : NM_DBLCLK) == 0 && !right && id && (flags & TVHT_ONITEM) && Find(handle))
            Expand(handle, id, TVE_TOGGLE);
        // Returns without taking the capture, so the release after a double click sends no further
        // NM_CLICK.
        return;
    }
    s.pressed = (flags & TVHT_ONITEM) ? id : 0;
    s.pressedBox = id && flags == TVHT_ONITEMSTATEICON && (w->style & TVS_CHECKBOXES) && !right ? id : 0;
    s.pressedAt = p;
    s.dragStarted = false;
    // The release counts as a click only while this capture is held.
    SetCapture(handle);
}

}  // namespace

LRESULT TreeViewProcedure(HWND handle, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto w = Find(handle);
    if (!w)
        return 0;
    LRESULT result = 0;
    TreeState& s = ControlState<TreeState>(*w);
    switch (message) {
    // What may change the rows' widths.
    case WM_SETFONT:
    case TVM_INSERTITEMA:
    case TVM_DELETEITEM:
    case TVM_SETITEMA:
    case TVM_SETINDENT:
    case TVM_SETIMAGELIST:
    case TVM_SETITEMHEIGHT:
    case TVM_SORTCHILDREN:
    case TVM_SORTCHILDRENCB: s.contentWidth = -1; break;
    default: break;
    }
    // Comes after the switch above, because it may return for WM_SETFONT and the width must be
    // reset by then.
    if (HandleFontMessage(*w, message, wParam, lParam, result))
        return result;
    Id id = 0;
    switch (message) {
    case WM_PAINT:
    case WM_PRINTCLIENT:
        // A picture printed into another context leaves the window's own bars as they are.
        if (message == WM_PAINT)
            TreeViewUpdateScrollBars(*w, s);
        // PaintControl supplies the device context for both messages.
        return PaintControl(*w, wParam, [&](HDC dc) { PaintTree(*w, dc); });
    case WM_HSCROLL: {
        const int width = std::max<int>(1, ClientArea(*w).right);
        constexpr int kLine = 8;  // pixels
        int left = s.left;
        switch (LOWORD(wParam)) {
        case SB_LINELEFT: left -= kLine; break;
        case SB_LINERIGHT: left += kLine; break;
        case SB_PAGELEFT: left -= width; break;
        case SB_PAGERIGHT: left += width; break;
        case SB_THUMBTRACK:
        // The scroll box position is the signed high word of wParam.
        case SB_THUMBPOSITION: left = static_cast<SHORT>(HIWORD(wParam)); break;
        case SB_LEFT: left = 0; break;
        // Too far on purpose; the clamp below brings it back to the last full page.
        case SB_RIGHT: left = s.contentWidth; break;
        default: return 0;
        }
        s.left = std::clamp(left, 0, std::max(0, s.contentWidth - width));
        InvalidateClient(*w, nullptr, true, false);
        return 0;
    }
    case WM_ERASEBKGND: return 1;
    case WM_SETFOCUS:
    case WM_KILLFOCUS: InvalidateClient(*w, nullptr, true, false); return 0;
    // Keeps a dialog from taking the arrow keys and the characters needed by the type-ahead.
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_KEYDOWN: TreeViewKeyDown(handle, static_cast<int>(wParam)); return 0;
    case WM_KEYUP:
        // Clears the mark for keys that produced no character, which would otherwise swallow the
        // next letter.
        s.keyTaken = false;
        return DefWindowProcA(handle, message, wParam, lParam);
    case WM_CHAR: TreeViewTypeAhead(handle, static_cast<UINT>(wParam)); return 0;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
        TreeViewMouseDown(handle, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)},
                  message == WM_RBUTTONDOWN || message == WM_RBUTTONDBLCLK,
                  message == WM_LBUTTONDBLCLK || message == WM_RBUTTONDBLCLK);
        return 0;
    case WM_MOUSEMOVE:
        // A drag needs the button held since a press on an item that still exists, and starts once
        // per press.
        if (GetCapture() == handle && s.pressed && !s.dragStarted && s.nodes.count(s.pressed) &&
            !(w->style & TVS_DISABLEDRAGDROP)) {
            const POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            // Small movements within the system's drag distance still count as a click.
            if (std::abs(p.x - s.pressedAt.x) > GetSystemMetrics(SM_CXDRAG) ||
                std::abs(p.y - s.pressedAt.y) > GetSystemMetrics(SM_CYDRAG)) {
                s.dragStarted = true;
                // Released before the parent is told, so that it can take the capture for its own
                // drag.
                ReleaseCapture();
                NMTREEVIEWA notice{};
                notice.action = TVC_BYMOUSE;
                notice.itemNew = Describe(s, s.pressed);
                // The point of the press, not the present one, so the parent knows where on the
                // item it was grabbed.
                notice.ptDrag = s.pressedAt;
                SendNotify(*w, notice.hdr, (wParam & MK_RBUTTON) ? TVN_BEGINRDRAGA : TVN_BEGINDRAGA);
            }
        }
        return 0;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP: {
        // False when the press was not made here, or when the capture was lost meanwhile; then
        // there is no click.
        const bool wasHeld = GetCapture() == handle;
        if (wasHeld)
            ReleaseCapture();
        // Cleared whatever follows, so an abandoned press cannot tick a box later.
        const Id box = std::exchange(s.pressedBox, Id{0});
        if (wasHeld && !s.dragStarted) {
            NMHDR click{};
            SendNotify(*w, click, message == WM_RBUTTONUP ? NM_RCLICK : NM_CLICK);
            if (!Find(handle))
                return 0;
            // Waits for the double click time, so that a second click can still cancel the rename.
            if (s.editPending && message == WM_LBUTTONUP)
                SetTimer(handle, kTreeViewEditTimer, GetDoubleClickTime(), nullptr);
            UINT flags = 0;
            // The release must hit the same box as the press, so sliding off it leaves the tick
            // unchanged. The item is looked up first, since the parent may have deleted it during
            // NM_CLICK.
            if (box && message == WM_LBUTTONUP && s.nodes.count(box) &&
                TreeViewHitTest(*w, s, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}, flags) == box &&
                flags == TVHT_ONITEMSTATEICON)
                ToggleCheckBox(*w, s, box);
        }
        s.pressed = 0;
        return 0;
    }
    case WM_TIMER:
        if (wParam == kTreeViewEditTimer) {
            KillTimer(handle, kTreeViewEditTimer);
            // Taken out before the edit begins, so one click leads to one rename.
            const Id pending = std::exchange(s.editPending, Id{0});
            if (pending)
                TreeViewEditLabel(handle, pending);
        }
        return 0;
    // An edit still open is ended as cancelled.
    case WM_DESTROY: EndLabelEdit(handle, true); return 0;
    case TVM_EDITLABELA: return reinterpret_cast<LRESULT>(Lookup(s, reinterpret_cast<HTREEITEM>(lParam), id) ? TreeViewEditLabel(handle, id) : nullptr);
    case TVM_GETEDITCONTROL: return reinterpret_cast<LRESULT>(LabelEditOf(handle));
    case TVM_ENDEDITLABELNOW: {
        // Read before the edit is closed, as the answer tells whether there was one.
        const bool open = LabelEditOf(handle) != nullptr;
        EndLabelEdit(handle, wParam != 0);
        return open;
    }
    case WM_VSCROLL: {
        const int rows = static_cast<int>(VisibleItems(s).size());
        const int page = std::max(1, static_cast<int>(ClientArea(*w).bottom) / TreeViewRowHeight(*w, s));
        int top = s.top;
        switch (LOWORD(wParam)) {
        case SB_LINEUP: --top; break;
        case SB_LINEDOWN: ++top; break;
        case SB_PAGEUP: top -= page; break;
        case SB_PAGEDOWN: top += page; break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: top = static_cast<SHORT>(HIWORD(wParam)); break;
        default: return 0;
        }
        // The last page stays full: 30 rows with 10 to a page allow a top row of at most 20.
        s.top = std::clamp(top, 0, std::max(0, rows - page));
        InvalidateClient(*w, nullptr, true, false);
        return 0;
    }
    case WM_MOUSEWHEEL: {
        // Three rows a notch, as the system's wheel setting has it by default.
        constexpr int kRowsPerNotch = 3;
        const int notches = static_cast<SHORT>(HIWORD(wParam)) / WHEEL_DELTA;
        // Uses the scroll message line by line, so its limits apply here too.
        for (int step = 0; step < std::abs(notches) * kRowsPerNotch; ++step)
            SendMessageA(handle, WM_VSCROLL, notches > 0 ? SB_LINEUP : SB_LINEDOWN, 0);
        return 0;
    }
    case WM_SIZE: {
        // A window grown taller shows again the rows scrolled out above rather than space below
        // (a tree that selected an item while it had no height scrolled that item to the top).
        const int rows = static_cast<int>(VisibleItems(s).size());
        // The new client height comes with the message.
        const int page = std::max(1, static_cast<int>(HIWORD(lParam)) / TreeViewRowHeight(*w, s));
        s.top = std::clamp(s.top, 0, std::max(0, rows - page));
        return 0;
    }
    case TVM_INSERTITEMA:
        return lParam ? reinterpret_cast<LRESULT>(TreeViewInsert(*w, s, *reinterpret_cast<const TVINSERTSTRUCTA*>(lParam))) : 0;
    case TVM_DELETEITEM: {
        HTREEITEM item = reinterpret_cast<HTREEITEM>(lParam);
        // A null handle deletes everything, just like TVI_ROOT.
        if (!item || item == TVI_ROOT) {
            DeleteTree(handle, *w, s, 0);
            s.top = 0;
        } else if (Lookup(s, item, id)) {
            DeleteTree(handle, *w, s, id);
        } else {
            return FALSE;
        }
        InvalidateClient(*w, nullptr, true, false);
        return TRUE;
    }
    case TVM_EXPAND: return Lookup(s, reinterpret_cast<HTREEITEM>(lParam), id) && Expand(handle, id, static_cast<UINT>(wParam));
    // The invisible root is not counted.
    case TVM_GETCOUNT: return static_cast<LRESULT>(s.nodes.size() - 1);
    case TVM_GETINDENT: return s.indent;
    case TVM_SETINDENT:
        s.indent = std::max(static_cast<int>(wParam), 4);
        InvalidateClient(*w, nullptr, true, false);
        return 0;
    case TVM_GETNEXTITEM: {
        Lookup(s, reinterpret_cast<HTREEITEM>(lParam), id);
        return reinterpret_cast<LRESULT>(HandleOf(TreeViewNextItem(s, id, static_cast<UINT>(wParam))));
    }
    case TVM_SELECTITEM: {
        HTREEITEM item = reinterpret_cast<HTREEITEM>(lParam);
        // A null handle is accepted and leaves id at 0, which clears the selection or the drop
        // highlight.
        if (item && !Lookup(s, item, id))
            return FALSE;
        if (wParam == TVGN_CARET)
            return TreeViewSelect(handle, id, TVC_UNKNOWN);
        if (wParam == TVGN_DROPHILITE) {
            // The bit is moved from the old item to the new one, so a single item carries the drop
            // highlight at a time.
            if (s.dropHighlight && s.nodes.count(s.dropHighlight))
                s.nodes.at(s.dropHighlight).state &= ~TVIS_DROPHILITED;
            s.dropHighlight = id;
            if (id)
                s.nodes.at(id).state |= TVIS_DROPHILITED;
            InvalidateClient(*w, nullptr, true, false);
            return TRUE;
        }
        if (wParam == TVGN_FIRSTVISIBLE && id) {
            TreeViewEnsureVisible(*w, s, id);
            // Expanding the ancestors first makes sure that the item has a row to scroll to.
            s.top = std::max(0, RowOf(s, id));
            return TRUE;
        }
        return FALSE;
    }
    case TVM_GETITEMA: {
        auto* item = reinterpret_cast<TVITEMA*>(lParam);
        if (!item || !Lookup(s, item->hItem, id))
            return FALSE;
        TreeViewCopyOut(*w, s, id, *item);
        return TRUE;
    }
    case TVM_SETITEMA: {
        const auto* item = reinterpret_cast<const TVITEMA*>(lParam);
        if (!item || !Lookup(s, item->hItem, id))
            return FALSE;
        const bool wasSelected = s.nodes.at(id).state & TVIS_SELECTED;
        TreeViewCopyIn(s.nodes.at(id), *item);
        // The selection is the control's to keep.
        s.nodes.at(id).state = (s.nodes.at(id).state & ~TVIS_SELECTED) | (wasSelected ? TVIS_SELECTED : 0);
        InvalidateClient(*w, nullptr, true, false);
        return TRUE;
    }
    case TVM_GETITEMSTATE:
        return Lookup(s, reinterpret_cast<HTREEITEM>(wParam), id) ? s.nodes.at(id).state & static_cast<UINT>(lParam) : 0;
    case TVM_GETITEMRECT: {
        auto* r = reinterpret_cast<RECT*>(lParam);
        if (!r)
            return FALSE;
        HTREEITEM item{};
        // By the message's convention the caller puts the item handle into the start of the
        // rectangle. It is copied out before the result overwrites it, bytewise because a RECT is
        // not a handle.
        std::memcpy(&item, r, sizeof item);
        if (!Lookup(s, item, id))
            return FALSE;
        const int row = RowOf(s, id);
        // An item under a collapsed ancestor has no rectangle.
        if (row < 0)
            return FALSE;
        const TreeViewParts parts = TreeViewPartsOf(*w, s, id, row);
        *r = wParam ? parts.label : parts.row;
        return TRUE;
    }
    case TVM_GETVISIBLECOUNT: return std::max(1, static_cast<int>(ClientArea(*w).bottom) / TreeViewRowHeight(*w, s));
    case TVM_HITTEST: {
        auto* info = reinterpret_cast<TVHITTESTINFO*>(lParam);
        if (!info)
            return 0;
        info->hItem = HandleOf(TreeViewHitTest(*w, s, info->pt, info->flags));
        return reinterpret_cast<LRESULT>(info->hItem);
    }
    case TVM_ENSUREVISIBLE:
        if (!Lookup(s, reinterpret_cast<HTREEITEM>(lParam), id))
            return FALSE;
        TreeViewEnsureVisible(*w, s, id);
        return TRUE;
    case TVM_SORTCHILDREN:
    case TVM_SORTCHILDRENCB: {
        // The two messages differ in lParam: the callback form passes a TVSORTCB, the plain one
        // the parent handle itself.
        const TVSORTCB* sort = message == TVM_SORTCHILDRENCB ? reinterpret_cast<const TVSORTCB*>(lParam) : nullptr;
        HTREEITEM parentHandle = sort ? sort->hParent : reinterpret_cast<HTREEITEM>(lParam);
        Id parent = 0;
        if (parentHandle && parentHandle != TVI_ROOT && !Lookup(s, parentHandle, parent))
            return FALSE;
        if (message == TVM_SORTCHILDRENCB && (!sort || !sort->lpfnCompare))
            return FALSE;
        std::vector<Id>& kids = s.nodes.at(parent).kids;
        if (sort) {
            // The program's function compares the items' lParam values, not their texts. A stable
            // sort leaves items it calls equal in their present order.
            std::stable_sort(kids.begin(), kids.end(), [&](Id a, Id b) {
                return sort->lpfnCompare(s.nodes.at(a).param, s.nodes.at(b).param, sort->lParam) < 0;
            });
        } else {
            // The folded texts are collected once before sorting, so the parent is not asked for
            // callback texts at each comparison.
            std::vector<std::pair<std::string, Id>> keyed;
            for (Id kid : kids)
                keyed.emplace_back(FoldCase(TreeViewTextOf(*w, s, kid)), kid);
            std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
            for (size_t i = 0; i < kids.size(); ++i)
                kids[i] = keyed[i].second;
        }
        InvalidateClient(*w, nullptr, true, false);
        return TRUE;
    }
    case TVM_SETIMAGELIST:
    case TVM_GETIMAGELIST: {
        // Bounds the index into the three image lists.
        if (wParam > TVSIL_STATE)
            return 0;
        // The previous list is returned on setting as well; the tree does not destroy it.
        HIMAGELIST old = s.images[wParam];
        if (message == TVM_SETIMAGELIST) {
            s.images[wParam] = reinterpret_cast<HIMAGELIST>(lParam);
            InvalidateClient(*w, nullptr, true, false);
        }
        return reinterpret_cast<LRESULT>(old);
    }
    case TVM_SETITEMHEIGHT: {
        // The height in effect, so a height worked out from the font is returned as such and not
        // as 0.
        const int old = TreeViewRowHeight(*w, s);
        // Zero or a negative value, such as -1, goes back to the automatic height.
        s.itemHeight = static_cast<int>(static_cast<SHORT>(wParam)) > 0 ? static_cast<int>(wParam) : 0;
        InvalidateClient(*w, nullptr, true, false);
        return old;
    }
    case TVM_GETITEMHEIGHT: return TreeViewRowHeight(*w, s);
    case TVM_SETBKCOLOR: {
        const COLORREF old = s.background;
        s.background = static_cast<COLORREF>(lParam);
        return static_cast<LRESULT>(old);
    }
    case TVM_SETTEXTCOLOR: {
        const COLORREF old = s.text;
        s.text = static_cast<COLORREF>(lParam);
        return static_cast<LRESULT>(old);
    }
    default: return DefWindowProcA(handle, message, wParam, lParam);
    }
}

}  // namespace win::detail
