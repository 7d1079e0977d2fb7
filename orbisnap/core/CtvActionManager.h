// Runs the edits of the model and keeps them for undo and redo.
#pragma once

#include <deque>
#include <map>
#include <vector>

#include "CtvString.h"

class CtvAction;
class CtvActionHandler;

// The manager owns every action handed to Do until it deletes it: as the current action (one being
// applied step by step), in the undo list (done, oldest at the front) or in the redo list (undone,
// the most recently undone at the back).
//
// Groups: every action is recorded under a group number; an action taken in outside any group gets
// a number of its own, nested BeginGroup calls share one. Undo and redo work on single actions,
// whole groups or transactions (stretches of a group that must be rolled back together).
//
// The texts of the undo and redo lists are built from group names and action names.
class CtvActionManager {
public:
    // The number of recorded actions beyond which the oldest group is dropped.
    explicit CtvActionManager(unsigned historyLimit);
    CtvActionManager(const CtvActionManager&) = delete;
    CtvActionManager& operator=(const CtvActionManager&) = delete;
    // Deletes the actions of both lists and a current action that was never completed.
    virtual ~CtvActionManager();

    virtual void SetHandler(CtvActionHandler* handler);  // given to every later action
    virtual CtvActionHandler* GetHandler() const;

    // Takes a new or ready action in and runs it; null does nothing.
    // - new: prepared, done and finished at once, then recorded or dropped by the result of Finish;
    // - ready: prepared and done, then it stays current; each further Do of it applies it again,
    //   until CommitAction or CancelAction;
    // - immediate (any state): prepared, done, finished and deleted, outside groups and lists.
    // An action taken in while another is current replaces it: the earlier one is deleted without
    // its Undo, as AbortGroup would. An action that is neither new, ready nor the current one is
    // not taken in.
    virtual void Do(CtvAction* action, bool immediate);
    virtual CtvAction* GetCurrentAction() const;
    // Finishes the current action, records it or drops it by its Finish, and clears it. The
    // argument is not used.
    virtual void CommitAction(CtvAction* action = nullptr);
    // Takes back and deletes the current action; nothing without one. The argument is not used.
    virtual void CancelAction(CtvAction* action = nullptr);
    // The first non-empty name given to a group, the outermost as a rule, names it.
    virtual void BeginGroup(const CtvString& name);
    virtual void EndGroup();
    // Closes every open group, deletes the current action without its Undo and takes back and
    // deletes everything recorded in the group.
    virtual void AbortGroup();
    virtual int BeginTransaction();  // answers the new transaction's number
    virtual void CommitTransaction();
    // Closes the transaction, deletes the current action without its Undo, and takes back and
    // deletes the transaction's actions when exactly one group is open (else nothing).
    virtual void RollbackTransaction();

    // Deletes the actions of both lists and restarts group and transaction numbers and names; the
    // current action stays.
    void Clear();
    // Trims both lists from their oldest end to `limit` actions, groups or not, and keeps the limit.
    void SetHistoryLimit(unsigned limit);
    int GetUndoCount() const { return static_cast<int>(m_undo.size()); }
    int GetRedoCount() const { return static_cast<int>(m_redo.size()); }

    // Counts are clipped to the list sizes; operations on an empty list do nothing. With `discard`
    // the actions taken back are deleted instead of moving to the redo list.
    void Undo(int count, bool discard);
    // A group of 0 stands for the group of the last done action.
    void UndoGroup(int group, bool discard);
    // A transaction of 0 stands for the transaction of the last done action. Acts only inside a
    // group opened once (not nested) and stops at the first action of another group.
    void UndoTransaction(int transaction, bool discard);
    void Redo(int count);
    void RedoGroup();
    void RedoTransaction();

    // Appends the texts of the list's entries, oldest first: a run of actions of one group is one
    // entry, named by the group's name or by its actions' names joined by " + "; an action of group
    // 0 is an entry of its own. At most `max` entries; -1 for all.
    void GetUndoNames(std::vector<CtvString>& names, int max) const;
    void GetRedoNames(std::vector<CtvString>& names, int max) const;

private:
    void Complete(CtvAction* action);
    static void Conclude(CtvAction* action);
    void Record(CtvAction* action);
    void RedoRun(int CtvAction::*number);
    void DeleteCurrentAction();
    static void Announce(CtvAction* action);
    static void DeleteAll(std::deque<CtvAction*>& list);
    void AppendNames(const std::deque<CtvAction*>& list, std::vector<CtvString>& names, int max) const;

    unsigned m_historyLimit;
    int m_groupDepth = 0;  // BeginGroup calls not yet matched by EndGroup
    bool m_transactionOpen = false;
    int m_groupCounter = 0;  // the latest group number; numbers start at 1
    int m_transactionCounter = 0;  // the latest transaction number
    CtvActionHandler* m_handler = nullptr;  // not owned
    CtvAction* m_current = nullptr;
    std::map<int, CtvString> m_groupNames;
    std::deque<CtvAction*> m_undo;
    std::deque<CtvAction*> m_redo;
};
