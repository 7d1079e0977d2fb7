// The base of every element dialog: edit fields that take formulas or feet-and-inch text and show
// lengths in the user's unit, with their data exchange and range checks; the operations through
// which the host (by way of HvLink) joins its own windows as tab pages and sets and reads values
// while the dialog runs; help and show-window handling that go with joined windows.
#pragma once

#include <cstdint>
#include <vector>

#include "hvdlg/core/DlgTransferVariant.h"
#include "hvdlg/core/HvDlgApi.h"
#include "mfc/CDialog.h"
#include "mfc/CString.h"
#include "win/WinWindowGeometry.h"
#include "win/WinWindowValues.h"

class CDataExchange;
class CImageList;
class CTabCtrl;
struct HvLinkDialogCallbacks;

constexpr int32_t kMaxJoinedPages = 32;

class HVDLG_API CHvDialog : public CDialog {
public:
    CHvDialog(UINT templateId, CWnd* parent);
    ~CHvDialog() override;

    // The host connection. The object argument is passed through by HvLink and not used here.
    virtual int32_t JoinDialog(HWND window, HICON icon, int32_t select, int32_t external);
    virtual int32_t SetData(uint32_t object, uint32_t controlId, const DlgTransferVariant* value);
    virtual int32_t GetData(uint32_t object, uint32_t controlId, DlgTransferVariant* value);
    // Ends the dialog as OK (nonzero) or Cancel would: a command posted to itself.
    virtual int32_t ExternalDlgClosed(int32_t result);
    virtual int32_t EnableCalculation(int32_t flag);

    // Edit fields; a nonzero unit flag reads and writes lengths in the host's feet or inch format.
    int32_t CStringToDouble(const char* text, double& value, int32_t unitFlag);
    int32_t GetEditCtrlValue(CDataExchange* exchange, int id, int32_t unitFlag, double& value);
    int32_t SetEditCtrlValue(CDataExchange* exchange, int id, double value);
    void DDX_Int(CDataExchange* exchange, int id, int& member, int32_t unitFlag);
    void DDX_Long(CDataExchange* exchange, int id, LONG& member, int32_t unitFlag);
    void DDX_Float(CDataExchange* exchange, int id, float& member, int32_t unitFlag);
    void DDX_Double(CDataExchange* exchange, int id, double& member, int32_t unitFlag);
    void DDX_String(CDataExchange* exchange, int id, CString& member);
    void DDV_MinMaxFloat(CDataExchange* exchange, float value, float minimum, float maximum, int32_t unitFlag);
    void DDV_MinMaxDouble(CDataExchange* exchange, double value, double minimum, double maximum, int32_t unitFlag);
    void DDV_MinMaxFail(CDataExchange* exchange, double minimum, double maximum, int32_t unitFlag);

    // Moving a member to or from the host's record; `set` nonzero when the host sets the member.
    static void TransferVariantLong(int32_t& member, DlgTransferVariant* record, int32_t set);
    static void TransferVariantFloat(float& member, DlgTransferVariant* record, int32_t set);
    static void TransferVariantDouble(double& member, DlgTransferVariant* record, int32_t set);

    // Gives every joined page back to its parent, empties the tabs and tells HvLink the dialog
    // ended with `result`. Called by OK (1) and Cancel (0) before the dialog ends.
    void CleanUpDlg(int32_t result);

