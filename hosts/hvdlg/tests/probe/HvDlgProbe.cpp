// A stand-in for the dialog library in the host's own tests: a few exports with the library's
// signatures that open one class-library dialog (a tab control with two pages, a French and a
// German label, the window-drawing control and a host preview), call the host back through its
// table, take part in the host link and write a registry value.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "HvFitout/HvFitout.h"
#include "HvLink/HvLink.h"
#include "mfc/AfxControlContainer.h"
#include "mfc/AfxModuleState.h"
#include "mfc/CDialog.h"
#include "mfc/CWinApp.h"
#include "win/WinCommonControls.h"
#include "win/WinMessageBox.h"
#include "win/WinRegistry.h"
#include "win/WinTimer.h"

// C linkage keeps the exported names unmangled, so the host can look them up by plain name, and
// the visibility attribute exports them even if the module is built with hidden symbols.
#define PROBE_API extern "C" __attribute__((visibility("default")))

// Passed by pointer across the module boundary, so the order and size of the fields have to match
// the host's side. SetValue reads only `value`; GetValue fills all three.
struct DlgTransferVariant {
    int32_t present;
    int32_t type;
    float value;
};

namespace {

constexpr int kDialogId = 137;
constexpr int kTabs = 1387;
constexpr int kSill = 1010;
constexpr int kHeight = 1011;
constexpr int kSillLabel = 1100;
constexpr int kHeightLabel = 1101;
constexpr int kPreview = 1030;
constexpr int kDefaults = 1064;
constexpr UINT_PTR kTimer = 1;
constexpr UINT kTimerPeriod = 500;  // ms

using InitDialogCall = int32_t (*)(HWND, RECT*, int32_t, HWND*, HWND*);
using ExitDialogCall = int32_t (*)(int32_t);
using SetHandleCall = int32_t (*)(void*);
using SelChangeCall = int32_t (*)(int32_t, int32_t);
using GetTexturesCall = int32_t (*)(char***, int32_t*);
using CanCloseCall = int32_t (*)();

// The window table as the library reads it: slots by their place.
struct WindowTable {
    InitDialogCall InitDialog;
    ExitDialogCall ExitDialog;
    SetHandleCall SetHandle;
    SelChangeCall SelChange;
    void* QueryTexture;
    void* SetData;
    void* GetData;
    GetTexturesCall GetTextures;
    CanCloseCall CanClose;
    void* SetTexture;
    void* QueryTextureEx;
};

// Stays set after the dialog has closed, for ProbeCallAfterEnd. Only the pointer is kept, so the
// host's table has to live on until then.
const WindowTable* g_lastTable = nullptr;
// Counts over all dialogs since the module was loaded; opening a new one does not reset it.
int g_timerTicks = 0;
std::string g_iniPath;

// Edits the window record it is given and reports to the host through two channels: the function
// table and the host link. OnInitDialog opens both, and every way out runs through End, which
// closes them. The record belongs to FensterPromptDialog, which decides after the dialog whether
// to keep it.
class ProbeDialog : public CDialog {
public:
    ProbeDialog(CWnd* parent, FENSTERALLG* window, const WindowTable* table, int32_t context)
        : CDialog(kDialogId, parent), m_window(window), m_table(table), m_context(context)
    {
    }

    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        HWND tabs = GetDlgItem(kTabs)->m_hWnd;
        TCITEMA item{};
        item.mask = TCIF_TEXT;
        // Arrays rather than literals, as pszText is not const. The tab control copies the text on
        // insertion, so one item structure serves both tabs.
        char first[] = "Fenêtre", second[] = "Höhe";
        item.pszText = first;
        SendMessageA(tabs, TCM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
        item.pszText = second;
        SendMessageA(tabs, TCM_INSERTITEMA, 1, reinterpret_cast<LPARAM>(&item));
        ShowSill();
        // A host may leave out the table or single slots, so each is tested before the call.
        if (m_table && m_table->InitDialog) {
            HWND preview = GetDlgItem(kPreview)->m_hWnd;
            RECT rect;
            ::GetClientRect(preview, &rect);
            m_table->InitDialog(preview, &rect, 0, nullptr, nullptr);
        }
        if (m_table && m_table->SetHandle)
            m_table->SetHandle(m_window);
        // Fetched to exercise the slot; neither the names nor the count is used.
        if (m_table && m_table->GetTextures) {
            char** names = nullptr;
            int32_t count = 0;
            m_table->GetTextures(&names, &count);
            FensterKonstFreeTextures();
        }
        HKEY key = nullptr;
        // If the key cannot be created the dialog opens all the same, without the value.
        if (RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Ternwick\\HvDlgProbe", 0, nullptr, 0, KEY_WRITE, nullptr,
                            &key, nullptr) == ERROR_SUCCESS) {
            const DWORD opened = 1;
            RegSetValueExA(key, "Opened", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&opened), sizeof opened);
            RegCloseKey(key);
        }
        SetTimer(kTimer, kTimerPeriod, nullptr);
        // The pointer registered here comes back as void* in the connection functions below, which
        // cast it to ProbeDialog. It stays registered until End calls lmConDlgEnd.
        lmConLoadDialog(kDialogId, this, m_context);
        GotoDlgCtrl(GetDlgItem(kSill));
        return FALSE;  // the focus is set
    }

    void OnOK() override
    {
        char text[64] = "";
        GetDlgItemTextA(m_hWnd, kSill, text, sizeof text);
        // atof gives 0 for an empty or non-numeric text and stops at the first character it cannot
        // use, so "90abc" is stored as 90.
        if (m_window->pParam)
            m_window->pParam->dBruestung = std::atof(text);
        // The host receives the record again with the new sill height, before End tells it that
        // the dialog is over.
        if (m_table && m_table->SetHandle)
            m_table->SetHandle(m_window);
        End(IDOK);
    }

    void OnCancel() override
    {
        // The host can refuse to close by returning 0, and then the dialog stays open. Without the
        // slot, cancelling goes ahead; OK does not ask.
        if (m_table && m_table->CanClose && m_table->CanClose() == 0)
            return;
        End(IDCANCEL);
    }

    void OnDefaults()
    {
        if (AfxMessageBox("Enregistrer ces valeurs comme valeurs par défaut ?", MB_OKCANCEL) == IDOK)
            lmConDlgAsStandard(this);
    }

    void OnTimer(UINT_PTR) { ++g_timerTicks; }

    void OnTabChange(NMHDR*, LRESULT* result)
    {
        // TCN_SELCHANGE arrives after the change, so this is the new tab. Tabs added by Join have
        // an index above 1 and show the height controls.
        const int tab = static_cast<int>(SendMessageA(GetDlgItem(kTabs)->m_hWnd, TCM_GETCURSEL, 0, 0));
        if (tab == 0)
            ShowSill();
        else
            ShowHeight();
        *result = 0;
    }

    int32_t SetValue(int32_t id, const DlgTransferVariant& value)
    {
        if (id != kSill)
            return 0;
        char text[32];
        // Six significant digits hide the rounding of the float: 0.9f widens to about 0.89999998
        // but is shown as 0.9.
        std::snprintf(text, sizeof text, "%g", static_cast<double>(value.value));
        SetDlgItemTextA(m_hWnd, kSill, text);
        return 1;
    }

    int32_t GetValue(int32_t id, DlgTransferVariant& value)
    {
        if (id != kSill)
            return 0;
        char text[64] = "";
        // Reads the control, not the record, so the host also sees an entry that OK has not yet
        // accepted.
        GetDlgItemTextA(m_hWnd, kSill, text, sizeof text);
        value = {1, 2, static_cast<float>(std::atof(text))};
        return 1;
    }

    int32_t Join(HWND page, int32_t select)
    {
        HWND tabs = GetDlgItem(kTabs)->m_hWnd;
        char title[256] = "";
        GetWindowTextA(page, title, sizeof title);
        TCITEMA item{};
        item.mask = TCIF_TEXT;
        item.pszText = title;
        // The count is the index behind the last tab: with the two own tabs the first joined page
        // gets index 2.
        const int index = static_cast<int>(SendMessageA(tabs, TCM_GETITEMCOUNT, 0, 0));
        SendMessageA(tabs, TCM_INSERTITEMA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
        if (select)
            SendMessageA(tabs, TCM_SETCURSEL, static_cast<WPARAM>(index), 0);
        m_joined = page;
        return 1;
    }

    int32_t m_calculation = 1;

private:
    void Show(int id, bool show) { ::ShowWindow(GetDlgItem(id)->m_hWnd, show ? SW_SHOW : SW_HIDE); }
    void ShowSill()
    {
        Show(kSillLabel, true);
        Show(kSill, true);
        Show(kHeightLabel, false);
        Show(kHeight, false);
    }
    void ShowHeight()
    {
        Show(kSillLabel, false);
        Show(kSill, false);
        Show(kHeightLabel, true);
        Show(kHeight, true);
    }
    // The common way out for OK and Cancel. The timer stops first, then the link and the host's
    // table are told 1 for OK or 0 for Cancel, and EndDialog comes last, so both still hear of it
    // while the window exists.
    void End(int result)
    {
        KillTimer(kTimer);
        lmConDlgEnd(this, result == IDOK ? 1 : 0);
        if (m_table && m_table->ExitDialog)
            m_table->ExitDialog(result == IDOK ? 1 : 0);
        EndDialog(result);
    }

    FENSTERALLG* m_window;
    const WindowTable* m_table;
    int32_t m_context;
    HWND m_joined = nullptr;
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(ProbeDialog, CDialog)
    ON_BN_CLICKED(kDefaults, OnDefaults)
    ON_WM_TIMER()
    ON_NOTIFY(TCN_SELCHANGE, kTabs, OnTabChange)
END_MESSAGE_MAP()

// The host-connection functions HvLink calls for an open dialog.
int32_t JoinDialog(void* dialog, HWND window, HICON, int32_t select, int32_t)
{
    // These functions are entered from outside the module, so its own MFC state has to be made
    // current until they return.
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    return window ? static_cast<ProbeDialog*>(dialog)->Join(window, select) : 0;
}
int32_t SetData(void* dialog, int32_t, int32_t id, const DlgTransferVariant* value)
{
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    return value ? static_cast<ProbeDialog*>(dialog)->SetValue(id, *value) : 0;
}
int32_t GetData(void* dialog, int32_t, int32_t id, DlgTransferVariant* value)
{
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    return value ? static_cast<ProbeDialog*>(dialog)->GetValue(id, *value) : 0;
}
int32_t ExternalDlgClosed(void* dialog, int32_t result)
{
    // Posted, not sent, so the caller returns before the dialog closes. The command takes the
    // usual path through OnOK or OnCancel, where CanClose can still refuse a cancel.
    return ::PostMessageA(static_cast<ProbeDialog*>(dialog)->m_hWnd, WM_COMMAND, result ? IDOK : IDCANCEL, 0);
}
int32_t EnableCalculation(void* dialog, int32_t flag)
{
    static_cast<ProbeDialog*>(dialog)->m_calculation = flag;
    return 1;
}

const HvLinkDialogCallbacks kConnection{JoinDialog, SetData, GetData, ExternalDlgClosed, EnableCalculation};

class ProbeApp : public CWinApp {
public:
    ProbeApp() : CWinApp("HvDlg.dll") {}
    BOOL InitInstance() override
    {
        AfxEnableControlContainer();
        InitCommonControls();
        // The same address serves to register and to remove, so kConnection has to be one object
        // that lives as long as the module.
        lmConAddDialogCallbacks(101, 1000, &kConnection);
        return TRUE;
    }
    int ExitInstance() override
    {
        lmConRemoveDialogCallbacks(&kConnection);
        return CWinApp::ExitInstance();
    }
};

ProbeApp theApp;

}  // namespace

