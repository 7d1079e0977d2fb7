// What the stair dialog tests share: the library's module state and its start, a stair with its
// record, the range message, the INI file's code page, a settings folder of the test's own and
// the fixture the stair frame's dialogs run in.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "HvFitout/HvFitout.h"
#include "HvFitout/HvFitoutTest.h"
#include "hvdlg/core/CEinheitUmrechner.h"
#include "hvdlg/core/tests/Latin1Text.h"
#include "hvdlg/core/tests/LinkedLibrary.h"
#include "hvdlg_host/HostLink.h"
#include "hvdlg_host/HvDlgHost.h"
#include "win/TemporaryFolder.h"
#include "win/WinCommonControls.h"
#include "win/testing/Driver.h"
#include "win/testing/OwnSettings.h"

namespace stair_tests {

using hvdlg_test::LibraryState;
using hvdlg_test::StartLinkedLibrary;

// A fresh stair of a kind (changed by `prepare` first, when given) and its record in cm, as the
// dispatcher fills it.
struct StairRecord {
    explicit StairRecord(int32_t kind, void (*prepare)(TREPPE& stair) = nullptr) : stair(HvFitoutTest_MakeStair(kind))
    {
        if (prepare)
            prepare(*stair);
        Fill();
    }
    ~StairRecord() { Treppen32FreeHandle(stair); }
    StairRecord(const StairRecord&) = delete;
    StairRecord& operator=(const StairRecord&) = delete;

    // The record again, after the test changed the stair.
    void Fill()
    {
        std::memset(&info, 0, sizeof info);
        Treppen32EvalInfo(stair, &info, 1);
    }

    TREPPE* stair;
    TREPPENINFO info;
};

inline std::string RangeText(const std::string& low, const std::string& high)
{
    return "La valeur saisie doit être comprise entre " + low + " et " + high + ".";
}

using hvdlg_test::Latin1;

using win::testing::OwnSettings;

// What a test of the stair dialogs runs in: the host loaded with a storey in cm, the library
// started, and the suite's INI file in a folder of the test's own. The fixture keeps the dialog
// and the host's callback object.
class StairDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(host.Load()) << host.Error();
        ASSERT_TRUE(StartLinkedLibrary());
        InitCommonControls();
        environment.SetUp(host.exports, EINHEIT_CM, hvdlg_host::MakeStoreyBlock(0, false));
        GetHvDlgApp()->m_iniPfad = m_folder.Windows("suite.ini").c_str();
        HvFitoutTest_ClearScript();
    }
    std::string Ini() const
    {
        std::ifstream in(m_folder.PosixPath() + "/suite.ini");
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

    OwnSettings settings;
    win::TemporaryFolder m_folder;
    win::testing::Driver driver;
    hvdlg_host::HostEnvironment environment;
    hvdlg_host::HostLink link;
    hvdlg_host::HvDlgHost host;
};

}  // namespace stair_tests
