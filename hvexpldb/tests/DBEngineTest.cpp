/*
 * Follows a database's type text to the COM class that serves it: the text becomes a kind number,
 * and the kind selects the class to create. The creating function also reports which kind's class
 * really made the object, as kind 1 can be served by the class of kind 0. The fixture registers
 * the classes before each test, so the tests may delete their keys to provoke fallback and
 * failure.
 */
#include <gtest/gtest.h>

#include "CatalogueFixture.h"
#include "com/CComPtr.h"
#include "com/Guid.h"
#include "dao/CatEngine.h"
#include "dao/ICatDatabase.h"
#include "dao/ICatRoot.h"
#include "hvexpldb/CRegistryAccess.h"
#include "hvexpldb/DBEngine.h"

namespace {

using hvexpldbtest::CatalogueTest;

class DBEngine : public CatalogueTest {};

TEST_F(DBEngine, KindsOfTheTypeTextsCreateTheirClasses)
{
    struct Case {
        const char* type;
        int kind;
    };
    // Upper and lower case are alike, and an empty type counts as jet.
    const Case cases[] = {{"jet", 1}, {"Ora", 2}, {"SQLSRV", 3}, {"", 1}, {"OLE", 0}, {"www", 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        const int kind = dao::CatEngineKindOfType(c.type);
        EXPECT_EQ(kind, c.kind);
        // The pointer and the 7 below are deliberately wrong, to show that a failing call
        // overwrites them too, with null and -1.
        void* object = reinterpret_cast<void*>(1);
        int created = 7;
        const HRESULT result = CreateDBEngineObject(kind, ICatDatabase::kIid, &object, &created);
        if (kind <= 2) {
            EXPECT_EQ(result, S_OK);
            EXPECT_EQ(created, kind);
            ASSERT_NE(object, nullptr);
            // The call hands out a reference that the test owns and must release.
            static_cast<ICatDatabase*>(object)->Release();
        } else {
            EXPECT_LT(result, 0) << "kinds 3 and 4 have no class";
            EXPECT_EQ(object, nullptr);
            EXPECT_EQ(created, -1);
        }
    }
}

TEST_F(DBEngine, KindOneFallsBackToKindZerosClass)
{
    CRegistryAccess registry;
    const std::string kindOne = "CLSID\\" + com::GuidToString(dao::kCatEngineClass1);
    // Only the class key of kind 1 goes; kind 0 stays registered and can step in.
    ASSERT_EQ(registry.DeleteKeyTree(HKEY_CLASSES_ROOT, kindOne.c_str()), 1);
    CComPtr<ICatDatabase> database;
    int created = -1;
    ASSERT_EQ(CreateDBEngineObject(1, ICatDatabase::kIid, reinterpret_cast<void**>(&database), &created), S_OK);
    EXPECT_NE(database, nullptr);
    EXPECT_EQ(created, 0) << "reported as the class that made it";

    // Without either class nothing is made and the outputs stay null.
    const std::string kindZero = "CLSID\\" + com::GuidToString(dao::kCatEngineClass0);
    ASSERT_EQ(registry.DeleteKeyTree(HKEY_CLASSES_ROOT, kindZero.c_str()), 1);
    void* object = reinterpret_cast<void*>(1);
    EXPECT_LT(CreateDBEngineObject(1, ICatRoot::kIid, &object, &created), 0);
    EXPECT_EQ(object, nullptr);
    EXPECT_EQ(created, -1);
}

}  // namespace
