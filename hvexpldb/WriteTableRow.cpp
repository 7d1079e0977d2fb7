/*
 * Writes one table row through a bound recordset, as an update or as an addition. A query by ID
 * decides which, and that choice selects the column flag that counts. Plain values are set first,
 * then the row is stored, and only then do blobs and long values follow, because they are
 * addressed by the stored row's position.
 */
#include "hvexpldb/WriteTableRow.h"

#include <string>
#include <vector>

#include "com/CComPtr.h"
#include "dao/CatEngine.h"
#include "dao/ICatDatabase.h"
#include "dao/ICatRecordset.h"

LONG WriteTableRow(ICatDatabase* database, const char* table, const TableColumn* columns, size_t count, const char* extraCondition)
{
    if (!database || !table || !columns || count == 0 || columns[0].type != dao::kCatTypeInteger || !columns[0].data)
        return 0;
    const LONG id = *static_cast<const int32_t*>(columns[0].data);
    CComPtr<ICatRecordset> recordset;
    bool exists = false;
    if (id != 0) {
        // The condition is joined on without a space, so it has to bring its own: ID 7 with " AND
        // X=1" gives "WHERE ID=7 AND X=1;".
        const std::string sql = "SELECT * FROM " + std::string(table) + " WHERE ID=" + std::to_string(id) +
                                (extraCondition ? extraCondition : "") + ";";
        const HRESULT found = database->Execute(sql.c_str(), &recordset, 0);
        if (FAILED(found))
            return 0;
        // A success code other than S_OK means no such row, and the row is then added under the
        // given ID.
        exists = found == S_OK;
    }
    if (!exists) {
        // The recordset of the fruitless query is let go before the same pointer receives the one
        // opened on the table itself.
        recordset.Release();
        if (FAILED(database->Execute(table, &recordset, 0)) || !recordset)
            return 0;
    }
    const BYTE phase = exists ? kColumnOnUpdate : kColumnOnNew;
    std::vector<const char*> names;
    // All columns are bound, even those skipped later, so that column c keeps the number c + 1 in
    // every call below.
    for (size_t c = 0; c < count; ++c)
        names.push_back(columns[c].name);
    if (FAILED(recordset->Bind(names.data(), static_cast<LONG>(names.size()))))
        return 0;
    for (size_t c = 0; c < count; ++c) {
        const TableColumn& column = columns[c];
        if (!(column.flags & phase) || (column.flags & (kColumnBlob | kColumnLongValue)))
            continue;
        if (c == 0 && id == 0)
            continue;  // the engine gives the new row its automatic ID
        if (FAILED(recordset->SetValue(static_cast<LONG>(c + 1), column.type, column.data, column.length)))
            return 0;
    }
    LONG position = -1;
    LONG rowId = id;
    if (exists) {
        if (FAILED(recordset->MoveFirst(&position)) || position < 0 || FAILED(recordset->Update(position)))
            return 0;
    } else {
        if (FAILED(recordset->AddNew(&position)))
            return 0;
        // Reads the automatic ID back from column 1, which is the ID by this function's
        // precondition.
        if (id == 0) {
            LONG size = sizeof rowId;
            if (recordset->GetValue(1, &rowId, &size, position) != S_OK)
                return 0;
        }
    }
    bool written = true;
    for (size_t c = 0; c < count; ++c) {
        const TableColumn& column = columns[c];
        if (!(column.flags & phase))
            continue;
        // `written` stands last in the expression, so each write is tried even after an earlier
        // one failed, and a single failure still makes the answer 0.
        if (column.flags & kColumnBlob)
            written = SUCCEEDED(recordset->WriteBlob(static_cast<LONG>(c + 1), column.data, column.length, position)) && written;
        else if (column.flags & kColumnLongValue)
            written = SUCCEEDED(recordset->WriteLongValue(static_cast<LONG>(c + 1), static_cast<const char*>(column.data), position)) &&
                      written;
    }
    recordset->Complete();
    return written ? rowId : 0;
}
