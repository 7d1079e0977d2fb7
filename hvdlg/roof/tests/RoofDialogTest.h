// What the roof dialog tests share: the library started as a first load starts it, the roof
// library's state of a fresh start, and a person's steps at a running dialog.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "HvRoof/HvRoofTest.h"
#include "hvdlg/core/CHvDlgApp.h"
#include "hvdlg/core/DialogCallBacks.h"
#include "hvdlg/core/DialogFabriken.h"
#include "hvdlg/roof/DachResources.h"
#include "hvdlg/roof/tests/RoofTestSupport.h"
#include "hvdlg_host/CallbackRecorder.h"
#include "hvdlg_host/HostLink.h"
#include "hvdlg_host/HvDlgHost.h"
#include "hvdlg_host/RecordBuilders.h"
#include "mfc/AfxModuleState.h"
#include "win/TemporaryFolder.h"
#include "win/WinCommonControls.h"
#include "win/WinControlStyles.h"
#include "win/WinDialog.h"
#include "win/WinMessage.h"
#include "win/WinWindow.h"
#include "win/WinWindowValues.h"
#include "win/testing/Driver.h"
#include "win/testing/ScopedEnvironment.h"

namespace roof_test {

inline DACH_GENERELLES Defaults()
{
    DACH_GENERELLES block{};
    Dach32InvalidiereGenerelles();
    Dach32HoleGenerelles(&block);
    return block;
}

// The roof library's call log, by name, from the given index on.
inline std::vector<int> CallsNamed(const char* name, int from = 0)
{
    std::vector<int> found;
    for (int i = from; i < HvRoofTest_CallCount(); ++i)
        if (std::string(HvRoofTest_CallName(i)) == name)
            found.push_back(i);
    return found;
}

class RoofDialogTest : public ::testing::Test {
protected:
    struct Run {
        INT_PTR result = -1;
        DACH_GENERELLES block{};
        int klassisch = -1;
    };

    void SetUp() override
    {
        ASSERT_TRUE(host.Load()) << host.Error();
        // Linked into this program, the library was loaded before the host asked for it, so the
        // loader never started its application object (which registers the dialogs and the host
        // link's table); the host's unloading at the end of a test ends it again.
        {
            AFX_MANAGE_STATE(LibraryState());
            ASSERT_TRUE(GetHvDlgApp()->InitInstance());
        }
        InitCommonControls();
        HvRoofTest_ClearScript();
        Dach32InvalidiereGenerelles();
        // The roof library's textures of a fresh start: a cancel without a table empties them.
        const char* textures[4] = {"tuiles.bmp", "lambris.bmp", "caissons.bmp", "bois.bmp"};
        Dach32SetTexture(textures, 4);
    }

    void TearDown() override
    {
        HvRoofTest_ClearScript();
        GetHvDlgApp()->m_halvoTyp = 0;  // a test that chose a product variant leaves none behind
    }

    // One step of a person at the running dialog: an action, or the answer to the message box that
    // the step before brings up. Input a step sends is taken when the step has returned.
    struct Step {
        template <class Action>
        Step(Action a) : action(std::move(a))
        {
        }
        static Step Answer(int button)
        {
            Step step(nullptr);
            step.answer = button;
            return step;
        }
        std::function<void(HWND)> action;
        int answer = 0;
    };

    // Queues the steps for the next modal run; the last one ends the dialog.
    void Queue(const std::vector<Step>& steps)
    {
        for (const Step& step : steps) {
            if (step.answer)
                driver.AnswerMessageBox(step.answer);
            else
                driver.Then([action = step.action] { action(::GetActiveWindow()); });
        }
    }

    // The dialog through the library's factory, modal; the last step ends it.
    Run Open(const DACH_GENERELLES& block, int32_t unit, const tDachGenerellCallBacks* table,
             const std::vector<Step>& steps)
    {
        AFX_MANAGE_STATE(LibraryState());
        const hvdlg::GenerellDialogFabrik* factory = hvdlg::FindeGenerellDialog(IDD_DACH_PARAMETER);
        EXPECT_NE(factory, nullptr);
        if (!factory)
            return {};
        DACH_GENERELLES given = block;
        hvdlg::GenerellDialog built = (*factory)(nullptr, unit, table, nullptr, &given, 0);
        HWND dialog = nullptr;
        for (const Step& step : steps) {
            if (step.answer)
                driver.AnswerMessageBox(step.answer);
            else
                driver.Then([&dialog, &step] {
                    if (!dialog)
                        dialog = ::GetActiveWindow();
                    step.action(dialog);
                });
        }
        Run run;
        run.result = built.dialog->DoModal();
        EXPECT_TRUE(driver.ScriptDone());
        run.block = *built.block;
        run.klassisch = *built.klassischerDialog;
        return run;
    }

