/*
 * Runs the catalogue engine against a test extension module through real COM registration and
 * activation. The fixture registers both DLLs and creates the engine root; the tests then reach
 * the module by enumerating it from the root or by opening a database whose table names its class
 * id. They check which calls hand memory to the caller, how the module's return codes come
 * through, and that indexes past the end fail.
 */
#include <gtest/gtest.h>

#include <string>

#include "CatTestModule.h"
#include "com/CComPtr.h"
#include "com/ComRuntime.h"
#include "com/Malloc.h"
#include "dao/CatEngine.h"
#include "dao/ICatDatabase.h"
#include "dao/ICatExtModule.h"
#include "dao/ICatHierarchy.h"
#include "dao/ICatObjectReader.h"
#include "dao/ICatRoot.h"
#include "dao/IDBExchange.h"
#include "win/TemporaryFolder.h"
#include "win/WinModule.h"
#include "win/testing/OwnSettings.h"

#include "SqliteTool.h"

namespace {

// Runs a parameterless DLL entry point by name. A DLL that does not load and an entry that is not
// found both give E_FAIL. The library is released after the call returns, as the function's code
// lives in it.
HRESULT Call(const char* module, const char* entry)
{
    HMODULE library = LoadLibraryA(module);
    if (!library)
        return E_FAIL;
    const auto function = reinterpret_cast<HRESULT (*)()>(GetProcAddress(library, entry));
    const HRESULT result = function ? function() : E_FAIL;
    FreeLibrary(library);
    return result;
}

class CatModule : public ::testing::Test {
protected:
    void SetUp() override
    {
        // S_OK is required, not just success: S_FALSE would mean COM was still initialised on this
        // thread, for instance by a test that did not clean up.
        ASSERT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_OK);
        ASSERT_EQ(Call("VQDB.dll", "DllRegisterServer"), S_OK);
        ASSERT_EQ(Call("CatTestModule.dll", "DllRegisterServer"), S_OK);
        // Comes after both registrations, so that the root is created with the engine and the test
        // module already registered.
        ASSERT_EQ(dao::CreateCatEngineObject(1, ICatRoot::kIid, reinterpret_cast<void**>(&m_root)), S_OK);
    }
    void TearDown() override
    {
        // Released by hand because members are destroyed after TearDown, and the last Release must
        // not happen after CoUninitialize.
        m_root.Release();
        CoUninitialize();
    }

    // The engine module at `index`, as ICatExtModule.
    CComPtr<ICatExtModule> Module(LONG index)
    {
        CComPtr<IUnknown> module;
        CComPtr<ICatExtModule> extension;
        if (SUCCEEDED(m_root->EnumModules(index, &module)))
            module->QueryInterface(&extension);
        return extension;
    }

    win::TemporaryFolder m_files;
    CComPtr<ICatRoot> m_root;

private:
    win::testing::OwnSettings m_settings;
};

TEST_F(CatModule, RootEnumeratesTheRegisteredModule)
{
    CComPtr<ICatExtModule> module = Module(0);
    ASSERT_NE(module, nullptr);
    CLSID clsid{};
    ASSERT_EQ(module->GetClassId(&clsid), S_OK);
    EXPECT_EQ(clsid, daotest::kTestModuleClass);
    CComPtr<IUnknown> past;
    EXPECT_LT(m_root->EnumModules(1, &past), 0) << "past the last module";
    EXPECT_EQ(past, nullptr);
    CComPtr<ICatObjectReader> reader;
    ASSERT_EQ(module->QueryInterface(dao::kCatModuleReaderIid, reinterpret_cast<void**>(&reader)), S_OK);
    EXPECT_EQ(reader->Select(2), S_OK);
    // An id without a row gives its own code, kCatNoRow, where the existing row 2 gives S_OK.
    EXPECT_EQ(reader->Select(9), dao::kCatNoRow);
}

