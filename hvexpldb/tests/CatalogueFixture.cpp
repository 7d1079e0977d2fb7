/*
 * Builds the surroundings of a catalogue test: COM, a registered engine, catalogues written from a
 * text, and a manager that loads them. A test calls MakeCatalogues, then Load or LoadTheManager,
 * and only then ShowTree, because the view is filled from the manager that the last load made
 * active. TearDown lets go of views, databases and managers before it closes COM.
 */
#include "CatalogueFixture.h"

#include "com/ComRuntime.h"
#include "dao/DBManagerConfig.h"
#include "hvexpldb/CExploreApp.h"
#include "tools/CatFixture.h"
#include "win/WinModule.h"
#include "win/WinCommonControls.h"
#include "win/WinPath.h"
#include "win/WinPropertySheet.h"
#include "win/WinWindow.h"

#include <functional>

namespace hvexpldbtest {

HRESULT CallServer(const char* module, const char* entry)
{
    HMODULE library = LoadLibraryA(module);
    if (!library)
        return E_FAIL;
    const auto function = reinterpret_cast<HRESULT (*)()>(GetProcAddress(library, entry));
    // A missing entry point counts as E_FAIL. The call has to be finished before FreeLibrary,
    // which may unload the code it runs.
    const HRESULT result = function ? function() : E_FAIL;
    FreeLibrary(library);
    return result;
}

std::string Outline(CTreeCtrl& tree)
{
    std::string outline;
    // Siblings are walked by the loop and children by recursion, so the indent grows only with the
    // level: an item at depth 2 gets four blanks. A std::function is used because the lambda calls
    // itself by name.
    const std::function<void(HTREEITEM, int)> walk = [&](HTREEITEM item, int depth) {
        for (; item; item = tree.GetNextSiblingItem(item)) {
            outline += std::string(static_cast<size_t>(2 * depth), ' ') + static_cast<const char*>(tree.GetItemText(item)) + "\n";
            walk(tree.GetChildItem(item), depth + 1);
        }
    };
    walk(tree.GetRootItem(), 0);
    return outline;
}

CatalogueTest::CatalogueTest()
{
    // SetUp loads VQDB.dll by its bare name, so the search path has to be in place before it runs.
    win::SetModuleSearchPath({VQDB_FOLDER, HVSTYLES_FOLDER, CAT_TEST_MODULE_FOLDER});
}

void CatalogueTest::SetUp()
{
    ASSERT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_OK);
    // Registering before each test lets a test delete class keys without harming the next one.
    ASSERT_EQ(CallServer("VQDB.dll", "DllRegisterServer"), S_OK);
    // The application object is shared by the whole process, so flags and folders left by an
    // earlier test are reset.
    ExploreApp().SetRuntimeFlags(0);
    ExploreApp().SetMyFolders(nullptr, nullptr);
}

void CatalogueTest::TearDown()
{
    // The process's manager outlives the test. It must forget m_view before that window goes, and
    // its databases must be closed while COM is still initialised.
    if (m_active == &TheDBManager()) {
        TheDBManager().SetExplorerViews(nullptr, nullptr);
        TheDBManager().CloseAll(0);
    }
    m_active = nullptr;
    // Destroying the parent destroys the tree view too, as its child window.
    if (m_viewParent.GetSafeHwnd())
        m_viewParent.DestroyWindow();
    m_manager.reset();
    CoUninitialize();
}

void CatalogueTest::MakeCatalogues(const std::string& description)
{
    dao::CatFixture fixture;
    std::string error;
    // Each step needs the one before it. A failed ASSERT leaves only this function; the calling
    // test carries on.
    ASSERT_TRUE(fixture.Parse(description, error)) << error;
    ASSERT_TRUE(fixture.Write(m_files.PosixPath(), error)) << error;
    ASSERT_TRUE(fixture.Register(kCatalogueKeyText, error)) << error;
}

CDBManager& CatalogueTest::NewManager()
{
    // Without this reset the new manager would be constructed while the old one still existed.
    m_manager.reset();
    m_manager = std::make_unique<CDBManager>();
    DBManagerConfig config{};
    config.languageCode = "DE";
    config.catalogueKey = kCatalogueKeyText;
    m_manager->ConfigureEngine(config);
    m_manager->SetSetupCheck([] { return 1; });
    m_active = m_manager.get();
    return *m_manager;
}

int CatalogueTest::Load() { return NewManager().ReadRegisteredDatabases(0); }

int CatalogueTest::LoadTheManager()
{
    CDBManager& manager = TheDBManager();
    // An earlier test may have left databases open in this shared manager.
    manager.CloseAll(0);
    DBManagerConfig config{};
    config.languageCode = "DE";
    config.catalogueKey = kCatalogueKeyText;
    manager.ConfigureEngine(config);
    manager.SetSetupCheck([] { return 1; });
    m_active = &manager;
    return manager.ReadRegisteredDatabases(0);
}

CTreeCtrl& CatalogueTest::ShowTree(const char* word, int category)
{
    // The windows are made once per test; further calls refill the same view.
    if (!m_viewParent.GetSafeHwnd()) {
        m_viewParent.CreateEx(0, "STATIC", "", WS_POPUP, 0, 0, 300, 400, nullptr, nullptr);
        m_view.Create(WS_CHILD | WS_VISIBLE | TVS_HASLINES | TVS_HASBUTTONS, CRect(0, 0, 300, 400), &m_viewParent, 100);
    }
    m_active->SetCategory(category);
    m_active->CopyMasterTree(m_view, word, 14, -1);
    m_active->SetExplorerViews(&m_view, nullptr);
    return m_view;
}

HTREEITEM CatalogueTest::ViewItem(const char* text)
{
    // An item is compared before its children, and they before its next sibling, so the topmost
    // match wins. The return type is spelled out because HTREEITEM and nullptr would not deduce to
    // one type.
    const std::function<HTREEITEM(HTREEITEM)> search = [&](HTREEITEM item) -> HTREEITEM {
        for (; item; item = m_view.GetNextSiblingItem(item)) {
            if (m_view.GetItemText(item) == text)
                return item;
            if (HTREEITEM found = search(m_view.GetChildItem(item)))
                return found;
        }
        return nullptr;
    };
    return search(m_view.GetRootItem());
}

std::vector<std::string> SheetTabs(HWND sheet)
{
    std::vector<std::string> tabs;
    HWND tab = reinterpret_cast<HWND>(SendMessageA(sheet, PSM_GETTABCONTROL, 0, 0));
    const int count = static_cast<int>(SendMessageA(tab, TCM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        // A fresh, empty label for each tab means that a failed query adds an empty text and not
        // the previous tab's.
        char label[128] = "";
        TCITEMA item{};
        item.mask = TCIF_TEXT;
        item.pszText = label;
        item.cchTextMax = sizeof label;
        SendMessageA(tab, TCM_GETITEMA, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
        tabs.push_back(label);
    }
    return tabs;
}

std::string CatalogueTest::WindowsPath(const std::string& name) const { return win::ToWindowsPath(m_files.Posix(name)); }

}  // namespace hvexpldbtest
