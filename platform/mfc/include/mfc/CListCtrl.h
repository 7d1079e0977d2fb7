// A list view.
#pragma once

#include "mfc/CHeaderCtrl.h"
#include "mfc/CImageList.h"
#include "mfc/CString.h"
#include "mfc/CWnd.h"
#include "win/WinCommonControls.h"

// Works a list-view window by sending it messages: the items, columns, text and check marks live
// in the control, and the object adds only a header wrapper to what CWnd holds. Create makes the
// window, or the object is joined to an existing one, before the other methods have anything to
// speak to. The inline calls cast their arguments into a message and its answer back; the
// check-box pair goes through GetItemState and SetItemState. Items are addressed by index, which
// changes as items are inserted, deleted or sorted.
class CListCtrl : public CWnd {
    DECLARE_DYNAMIC(CListCtrl)
public:
    CListCtrl() = default;
    ~CListCtrl() override;
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
    {
        // Registers the common control classes; without WC_LISTVIEWA registered, the creation
        // below fails.
        InitCommonControls();
        return CWnd::Create(WC_LISTVIEWA, nullptr, style, rect, parent, id);
    }
    int GetItemCount() const { return static_cast<int>(SendMessage(LVM_GETITEMCOUNT)); }
    // The caller sets mask, iItem and iSubItem beforehand, and for LVIF_TEXT also pszText and
    // cchTextMax. Read the text through item->pszText afterwards, as the control may point it at
    // another buffer.
    BOOL GetItem(LVITEMA* item) const { return static_cast<BOOL>(SendMessage(LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(item))); }
    BOOL SetItem(const LVITEMA* item) { return static_cast<BOOL>(SendMessage(LVM_SETITEMA, 0, reinterpret_cast<LPARAM>(item))); }
    // Use the returned index, not item->iItem, for later calls: a sorted list may place the item
    // elsewhere. Failure gives -1.
    int InsertItem(const LVITEMA* item) { return static_cast<int>(SendMessage(LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(item))); }
    int InsertItem(int index, LPCSTR text, int image = -1);
    // Later items move down by one: after deleting 2, the former 3 is 2. A loop that deletes
    // several items should run from the highest index.
    BOOL DeleteItem(int index) { return static_cast<BOOL>(SendMessage(LVM_DELETEITEM, static_cast<WPARAM>(index))); }
    BOOL DeleteAllItems() { return static_cast<BOOL>(SendMessage(LVM_DELETEALLITEMS)); }
    CString GetItemText(int index, int subItem) const;
    int GetItemText(int index, int subItem, LPSTR text, int length) const;
    BOOL SetItemText(int index, int subItem, LPCSTR text);
    DWORD_PTR GetItemData(int index) const;
    BOOL SetItemData(int index, DWORD_PTR data);
    UINT GetItemState(int index, UINT mask) const
    {
        return static_cast<UINT>(SendMessage(LVM_GETITEMSTATE, static_cast<WPARAM>(index), static_cast<LPARAM>(mask)));
    }
    BOOL SetItemState(int index, UINT state, UINT mask);
    // The state image number sits in bits 12 to 15, where 1 is the unchecked box and 2 the checked
    // one. A state of 0x2000 shifts to 2 and gives TRUE; 0x1000 gives 1, and no image gives 0,
    // both FALSE.
    BOOL GetCheck(int index) const { return (GetItemState(index, LVIS_STATEIMAGEMASK) >> 12) == 2; }
    // Checked becomes 0x2000 and unchecked 0x1000. The mask limits the change to the image bits,
    // so selection and focus stay as they are.
    BOOL SetCheck(int index, BOOL check = TRUE) { return SetItemState(index, INDEXTOSTATEIMAGEMASK(check ? 2 : 1), LVIS_STATEIMAGEMASK); }
    // The search excludes `start` itself, so -1 begins with the first item. To walk the selection,
    // pass LVNI_SELECTED and feed each result back as `start` until -1 comes.
    int GetNextItem(int start, int flags) const
    {
        return static_cast<int>(SendMessage(LVM_GETNEXTITEM, static_cast<WPARAM>(start), static_cast<LPARAM>(flags)));
    }
    UINT GetSelectedCount() const { return static_cast<UINT>(SendMessage(LVM_GETSELECTEDCOUNT)); }
    // Looks after `start`, so the default of -1 covers the list from its first item; -1 is also
    // the answer when nothing matches.
    int FindItem(LVFINDINFOA* find, int start = -1) const
    {
        return static_cast<int>(SendMessage(LVM_FINDITEMA, static_cast<WPARAM>(start), reinterpret_cast<LPARAM>(find)));
    }
    // The compare function receives the data values (lParam) of two items, not their indices, so
    // set the item data before sorting. `data` reaches it unchanged as the third argument.
    BOOL SortItems(PFNLVCOMPARE compare, DWORD_PTR data)
    {
        return static_cast<BOOL>(SendMessage(LVM_SORTITEMS, static_cast<WPARAM>(data), reinterpret_cast<LPARAM>(compare)));
    }
    // The caller fills info->pt in client coordinates; the control fills in the flags and item.
    // The answer is -1 when no item is there.
    int HitTest(LVHITTESTINFO* info) const { return static_cast<int>(SendMessage(LVM_HITTEST, 0, reinterpret_cast<LPARAM>(info))); }
    int HitTest(POINT point, UINT* flags = nullptr) const;
    int SubItemHitTest(LVHITTESTINFO* info) { return static_cast<int>(SendMessage(LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(info))); }
    BOOL GetItemRect(int index, LPRECT rect, UINT code) const;
    BOOL EnsureVisible(int index, BOOL partialOk)
    {
        return static_cast<BOOL>(SendMessage(LVM_ENSUREVISIBLE, static_cast<WPARAM>(index), partialOk));
    }
    int GetTopIndex() const { return static_cast<int>(SendMessage(LVM_GETTOPINDEX)); }
    int GetCountPerPage() const { return static_cast<int>(SendMessage(LVM_GETCOUNTPERPAGE)); }
    int InsertColumn(int index, const LVCOLUMNA* column)
    {
        return static_cast<int>(SendMessage(LVM_INSERTCOLUMNA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(column)));
    }
    int InsertColumn(int index, LPCSTR heading, int format = LVCFMT_LEFT, int width = -1, int subItem = -1);
    BOOL DeleteColumn(int index) { return static_cast<BOOL>(SendMessage(LVM_DELETECOLUMN, static_cast<WPARAM>(index))); }
    BOOL GetColumn(int index, LVCOLUMNA* column) const
    {
        return static_cast<BOOL>(SendMessage(LVM_GETCOLUMNA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(column)));
    }
    BOOL SetColumn(int index, const LVCOLUMNA* column)
    {
        return static_cast<BOOL>(SendMessage(LVM_SETCOLUMNA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(column)));
    }
    int GetColumnWidth(int index) const { return static_cast<int>(SendMessage(LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(index))); }
    BOOL SetColumnWidth(int index, int width)
    {
        // Only the low 16 bits of the width travel: -1 (LVSCW_AUTOSIZE) is sent as 0xFFFF. Keep
        // widths within a signed 16-bit range.
        return static_cast<BOOL>(SendMessage(LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(index), MAKELPARAM(width, 0)));
    }
    // The list's own header, wrapped by an object the list keeps.
    CHeaderCtrl* GetHeaderCtrl() const;
    // A null list sends a null handle, which takes the current image list away. The result wraps
    // the list that was set before.
    CImageList* SetImageList(CImageList* list, int kind)
    {
        return CImageList::FromHandle(reinterpret_cast<HIMAGELIST>(SendMessage(
            LVM_SETIMAGELIST, static_cast<WPARAM>(kind), reinterpret_cast<LPARAM>(list ? list->m_hImageList : nullptr))));
    }
    CImageList* GetImageList(int kind) const
    {
        return CImageList::FromHandle(reinterpret_cast<HIMAGELIST>(SendMessage(LVM_GETIMAGELIST, static_cast<WPARAM>(kind))));
    }
    DWORD SetExtendedStyle(DWORD styles)
    {
        // The zero wParam means no mask, so `styles` replaces the whole extended style. To add
        // one, or it with GetExtendedStyle() first.
        return static_cast<DWORD>(SendMessage(LVM_SETEXTENDEDLISTVIEWSTYLE, 0, static_cast<LPARAM>(styles)));
    }
    DWORD GetExtendedStyle() const { return static_cast<DWORD>(SendMessage(LVM_GETEXTENDEDLISTVIEWSTYLE)); }
    BOOL SetBkColor(COLORREF colour) { return static_cast<BOOL>(SendMessage(LVM_SETBKCOLOR, 0, colour)); }
    BOOL SetTextColor(COLORREF colour) { return static_cast<BOOL>(SendMessage(LVM_SETTEXTCOLOR, 0, colour)); }
    BOOL SetTextBkColor(COLORREF colour) { return static_cast<BOOL>(SendMessage(LVM_SETTEXTBKCOLOR, 0, colour)); }
    int GetSelectionMark() const { return static_cast<int>(SendMessage(LVM_GETSELECTIONMARK)); }
    int SetSelectionMark(int index) { return static_cast<int>(SendMessage(LVM_SETSELECTIONMARK, 0, index)); }
    BOOL RedrawItems(int first, int last)
    {
        return static_cast<BOOL>(SendMessage(LVM_REDRAWITEMS, static_cast<WPARAM>(first), last));
    }
    BOOL Update(int index) { return static_cast<BOOL>(SendMessage(LVM_UPDATE, static_cast<WPARAM>(index))); }

private:
    // Mutable because GetHeaderCtrl is const yet gives out a non-const pointer; that pointer is
    // good only while this list object lives.
    mutable CHeaderCtrl m_header;
};
