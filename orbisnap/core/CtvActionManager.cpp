/*
 * Runs actions through Prepare, Do and Finish and keeps the recorded ones in two lists, between
 * which undo and redo move them. A new action passes straight through Do to Complete, while a
 * ready one waits in m_current until CommitAction or CancelAction. Group and transaction numbers
 * are stamped on an action when it is taken in, and the group and transaction calls compare these
 * numbers at the back of a list. Actions are held by raw pointers, so each must sit in just one
 * place at a time.
 */
#include "CtvActionManager.h"

#include <algorithm>
#include <memory>

#include "CtvAction.h"
#include "CtvActionNotifier.h"
#include "CtvPublisher.h"

CtvActionManager::CtvActionManager(unsigned historyLimit) : m_historyLimit(historyLimit) {}

CtvActionManager::~CtvActionManager()
{
    DeleteCurrentAction();
    DeleteAll(m_undo);
    DeleteAll(m_redo);
}

void CtvActionManager::SetHandler(CtvActionHandler* handler) { m_handler = handler; }

CtvActionHandler* CtvActionManager::GetHandler() const { return m_handler; }

CtvAction* CtvActionManager::GetCurrentAction() const { return m_current; }

void CtvActionManager::Do(CtvAction* action, bool immediate)
{
    if (!action)
        return;

    if (immediate) {
        // The action is deleted on every way out, also when a step throws. The result of Finish
        // ends up only in its state, so an immediate action leaves both lists alone.
        std::unique_ptr<CtvAction> owned(action);
        action->m_handler = m_handler;
        action->Prepare(false);
        action->m_state = CtvAction::kPrepared;
        action->Do();
        action->m_state = CtvAction::kDone;
        Conclude(action);
        return;
    }

    const int state = action->m_state;
    if (state == CtvAction::kNew || state == CtvAction::kReady) {
        if (m_groupDepth == 0)
            ++m_groupCounter;  // an action outside any group is a group of its own
        action->m_group = m_groupCounter;
        action->m_transaction = m_transactionCounter;
        action->m_handler = m_handler;
        // A current action that was made ready again comes through here too and must survive to be
        // run.
        if (action != m_current)
            DeleteCurrentAction();
        m_current = action;
    } else if (action != m_current) {
        return;
    }

    switch (m_current->m_state) {
    case CtvAction::kNew: {
        CtvAction* done = m_current;
        // Cleared first because Complete deletes the action or hands it to the undo list. With
        // m_current still set, an action handed in by one of the steps would also delete the one
        // that is running.
        m_current = nullptr;
        Complete(done);
        break;
    }
    // Prepare runs once per SetReady; the next calls find kDone and repeat Do alone, with no Undo
    // between, so Do must cope with its own earlier result.
    case CtvAction::kReady:
        m_current->Prepare(false);
        m_current->m_state = CtvAction::kPrepared;
        [[fallthrough]];
    case CtvAction::kPrepared:
    case CtvAction::kDone:
        m_current->Do();
        m_current->m_state = CtvAction::kDone;
        break;
    default:
        break;
    }
}

void CtvActionManager::CommitAction(CtvAction*)
{
    if (!m_current)
        return;
    CtvAction* action = m_current;
    m_current = nullptr;
    Complete(action);
}

void CtvActionManager::CancelAction(CtvAction*)
{
    if (!m_current)
        return;
    // The pointer owns the action from here, so it is deleted after Undo even if that throws.
    std::unique_ptr<CtvAction> action(m_current);
    m_current = nullptr;
    action->Undo();
}

void CtvActionManager::Conclude(CtvAction* action)
{
    switch (action->Finish(false)) {
    case CtvAction::kRecord:
        action->m_state = CtvAction::kToRecord;
        break;
    case CtvAction::kClearHistory:
        action->m_state = CtvAction::kClearsHistory;
        break;
    default:  // kDoNotRecord; an unknown answer is not trusted with the history either
        action->m_state = CtvAction::kNotRecorded;
        break;
    }
}

