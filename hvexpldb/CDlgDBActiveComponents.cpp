/*
 * Shows two check-box lists, databases and engine modules, and on OK passes to the manager just
 * the rows whose tick differs from the one they opened with. The fill methods add one entry to the
 * start vectors for each row they insert, so a row number indexes the vectors, and for databases
 * the manager too. Rows must therefore stay in the order they were inserted.
 */
#include "hvexpldb/CDlgDBActiveComponents.h"

#include "com/CComPtr.h"
#include "com/Guid.h"
#include "dao/ICatDatabase.h"
#include "dao/ICatExtModule.h"
#include "hvexpldb/CRegisteredDB.h"
#include "hvexpldb/HvExplDBResources.h"
#include "mfc/CString.h"
#include "mfc/CWinApp.h"
#include "win/WinCommonControls.h"

namespace {

constexpr DWORD kComponentsHelpContext = 0x227E9;

}  // namespace

CDlgDBActiveComponents::CDlgDBActiveComponents(CWnd* parent, CDBManager& manager)
    : CDialog(IDD_ACTIVE_COMPONENTS, parent), m_manager(manager)
{
}

BOOL CDlgDBActiveComponents::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_databases.SubclassDlgItem(IDC_ACTIVE_DATABASES, this);
    m_modules.SubclassDlgItem(IDC_ACTIVE_MODULES, this);
    CRect client;
    // Both lists take the width of the database list for their single column.
    m_databases.GetClientRect(&client);
    for (CListCtrl* list : {&m_databases, &m_modules}) {
        // The check-box style has to be there before rows are added, because AddRow sets the
        // boxes.
        list->SetExtendedStyle(list->GetExtendedStyle() | LVS_EX_CHECKBOXES);
        list->InsertColumn(0, "", LVCFMT_LEFT, client.Width());
    }
    FillDatabases();
    FillModules();
    return TRUE;
}

int CDlgDBActiveComponents::AddRow(CListCtrl& list, const std::string& text, bool ticked)
{
    const int row = list.InsertItem(list.GetItemCount(), text.c_str());
    list.SetCheck(row, FALSE);
    if (ticked)
        list.SetCheck(row, TRUE);
    return row;
}

// Any state image but the first (the empty box) counts as ticked.
bool CDlgDBActiveComponents::Ticked(CListCtrl& list, int row)
{
    // The state image number sits in bits 12 to 15: 0x1000 gives 1, an empty box, and 0x2000 gives
    // 2, a ticked one.
    return (list.GetItemState(row, LVIS_STATEIMAGEMASK) >> 12) > 1;
}

void CDlgDBActiveComponents::FillDatabases()
{
    CString unnamed;
    unnamed.LoadString(IDS_UNNAMED_MODULE);
    for (size_t index = 0; index < m_manager.DatabaseCount(); ++index) {
        const CRegisteredDB* record = m_manager.Database(index);
        char name[256] = "";
        LONG id = 0;
        // A record without an open database, or a failed GetInfo, clears the buffer so that the
        // row shows the unnamed text instead.
        if (!record->database || FAILED(record->database->GetInfo(name, sizeof name, &id)))
            name[0] = '\0';
        const bool active = record->active != 0;
        AddRow(m_databases, name[0] ? std::string(name) : std::string(static_cast<const char*>(unnamed)), active);
        m_databaseStart.push_back(active);
    }
}

void CDlgDBActiveComponents::FillModules()
{
    const std::string disabledKey = m_manager.CatalogueKey() + "\\Extensions\\Disabled";
    CRegistryAccess registry;
    for (IUnknown* unknown : m_manager.EnumEngineModules()) {
        CComPtr<ICatExtModule> module;
        CLSID clsid{};
        // A module without this interface or a class id gets no row and no vector entries, which
        // keeps the three in step.
        if (SUCCEEDED(unknown->QueryInterface(&module)) && module && SUCCEEDED(module->GetClassId(&clsid))) {
            const std::string classText = com::GuidToString(clsid);
            DWORD disabled = 0, type = REG_NONE;
            // Off needs a REG_DWORD of full size that is not 0; a missing or odd value leaves the
            // module on.
            const bool off = registry.ReadValue(HKEY_CURRENT_USER, disabledKey.c_str(), classText.c_str(), &disabled,
                                                sizeof disabled, &type) == sizeof disabled &&
                             type == REG_DWORD && disabled != 0;
            AddRow(m_modules, m_manager.ModuleDisplayName(clsid), !off);
            m_moduleStart.push_back(!off);
            m_moduleClasses.push_back(classText);
        }
        // Releases the reference from EnumEngineModules, also for a module that got no row.
        unknown->Release();
    }
}

void CDlgDBActiveComponents::OnOK()
{
    bool changed = false;
    for (int row = m_databases.GetItemCount(); row-- > 0;) {
        const bool ticked = Ticked(m_databases, row);
        if (static_cast<size_t>(row) < m_databaseStart.size() && ticked != m_databaseStart[static_cast<size_t>(row)]) {
            m_manager.SetDatabaseActive(row, ticked ? 1 : 0);
            changed = true;
        }
    }
    for (int row = m_modules.GetItemCount(); row-- > 0;) {
        const bool ticked = Ticked(m_modules, row);
        if (static_cast<size_t>(row) < m_moduleStart.size() && ticked != m_moduleStart[static_cast<size_t>(row)]) {
            m_manager.SetExtensionEnabled(m_moduleClasses[static_cast<size_t>(row)].c_str(), ticked ? 1 : 0);
            changed = true;
        }
    }
    // Ticking a box and unticking it again counts as no change, so OK then ends as cancelled.
    EndDialog(changed ? IDOK : IDCANCEL);
}

BEGIN_MESSAGE_MAP(CDlgDBActiveComponents, CDialog)
    ON_WM_HELPINFO()
END_MESSAGE_MAP()

BOOL CDlgDBActiveComponents::OnHelpInfo(HELPINFO*)
{
    AfxGetApp()->WinHelp(kComponentsHelpContext, HELP_CONTEXT);
    return TRUE;
}

BOOL CDlgDBActiveComponents::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == ID_HELP)
        return OnHelpInfo(nullptr);
    return CDialog::OnCommand(wParam, lParam);
}
