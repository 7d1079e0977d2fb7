// A combo box whose entries carry images and an indent.
#pragma once

#include "mfc/CComboBox.h"
#include "mfc/CImageList.h"
#include "mfc/CWnd.h"
#include "win/WinCommonControls.h"

// Entries are described by COMBOBOXEXITEMA structures and handled through CBEM_ messages, while
// the inherited CB_ methods remain callable on the same window.
class CComboBoxEx : public CComboBox {
    DECLARE_DYNAMIC(CComboBoxEx)
public:
    CComboBoxEx() = default;
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
    {
        // The window class belongs to the common controls library and must be registered before
        // the window can be made.
        InitCommonControls();
        // Calls CWnd::Create directly because CComboBox::Create would make a plain COMBOBOX
        // window.
        return CWnd::Create(WC_COMBOBOXEXA, nullptr, style, rect, parent, id);
    }

    // The structure's iItem gives the position, -1 meaning the end, and its mask tells which other
    // fields count. Returns the new index, or -1 on failure.
    int InsertItem(const COMBOBOXEXITEMA* item)
    {
        return static_cast<int>(SendMessage(CBEM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(item)));
    }
    int DeleteItem(int index) { return static_cast<int>(SendMessage(CBEM_DELETEITEM, static_cast<WPARAM>(index))); }
    // The caller sets iItem and mask beforehand; to get the text it also supplies pszText and
    // cchTextMax.
    BOOL GetItem(COMBOBOXEXITEMA* item) { return static_cast<BOOL>(SendMessage(CBEM_GETITEMA, 0, reinterpret_cast<LPARAM>(item))); }
    BOOL SetItem(const COMBOBOXEXITEMA* item)
    {
        return static_cast<BOOL>(SendMessage(CBEM_SETITEMA, 0, reinterpret_cast<LPARAM>(item)));
    }
    // A null list removes the images. The reply is the previous list's handle, wrapped by
    // FromHandle. The control does not destroy the list, so it must outlive its use here.
    CImageList* SetImageList(CImageList* list)
    {
        return CImageList::FromHandle(reinterpret_cast<HIMAGELIST>(
            SendMessage(CBEM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(list ? list->m_hImageList : nullptr))));
    }
    CImageList* GetImageList() const
    {
        return CImageList::FromHandle(reinterpret_cast<HIMAGELIST>(SendMessage(CBEM_GETIMAGELIST)));
    }
    DWORD GetExtendedStyle() const { return static_cast<DWORD>(SendMessage(CBEM_GETEXTENDEDSTYLE)); }
    // Only bits set in mask change, so a bit in mask but not in styles is cleared; a mask of 0
    // applies all of styles. Returns the previous styles.
    DWORD SetExtendedStyle(DWORD mask, DWORD styles)
    {
        return static_cast<DWORD>(SendMessage(CBEM_SETEXTENDEDSTYLE, mask, static_cast<LPARAM>(styles)));
    }
    BOOL HasEditChanged() { return static_cast<BOOL>(SendMessage(CBEM_HASEDITCHANGED)); }
    // The combo box and edit inside, as handles.
    HWND GetComboBoxCtrlHandle() const { return reinterpret_cast<HWND>(SendMessage(CBEM_GETCOMBOCONTROL)); }
    // Null when the control has no edit box, as with CBS_DROPDOWNLIST.
    HWND GetEditCtrlHandle() const { return reinterpret_cast<HWND>(SendMessage(CBEM_GETEDITCONTROL)); }
};