    int32_t m_verbindung = 0;  // the host's connection context, given to lmConLoadDialog
    CImageList* m_pTabImages = nullptr;
    int32_t m_eigeneTabs = 0;  // tabs the dialog puts into its tab control itself
    int32_t m_angehaengt = 0;  // host windows joined as tab pages
    int32_t m_aktuellerTab = 0;
    int32_t m_extern = 0;  // 1 while a host window stands in as the external window
    CWnd* m_pExternesFenster = nullptr;
    CWnd* m_pAngehaengt[kMaxJoinedPages] = {};
    HWND m_alteEltern[kMaxJoinedPages] = {};
    int32_t m_berechnen = 1;

protected:
    // The common JoinDialog of a dialog with a tab control: the page goes in after the dialog's
    // own tabs. Derived dialogs call it from their JoinDialog override.
    int32_t JoinTabPage(CTabCtrl& tabs, int32_t ownTabs, HWND window, HICON icon, int32_t select, int32_t external);
    // JoinTabPage for a tab control that shows the dialog's own tabs from the start; the page is not
    // selected. When it needs another row of tabs, the tab control and the dialog grow by the move
    // of the display area, the controls `moved` (the own pages' and those under the tabs) move by
    // it and the pages joined before are fitted into the new display area.
    int32_t JoinTabPageInRows(CTabCtrl& tabs, int32_t ownTabs, HWND window, HICON icon, int32_t external,
                              const std::vector<int>& moved);
    // Room for the first joined page, made once: the tab control and the dialog grow by the
    // margins of the display area plus 15 units, the controls right of the tabs (`right`) move
    // aside by the growth in width, and the dialog's own page (`page`) moves into the display area.
    void MakeRoomForPages(CTabCtrl& tabs, const std::vector<int>& right, const std::vector<int>& page);
    // The JoinDialog of a dialog with one tab of its own, whose controls are `page`: nothing joins
    // before the tab control exists, and the first page joined inside makes room for the pages.
    int32_t JoinBesideOwnPage(CTabCtrl& tabs, const std::vector<int>& right, const std::vector<int>& page,
                              HWND window, HICON icon, int32_t select, int32_t external);
    // Shows or hides the tab `index`: the dialog's own page (the controls `page`, except those in
    // `keepHidden`, which the dialog keeps hidden) or the host window joined at that tab.
    void ShowTabPage(int32_t index, bool show, const std::vector<int>& page, const std::vector<int>& keepHidden);
    // Hides the tab `shownTab`, makes the tab control's selection the current tab and shows it;
    // returns that tab, the one shown now.
    int32_t SwitchTabPage(CTabCtrl& tabs, int32_t shownTab, const std::vector<int>& page,
                          const std::vector<int>& keepHidden);
    // Hands the host's callback object the preview and the texture controls (`combos`, `buttons`,
    // one pair per texture part), then the element. An old host draws into the placeholder
    // `placeholder` itself; a new one gets the preview window, which takes the placeholder over.
    // Returns the host's answer to the element (SetHandle's result).
    template <class Callback, class Preview, class Element>
    int32_t ConnectPreview(Callback& callback, Preview* preview, int placeholder, std::vector<HWND> combos,
                           std::vector<HWND> buttons, Element* element);
    // Run when a joined page's tab was selected: the dialog shows its tab (current tab set).
    virtual void OnTabSelected();
    // Shows or hides the joined page of that tab, telling the host first; tabs of the dialog's
    // own pages and tabs without a page are left alone.
    void ShowJoinedPage(int32_t tab, bool show);

    afx_msg void OnHelp();
    afx_msg void OnShowWindow(BOOL show, UINT status);
    DECLARE_MESSAGE_MAP()

private:
    CTabCtrl* m_pJoinTabs = nullptr;
};

template <class Callback, class Preview, class Element>
int32_t CHvDialog::ConnectPreview(Callback& callback, Preview* preview, int placeholder, std::vector<HWND> combos,
                                  std::vector<HWND> buttons, Element* element)
{
    const auto parts = static_cast<int32_t>(combos.size());
    if (callback.IsOldVersion()) {
        HWND frame = ::GetDlgItem(m_hWnd, placeholder);
        RECT area{};
        ::GetClientRect(frame, &area);
        ::ShowWindow(frame, SW_SHOW);
        callback.InitDialog(frame, &area, parts, combos.data(), buttons.data());
    } else if (preview && preview->SubclassDlgItem(placeholder, this)) {
        preview->Initialize();
        callback.InitDialogNew(preview, parts, combos.data(), buttons.data());
    }
    return callback.SetHandle(element);
}

namespace hvdlg {

// The five host-connection functions HvLink calls for a dialog, as registered at start.
const HvLinkDialogCallbacks& HostConnectionTable();
int32_t HostJoinDialog(void* dialog, HWND window, HICON icon, int32_t select, int32_t external);
int32_t HostSetData(void* dialog, int32_t object, int32_t controlId, const DlgTransferVariant* value);
int32_t HostGetData(void* dialog, int32_t object, int32_t controlId, DlgTransferVariant* value);
int32_t HostExternalDlgClosed(void* dialog, int32_t result);
int32_t HostEnableCalculation(void* dialog, int32_t flag);

}  // namespace hvdlg
