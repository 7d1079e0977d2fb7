// The base of every kernel: a block of data ids, access to the project and the preferences, and
// the undo machinery of the document kernel.
#pragma once

#include "core/CtvDataServerPart.h"
#include "core/CtvPublisher.h"
#include "kernel/CtvActionHandler.h"

class CtvAction;
class CtvActionManager;
class CtvDatabase;
class CtvKernel;
class CtvPreferences;
class CtvString;

// A sub-kernel answers the data requests of the ids it declares (one block of a million per
// kernel, which is also the block of its message ids and notifier families), publishes notifiers,
// and hands every edit of the project to the document kernel's action manager. The kernels joined
// in one object share the action handler, the object that actions reach their kernel through.
//
// Attach is called once, after construction; until then the database, the preferences and the
// passthroughs to the action manager are out of reach, and using them stops the program.
class CtvSubKernel : public CtvDataServerPart, public CtvPublisher, public virtual CtvActionHandler {
public:
    CtvSubKernel() = default;
    ~CtvSubKernel() override;

    // Each kernel declares its block with one call of the six-bound form.
    void DeclareIds() override = 0;

    // Stores the links to the preferences kernel and to the document kernel, attaches this part to
    // the server and declares its ids there. The preferences kernel belongs to a library above
    // this one and is given as the sub-kernel it is.
    virtual void Attach(CtvKernel* mainKernel, CtvDataServer* server, CtvSubKernel* preferencesKernel);

    // Declares every group, value and command id strictly between the two bounds of its range, in
    // that order and ascending, with this kernel as the part that answers.
    void DeclareIds(int groupBase, int groupEnd, int valueBase, int valueEnd, int commandBase, int commandEnd);

    CtvDatabase& GetDatabase();  // the document kernel's project
    // The live preferences record: the preferences kernel answers with its own, every other kernel
    // with the one of the preferences kernel it was attached with.
    virtual CtvPreferences& GetPreferences();

    // Passthroughs to the document kernel's action manager.
    void PerformAction(CtvAction* action, bool immediate);
    void BeginActionGroup(const CtvString& name);
    void EndActionGroup();
    void AbortActionGroup();
    int BeginTransaction();
    void CommitTransaction();
    void RollbackTransaction();
    CtvAction* GetPendingAction();
    void CommitPendingAction();
    void CancelPendingAction();

protected:
    // The document kernel this kernel was attached to.
    CtvKernel& GetMainKernel() { return MainKernel(); }
    // The preferences kernel this kernel was attached with; null before Attach.
    CtvSubKernel* GetAttachedPreferencesKernel() { return m_preferencesKernel; }
    // Shows the text as information with an OK button (a CtvMessagePromptNotifier).
    void PromptInformation(const CtvString& text);

private:
    CtvKernel& MainKernel();
    CtvActionManager& ActionManager();

    CtvKernel* m_mainKernel = nullptr;  // not owned
    CtvSubKernel* m_preferencesKernel = nullptr;  // not owned
};
