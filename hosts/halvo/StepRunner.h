// The scenario's steps, one each tick of the plan view's timer, so that they also run while a
// client sits in a modal dialog or message box (its loop dispatches the timer). Each result goes
// to steps.txt in the output folder as "<line>: <text> -> <result>"; the first failing step ends
// the run there, with its reason in steps.txt and on standard error, and raises ProgramExit.
#pragma once

#include <string>
#include <vector>

#include "halvo_host/Scenario.h"
#include "win/WinTypes.h"

namespace halvo_host {

class HostCore;
class PlanView;

class StepRunner {
public:
    static constexpr UINT_PTR kTimerId = 0x4856;
    static constexpr UINT kTickMilliseconds = 50;

    StepRunner(HostCore& core, PlanView& view);
    ~StepRunner();
    StepRunner(const StepRunner&) = delete;
    StepRunner& operator=(const StepRunner&) = delete;

    bool Start(HWND timerWindow);
    void Tick();
    bool Done() const { return m_done; }
    bool Failed() const { return m_failed; }

private:
    // Runs one step: true when it finished (with `result`), false while it still waits; a failure
    // sets `error`.
    bool Run(const ScenarioStep& step, std::string& result, std::string& error);
    // Keeps a step's result and writes steps.txt with the results so far in the order of the
    // steps: a step whose event opened a modal loop finishes after the steps run inside it.
    void Write(size_t index, const std::string& result);
    void Stop();

    HostCore& m_core;
    PlanView& m_view;
    HWND m_window = nullptr;
    std::vector<ScenarioStep> m_steps;
    size_t m_next = 0;
    bool m_waiting = false;  // the current step waits for a window
    DWORD m_deadline = 0;
    bool m_done = false, m_failed = false;
    std::vector<std::string> m_results;  // by step; empty while it has not finished
};

}  // namespace halvo_host