    const tDachGenerellCallBacks* Table() const
    {
        return reinterpret_cast<const tDachGenerellCallBacks*>(recorder.RoofSettings());
    }

    static bool Checked(HWND dialog, int id) { return ::IsDlgButtonChecked(dialog, id) == BST_CHECKED; }
    static bool Enabled(HWND dialog, int id) { return ::IsWindowEnabled(::GetDlgItem(dialog, id)) != FALSE; }
    static bool Visible(HWND dialog, int id) { return ::IsWindowVisible(::GetDlgItem(dialog, id)) != FALSE; }
    static std::string Text(HWND dialog, int id)
    {
        char text[128] = "";
        ::GetDlgItemTextA(dialog, id, text, sizeof text);
        return text;
    }
    static double Number(HWND dialog, int id) { return std::atof(Text(dialog, id).c_str()); }
    static std::vector<std::string> Tabs(HWND dialog)
    {
        HWND tabs = ::GetDlgItem(dialog, IDC_DACH_TABS);
        std::vector<std::string> texts;
        const int count = static_cast<int>(::SendMessageA(tabs, TCM_GETITEMCOUNT, 0, 0));
        for (int i = 0; i < count; ++i) {
            char text[64] = "";
            TCITEMA item{};
            item.mask = TCIF_TEXT;
            item.pszText = text;
            item.cchTextMax = sizeof text;
            ::SendMessageA(tabs, TCM_GETITEMA, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
            texts.emplace_back(text);
        }
        return texts;
    }
    // A click on the tab, taken at once (as the capture of every tab does it).
    static void SelectTab(HWND dialog, int index)
    {
        HWND tabs = ::GetDlgItem(dialog, IDC_DACH_TABS);
        RECT item{};
        ::SendMessageA(tabs, TCM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
        const LPARAM at = MAKELPARAM((item.left + item.right) / 2, (item.top + item.bottom) / 2);
        ::SendMessageA(tabs, WM_LBUTTONDOWN, MK_LBUTTON, at);
        ::SendMessageA(tabs, WM_LBUTTONUP, 0, at);
    }
    // A field's new text as a person leaves it: set, then the focus moves on to OK.
    void Enter(HWND dialog, int id, const char* text)
    {
        ::SetFocus(::GetDlgItem(dialog, id));
        ::SetDlgItemTextA(dialog, id, text);
        ::SetFocus(::GetDlgItem(dialog, IDOK));
        driver.RunUntilIdle();
    }
    // A click, taken when the step returns.
    void Press(HWND dialog, int id) { driver.Click(::GetDlgItem(dialog, id)); }

    OwnSettings settings;
    win::testing::Driver driver;
    hvdlg_host::HostEnvironment environment;
    hvdlg_host::HostLink link;
    hvdlg_host::HvDlgHost host;
    hvdlg_host::CallbackRecorder recorder;
};

// The roof editors' tests: the roof export run with the recording table, and what the host saw.
class RoofEditorTest : public RoofDialogTest {
protected:
    // The steps work the editor and end it.
    int64_t Edit(hvdlg_host::RoofRecord& roof, const std::vector<Step>& steps)
    {
        Queue(steps);
        const int64_t result = host.exports.elements.DachEditDialog(nullptr, roof.Address(), recorder.Roof(), 0, 0);
        EXPECT_TRUE(driver.ScriptDone());
        return result;
    }
    // The record the host was shown at its last SetHandle.
    const DACH_Struktur* Shown() const
    {
        const auto& records = recorder.Records();
        return records.empty() ? nullptr : static_cast<const DACH_Struktur*>(records.back().record.get());
    }
    // How often the editor called the host's roof operation.
    int Count(const std::string& operation) const
    {
        int n = 0;
        for (const std::string& op : recorder.Operations(hvdlg_host::Table::Roof))
            n += op == operation;
        return n;
    }
};

}  // namespace roof_test
