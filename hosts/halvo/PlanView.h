// The host's plan view: a top-level window that draws the current storey (walls, openings, rooms,
// holes, supports and elements), the building's 2D drawing objects and the view's temporary
// objects, with the tool bar of the groups clients add and a status line. The pointer over the
// plan raises HowMove and HowInput in plan units, clicks on the tool bar ButtonChange, double
// clicks on a 2D drawing object Graphics2DDoubleClick.
#pragma once

#include <memory>

#include "halvo_host/Scenario.h"
#include "win/WinTypes.h"

namespace halvo_host {

class HostCore;
class StepRunner;

class PlanView {
public:
    static constexpr int kToolBarHeight = 28;
    static constexpr int kStatusHeight = 20;
    static constexpr int kButtonSize = 24;

    explicit PlanView(HostCore& core);
    ~PlanView();
    PlanView(const PlanView&) = delete;
    PlanView& operator=(const PlanView&) = delete;

    HWND Window();  // made on first use
    // Plan units and client pixels of the plan area, at the scale that fits the current storey.
    POINT ToClient(double x, double y);
    void ToPlan(POINT point, double& x, double& y);
    // The client rectangle of a tool-bar button; false when no group holds it.
    bool ButtonRect(LONG buttonId, RECT& rect);
    void Invalidate();
    // Starts the steps on the window's timer; false without steps.
    bool StartSteps();
    // Watches the host program's process (HostCore::hostProcess) on the window's timer.
    void WatchHostProcess();
    StepRunner* Steps() { return m_steps.get(); }

    // What the window procedure calls.
    LRESULT Handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

private:
    void Fit();
    void Paint(HDC dc);
    void PaintToolBar(HDC dc);
    void Press(POINT point);
    void DoubleClick(POINT point);
    // The host program ends: its clients hear ProgramExit, then the window goes.
    void Close(HWND window);

    HostCore& m_core;
    HWND m_window = nullptr;
    double m_scale = 50;  // pixels per metre
    double m_originX = 0, m_originY = 0;  // the plan point at the plan area's bottom left
    std::unique_ptr<StepRunner> m_steps;
};

}  // namespace halvo_host