PROBE_API int32_t HalvoDlgSetStartOptions(int32_t, const char*, const char* iniFolder, const char*)
{
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    // Null leaves the path as it was, an empty folder gives the bare "Halvo.ini", and "C:\Plans"
    // gives "C:\Plans\Halvo.ini".
    if (iniFolder)
        g_iniPath = *iniFolder ? std::string(iniFolder) + "\\Halvo.ini" : "Halvo.ini";
    return 1;
}

// The pointer leads into g_iniPath and may become invalid with the next HalvoDlgSetStartOptions
// that sets a folder.
PROBE_API const char* GetIniPath() { return g_iniPath.c_str(); }

PROBE_API int32_t DialogSetzeMassEinheit(int32_t) { return 1; }

PROBE_API void SetGeschossInfo(const void*) {}

// Edits a copy of the host's window; on OK the copy replaces the host's record.
PROBE_API int32_t FensterPromptDialog(HWND parent, FENSTERALLG** window, const WindowTable* table, int32_t context)
{
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    if (!window || !*window)
        return 0;
    // The dialog works on this copy, so a cancelled run has nothing to undo in the host's record.
    FENSTERALLG* copy = nullptr;
    if (!FensterKopiereHandle(*window, &copy))
        return 0;
    g_lastTable = table;
    CWnd host;
    // The wrapper only borrows the host's window. Detach has to follow the dialog, because the
    // destructor of a CWnd destroys a window still attached to it.
    host.Attach(parent);
    ProbeDialog dialog(parent ? &host : nullptr, copy, table, context);
    const INT_PTR result = dialog.DoModal();
    host.Detach();
    // Also covers a dialog that could not be created, since DoModal then returns a value other
    // than IDOK.
    if (result != IDOK) {
        FensterLoesche(&copy);
        return 0;
    }
    // The old record is freed before its pointer is overwritten, so the host has to read the
    // record anew through its own pointer after a result of 1.
    FensterLoesche(window);
    *window = copy;
    return 1;
}

// An element without a dialog: the library's report, and the host's record untouched.
PROBE_API int32_t DachEditDialog(HWND, void**, const void*, int32_t, int32_t)
{
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    AfxMessageBox("Aucun dialogue n'est enregistré pour ce type de toit.", MB_OK | MB_ICONWARNING);
    return 0;
}

// A call back into the host after the dialog ended, as a faulty dialog would make.
PROBE_API void ProbeCallAfterEnd()
{
    // Before the first FensterPromptDialog with a valid record there is no table, and the call
    // does nothing.
    if (g_lastTable && g_lastTable->SelChange)
        g_lastTable->SelChange(0, 0);
}

PROBE_API int32_t ProbeTimerTicks() { return g_timerTicks; }
