// What the stair dialog tests share: the library's module state and its start, a stair with its
// record, the range message, the INI file's code page and a settings folder of the test's own.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

#include "HvFitout/HvFitout.h"
#include "HvFitout/HvFitoutTest.h"
#include "hvdlg/core/tests/Latin1Text.h"
#include "hvdlg/core/tests/LinkedLibrary.h"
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

}  // namespace stair_tests
