// The dialog in which the user switches the registered databases and the engine's extension
// modules on and off, one check box each. Nothing is stored before OK; OK with a real change ends
// with IDOK (the caller then refills its category trees), else the dialog ends as cancelled.
#pragma once

#include <string>
#include <vector>

#include "hvexpldb/CDBManager.h"
#include "mfc/CDialog.h"
#include "mfc/CListCtrl.h"

class CDlgDBActiveComponents : public CDialog {
public:
    explicit CDlgDBActiveComponents(CWnd* parent, CDBManager& manager = TheDBManager());

    CListCtrl& Databases() { return m_databases; }
    CListCtrl& Modules() { return m_modules; }

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    // "A&ide" and F1: the dialog's help.
    afx_msg BOOL OnHelpInfo(HELPINFO* info);
    DECLARE_MESSAGE_MAP()

private:
    void FillDatabases();
    void FillModules();
    // A row made unticked, then ticked when it starts so.
    int AddRow(CListCtrl& list, const std::string& text, bool ticked);
    static bool Ticked(CListCtrl& list, int row);

    CDBManager& m_manager;
    CListCtrl m_databases, m_modules;
    std::vector<bool> m_databaseStart, m_moduleStart;  // the rows' states at opening
    std::vector<std::string> m_moduleClasses;  // the modules' class ids, registry text
};
