// Announces a change of the selection of project elements, with the selection before and after.
#pragma once

#include <set>

#include "KernelNotifierFamilies.h"
#include "core/CtvNotifier.h"

// Built with its kind; the document kernel fills the half before the change, changes the
// selection, fills the half after it and publishes. Types are element type tags, 0 for none.
class CtvSelectionChangeNotifier : public CtvNotifier {
public:
    enum Kind {
        kSelectOne = 0,
        kAdd = 1,
        kToggle = 2,
        kRemove = 3,
        kClear = 4,  // one type or all
        kProjectOpened = 5,
        kProjectEmptied = 6,
    };

    explicit CtvSelectionChangeNotifier(int kind) : CtvNotifier(kSelectionChangeNotifierFamily, 0), m_kind(kind) {}

    int GetKind() const { return m_kind; }
    int GetBeforeType() const { return m_beforeType; }
    void SetBeforeType(int type) { m_beforeType = type; }
    int GetAfterType() const { return m_afterType; }
    void SetAfterType(int type) { m_afterType = type; }
    const std::set<int>& GetBeforeIds() const { return m_beforeIds; }
    void AddBeforeId(int id) { m_beforeIds.insert(id); }
    const std::set<int>& GetAfterIds() const { return m_afterIds; }
    void AddAfterId(int id) { m_afterIds.insert(id); }

private:
    int m_kind;
    int m_beforeType = 0;
    int m_afterType = 0;
    std::set<int> m_beforeIds;
    std::set<int> m_afterIds;
};
