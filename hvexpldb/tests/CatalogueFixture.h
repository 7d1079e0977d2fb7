// The catalogue's tests: a registry and files of their own, the engine and its modules registered,
// catalogues written from a description and registered under one catalogue key, and a manager.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "hvexpldb/CDBManager.h"
#include "mfc/CTreeCtrl.h"
#include "mfc/CWnd.h"
#include "win/TemporaryFolder.h"
#include "win/testing/OwnSettings.h"

namespace hvexpldbtest {

constexpr const char* kCatalogueKeyText = "HKEY_CURRENT_USER\\Software\\Ternwick\\Catalogue";
constexpr const char* kCatalogueKey = "Software\\Ternwick\\Catalogue\\DB";

// Loads a server by name, calls an entry point without arguments and unloads it again.
HRESULT CallServer(const char* module, const char* entry);

// The texts of a tree, one item a line, indented by two blanks a level.
std::string Outline(CTreeCtrl& tree);

// The tab texts of a property sheet, in order.
std::vector<std::string> SheetTabs(HWND sheet);

class CatalogueTest : public ::testing::Test {
protected:
    CatalogueTest();
    void SetUp() override;
    void TearDown() override;

    // Writes the catalogues of a description into the test's folder and registers them.
    void MakeCatalogues(const std::string& description);
    // A fresh manager configured with the test's catalogue key ("DE"); the set-up check passes.
    CDBManager& NewManager();
    // NewManager, then the first load; answers the number of databases.
    int Load();
    // The first load of the process's manager, which items reach by themselves; it is closed
    // again when the test ends. Answers the number of databases.
    int LoadTheManager();
    // The Windows path of a file of the test's folder.
    std::string WindowsPath(const std::string& name) const;
    std::string PosixPath(const std::string& name) const { return m_files.Posix(name); }
    // The manager's tree of a category word copied into the test's view, which becomes the
    // explorer's tree view; the category is set to match.
    CTreeCtrl& ShowTree(const char* word, int category);
    // The first item of the view (depth first) with that text, or null.
    HTREEITEM ViewItem(const char* text);
    std::string ViewOutline() { return Outline(m_view); }

    win::TemporaryFolder m_files;
    std::unique_ptr<CDBManager> m_manager;
    CDBManager* m_active = nullptr;  // the manager the helpers use: m_manager or the process's
    CWnd m_viewParent;
    CTreeCtrl m_view;

private:
    win::testing::OwnSettings m_settings;
};

}  // namespace hvexpldbtest
