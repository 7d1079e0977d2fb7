// Reads the pictures of the database entries that scroll into view, after the list has painted:
// the rows the paint touched are queued, widened by the visible range's own length on both sides,
// and read in one query per database. Rows far from view drop their pictures again, so a folder
// of thousands of entries keeps only about three pages of pictures.
#pragma once

#include <map>
#include <vector>

#include "win/WinTypes.h"

class CDBManager;
class CListCtrl;
class CMdbExplItem;

// Entries get their pictures at once while a list holds fewer than this.
constexpr int kPicturesWhileListing = 100;

class VisiblePreviewLoader {
public:
    explicit VisiblePreviewLoader(CListCtrl& list) : m_list(list) {}

    // The manager whose redirects and write database the pictures are read through.
    void SetManager(CDBManager* manager) { m_manager = manager; }

    // Empties the queue; `all` also forgets the loaded range.
    void Reset(bool all);
    // Row `index` has its picture.
    void MarkLoaded(int index);
    int LoadedFirst() const { return m_loadedFirst; }
    int LoadedLast() const { return m_loadedLast; }
    // Queues a row drawn without its picture.
    void Queue(CMdbExplItem* item, int index);
    size_t QueueSize() const { return m_queue.size(); }
    // Queues the rows around the visible ones and drops the pictures of the rows far from view.
    void QueueVisible();
    // Reads the queued pictures, one query per database; answers how many rows got one.
    int LoadVisible();

private:
    // The first and last visible rows, or false when none is.
    bool VisibleRange(int& first, int& last) const;

    CListCtrl& m_list;
    CDBManager* m_manager = nullptr;
    std::vector<CMdbExplItem*> m_queue;
    std::map<CMdbExplItem*, int> m_rows;  // queued entry to its row
    int m_loadedFirst = -1;
    int m_loadedLast = -1;
};
