/*
 * Fetches list pictures in batches after painting and keeps track of which rows hold them. Drawing
 * code queues rows; LoadVisible first lets QueueVisible add the rows around the view and drop
 * distant pictures, then reads the queue one database at a time. m_queue and m_rows last for one
 * such pass, while the loaded range lives on, so that the next pass knows which rows may have
 * pictures to give back. The reading yields as soon as the list has to be painted.
 */
#include "hvexpldb/VisiblePreviewLoader.h"

#include <algorithm>
#include <map>
#include <vector>

#include "com/CComPtr.h"
#include "dao/CatEngine.h"
#include "dao/ICatDatabase.h"
#include "dao/ICatHierarchy.h"
#include "hvexpldb/CDBManager.h"
#include "hvexpldb/CMdbExplItem.h"
#include "mfc/CListCtrl.h"
#include "win/WinControlStyles.h"
#include "win/WinPaint.h"

namespace {

CMdbExplItem* EntryOfRow(const CListCtrl& list, int row)
{
    auto* item = reinterpret_cast<CExplItem*>(list.GetItemData(row));
    // The kind is tested before the cast, because rows can also hold items that are no database
    // entries; those give null.
    return item && item->GetKind() >= kItemFirstDatabase ? static_cast<CMdbExplItem*>(item) : nullptr;
}

// Where an entry's picture is read: its changed copy in the write database, or its own database.
struct PictureSource {
    ICatDatabase* database;
    LONG id;
};

PictureSource SourceOf(CDBManager& manager, const CMdbExplItem& entry)
{
    const DBItemId item = entry.ItemId();
    // A redirect counts only while there is a write database to read it from; otherwise the
    // entry's own database and ID are used.
    if (const LONG copy = manager.FindRedirect(item.databaseId, item.objectId, item.objectType); copy && manager.WriteDatabase())
        return {manager.WriteDatabase(), copy};
    return {entry.Database(), entry.ObjectId()};
}

}  // namespace

void VisiblePreviewLoader::Reset(bool all)
{
    m_queue.clear();
    m_rows.clear();
    if (all)
        m_loadedFirst = m_loadedLast = -1;
}

void VisiblePreviewLoader::MarkLoaded(int index)
{
    // Later calls set the end of the range to `index` without comparing, which suits rows marked
    // in ascending order.
    if (m_loadedFirst < 0)
        m_loadedFirst = m_loadedLast = index;
    else
        m_loadedLast = index;
}

void VisiblePreviewLoader::Queue(CMdbExplItem* item, int index)
{
    // m_rows serves as the set of entries already queued, so an entry painted twice is read once
    // and keeps its first row number.
    if (!item || m_rows.count(item))
        return;
    m_queue.push_back(item);
    m_rows[item] = index;
}

bool VisiblePreviewLoader::VisibleRange(int& first, int& last) const
{
    const int count = m_list.GetItemCount();
    if (count == 0)
        return false;
    if ((m_list.GetStyle() & LVS_TYPEMASK) == LVS_REPORT) {
        first = m_list.GetTopIndex();
        // The per-page count covers only wholly visible rows; going one further takes in a row cut
        // off at the bottom edge.
        last = std::min(count - 1, first + m_list.GetCountPerPage());
        return first <= last;
    }
    // The other views have no top row to ask for, so each row's icon rectangle is tested against
    // the client area. The rows between the first and the last hit need not all be visible.
    CRect client;
    m_list.GetClientRect(&client);
    first = last = -1;
    for (int row = 0; row < count; ++row) {
        CRect icon, common;
        if (m_list.GetItemRect(row, &icon, LVIR_ICON) && common.IntersectRect(&icon, &client)) {
            if (first < 0)
                first = row;
            last = row;
        }
    }
    return first >= 0;
}

