// The roof editor of faces, one applied change on the roof library's 20-face roof with 5 dormers:
// the undo copy, the copy the check takes for the dormers, the check itself and the host's
// SetHandle. The change comes in as the host sets a roof-wide value while calculation is on, which
// runs the editor's own apply. Measured with the undo stack filling up and with it full (every
// push then lets the oldest copy go), and as a run of 60 changes on a full stack. The editor runs
// modal and headless; the measuring happens once it has started, before it ends itself.
#include <benchmark/benchmark.h>

#include <functional>
#include <utility>

#include "HvRoof/HvRoof.h"
#include "HvRoof/HvRoofTest.h"
#include "hvdlg/core/CDachCB.h"
#include "hvdlg/core/CHvDlgApp.h"
#include "hvdlg/core/DlgTransferVariant.h"
#include "hvdlg/roof/CDachEditor2Dlg.h"
#include "hvdlg/roof/DachResources.h"
#include "mfc/AfxModuleState.h"
#include "win/WinCommonControls.h"

namespace {

constexpr int kDormers = 5;

// The host's side: the preview takes every record.
class Host : public CDachCB {
public:
    int32_t SetHandle(DACH_Struktur*) override { return 1; }
};

// The editor as it stands after its start: measured, then ended.
class MeasuredEditor : public CDachEditor2Dlg {
public:
    MeasuredEditor(DACH_Struktur* roof, CDachCB* host, std::function<void(CDachEditor2Dlg&)> measure)
        : CDachEditor2Dlg(nullptr, 1, roof, host, 0), m_measure(std::move(measure))
    {
    }
    BOOL OnInitDialog() override
    {
        const BOOL result = CDachEditor2Dlg::OnInitDialog();
        m_measure(*this);
        measured = true;
        EndDialog(IDCANCEL);
        return result;
    }
    bool measured = false;

private:
    std::function<void(CDachEditor2Dlg&)> m_measure;
};

// The rafter width, alternating, so that every call is a change.
void Change(CDachEditor2Dlg& editor, float& width)
{
    width = width == 8 ? 10 : 8;
    DlgTransferVariant value{};
    value.lVorhanden = 1;
    value.lTyp = kTransferFloat;
    value.wert.fWert = width;
    editor.SetData(0, IDC_DACH_SPARREN_BREITE, &value);
}

// Opens the editor on the benchmark roof and runs `measure` while it shows.
void WithEditor(benchmark::State& state, const std::function<void(CDachEditor2Dlg&)>& measure)
{
    AFX_MANAGE_STATE(AfxModuleStateOf(reinterpret_cast<const void*>(&GetHvDlgApp)));
    // Linked into the program, the library was loaded before anything asked for it, so its
    // application object has not started.
    InitCommonControls();
    static const bool started = GetHvDlgApp()->InitInstance() != FALSE;
    DACH_Struktur* roof = HvRoofTest_MakeBenchmarkRoof(kDormers);
    Host host;
    // The program's first modal dialog does not come up (DoModal gives -1); the next ones do, so a
    // run that could not start is tried once more.
    bool measured = false;
    for (int attempt = 0; attempt < 2 && !measured; ++attempt) {
        MeasuredEditor editor(roof, &host, measure);
        measured = started && editor.m_pDach && editor.DoModal() == IDCANCEL && editor.measured;
    }
    if (!measured)
        state.SkipWithError("the editor did not run");
    Dach32FreeHandle(&roof);
}

void AppliedChange(benchmark::State& state)
{
    WithEditor(state, [&](CDachEditor2Dlg& editor) {
        float width = 8;
        if (state.range(0))
            while (editor.m_undoAnzahl < CDachEditor2Dlg::kSchritte)
                Change(editor, width);
        for (auto _ : state)
            Change(editor, width);
        state.counters["undo steps"] = editor.m_undoAnzahl;
    });
}
BENCHMARK(AppliedChange)->ArgName("full stack")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void SixtyChanges(benchmark::State& state)
{
    WithEditor(state, [&](CDachEditor2Dlg& editor) {
        float width = 8;
        while (editor.m_undoAnzahl < CDachEditor2Dlg::kSchritte)
            Change(editor, width);
        for (auto _ : state)
            for (int i = 0; i < 60; ++i)
                Change(editor, width);
    });
}
BENCHMARK(SixtyChanges)->Unit(benchmark::kMillisecond);

}  // namespace