// Takes ownership of an action that is no longer current and brings it to its end.
void CtvActionManager::Complete(CtvAction* action)
{
    if (action->m_state == CtvAction::kNew) {
        action->Prepare(false);
        action->m_state = CtvAction::kPrepared;
        action->Do();
        action->m_state = CtvAction::kDone;
    }
    if (action->m_state == CtvAction::kPrepared || action->m_state == CtvAction::kDone)
        Conclude(action);

    switch (action->m_state) {
    case CtvAction::kToRecord:
        Record(action);
        break;
    case CtvAction::kClearsHistory:
        DeleteAll(m_undo);
        DeleteAll(m_redo);
        Announce(action);
        delete action;
        break;
    default:
        delete action;
        break;
    }
}

void CtvActionManager::Record(CtvAction* action)
{
    // The undone actions were to be reapplied to the model as it was before this edit, so they can
    // no longer follow.
    DeleteAll(m_redo);
    m_undo.push_back(action);
    // Over the limit, the oldest group goes, but never the group being recorded, and one group at
    // most per recorded action.
    if (m_undo.size() > m_historyLimit) {
        // With a limit of 3 and groups 1, 1, 2 in the list, recording an action of group 3 makes
        // four entries and drops both of group 1.
        const int oldestGroup = m_undo.front()->m_group;
        if (oldestGroup == 0) {
            delete m_undo.front();
            m_undo.pop_front();
        } else if (oldestGroup != action->m_group) {
            while (!m_undo.empty() && m_undo.front()->m_group == oldestGroup) {
                delete m_undo.front();
                m_undo.pop_front();
            }
        }
    }
    Announce(action);
}

void CtvActionManager::Announce(CtvAction* action) { CtvPublisher::Publish(CtvActionNotifier(action)); }

void CtvActionManager::DeleteCurrentAction()
{
    delete m_current;
    m_current = nullptr;
}

void CtvActionManager::DeleteAll(std::deque<CtvAction*>& list)
{
    for (CtvAction* action : list)
        delete action;
    list.clear();
}

void CtvActionManager::BeginGroup(const CtvString& name)
{
    if (m_groupDepth == 0)
        ++m_groupCounter;
    ++m_groupDepth;
    if (!name.IsEmpty())
        m_groupNames.try_emplace(m_groupCounter, name);
}

void CtvActionManager::EndGroup()
{
    if (m_groupDepth > 0)
        --m_groupDepth;
}

void CtvActionManager::AbortGroup()
{
    if (m_groupDepth <= 0)
        return;
    m_groupDepth = 0;
    DeleteCurrentAction();
    if (m_transactionOpen)
        RollbackTransaction();  // with no group open now, this only closes the transaction
    // If the group recorded nothing, the last action bears another number and earlier groups stay
    // untouched.
    UndoGroup(m_groupCounter, true);
}

int CtvActionManager::BeginTransaction()
{
    m_transactionOpen = true;
    return ++m_transactionCounter;
}

// Clears the flag only; the number stays in the counter and goes on later actions until the next
// BeginTransaction.
void CtvActionManager::CommitTransaction() { m_transactionOpen = false; }

void CtvActionManager::RollbackTransaction()
{
    m_transactionOpen = false;
    DeleteCurrentAction();
    UndoTransaction(m_transactionCounter, true);
}

void CtvActionManager::Clear()
{
    m_groupCounter = 0;
    m_transactionCounter = 0;
    m_groupDepth = 0;
    m_transactionOpen = false;
    // Numbers start again at 1, so names left here would attach to new groups.
    m_groupNames.clear();
    DeleteAll(m_undo);
    DeleteAll(m_redo);
}

void CtvActionManager::SetHistoryLimit(unsigned limit)
{
    // The front of the redo list was undone first and would be redone last, so what is left can
    // still be redone in order.
    for (std::deque<CtvAction*>* list : {&m_undo, &m_redo}) {
        while (list->size() > limit) {
            delete list->front();
            list->pop_front();
        }
    }
    m_historyLimit = limit;
}

