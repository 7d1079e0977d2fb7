// One undoable edit of the model.
#pragma once

#include "CtvString.h"

class CtvActionHandler;

// Every edit of the project is an action handed to the action manager, which runs it through its
// steps, records it and takes it back or redoes it on request. A derived class overrides the steps
// it needs; the defaults do nothing.
//
// States, set by the manager: new (after construction) and ready (SetReady: applied again at every
// step of an interactive edit while it stays current), then prepared and done, then one of the
// three concluded states that the result of Finish chooses.
class CtvAction {
public:
    enum State {
        kNew = 1,
        kReady = 2,
        kPrepared = 3,
        kDone = 4,
        kToRecord = 5,  // Finish returned kRecord
        kClearsHistory = 6,  // Finish returned kClearHistory
        kNotRecorded = 7,  // Finish returned kDoNotRecord
    };
    // Results of Finish.
    enum FinishResult {
        kRecord = 0,  // into the undo list
        kClearHistory = 1,  // an edit that cannot be taken back: both lists are emptied
        kDoNotRecord = 2,
    };

    CtvAction() = default;
    CtvAction(const CtvAction&) = delete;
    CtvAction& operator=(const CtvAction&) = delete;
    virtual ~CtvAction() = default;

    // The class name without namespace, as the run-time type information gives it.
    virtual CtvString GetClassName() const;
    // The name in the undo and redo lists: the catalogue text of the message id when there is one
    // (empty when the catalogue lacks it), else words made from the class name:
    // "CtvNameElementAction" gives "Name Element". Exactly three leading characters (the C and a
    // two-letter prefix) and the trailing "Action" are dropped.
    virtual CtvString GetDisplayName() const;
    virtual void Prepare(bool redo);  // gathers what Do needs
    virtual void Do();
    virtual int Finish(bool redo);  // a FinishResult; kRecord by default
    virtual void Undo();
    virtual void Redo();  // Prepare(true), Do(), Finish(true), the result of Finish ignored

    void SetReady() { m_state = kReady; }

    int GetState() const { return m_state; }
    int GetGroup() const { return m_group; }
    int GetTransaction() const { return m_transaction; }
    int GetMessageId() const { return m_messageId; }
    CtvActionHandler* GetHandler() const { return m_handler; }

protected:
    void SetMessageId(int id) { m_messageId = id; }

private:
    friend class CtvActionManager;

    CtvActionHandler* m_handler = nullptr;  // not owned
    int m_state = kNew;
    int m_group = 0;  // the group the action was recorded in
    int m_transaction = 0;  // the manager's transaction counter when it was taken in
    int m_messageId = -1;  // of the display name; -1 = none
};
