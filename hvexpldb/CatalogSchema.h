// The catalogue's tables as its code reaches them: object-type words, the SQL texts of the two
// dialects, the text forms of an item's identity, and the quoting of texts placed into SQL.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "hvexpldb/HvExplDB.h"

// Object types of DBItemId (the third member).
enum CatalogObjectType : int32_t {
    kObjectHVO = 0,
    kObjectGroup = 1,
    kObjectTexture = 2,
    kObjectMaterial = 3,
    kObjectAnimation = 4,
    kObjectVariant = 5,
};

// "HVO", "GRP", "BMP", "MAT", "ANI", "VAR" for object types 0 to 5; null for any other.
const char* ObjectTypeWord(int objectType);

// "?" in place of an item id text: a new item.
constexpr const char* kNewItemText = "?";

// "*DBID**%08lX*%08lX*%08lX*" of database id, object id and object type.
std::string ItemIdText(int32_t databaseId, int32_t objectId, int32_t objectType);
// Reads an item id text back; false unless all three numbers read. The fourth member becomes 0.
bool ParseItemIdText(const char* text, DBItemId& item);

// "*%d,%d" of database id and object id, and back (false unless both read).
std::string TextureKey(int32_t databaseId, int32_t objectId);
bool ParseTextureKey(const char* text, int32_t& databaseId, int32_t& objectId);

// A text as an SQL string literal's inside: every apostrophe doubled, so that a name such as
// "L'armoire" is stored and compared as it is.
std::string SqlQuoted(std::string_view text);

// The SQL forms: the INNER JOIN form of engine kinds 0 and 1, the comma-join form of kind 2.
enum class SqlForm { InnerJoin, CommaJoin };
constexpr int kSqlTextCount = 12;
// Text n (0 to 11) of a form; "%s" stands for the language code (text 11 also takes "%d", the
// object id). Null for n out of range.
const char* SqlTextOfForm(SqlForm form, int n);

// Completes an object query (texts 0 to 5, ending in "in (") with the ids and the closing text of
// the object type, the same in both forms: ") ORDER BY tblHVO.ID;" for objects.
std::string CompleteIdList(std::string_view head, const std::vector<int32_t>& ids, int objectType);

// The query of the highest ID of a table (by its object-type word).
std::string MaxIdQuery(std::string_view word);
