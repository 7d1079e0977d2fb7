// Stored layouts of control bars (a program's profile file): read, then applied to a frame with
// bars docked and floating. Whatever the file says, every bar ends in exactly one place.
#include <cstdlib>
#include <cstring>

#include "FuzzInput.h"
#include "mfc/CDockBar.h"
#include "mfc/CDockState.h"
#include "mfc/CFrameWnd.h"
#include "mfc/CToolBar.h"
#include "mfc/CWinApp.h"

namespace {

// One frame with three bars, kept for the life of the process: the first docked at the top, the
// second at the left, the third floating. The app is the first member, so it exists before the
// frame and the bars are made.
struct Program {
    CWinApp app{"Layouts"};
    CFrameWnd* frame = new CFrameWnd;
    CToolBar first;
    CToolBar second;
    CToolBar third;

    Program()
    {
        app.InitApplication();
        frame->Create(nullptr, "Frame", WS_OVERLAPPEDWINDOW, CRect(0, 0, 400, 300));
        const UINT ids[] = {100, 101, ID_SEPARATOR, 102};
        UINT barId = AFX_IDW_TOOLBAR;
        for (CToolBar* bar : {&first, &second, &third}) {
            bar->Create(frame, WS_CHILD | WS_VISIBLE | CBRS_TOP, barId++);
            bar->SetButtons(ids, 4);
            bar->EnableDocking(CBRS_ALIGN_ANY);
        }
        // The frame's four dock bars have to exist before a bar can be docked, and PlacesOf relies
        // on them too.
        frame->EnableDocking(CBRS_ALIGN_ANY);
        frame->DockControlBar(&first, AFX_IDW_DOCKBAR_TOP);
        frame->DockControlBar(&second, AFX_IDW_DOCKBAR_LEFT);
        frame->FloatControlBar(&third, CPoint(500, 100));
    }
};

// How many dock bars (of the frame's edges and of floating frames) hold the bar.
int PlacesOf(CFrameWnd& frame, CControlBar* bar)
{
    int places = 0;
    for (UINT id : {AFX_IDW_DOCKBAR_TOP, AFX_IDW_DOCKBAR_BOTTOM, AFX_IDW_DOCKBAR_LEFT, AFX_IDW_DOCKBAR_RIGHT}) {
        auto* dockBar = static_cast<CDockBar*>(frame.GetControlBar(id));
        for (CControlBar* docked : dockBar->m_arrBars)
            places += docked == bar;
    }
    // A floating bar sits in a dock bar of its own small frame, which the scan of the four edges
    // does not reach.
    if (bar->IsFloating())
        ++places;
    return places;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Shared by all runs, so each layout is applied to whatever arrangement the one before it
    // left.
    static Program* program = new Program;
    const fuzz::InputFile file = fuzz::WriteInput(data, size, "layout.ini");
    // The old name is released before the app is pointed at this input; strdup's copy is what the
    // next run frees.
    std::free(const_cast<char*>(program->app.m_pszProfileName));
    program->app.m_pszProfileName = strdup(file.windows.c_str());

    CDockState state;
    if (state.LoadState("Bars")) {
        fuzz::Require(static_cast<int>(state.m_arrBarInfo.size()) <= CDockState::kMaxBars, "too many bars read");
        for (const CControlBarInfo* info : state.m_arrBarInfo)
            fuzz::Require(info->m_nBarID != 0 && info->m_nBarID <= 0xFFFF, "a bar without a valid id was read");
    } else {
        fuzz::Require(state.m_arrBarInfo.empty(), "a refused layout left bars behind");
    }
    // Reads the same section again, this time to move the bars; it runs for refused layouts as
    // well.
    program->frame->LoadBarState("Bars");
    for (CToolBar* bar : {&program->first, &program->second, &program->third})
        fuzz::Require(PlacesOf(*program->frame, bar) == 1, "a bar is in no place or in two");
    return 0;
}
