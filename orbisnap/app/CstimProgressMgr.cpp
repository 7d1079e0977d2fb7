/*
 * Two flags carry a cancel from the button to the working kernel. RequestCancel only sets
 * m_cancelRequested; CheckCancel asks at a later progress notifier, and a Yes clears m_running and
 * sets the notifier's continue flag to false. Tick pumps messages during the work, which lets the
 * click arrive at all. Start must precede the work, because ConfirmCancel asks only while
 * m_running is set.
 */
#include "CstimProgressMgr.h"

#include "CstimApp.h"
#include "CstimDoc.h"
#include "core/CtvMessageServer.h"
#include "framework/CtqMessagePrompter.h"
#include "kernel/CtvProgressNotifier.h"
#include "kernel/KernelNotifierFamilies.h"
#include "widgets/CtwWidget.h"

namespace {

constexpr int kManagerCancelQuestion = 20000014;  // "Are you sure you want to cancel the current process?"

}  // namespace

CstimProgressMgr::CstimProgressMgr()
{
    m_clock.InitFrequency();
    Subscribe(kProgressNotifierFamily);
}

CstimProgressMgr::~CstimProgressMgr() = default;

void CstimProgressMgr::RearmProgress()
{
    // A stop request left over from a cancelled run would otherwise end the next one.
    if (CstimDoc* document = CstimApp::GetDocument())
        document->GetKernel().Progress().ClearStopRequest();
}

void CstimProgressMgr::EnableCancel(bool enabled)
{
    if (m_cancelButton) {
        m_cancelButton->SetEnabled(enabled);
        m_cancelButton->Redraw(nullptr);
    }
}

void CstimProgressMgr::Start()
{
    m_clock.Reset();
    m_clock.Start();
    m_lastTick = 0;
    m_blink = true;
    RearmProgress();
    m_cancelRequested = false;
    m_running = true;
    EnableCancel(true);
}

void CstimProgressMgr::Stop()
{
    RearmProgress();
    m_cancelRequested = false;
}

bool CstimProgressMgr::TickDue() const { return m_clock.GetElapsed() - m_lastTick > kTickMilliseconds; }

void CstimProgressMgr::Tick()
{
    if (TickDue()) {
        // Takes the current time instead of adding 500, so a late tick causes no burst: after a
        // gap of 1700 ms there is one blink, and the next comes after 2200.
        m_lastTick = m_clock.GetElapsed();
        m_blink = !m_blink;
    }
    PumpMessages();
}

void CstimProgressMgr::RequestCancel()
{
    m_cancelRequested = true;
    // Disabled until the question is answered; a No enables it again.
    EnableCancel(false);
}

void CstimProgressMgr::AbortWithoutAsking()
{
    m_cancelRequested = true;
    // A request without m_running is the state StopIfAborted looks for, and it makes ConfirmCancel
    // agree without a question.
    m_running = false;
}

void CstimProgressMgr::StopIfAborted(const CtvNotifier& notifier) const
{
    const auto* progress = dynamic_cast<const CtvProgressNotifier*>(&notifier);
    if (progress && m_cancelRequested && !m_running)
        progress->SetContinue(false);
}

bool CstimProgressMgr::ConfirmCancel()
{
    if (m_running) {
        const CtvString question = CtvMessageServer::GetInstance()->GetMessage(kManagerCancelQuestion);
        const int answer = CtqMessagePrompter().Prompt(question, CtvMessagePrompter::kIconInformation,
                                                       CtvMessagePrompter::kYesNo, 1, 0);
        if (answer != CtvMessagePrompter::kResultYes) {
            m_cancelRequested = false;
            EnableCancel(true);
            return false;
        }
    }
    // Later notifiers of the same work now stop it without asking again.
    m_running = false;
    return true;
}

void CstimProgressMgr::CheckCancel(const CtvProgressNotifier& notifier)
{
    if (m_cancelRequested && ConfirmCancel())
        notifier.SetContinue(false);
}

bool CstimProgressMgr::TakeLateCancel()
{
    PumpMessages();
    return m_cancelRequested && ConfirmCancel();
}
