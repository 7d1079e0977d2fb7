/*
 * Checks the texts by which catalogue items are named and queried: item ids, texture keys, quoted
 * SQL and select statements. The conversions are tested on their own, written and parsed back. The
 * query tests write small catalogues, load them through a manager and run the produced SQL against
 * them, so what counts is the rows a database answers with.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "CatalogueFixture.h"
#include "com/CComPtr.h"
#include "dao/ICatDatabase.h"
#include "dao/ICatRecordset.h"
#include "hvexpldb/CRegisteredDB.h"
#include "hvexpldb/CatalogSchema.h"

namespace {

using hvexpldbtest::CatalogueTest;

TEST(CatalogSchema, ItemIdTextCarriesThreeHexGroups)
{
    const std::string text = ItemIdText(10, 42, 3);
    EXPECT_EQ(text, "*DBID**0000000A*0000002A*00000003*");
    // Starting from -1 shows that the parse sets the fields itself, extra included: the text has
    // no group for it, and it becomes 0.
    DBItemId item{-1, -1, -1, -1};
    ASSERT_TRUE(ParseItemIdText(text.c_str(), item));
    EXPECT_EQ(item.databaseId, 10);
    EXPECT_EQ(item.objectId, 42);
    EXPECT_EQ(item.objectType, kObjectMaterial);
    EXPECT_EQ(item.extra, 0);
    EXPECT_STREQ(ObjectTypeWord(item.objectType), "MAT");

    // Large ids keep all their digits; texts that are no item id are refused.
    ASSERT_TRUE(ParseItemIdText(ItemIdText(200, 0x7FFFFFFF, 5).c_str(), item));
    EXPECT_EQ(item.objectId, 0x7FFFFFFF);
    // The first text lacks its third group, and the fourth has one star too few after DBID.
    for (const char* refused : {"*DBID**0000000A*0000002A*", "?", "", "*DBID*0000000A*0000002A*00000003*", "DBID"})
        EXPECT_FALSE(ParseItemIdText(refused, item)) << refused;
    EXPECT_FALSE(ParseItemIdText(nullptr, item));
}

TEST(CatalogSchema, TextureKeyAndQuotedText)
{
    EXPECT_EQ(TextureKey(7, 30), "*7,30");
    int32_t database = 0, object = 0;
    ASSERT_TRUE(ParseTextureKey("*7,30", database, object));
    EXPECT_EQ(database, 7);
    EXPECT_EQ(object, 30);
    EXPECT_FALSE(ParseTextureKey("*7", database, object));
    // An apostrophe that is already doubled is doubled again, so a text must be quoted exactly
    // once.
    EXPECT_EQ(SqlQuoted("L'armoire d''angle"), "L''armoire d''''angle");
    EXPECT_EQ(SqlQuoted("100% *_?"), "100% *_?") << "only apostrophes need doubling";
}

class CatalogSchemaQueries : public CatalogueTest {};

TEST_F(CatalogSchemaQueries, BothDialectsRunTheirObjectQueryWithOneClosingText)
{
    MakeCatalogues(R"(
database jet.mdb id=1
object 1 DE=Stuhl
object 2 DE=Tisch
database ora.mdb id=2 type=ORA
object 1 DE=Chaise
object 3 DE=Armoire
write trash.mdb id=99
)");
    ASSERT_EQ(Load(), 2);
    struct Case {
        size_t index;
        short dialect;
        const char* rows;
    };
    const Case cases[] = {{0, 1, "Stuhl,Tisch,"}, {1, 2, "Chaise,Armoire,"}};
    std::string closings[2];
    for (const Case& c : cases) {
        const CRegisteredDB* record = m_manager->Database(c.index);
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->dialect, c.dialect);
        const std::string head = m_manager->SelectSqlText(record->database, 0);
        ASSERT_FALSE(head.empty());
        char formatted[1024];
        // The head is itself a format string: the language code, here "DE", goes into it before
        // the id list is appended.
        std::snprintf(formatted, sizeof formatted, head.c_str(), m_manager->LanguageCode().c_str());
        // Both databases are asked for 1, 2 and 3, but the first holds only 1 and 2 and the second
        // only 1 and 3. Ids without a row are simply missing from the result.
        const std::string sql = CompleteIdList(formatted, {1, 2, 3}, kObjectHVO);
        // What follows the last bracket is the closing text, compared between the dialects after
        // the loop.
        closings[c.index] = sql.substr(sql.rfind(')'));
        CComPtr<ICatRecordset> rows;
        ASSERT_EQ(record->database->Execute(sql.c_str(), &rows, 3), S_OK) << sql;
        LONG column = 0;
        ASSERT_EQ(rows->ColumnIndex("DE", &column), S_OK);
        std::string names;
        LONG position = -1;
        // The walk ends on a result other than S_OK or on a negative position, whichever comes
        // first.
        for (HRESULT moved = rows->MoveFirst(&position); moved == S_OK && position >= 0; moved = rows->MoveNext(&position)) {
            char name[64] = {};
            // The size is passed by address, so it is set anew for each row.
            LONG size = sizeof name;
            rows->GetValue(column, name, &size, position);
            names += std::string(name) + ",";
        }
        EXPECT_EQ(names, c.rows);
    }
    EXPECT_EQ(closings[0], ") ORDER BY tblHVO.ID;");
    EXPECT_EQ(closings[1], closings[0]);
}

TEST_F(CatalogSchemaQueries, WriteDatabaseGetsTheJetFormAndOthersNone)
{
    MakeCatalogues("database a.mdb id=1\nwrite trash.mdb id=99\n");
    ASSERT_EQ(Load(), 1);
    ASSERT_NE(m_manager->WriteDatabase(), nullptr);
    EXPECT_EQ(m_manager->SelectSqlText(m_manager->WriteDatabase(), 11), SqlTextOfForm(SqlForm::InnerJoin, 11));
    EXPECT_EQ(m_manager->SelectSqlText(nullptr, 0), "");
    EXPECT_EQ(m_manager->SelectSqlText(m_manager->Database(0)->database, 12), "") << "no text 12";
}

TEST_F(CatalogSchemaQueries, NewIdOfAnEmptyTableIsOne)
{
    MakeCatalogues("database a.mdb id=1\nwrite trash.mdb id=99\nmaterial 5 DE=Eiche\n");
    ASSERT_EQ(Load(), 1);
    ICatDatabase* write = m_manager->WriteDatabase();
    ASSERT_NE(write, nullptr);
    // An empty table answers 0, which makes 1 the first new id. The material table holds id 5, so
    // its next id is 6.
    EXPECT_EQ(CDBManager::QueryFirstLong(MaxIdQuery("ANI").c_str(), write) + 1, 1);
    EXPECT_EQ(CDBManager::QueryFirstLong(MaxIdQuery("MAT").c_str(), write) + 1, 6);
    EXPECT_EQ(CDBManager::QueryFirstLong("SELECT MAX (ID) FROM tblNowhere;", write), 0) << "a failed query counts as 0";
}

}  // namespace
