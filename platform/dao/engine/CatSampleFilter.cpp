/*
 * Judges catalogue objects with one SQL query, using the connection and database id that Make
 * stores in the filter. IsGoodItem hands its single id to IsGoodAnyItem, where the verdict is
 * formed, so both follow the same rules. The verdict comes back through the out parameter, while
 * the HRESULT tells only whether the question could be answered.
 */
#include "CatSampleFilter.h"

#include "dao/SqlConnection.h"
#include "dao/SqlSnapshot.h"

namespace vqdb {

namespace {
constexpr LONG kGeneralCategory = 3;
constexpr LONG kPasses = 0, kNotServed = 2, kRejected = 3;
}  // namespace

CatSampleFilter* CatSampleFilter::Make(std::shared_ptr<dao::SqlConnection> connection, LONG databaseId)
{
    CatSampleFilter* filter = com::NewObject<CatSampleFilter>();
    if (filter) {
        filter->m_connection = std::move(connection);
        filter->m_databaseId = databaseId;
    }
    return filter;
}

HRESULT CatSampleFilter::EnumPages(LONG, LONG, LONG, LONG* page, char*, LONG)
{
    if (page)
        *page = 0;
    return E_FAIL;  // no pages: the filter has no settings
}

HRESULT CatSampleFilter::GetPage(LONG, LONG, FilterPageInfo** info)
{
    if (info)
        *info = nullptr;
    return E_FAIL;
}

HRESULT CatSampleFilter::ShowHelp(HWND, LONG) { return S_OK; }

HRESULT CatSampleFilter::IsGoodAnyItem(LONG databaseId, const LONG* objectIds, LONG count, LONG category, LONG* verdict)
{
    if (!verdict || (!objectIds && count > 0))
        return E_POINTER;
    *verdict = category == kGeneralCategory ? kRejected : kNotServed;
    // Another category keeps kNotServed, while a different database or an empty list keeps
    // kRejected; these return S_OK without a query. The count check also keeps an empty IN () out
    // of the SQL.
    if (category != kGeneralCategory || databaseId != m_databaseId || count <= 0)
        return S_OK;
    std::string list;
    for (LONG i = 0; i < count; ++i)
        list += (i ? "," : "") + std::to_string(objectIds[i]);
    dao::SqlSnapshot rows;
    // The inner join drops objects whose bulkID matches no tblHVOBulk row. If the query fails, the
    // verdict stays kRejected.
    if (!m_connection->Select("SELECT tblHVO.ID FROM tblHVO INNER JOIN tblHVOBulk ON tblHVO.bulkID=tblHVOBulk.ID WHERE tblHVO.ID IN (" +
                                  list + ")",
                              rows))
        return E_FAIL;
    // One row is enough to pass the whole list: ids 5 and 9 give "5,9", and 9 alone having an
    // extent yields kPasses.
    if (rows.RowCount() > 0)
        *verdict = kPasses;
    return S_OK;
}

HRESULT CatSampleFilter::IsGoodItem(LONG databaseId, LONG objectId, LONG category, LONG* verdict)
{
    return IsGoodAnyItem(databaseId, &objectId, 1, category, verdict);
}

HRESULT CatSampleFilter::Build(LONG category) { return category == kGeneralCategory ? S_OK : E_FAIL; }

HRESULT CatSampleFilter::GetClassId(GUID* clsid)
{
    if (!clsid)
        return E_POINTER;
    *clsid = kClassId;
    return S_OK;
}

HRESULT CatSampleFilter::HandlesCategory(LONG category, LONG* handles)
{
    if (!handles)
        return E_POINTER;
    *handles = category == kGeneralCategory ? 1 : 0;
    return S_OK;
}

}  // namespace vqdb
