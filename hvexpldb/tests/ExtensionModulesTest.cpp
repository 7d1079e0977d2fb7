/*
 * Runs the catalogue manager against the real registration entry points of two extension modules
 * and checks how it numbers them, picks one by object id and honours the per-user disabled
 * setting. The tests that need modules register them before Load, and the one that skips this step
 * sees a module count of zero. Class ids, not positions, tell the two modules apart.
 */
#include <gtest/gtest.h>

#include <string>

#include "CatTestModule.h"
#include "CatalogueFixture.h"
#include "com/CComPtr.h"
#include "com/Guid.h"
#include "dao/ICatExtModule.h"
#include "dao/ICatObjectReader.h"
#include "hvexpldb/CRegisteredDB.h"
#include "hvexpldb/CRegistryAccess.h"

namespace {

using hvexpldbtest::CallServer;
using hvexpldbtest::CatalogueTest;

// {9B96D93A-78C6-4050-BEBB-262F523535D6}
constexpr CLSID kFurnitureClass{0x9B96D93A, 0x78C6, 0x4050, {0xBE, 0xBB, 0x26, 0x2F, 0x52, 0x35, 0x35, 0xD6}};

class ExtensionModules : public CatalogueTest {
protected:
    // A failed ASSERT here leaves only this helper, so the calling test still runs on.
    void RegisterModules()
    {
        ASSERT_EQ(CallServer("HvStyles.dll", "DllRegisterServer"), S_OK);
        ASSERT_EQ(CallServer("CatTestModule.dll", "DllRegisterServer"), S_OK);
    }

    // Yields an all-zero CLSID when the manager has no module at that index.
    CLSID ClassOf(size_t index) const
    {
        CLSID clsid{};
        if (ICatExtModule* module = m_manager->Module(index))
            module->GetClassId(&clsid);
        return clsid;
    }
};

TEST_F(ExtensionModules, TheTwoModulesAreNumberedInReverseOrder)
{
    RegisterModules();
    MakeCatalogues("database a.mdb id=1\n");
    ASSERT_EQ(Load(), 1);
    ASSERT_EQ(m_manager->ModuleCount(), 2u);
    // The engine lists them in its order; the catalogue numbers them from the last.
    std::vector<IUnknown*> listed = m_manager->EnumEngineModules();
    ASSERT_EQ(listed.size(), 2u);
    // Takes its own reference, so it stays usable after the loop below gives back those held by
    // the list.
    CComPtr<ICatExtModule> last;
    listed[1]->QueryInterface(&last);
    for (IUnknown* module : listed)
        module->Release();
    CLSID lastClass{};
    last->GetClassId(&lastClass);
    EXPECT_EQ(ClassOf(0), lastClass);
    // Either module may come first, so the ids are derived: with test = 1, id 201 reaches the test
    // module and 201 - 1 = 200 the furniture module. Id 202 would be a third module, hence the
    // different result 1 instead of E_FAIL.
    const size_t test = ClassOf(0) == daotest::kTestModuleClass ? 0 : 1;
    EXPECT_EQ(ClassOf(1 - test), kFurnitureClass);

    // The test module reads its own objects; the furniture module reads none.
    CComPtr<ICatObjectReader> reader;
    EXPECT_EQ(m_manager->GetExtensionReader({static_cast<int32_t>(200 + test), 2, 0, 0}, &reader), 0);
    ASSERT_NE(reader, nullptr);
    // Gives up the first reader so that the null check below speaks for the second call alone.
    reader.Release();
    EXPECT_EQ(m_manager->GetExtensionReader({static_cast<int32_t>(201 - test), 2, 0, 0}, &reader), E_FAIL);
    EXPECT_EQ(reader, nullptr);
    EXPECT_EQ(m_manager->GetExtensionReader({202, 2, 0, 0}, &reader), 1);

    EXPECT_EQ(m_manager->ModuleDisplayName(kFurnitureClass), "HvStyles");
    EXPECT_EQ(m_manager->ModuleDisplayName(daotest::kTestModuleClass), "<Non nommé>");

    CComPtr<ICatExtModule> found;
    // Attach adopts the returned reference without adding another.
    found.Attach(m_manager->FindExtensionModule(daotest::kTestModuleClass));
    EXPECT_NE(found, nullptr);
    m_manager->CloseAll(0);
    EXPECT_EQ(m_manager->ModuleCount(), 0u);
}

TEST_F(ExtensionModules, WithoutModulesNoIdReadsAnything)
{
    MakeCatalogues("database a.mdb id=1\n");
    ASSERT_EQ(Load(), 1);
    EXPECT_EQ(m_manager->ModuleCount(), 0u);
    for (int32_t id : {200, 201, 255}) {
        // A non-null start value, never dereferenced, proves that the call itself writes null.
        ICatObjectReader* reader = reinterpret_cast<ICatObjectReader*>(1);
        EXPECT_EQ(m_manager->GetExtensionReader({id, 1, 0, 0}, &reader), 1);
        EXPECT_EQ(reader, nullptr);
    }
}

TEST_F(ExtensionModules, DisabledModuleLeavesTheCopiedTreeAndKeepsItsNumber)
{
    RegisterModules();
    MakeCatalogues("database a.mdb id=1\nfolder HVO 10 0 DE=Moebel\nexthier 0 {4F7C2B19-6E35-4D8A-91C2-3A5E0B77D462}\n");
    ASSERT_EQ(Load(), 1);
    const CLSID before = ClassOf(0);
    ShowTree("HVO", 1);
    EXPECT_EQ(ViewOutline(), "Bases de données objets\n  Moebel\n  Extension\n    Sous-dossier\n");

    const std::string classText = com::GuidToString(daotest::kTestModuleClass);
    m_manager->SetExtensionEnabled(classText.c_str(), 0);
    EXPECT_EQ(m_manager->IsExtensionModuleEnabled(m_manager->Database(0)->database, 0), 0);
    ShowTree("HVO", 1);
    EXPECT_EQ(ViewOutline(), "Bases de données objets\n  Moebel\n");
    // After closing and reading again, the disabled module still counts and the order is
    // unchanged, so ids built from the numbers keep their meaning.
    m_manager->CloseAll(1);
    EXPECT_EQ(m_manager->ReadRegisteredDatabases(1), 1);
    EXPECT_EQ(m_manager->ModuleCount(), 2u);
    EXPECT_EQ(ClassOf(0), before);

    m_manager->SetExtensionEnabled(classText.c_str(), 1);
    // Starts at 7 so that the 0 must come from the registry; the result 4 is the size of a DWORD.
    // Enabling thus leaves the value in place as 0 instead of deleting it.
    DWORD disabled = 7;
    CRegistryAccess registry;
    const std::string key = std::string(hvexpldbtest::kCatalogueKey) + "\\Extensions\\Disabled";
    EXPECT_EQ(registry.ReadValue(HKEY_CURRENT_USER, key.c_str(), classText.c_str(), &disabled, sizeof disabled), 4);
    EXPECT_EQ(disabled, 0u);
    EXPECT_EQ(m_manager->IsExtensionModuleEnabled(m_manager->Database(0)->database, 0), 1);
    EXPECT_EQ(m_manager->IsExtensionModuleEnabled(m_manager->Database(0)->database, 5), 1) << "no such hierarchy";
}

}  // namespace