void VisiblePreviewLoader::QueueVisible()
{
    const int count = m_list.GetItemCount();
    // Without a loaded range nothing has been shown yet to widen, and short lists get their
    // pictures while they are filled.
    if (m_loadedFirst < 0 || count < kPicturesWhileListing)
        return;
    int first = 0, last = 0;
    if (!VisibleRange(first, last) || first >= last)
        return;
    // Rows 40 to 59 in view are 20 rows, so rows 20 to 79 are wanted, cut to the ends of the list.
    const int length = last - first + 1;
    const int wideFirst = std::max(0, first - length);
    const int wideLast = std::min(count - 1, last + length);
    for (int row = wideFirst; row <= wideLast; ++row) {
        CMdbExplItem* entry = EntryOfRow(m_list, row);
        if (entry && !entry->IsFolder() && !entry->HasPictures() && !(entry->Flags() & kEntryPictureFetched))
            Queue(entry, row);
    }
    // Rows of the loaded range far from view give their pictures back.
    for (int row = m_loadedFirst; row <= m_loadedLast && row < count; ++row) {
        if (row >= wideFirst && row <= wideLast)
            continue;
        CMdbExplItem* entry = EntryOfRow(m_list, row);
        if (!entry)
            break;
        entry->DropPictures();
    }
    if (wideFirst <= m_loadedLast && wideLast >= m_loadedFirst) {
        if (wideLast > m_loadedLast)
            m_loadedLast = wideLast;
        else if (wideFirst < m_loadedFirst)
            m_loadedFirst = wideFirst;
    } else {
        // The view jumped clear of the loaded range, so the range is forgotten; LoadVisible sets
        // it anew from the rows whose pictures arrive.
        m_loadedFirst = m_loadedLast = -1;
    }
}

int VisiblePreviewLoader::LoadVisible()
{
    QueueVisible();
    CDBManager& manager = m_manager ? *m_manager : TheDBManager();
    // A paint waits (the person scrolled, or the pictures just read are to be drawn): the rows it
    // will draw are queued again then, so nothing more is read now.
    auto paintWaits = [&] {
        return m_list.GetSafeHwnd() && ::GetUpdateRect(m_list.GetSafeHwnd(), nullptr, FALSE);
    };
    int applied = 0;
    // A copy is worked off, and m_rows stays whole for finding each entry's row; Reset clears both
    // at the end.
    std::vector<CMdbExplItem*> pending = m_queue;
    while (!pending.empty() && !paintWaits()) {
        // The batch: every queued entry whose picture lies in the last one's database.
        const PictureSource last = SourceOf(manager, *pending.back());
        std::vector<CMdbExplItem*> batch;
        std::vector<LONG> ids;
        std::map<LONG, std::vector<CMdbExplItem*>> byId;
        // Runs from the back, so the entries queued last are asked for first. Several entries may
        // share one ID, hence a list for each ID.
        for (auto entry = pending.rbegin(); entry != pending.rend(); ++entry) {
            const PictureSource source = SourceOf(manager, **entry);
            if (source.database != last.database)
                continue;
            batch.push_back(*entry);
            ids.push_back(source.id);
            byId[source.id].push_back(*entry);
        }
        // The batch holds at least the last pending entry, so `pending` shrinks on every round and
        // the loop ends even when each query fails.
        pending.erase(std::remove_if(pending.begin(), pending.end(),
                                     [&](CMdbExplItem* e) { return std::find(batch.begin(), batch.end(), e) != batch.end(); }),
                      pending.end());
        const char* word = WordOfListKind(batch.front()->ListKind());
        CComPtr<ICatHierarchy> hierarchy;
        if (!last.database || !word || FAILED(last.database->GetHierarchy(&hierarchy)) || !hierarchy ||
            FAILED(hierarchy->ListIds(ids.data(), static_cast<LONG>(ids.size()), word)))
            continue;  // nothing read: the next database's batch in the same paint
        int appliedHere = 0;
        std::vector<char> picture(64 * 1024);
        for (;;) {
            LONG id = 0;
            LONG size = static_cast<LONG>(picture.size());
            HRESULT next = hierarchy->Next(&id, picture.data(), &size, nullptr, 0);
            // `size` now holds the length needed; the buffer grows to it and Next is called again.
            if (next == dao::kCatBufferTooSmall) {
                picture.resize(static_cast<size_t>(size));
                continue;
            }
            // A waiting paint also ends a batch halfway. Its remaining entries have already left
            // `pending` and are not read in this pass.
            if (next != S_OK || paintWaits())
                break;
            const auto found = byId.find(id);
            if (found == byId.end())
                continue;
            for (CMdbExplItem* entry : found->second) {
                const auto row = m_rows.find(entry);
                if (row == m_rows.end())
                    continue;
                entry->SetPictureBytes(picture.data(), size);
                ++appliedHere;
                // The range grows to take in each row that got a picture, in whatever order the
                // query answers.
                m_loadedFirst = m_loadedFirst < 0 ? row->second : std::min(m_loadedFirst, row->second);
                m_loadedLast = std::max(m_loadedLast, row->second);
            }
        }
        // The pictures read show: the whole list is drawn again, without erasing.
        if (appliedHere && m_list.GetSafeHwnd())
            m_list.Invalidate(FALSE);
        applied += appliedHere;
    }
    // Drops what was left unread as well, but keeps the loaded range for the next QueueVisible.
    Reset(false);
    return applied;
}
