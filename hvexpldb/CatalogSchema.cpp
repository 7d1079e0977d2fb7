/*
 * Holds the catalogue's query texts in two parallel tables, one for each SQL form, and converts
 * item identities to text and back. SqlTextOfForm hands out a text whose placeholders the caller
 * fills in; for the object queries CompleteIdList then appends the ids and the ordering. The word
 * table follows the object types' numbers while the query texts have an order of their own, so a
 * type must be mapped before it is used as a text number. Nothing here keeps state.
 */
#include "hvexpldb/CatalogSchema.h"

#include <cstdio>

namespace {

// Indexed by CatalogObjectType, so the order must match that enum.
constexpr const char* kWords[] = {"HVO", "GRP", "BMP", "MAT", "ANI", "VAR"};

// The object queries' tables, by the number of the query text (0 to 5).
constexpr const char* kQueryTables[] = {"tblHVO", "tblBMP", "tblMAT", "tblANI", "tblGRP", "tblVAR"};

// Texts 0 to 5 stop inside an open id list for CompleteIdList to finish. Text 6 stops after WHERE,
// so a condition must follow. Texts 7 to 11 are whole statements.
constexpr const char* kInnerJoin[kSqlTextCount] = {
    ("SELECT tblHVO.*,tblHVOBulk.*,tblLogNamesHVO.%s FROM (tblHVO INNER JOIN tblLogNamesHVO ON tblHVO.ID=tblLogNamesHVO.ID) "
     "INNER JOIN tblHVOBulk ON tblHVO.bulkID=tblHVOBulk.ID WHERE tblHVO.ID in ("),
    "SELECT tblBMP.*, tblLogNamesBMP.%s FROM (tblBMP INNER JOIN tblLogNamesBMP ON tblBMP.ID=tblLogNamesBMP.ID) WHERE tblBMP.ID in (",
    "SELECT tblMAT.*, tblLogNamesMAT.%s FROM (tblMAT INNER JOIN tblLogNamesMAT ON tblMAT.ID=tblLogNamesMAT.ID) WHERE tblMAT.ID in (",
    "SELECT tblANI.*, tblLogNamesANI.%s FROM (tblANI INNER JOIN tblLogNamesANI ON tblANI.ID=tblLogNamesANI.ID) WHERE tblANI.ID in (",
    "SELECT tblGRP.*, tblLogNamesGRP.%s FROM (tblGRP INNER JOIN tblLogNamesGRP ON tblGRP.ID=tblLogNamesGRP.ID) WHERE tblGRP.ID in (",
    "SELECT tblVAR.*, tblLogNamesVAR.%s FROM (tblVAR INNER JOIN tblLogNamesVAR ON tblVAR.ID=tblLogNamesVAR.ID) WHERE tblVAR.ID in (",
    "SELECT tblHVO.ID FROM tblHVO INNER JOIN tblHVOBulk ON tblHVO.bulkID = tblHVOBulk.ID WHERE ",
    "SELECT tblHVO.ID,tblLogNamesHVO.%s,tblHVO.Pix,tblHVO.PixLen FROM tblHVO INNER JOIN tblLogNamesHVO ON tblHVO.ID = tblLogNamesHVO.ID;",
    "SELECT tblBMP.*, tblLogNamesBMP.%s FROM tblBMP INNER JOIN tblLogNamesBMP ON tblBMP.ID = tblLogNamesBMP.ID;",
    "SELECT tblMAT.*, tblLogNamesMAT.%s FROM tblMAT INNER JOIN tblLogNamesMAT ON tblMAT.ID = tblLogNamesMAT.ID;",
    "SELECT tblANI.*, tblLogNamesANI.%s FROM tblANI INNER JOIN tblLogNamesANI ON tblANI.ID = tblLogNamesANI.ID;",
    "Select BlobSize,GUIDModule,BLOB,%s FROM tblVar INNER JOIN tblLogNamesVar ON tblVar.ID=tblLogNamesVar.ID WHERE tblVar.ID=%d;",
};

// Matches kInnerJoin entry for entry, with the same placeholders in the same order, so one set of
// arguments fits either form. The join conditions sit in the WHERE clause here, which is why text
// 6 ends in AND: the appended condition continues the clause.
constexpr const char* kCommaJoin[kSqlTextCount] = {
    ("SELECT tblHVO.*,tblHVOBulk.*,tblLogNamesHVO.%s FROM tblHVO, tblLogNamesHVO, tblHVOBulk WHERE tblHVO.ID=tblLogNamesHVO.ID "
     "AND tblHVO.bulkID=tblHVOBulk.ID AND tblHVO.ID in ("),
    "SELECT tblBMP.*, tblLogNamesBMP.%s FROM tblBMP, tblLogNamesBMP WHERE tblBMP.ID=tblLogNamesBMP.ID AND tblBMP.ID in (",
    "SELECT tblMAT.*, tblLogNamesMAT.%s FROM tblMAT, tblLogNamesMAT WHERE tblMAT.ID=tblLogNamesMAT.ID AND tblMAT.ID in (",
    "SELECT tblANI.*, tblLogNamesANI.%s FROM tblANI, tblLogNamesANI WHERE tblANI.ID=tblLogNamesANI.ID AND tblANI.ID in (",
    "SELECT tblGRP.*, tblLogNamesGRP.%s FROM tblGRP, tblLogNamesGRP WHERE tblGRP.ID=tblLogNamesGRP.ID AND tblGRP.ID in (",
    "SELECT tblVAR.*, tblLogNamesVAR.%s FROM tblVAR, tblLogNamesVAR WHERE tblVAR.ID=tblLogNamesVAR.ID AND tblVAR.ID in (",
    "SELECT tblHVO.ID FROM tblHVO, tblHVOBulk WHERE tblHVO.bulkID = tblHVOBulk.ID AND ",
    "SELECT tblHVO.ID,tblLogNamesHVO.%s,tblHVO.Pix,tblHVO.PixLen FROM tblHVO , tblLogNamesHVO WHERE tblHVO.ID = tblLogNamesHVO.ID",
    "SELECT tblBMP.*, tblLogNamesBMP.%s FROM tblBMP , tblLogNamesBMP WHERE tblBMP.ID = tblLogNamesBMP.ID",
    "SELECT tblMAT.*, tblLogNamesMAT.%s FROM tblMAT , tblLogNamesMAT WHERE tblMAT.ID = tblLogNamesMAT.ID",
    "SELECT tblANI.*, tblLogNamesANI.%s FROM tblANI , tblLogNamesANI WHERE tblANI.ID = tblLogNamesANI.ID",
    "Select BlobSize,GUIDModule,BLOB,%s FROM tblVar, tblLogNamesVar WHERE tblVar.ID=tblLogNamesVar.ID AND tblVar.ID=%d",
};

}  // namespace

