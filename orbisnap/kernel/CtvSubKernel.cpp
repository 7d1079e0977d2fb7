/*
 * Links a kernel to the document kernel, the data server and the preferences kernel, then serves
 * as its way to all three. Edits, groups and transactions run through MainKernel to the document
 * kernel's action manager, so they share one undo history. Attach has to come first, because a
 * null link ends the program with a message on stderr.
 */
#include "CtvSubKernel.h"

#include <cstdio>
#include <cstdlib>

#include "CtvKernel.h"
#include "CtvMessagePromptNotifier.h"
#include "core/CtvActionManager.h"

namespace {

// A kernel used before it was attached is a fault of the program, not of its data: stop rather
// than follow a null link.
[[noreturn]] void Unattached(const char* what)
{
    std::fprintf(stderr, "CtvSubKernel: %s used before Attach\n", what);
    std::abort();
}

}  // namespace

CtvSubKernel::~CtvSubKernel() = default;

void CtvSubKernel::Attach(CtvKernel* mainKernel, CtvDataServer* server, CtvSubKernel* preferencesKernel)
{
    m_preferencesKernel = preferencesKernel;
    m_mainKernel = mainKernel;
    // The server is set before the ids are declared, because they are registered with it.
    SetServer(server);
    DeclareIds();
}

void CtvSubKernel::DeclareIds(int groupBase, int groupEnd, int valueBase, int valueEnd, int commandBase,
                              int commandEnd)
{
    // Both bounds are left out: bounds of 10 and 13 register 11 and 12, and equal or adjacent
    // bounds register nothing.
    for (int id = groupBase + 1; id < groupEnd; ++id)
        RegisterGroup(id);
    for (int id = valueBase + 1; id < valueEnd; ++id)
        RegisterValue(id);
    for (int id = commandBase + 1; id < commandEnd; ++id)
        RegisterCommand(id);
}

CtvKernel& CtvSubKernel::MainKernel()
{
    if (!m_mainKernel)
        Unattached("the document kernel");
    return *m_mainKernel;
}

CtvActionManager& CtvSubKernel::ActionManager() { return MainKernel().GetActionManager(); }

CtvDatabase& CtvSubKernel::GetDatabase() { return MainKernel().GetDatabase(); }

CtvPreferences& CtvSubKernel::GetPreferences()
{
    // A link to this same kernel is refused too, since the call below would otherwise come back
    // here without end.
    if (!m_preferencesKernel || m_preferencesKernel == this)
        Unattached("the preferences");
    return m_preferencesKernel->GetPreferences();
}

void CtvSubKernel::PerformAction(CtvAction* action, bool immediate) { ActionManager().Do(action, immediate); }

void CtvSubKernel::BeginActionGroup(const CtvString& name) { ActionManager().BeginGroup(name); }

void CtvSubKernel::EndActionGroup() { ActionManager().EndGroup(); }

void CtvSubKernel::AbortActionGroup() { ActionManager().AbortGroup(); }

int CtvSubKernel::BeginTransaction() { return ActionManager().BeginTransaction(); }

void CtvSubKernel::CommitTransaction() { ActionManager().CommitTransaction(); }

void CtvSubKernel::RollbackTransaction() { ActionManager().RollbackTransaction(); }

CtvAction* CtvSubKernel::GetPendingAction() { return ActionManager().GetCurrentAction(); }

void CtvSubKernel::CommitPendingAction() { ActionManager().CommitAction(); }

void CtvSubKernel::CancelPendingAction() { ActionManager().CancelAction(); }

void CtvSubKernel::PromptInformation(const CtvString& text)
{
    CtvMessagePromptNotifier prompt;
    prompt.SetText(text);
    prompt.SetIcon(CtvMessagePromptNotifier::kIconInformation);
    prompt.SetButtons(CtvMessagePromptNotifier::kButtonsOk);
    // The answer is set before publishing, so the prompt holds one even when no subscriber reacts.
    prompt.SetAnswer(CtvMessagePromptNotifier::kAnswerOk);
    Publish(prompt);
}