TEST_F(CatModule, TaskAllocatedResultsAreTheCallersToFree)
{
    CComPtr<ICatExtModule> module = Module(0);
    ASSERT_NE(module, nullptr);
    // GetModuleHandleA finds a DLL that is already loaded and adds no reference, so this follows
    // Module(0) and needs no FreeLibrary.
    const auto setAnswers = reinterpret_cast<daotest::SetAnswersEntry>(GetProcAddress(GetModuleHandleA("CatTestModule.dll"), "CatTestModuleSetAnswers"));
    ASSERT_NE(setAnswers, nullptr);
    struct Case {
        HRESULT answer;
        const char* result;
    };
    // With S_OK, Modify replaces the pointer with a new buffer, here the reversed text, which the
    // caller frees. With S_FALSE the data stays "abc" and must not be freed, since it is the local
    // array.
    const Case cases[] = {{S_OK, "cba"}, {S_FALSE, "abc"}};
    for (const Case& c : cases) {
        setAnswers(c.answer, S_OK);
        const char original[] = "abc";
        void* data = const_cast<char*>(original);
        LONG size = 3;
        ASSERT_EQ(module->Modify(nullptr, nullptr, &data, &size), c.answer);
        EXPECT_EQ(std::string(static_cast<char*>(data), static_cast<size_t>(size)), c.result);
        if (c.answer == S_OK) {
            EXPECT_NE(data, original);
            CoTaskMemFree(data);  // the sanitizer's leak check fails the run when this is missing
        }
    }
    void* converted = nullptr;
    LONG convertedSize = 0;
    // The loop left Modify's answer at S_FALSE, yet Convert is expected to return S_OK: that
    // setting does not govern it.
    ASSERT_EQ(module->Convert("xy", 2, &converted, &convertedSize), S_OK);
    EXPECT_EQ(std::string(static_cast<char*>(converted), static_cast<size_t>(convertedSize)), "converted:xy");
    CoTaskMemFree(converted);

    CComPtr<IDBExchange> exchange;
    ASSERT_EQ(module->QueryInterface(&exchange), S_OK);
    char* list = nullptr;
    ASSERT_EQ(exchange->GetList(&list), S_OK);
    EXPECT_STREQ(list, "Liste A\nListe B");
    CoTaskMemFree(list);
    // The second answer is the one Apply returns. Both are set back to S_OK afterwards so that the
    // setting does not carry over to later calls.
    setAnswers(S_OK, S_FALSE);
    EXPECT_EQ(exchange->Apply(1, 2, 3, 4, 5), S_FALSE);
    setAnswers(S_OK, S_OK);
}

TEST_F(CatModule, DatabaseServesTheModulesHierarchy)
{
    const std::string path = m_files.Posix("ext.mdb");
    // The file holds nothing but this table, so the folder item found below can come from the
    // module alone. The class id text has to equal kTestModuleClass.
    daotest::RunSqlite(path, "CREATE TABLE tblExtHier (Pos INTEGER, ClassID TEXT);"
                             "INSERT INTO tblExtHier VALUES (0, '{4F7C2B19-6E35-4D8A-91C2-3A5E0B77D462}');");
    CComPtr<ICatDatabase> database;
    ASSERT_EQ(dao::CreateCatEngineObject(1, ICatDatabase::kIid, reinterpret_cast<void**>(&database)), S_OK);
    ASSERT_EQ(database->Open("JET", path.c_str(), "", "", 0), S_OK);
    LONG count = 0;
    ASSERT_EQ(database->GetExtHierarchyCount(&count), S_OK);
    EXPECT_EQ(count, 1);
    CLSID clsid{};
    ASSERT_EQ(database->GetExtClassId(0, &clsid), S_OK);
    EXPECT_EQ(clsid, daotest::kTestModuleClass);
    CComPtr<ICatHierarchy> hierarchy;
    ASSERT_EQ(database->GetExtHierarchy(0, &hierarchy), S_OK);
    LONG* pairs = nullptr;
    // count is reused here and now holds the number of entries in pairs. The array is task memory
    // that the caller frees.
    ASSERT_EQ(hierarchy->FolderItemIds(2, "HVO", &pairs, &count), S_OK);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(pairs[0], 5);
    CoTaskMemFree(pairs);
    CComPtr<ICatHierarchy> none;
    // One row means index 0 is the last, so index 1 must fail.
    EXPECT_LT(database->GetExtHierarchy(1, &none), 0);
}

}  // namespace