const char* ObjectTypeWord(int objectType)
{
    return objectType >= 0 && objectType < 6 ? kWords[objectType] : nullptr;
}

std::string ItemIdText(int32_t databaseId, int32_t objectId, int32_t objectType)
{
    char text[64];
    // Ids 1 and 26 with type 2 give "*DBID**00000001*0000001A*00000002*". The casts print a
    // negative id as its 32-bit pattern, -1 as FFFFFFFF. The text is 34 characters long, well
    // within the buffer.
    std::snprintf(text, sizeof text, "*DBID**%08X*%08X*%08X*", static_cast<uint32_t>(databaseId), static_cast<uint32_t>(objectId),
                  static_cast<uint32_t>(objectType));
    return text;
}

bool ParseItemIdText(const char* text, DBItemId& item)
{
    if (!text)
        return false;
    unsigned databaseId = 0, objectId = 0, objectType = 0;
    // Reading into unsigned values and casting back restores negative ids, so FFFFFFFF becomes -1
    // again. `item` is written only after all three numbers were read; kNewItemText fails here.
    if (std::sscanf(text, "*DBID**%X*%X*%X*", &databaseId, &objectId, &objectType) != 3)
        return false;
    item = {static_cast<int32_t>(databaseId), static_cast<int32_t>(objectId), static_cast<int32_t>(objectType), 0};
    return true;
}

std::string TextureKey(int32_t databaseId, int32_t objectId)
{
    // Database 3 and object 17 give "*3,17".
    return "*" + std::to_string(databaseId) + "," + std::to_string(objectId);
}

bool ParseTextureKey(const char* text, int32_t& databaseId, int32_t& objectId)
{
    // The empty text must be refused first, because the scan below starts at the second character
    // and would otherwise begin past the closing zero.
    if (!text || !*text)
        return false;
    int database = 0, object = 0;
    // The numbers go into locals first, so the caller's variables stay unchanged when only one of
    // them reads.
    if (std::sscanf(text + 1, "%d,%d", &database, &object) != 2)
        return false;
    databaseId = database;
    objectId = object;
    return true;
}

// Only the inside of the literal is made; the surrounding apostrophes are left to the caller.
std::string SqlQuoted(std::string_view text)
{
    std::string quoted;
    quoted.reserve(text.size());
    for (char c : text) {
        quoted += c;
        if (c == '\'')
            quoted += '\'';
    }
    return quoted;
}

const char* SqlTextOfForm(SqlForm form, int n)
{
    // Both tables have kSqlTextCount entries, so one range check serves either form. The text
    // returned is static and must not be freed.
    if (n < 0 || n >= kSqlTextCount)
        return nullptr;
    return form == SqlForm::InnerJoin ? kInnerJoin[n] : kCommaJoin[n];
}

std::string CompleteIdList(std::string_view head, const std::vector<int32_t>& ids, int objectType)
{
    // The object types' query texts are numbered 0 HVO, 1 BMP, 2 MAT, 3 ANI, 4 GRP, 5 VAR.
    constexpr int kTextOfType[] = {0, 4, 1, 2, 3, 5};
    // Each id is followed by a comma and the last comma is removed afterwards. The check for an
    // empty list matters, because pop_back would then take the opening bracket off the head.
    std::string sql(head);
    for (int32_t id : ids)
        sql += std::to_string(id) + ",";
    if (!ids.empty())
        sql.pop_back();
    // Goes from object type to text number to table: a group is type 1, its text is number 4, and
    // that entry is tblGRP. Ids 4 and 9 of that type append "4,9) ORDER BY tblGRP.ID;". A type
    // outside 0 to 5 is ordered by tblHVO.
    const char* table = objectType >= 0 && objectType < 6 ? kQueryTables[kTextOfType[objectType]] : "tblHVO";
    return sql + ") ORDER BY " + table + ".ID;";
}

// The word becomes part of the table name as it stands, so it must be one of the words
// ObjectTypeWord gives: "HVO" reads from tblHVO.
std::string MaxIdQuery(std::string_view word) { return "SELECT MAX (ID) FROM tbl" + std::string(word) + ";"; }
