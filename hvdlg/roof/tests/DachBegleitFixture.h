// What the tests of the roof companion dialogs share: the library started as a host starts it,
// roofs of the roof library with the values a test wants, modal runs driven step by step, and
// reading the controls as a person sees them.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "HvRoof/HvRoof.h"
#include "HvRoof/HvRoofTest.h"
#include "hvdlg/core/CHvDlgApp.h"
#include "hvdlg/roof/tests/RoofTestSupport.h"
#include "hvdlg_host/HvDlgHost.h"
#include "mfc/AfxModuleState.h"
#include "mfc/CDialog.h"
#include "testsupport/OutputFolder.h"
#include "win/PngWriter.h"
#include "win/TemporaryFolder.h"
#include "win/WinControlStyles.h"
#include "win/WinMessage.h"
#include "win/WinWindow.h"
#include "win/WinWindowTree.h"
#include "win/WinWindowValues.h"
#include "win/testing/Driver.h"
#include "win/testing/ScopedEnvironment.h"

namespace roof_test {

// A roof of the library, freed at the end.
class Roof {
public:
    explicit Roof(DACH_Struktur* roof = nullptr) : m_roof(roof) {}
    ~Roof() { Dach32FreeHandle(&m_roof); }
    Roof(const Roof&) = delete;
    Roof& operator=(const Roof&) = delete;
    DACH_Struktur* get() const { return m_roof; }
    DACH_Struktur* operator->() const { return m_roof; }
    explicit operator bool() const { return m_roof != nullptr; }

private:
    DACH_Struktur* m_roof;
};

// The values of an eaves section: the roof's thickness, base height and rafter depth as the
// general block stores them (construction, covering, rafters), the knee-wall distance, and the
// face under plan edge 0 with its pitch, eaves height and overhang.
struct Eaves {
    double slope = 30;
    double height = 300;
    double thickness = 20;
    double base = 5;
    double rafters = 16;
    double kneeWallDistance = 50;
    double overhang = 40;
};

class RoofCompanionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(host.Load()) << host.Error();
        ASSERT_TRUE(StartLinkedLibrary());
        HvRoofTest_ClearScript();
        HvRoofTest_ClearLog();
        GetHvDlgApp()->m_halvoTyp = 0;
    }
    void TearDown() override
    {
        HvRoofTest_ClearScript();
        HvRoofTest_ScriptQuantities(nullptr);
        HvRoofTest_ScriptTimberList(nullptr, nullptr, 0, nullptr, 0);
    }

    // A roof of that type on a 10 m x 8 m plan whose edge 0 has the eaves section `e`; the
    // general block is stored as the roof library keeps it, then read by the roof.
    static DACH_Struktur* MakeRoof(int32_t type, const Eaves& e)
    {
        DACH_GENERELLES block{};
        Dach32HoleGenerelles(&block);
        block.dKonstruktionsdicke = e.thickness;
        block.dDeckungsdicke = e.base;
        block.dSparrenDicke = e.rafters;
        block.dDrempelAbstand = e.kneeWallDistance;
        EXPECT_TRUE(Dach32SetzeGenerelles(&block));
        DACH_Struktur* roof = HvRoofTest_MakeRectangularRoof(type, 1000, 800, e.slope, e.height);
        if (roof) {
            Dach32HoleGenerelles(&roof->generell);
            roof->pTraufen[0].dUeberstand = e.overhang;
            roof->lAktKante = 0;
        }
        return roof;
    }

    // Runs `steps` one after another inside the dialog's modal loop, each once the input of the
    // one before was handled; the first step gets the dialog.
    INT_PTR RunModal(const std::function<INT_PTR()>& run, std::vector<std::function<void(HWND)>> steps)
    {
        auto queue = std::make_shared<std::vector<std::function<void(HWND)>>>(std::move(steps));
        auto next = std::make_shared<std::function<void(size_t)>>();
        *next = [this, queue, next](size_t i) {
            if (i >= queue->size())
                return;
            driver.Then([this, queue, next, i] {
                (*queue)[i](::GetActiveWindow());
                (*next)(i + 1);
            });
        };
        (*next)(0);
        const INT_PTR result = run();
        EXPECT_TRUE(driver.ScriptDone());
        *next = nullptr;  // it holds itself
        return result;
    }

    std::string Text(HWND dialog, int id) const { return driver.Inspect(::GetDlgItem(dialog, id)).text; }
    double Number(HWND dialog, int id) const { return std::atof(Text(dialog, id).c_str()); }
    bool Visible(HWND dialog, int id) const { return ::IsWindowVisible(::GetDlgItem(dialog, id)) != FALSE; }
    bool Enabled(HWND dialog, int id) const { return ::IsWindowEnabled(::GetDlgItem(dialog, id)) != FALSE; }
    void Press(HWND dialog, int id) { driver.Click(::GetDlgItem(dialog, id)); }
    // Focuses the field, replaces its text as typed and leaves it with Tab.
    void TypeInto(HWND dialog, int id, const std::string& text, bool leave = true)
    {
        HWND field = ::GetDlgItem(dialog, id);
        ::SetFocus(field);
        ::SendMessageA(field, EM_SETSEL, 0, -1);
        driver.Type(text);
        if (leave)
            driver.PressKey(VK_TAB);
    }
    void Save(HWND window, const std::string& name)
    {
        EXPECT_TRUE(win::SavePng(driver.Capture(window), test_support::OutputPath(name)));
    }
    // Calls of that export in the roof library's log, oldest first, by index.
    static std::vector<int32_t> CallsOf(const std::string& name)
    {
        std::vector<int32_t> calls;
        for (int32_t i = 0; i < HvRoofTest_CallCount(); ++i)
            if (name == HvRoofTest_CallName(i))
                calls.push_back(i);
        return calls;
    }

    OwnSettings settings;
    win::testing::Driver driver;
    hvdlg_host::HostEnvironment environment;
    hvdlg_host::HvDlgHost host;
};

}  // namespace roof_test
