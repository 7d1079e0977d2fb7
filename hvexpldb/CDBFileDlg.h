// The open dialog in which the host's user picks either a file or an item of the catalogue's
// databases. The system's explorer-style open dialog gets the library's child template below
// its controls: two radio buttons choose the file part or the database part, and a preview area.
// In the database part a kind box, a folder box and an item list per kind take the places of the
// file-type box, the folder box and the file list; choosing an item ends the dialog with the
// item's id text.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "hvexpldb/CDBManager.h"
#include "hvexpldb/CDIB.h"
#include "hvexpldb/HvExplDB.h"
#include "mfc/CComboBox.h"
#include "mfc/CComboBoxEx.h"
#include "mfc/CFileDialog.h"
#include "mfc/CImageList.h"
#include "mfc/CListBox.h"
#include "mfc/CListCtrl.h"

class CDBFileDlg : public CFileDialog {
public:
    static constexpr int kKindCount = 5;
    // The private message that switches to the database part once the dialog is ready.
    static constexpr UINT kMsgShowDatabases = 3246;
    static constexpr DWORD kHelpContext = 141372;  // help on the database part's controls

    explicit CDBFileDlg(DBFileOpenRequest* request, CDBManager& manager = TheDBManager());
    ~CDBFileDlg() override;

    // What the dialog's caller gets: 1 for a chosen file (the item id buffer emptied), 1 for a
    // chosen item whose id text fits the item id buffer with its zero (the file name emptied),
    // else 0 with both buffers left as they were.
    static int32_t HandOut(DBFileOpenRequest& request, INT_PTR modalResult, const std::string& itemId);
    // The id text of the chosen database item; empty when none was chosen.
    const std::string& ItemIdText() const { return m_itemId; }
    int Mode() const { return m_mode; }
    // The picture the preview area shows; null when it shows none.
    const CDIB* Picture() const { return m_picture.get(); }

    // The dialog's parts, for the catalogue's tests.
    CComboBox& KindBox() { return m_kindBox; }
    CComboBoxEx& FolderBox(int position) { return m_folderBoxes[static_cast<size_t>(position)]; }
    CListCtrl& ItemList(int position) { return m_lists[static_cast<size_t>(position)]; }
    // The kind position (0 objects ... 4) of the kind box's selection, or -1.
    int CurrentKind() const;

protected:
    BOOL OnInitDialog() override;
    void OnInitDone() override;
    void OnFileNameChange() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    static LRESULT SystemDialogProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    // Answers true when the system dialog's own handling is to be skipped.
    bool OnSystemMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
    void BuildControls();
    void FillFolderBox(int position);
    void SwitchPart(int mode);
    void ShowKindControls();
    void FillList(int position);
    void SelectListEntry(int position, int row);
    void Choose();
    void FolderUp();
    bool RestorePosition(int position);
    void SaveSettings();
    void Layout();
    int MasterTreeOf(int position) const;
    HTREEITEM SelectedFolder(int position);
    bool SelectFolder(int position, HTREEITEM item);
    void ClearPreview();
    void PreviewItem(int position, int row);
    void PreviewFile();
    bool RefreshChecked() const;
    std::string ListEntry(int position, int row) const;

    DBFileOpenRequest* m_request;
    CDBManager& m_manager;
    std::string m_kinds;  // upper-cased
    HWND m_system = nullptr;  // the system dialog around the child template
    WNDPROC m_systemProcedure = nullptr;
    CImageList m_images;
    CComboBox m_kindBox;
    std::array<CComboBoxEx, kKindCount> m_folderBoxes;
    std::array<CListCtrl, kKindCount> m_lists;
    std::array<CListBox, kKindCount> m_entries;  // hidden, sorted: folders ("\tname") first
    std::unique_ptr<CDIB> m_picture;  // the picture preview; null when none
    HWND m_hostPreview = nullptr;
    std::string m_itemId;
    std::string m_filePath;
    int m_mode = 0;  // 0 files, 1 databases
};
