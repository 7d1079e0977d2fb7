// A tool that writes down every call it receives, for the tests of the controller and the window
// dispatch.
#pragma once

#include <string>
#include <vector>

#include "framework/CtvTool.h"
#include "framework/CtvToolEvent.h"

namespace framework_test {

// Handlers that get an event go through Record, which appends a line to the log and a copy of the
// event to events. The three without one, OnAppDeactivate, OnSelect and OnDeselect, write only the
// line. MatchEvent and GetCursor answer from the public fields and leave no trace.
class RecordingTool : public CtvTool {
public:
    // A log passed in is only borrowed, so it must outlive the tool. Several tools can share one,
    // which shows the order of calls across them; the name at the start of a line tells them
    // apart.
    explicit RecordingTool(std::vector<std::string>* log = nullptr, std::string name = "tool")
        : m_log(log ? log : &m_ownLog), m_name(std::move(name))
    {
    }

    // Matches presses whose state has every bit of `matchState` (never when it is 0).
    int matchState = 0;
    bool matchesAll = false;
    int contextMenu = -1;
    int cursor = -1;

    bool MatchEvent(CtvToolEvent& e) override
    {
        // With matchState 5, a state of 7 matches and a state of 4 does not.
        return matchesAll || (matchState && (e.GetState() & matchState) == matchState);
    }
    int GetCursor(CtvToolEvent&) override { return cursor; }
    int GetContextMenu(CtvToolEvent& e) override
    {
        Record("GetContextMenu", e);
        return contextMenu;
    }
    void OnPress(CtvToolEvent& e) override { Record("OnPress", e); }
    void OnButtonDown(CtvToolEvent& e) override { Record("OnButtonDown", e); }
    void OnRepeat(CtvToolEvent& e) override { Record("OnRepeat", e); }
    void OnButtonUp(CtvToolEvent& e) override { Record("OnButtonUp", e); }
    void OnDoubleClick(CtvToolEvent& e) override { Record("OnDoubleClick", e); }
    void OnMove(CtvToolEvent& e) override { Record("OnMove", e); }
    void OnDrag(CtvToolEvent& e) override { Record("OnDrag", e); }
    void OnWheel(CtvToolEvent& e) override { Record("OnWheel " + std::to_string(e.GetWheelSteps()), e); }
    void OnKeyDown(CtvToolEvent& e) override { Record("OnKeyDown " + std::to_string(e.GetKey()), e); }
    void OnKeyRepeat(CtvToolEvent& e) override { Record("OnKeyRepeat " + std::to_string(e.GetKey()), e); }
    void OnKeyUp(CtvToolEvent& e) override { Record("OnKeyUp " + std::to_string(e.GetKey()), e); }
    void OnChar(CtvToolEvent& e) override { Record("OnChar " + std::to_string(e.GetKey()), e); }
    void OnAppDeactivate(CtvPane*) override { m_log->push_back(m_name + " OnAppDeactivate"); }
    void OnSelect() override { m_log->push_back(m_name + " OnSelect"); }
    void OnDeselect() override { m_log->push_back(m_name + " OnDeselect"); }

    // The calls so far, each "name call", and the events they came with.
    const std::vector<std::string>& Log() const { return *m_log; }
    // Not parallel to the log: calls without an event add a line but no entry here.
    std::vector<CtvToolEvent> events;
    // With a shared log this also drops the lines of the other tools, but only this tool's events.
    void Clear()
    {
        m_log->clear();
        events.clear();
    }

private:
    void Record(const std::string& call, CtvToolEvent& e)
    {
        m_log->push_back(m_name + " " + call);
        events.push_back(e);
    }

    std::vector<std::string> m_ownLog;
    std::vector<std::string>* m_log;
    std::string m_name;
};

}  // namespace framework_test
