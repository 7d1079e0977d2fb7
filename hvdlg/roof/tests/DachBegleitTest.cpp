// The roof companion dialogs, opened through the library's dialog factories as the roof editors
// open them and driven headless as a person would work them.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <tuple>
#include <utility>

#include "DachBegleitFixture.h"
#include "hvdlg/core/DialogFabriken.h"
#include "hvdlg/roof/CTraufhoeheDlg.h"
#include "hvdlg/roof/DachBegleitResources.h"

namespace {

using roof_test::LibraryState;

class RoofCompanions : public roof_test::RoofCompanionTest {
protected:
    bool Checked(HWND dialog, int id) const { return ::IsDlgButtonChecked(dialog, id) == BST_CHECKED; }

    // Builds the eaves-height question through the factories and runs it modally; `work` sees the
    // running dialog and ends it. Gives the dialog's result and its choice afterwards.
    std::pair<INT_PTR, int32_t> AskEaves(const int32_t allowed[4], const std::function<void(HWND)>& work)
    {
        AFX_MANAGE_STATE(LibraryState());
        const hvdlg::TraufhoeheDialogFabrik* factory = hvdlg::FindeTraufhoeheDialog(IDD_TRAUFHOEHE);
        EXPECT_NE(factory, nullptr);
        if (!factory)
            return {-1, -1};
        hvdlg::TraufhoeheDialog built = (*factory)(nullptr, allowed[0], allowed[1], allowed[2], allowed[3]);
        driver.Then([&] { work(::GetActiveWindow()); });
        const INT_PTR result = built.dialog->DoModal();
        EXPECT_TRUE(driver.ScriptDone());
        return {result, *built.auswahl};
    }
};

constexpr int kRadios[4] = {IDC_TRAUFE_NUR_DIESE, IDC_TRAUFE_DIESE_FLAECHE, IDC_TRAUFE_GLEICHE_HOEHE,
                            IDC_TRAUFE_GANZES_DACH};
constexpr int32_t kCodes[4] = {kTraufeNurDiese, kTraufeDieseFlaeche, kTraufeGleicheHoehe, kTraufeGanzesDach};

// ---- New eaves height ----------------------------------------------------------------------------

TEST_F(RoofCompanions, EavesQuestionOffersTheAllowedAnswersAndPreselectsTheTopmost)
{
    for (int mask = 0; mask < 16; ++mask) {
        SCOPED_TRACE(mask);
        const int32_t allowed[4] = {mask & 1, (mask >> 1) & 1, (mask >> 2) & 1, (mask >> 3) & 1};
        int expected = -1;  // index of the preselected radio
        for (int i = 3; i >= 0; --i)
            if (allowed[i])
                expected = i;
        const auto [result, code] = AskEaves(allowed, [&](HWND dialog) {
            for (int i = 0; i < 4; ++i) {
                EXPECT_EQ(Enabled(dialog, kRadios[i]), allowed[i] != 0) << kRadios[i];
                EXPECT_EQ(Checked(dialog, kRadios[i]), i == expected) << kRadios[i];
            }
            if (mask == 8)
                Save(dialog, "200-whole-roof-only.png");
            if (mask == 15)
                Save(dialog, "200.png");
            Press(dialog, IDOK);
        });
        EXPECT_EQ(result, IDOK);
        EXPECT_EQ(code, expected < 0 ? kTraufeKeine : kCodes[expected]);
    }
}

TEST_F(RoofCompanions, EavesQuestionTakesTheClickedAnswerAndCancelGivesNone)
{
    const int32_t all[4] = {1, 1, 1, 1};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const auto [result, code] = AskEaves(all, [&](HWND dialog) {
            Press(dialog, kRadios[i]);
            driver.Then([&, dialog] {  // once the click has been handled
                for (int j = 0; j < 4; ++j)
                    EXPECT_EQ(Checked(dialog, kRadios[j]), i == j) << kRadios[j];
                Press(dialog, IDOK);
            });
        });
        EXPECT_EQ(result, IDOK);
        EXPECT_EQ(code, kCodes[i]);
    }
    // Whatever was chosen, Cancel (button or Escape) answers nothing.
    auto [result, code] = AskEaves(all, [&](HWND dialog) {
        Press(dialog, IDC_TRAUFE_GANZES_DACH);
        Press(dialog, IDCANCEL);
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(code, kTraufeKeine);
    std::tie(result, code) = AskEaves(all, [&](HWND) { driver.PressKey(VK_ESCAPE); });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(code, kTraufeKeine);
}

}  // namespace
