// The dialog in which the user adds databases to the catalogue and removes them: the databases
// the manager has open, and those a project refers to that are not registered here. Nothing is
// written while it is open; OK writes the changes under the catalogue's "Explorer" key and the
// caller then reloads the databases. The same class registers a missing list silently.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "hvexpldb/CDBManager.h"
#include "mfc/CDialog.h"
#include "mfc/CListCtrl.h"

struct ICatDatabase;

// One row of the registered list; kept after its row is deleted.
struct RegisteredDbEntry {
    enum : uint32_t { kAdded = 1, kRemoved = 2, kSpecialRoots = 4 };
    std::string name;  // internal name
    std::string path;
    int32_t id = 0;
    uint32_t flags = 0;
};

class CRegisterDBDlg : public CDialog {
public:
    // The missing list: `count` entries of each given list; names and paths are sequences of
    // zero-terminated texts; any list may be null.
    CRegisterDBDlg(const int32_t* ids, const char* names, const char* paths, int32_t count, CWnd* parent,
                   CDBManager& manager = TheDBManager());
    ~CRegisterDBDlg() override;

    // Registers every path of the missing list that opens and has a nonzero id under a new key,
    // showing nothing; answers how many were registered.
    int RegisterMissingSilently();

    // Adds a database file to the registered list (messages on refusal); true when added.
    bool AddDatabaseFile(const std::string& path);
    // "DB n" with the smallest n whose key has no readable "Dir".
    std::string NextFreeDatabaseKeyName();

    CListCtrl& Registered() { return m_registered; }
    CListCtrl& Missing() { return m_missing; }
    const std::vector<std::unique_ptr<RegisteredDbEntry>>& Entries() const { return m_entries; }

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    // "Aide", the help command and F1: the dialog's help.
    afx_msg BOOL OnHelpInfo(HELPINFO* info);
    DECLARE_MESSAGE_MAP()

private:
    void SetUpColumns(CListCtrl& list);
    void LoadRegisteredEntries();
    void FillMissingList();
    void CollapseMissingList();
    void AddRegisteredRow(size_t entry);
    void RemoveSelected();
    void BrowseForDatabase();
    void AddFirstSelectedMissing();
    const RegisteredDbEntry* FindActiveEntryById(int32_t id) const;
    bool ApplyRegistryChanges();
    std::string ExplorerKey() const { return m_manager.CatalogueKey() + "\\Explorer"; }

    CDBManager& m_manager;
    ICatDatabase* m_database = nullptr;  // the engine's database object that test-opens files
    std::vector<std::string> m_missingNames, m_missingPaths;
    std::vector<int32_t> m_missingIds;
    size_t m_missingCount = 0;
    std::vector<std::unique_ptr<RegisteredDbEntry>> m_entries;
    CListCtrl m_registered, m_missing;
    bool m_changed = false;
};