void CtvActionManager::Undo(int count, bool discard)
{
    count = std::clamp(count, 0, GetUndoCount());
    for (int i = 0; i < count; ++i) {
        // Taking from the back undoes the latest edit first: after A, B and Undo(2) the redo list
        // is B, A, and Redo, also working from the back, starts with A.
        CtvAction* action = m_undo.back();
        m_undo.pop_back();
        action->Undo();
        Announce(action);
        if (discard)
            delete action;
        else
            m_redo.push_back(action);
    }
}

void CtvActionManager::UndoGroup(int group, bool discard)
{
    if (m_undo.empty())
        return;
    if (group == 0)
        group = m_undo.back()->m_group;
    if (group == 0) {
        Undo(1, discard);
        return;
    }
    // With groups 1, 2, 2 in the list, a call with 0 takes back two actions and a call with 1
    // none. The count taken at the start bounds the loop even if an Undo records new actions.
    for (int left = GetUndoCount(); left > 0 && !m_undo.empty() && m_undo.back()->m_group == group; --left)
        Undo(1, discard);
}

void CtvActionManager::UndoTransaction(int transaction, bool discard)
{
    if (m_undo.empty() || m_groupDepth != 1)
        return;
    while (!m_undo.empty()) {
        const CtvAction* last = m_undo.back();
        if (transaction == 0)
            transaction = last->m_transaction;
        // Transaction numbers can run on across groups, so the group is compared as well to stay
        // within the open one.
        if (last->m_transaction != transaction || last->m_group != m_groupCounter)
            break;
        Undo(1, discard);
    }
}

void CtvActionManager::Redo(int count)
{
    count = std::clamp(count, 0, GetRedoCount());
    for (int i = 0; i < count; ++i) {
        CtvAction* action = m_redo.back();
        m_redo.pop_back();
        action->Redo();
        Announce(action);
        m_undo.push_back(action);
    }
}

void CtvActionManager::RedoGroup() { RedoRun(&CtvAction::m_group); }

void CtvActionManager::RedoTransaction() { RedoRun(&CtvAction::m_transaction); }

// Redoes the last undone action and those before it that share its number; one action alone when
// the number is 0.
void CtvActionManager::RedoRun(int CtvAction::*number)
{
    if (m_redo.empty())
        return;
    const int value = m_redo.back()->*number;
    if (value == 0) {
        Redo(1);
        return;
    }
    while (!m_redo.empty() && m_redo.back()->*number == value)
        Redo(1);
}

void CtvActionManager::GetUndoNames(std::vector<CtvString>& names, int max) const { AppendNames(m_undo, names, max); }

void CtvActionManager::GetRedoNames(std::vector<CtvString>& names, int max) const { AppendNames(m_redo, names, max); }

void CtvActionManager::AppendNames(const std::deque<CtvAction*>& list, std::vector<CtvString>& names, int max) const
{
    int appended = 0;
    auto action = list.begin();
    while (action != list.end() && (max < 0 || appended < max)) {
        const int group = (*action)->m_group;
        auto end = std::next(action);
        // One entry spans the whole run of equal group numbers, and max counts entries: groups 1,
        // 1, 2 with a max of 1 give one text for two actions.
        if (group != 0)
            end = std::find_if(end, list.end(), [group](const CtvAction* a) { return a->m_group != group; });

        auto named = group != 0 ? m_groupNames.find(group) : m_groupNames.end();
        if (named != m_groupNames.end()) {
            names.push_back(named->second);
        } else {
            CtvString text;
            for (auto a = action; a != end; ++a) {
                if (a != action)
                    text += CtvString(" + ");
                text += (*a)->GetDisplayName();
            }
            names.push_back(text);
        }
        ++appended;
        action = end;
    }
}
