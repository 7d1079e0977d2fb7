// What a page that shows long work shares: the Cancel button and its question, the half-second
// tick of the animation and the message pump between the kernels' steps. The work itself runs
// inside a click handler on the one thread; the kernels publish progress notifiers as they go, and
// the manager answers the next one with "stop" once the person has confirmed a cancel.
#pragma once

#include "core/CtvStopWatch.h"
#include "core/CtvSubscriber.h"

class CtvProgressNotifier;
class CtwWidget;

class CstimProgressMgr : public CtvSubscriber {
public:
    static constexpr double kTickMilliseconds = 500;

    // Subscribes to the progress and status notifiers.
    CstimProgressMgr();
    ~CstimProgressMgr() override;

    void Notify(const CtvNotifier& notifier) override { OnNotify(notifier); }
    virtual void OnNotify(const CtvNotifier& notifier) = 0;
    // A visit begins: the clock restarts, the progress kernel may go on, Cancel is enabled.
    virtual void Start();
    // A visit ends: the progress kernel may go on and no cancel is pending.
    virtual void Stop();
    // Every notifier runs it: marks each half second, then lets the queue's messages through.
    virtual void Tick();
    virtual int PumpMessages() = 0;

    // The Cancel button's click: the question waits for the next progress notifier.
    void RequestCancel();
    // Asks about a pending cancel while the work runs; on Yes (or once the work no longer runs)
    // tells the kernel to stop through the notifier's continue flag.
    void CheckCancel(const CtvProgressNotifier& notifier);
    // Stops the work at the next progress notifier without asking.
    void AbortWithoutAsking();
    // The work has ended: what the person did since its last report (a click on Cancel while it
    // finished) is taken here, on this page, so that no click lands on the next page's buttons;
    // a Cancel pressed is asked about as during the work. True when the work is to count as
    // cancelled.
    bool TakeLateCancel();
    // What a page no longer shown still owes its work: a quit confirmed while the work runs hides
    // the wizard at once, before the work has unwound, and the stop must reach it all the same.
    void StopIfAborted(const CtvNotifier& notifier) const;
    void SetCancelButton(CtwWidget* button) { m_cancelButton = button; }

    bool IsCancelRequested() const { return m_cancelRequested; }
    bool IsRunning() const { return m_running; }

protected:
    // True when more than half a second passed since the last tick.
    bool TickDue() const;
    // A pending cancel while the work runs asks its question; No takes the cancel back. True when
    // it stands.
    bool ConfirmCancel();
    void EnableCancel(bool enabled);
    static void RearmProgress();

    bool m_cancelRequested = false;
    bool m_running = false;
    CtvStopWatch m_clock;
    bool m_blink = false;
    double m_lastTick = 0;  // milliseconds of the clock
    CtwWidget* m_cancelButton = nullptr;  // a child of the page, not owned
};
