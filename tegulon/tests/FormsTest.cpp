// The editor's small forms, driven as a person uses them.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "mfc/CWinApp.h"
#include "tegulon/Forms.h"
#include "tegulon/Program.h"
#include "tegulon/forms/HLinienOpt2.h"
#include "win/RecordingDC.h"
#include "tegulon/ZudedorBinding.h"
#include "TegulonFixture.h"
#include "tegulon/resource.h"
#include "testsupport/OutputFolder.h"
#include "win/PngWriter.h"
#include "win/WinControlStyles.h"
#include "win/WinDialog.h"
#include "win/WinFont.h"
#include "win/WinHelp.h"
#include "win/WinInput.h"
#include "win/WinWindow.h"
#include "win/testing/Driver.h"

namespace tegulon {
namespace {

// Initialises itself in the constructor, so a fixture needs no more than a member of this type to
// have a working application before the test body starts.
class FormsApp : public CWinApp {
public:
    FormsApp() : CWinApp("Tegulon forms") { InitApplication(); }
};

// The forms read and write the global Program() settings, so these are reset before and after each
// test and no grid setting leaks into the next one. The driver is declared before the application
// and therefore outlives it.
class FormsTest : public ::testing::Test {
protected:
    win::testing::Driver driver;
    FormsApp app;

    FormsTest() { ResetProgram(); }
    ~FormsTest() override { ResetProgram(); }

    // The form now shown, found by its caption.
    HWND Form(const char* caption) const { return driver.FindTopLevel(nullptr, caption); }
};

// Forms are looked up by their exact caption, so this text must match the form's letter for
// letter, spelling included.
constexpr const char* kAskSaveCaption = "Fermer l'editeur de calipinage...";

// RunAskSave blocks until the form closes, so the step that answers it is queued first and runs
// while the form is up. The same pattern serves the tests below: queue the steps, run the form,
// then check that the script was used up.
TEST_F(FormsTest, ClosePromptAnswersEachButtonAndKeepsWorkingOnEscape)
{
    struct Case {
        const char* what;
        int button;      // a control, or 0 for a key
        int key;
        int16_t result;
    };
    // Enter must give the same result as the apply button, and Escape the same as keep working, so
    // that a stray Escape neither saves nor discards the plan.
    const Case cases[] = {
        {"apply", IDC_BTNHALVO, 0, 1},     {"save", IDC_BTNSAVE, 0, 6},   {"discard", IDC_BTNNO, 0, 7},
        {"keep working", IDC_BTNCANCEL, 0, 2}, {"Enter", 0, VK_RETURN, 1}, {"Escape", 0, VK_ESCAPE, 2},
    };
    // One picture is enough, as each case opens the same form; the flag lives outside the loop for
    // that reason.
    bool captured = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        driver.Then([&] {
            const HWND form = Form(kAskSaveCaption);
            // A failed ASSERT in a step leaves the lambda, not the test: the remaining lines of
            // the step are skipped and the form gets no answer from it.
            ASSERT_NE(form, nullptr);
            // Without a system menu there is no close box, which leaves the four buttons and the
            // keys as the ways out tried here.
            EXPECT_EQ(GetWindowLongA(form, GWL_STYLE) & WS_SYSMENU, 0) << "no control box";
            if (!captured) {
                win::SavePng(driver.Capture(form), test_support::OutputPath("tegulon-asksave.png"));
                captured = true;
            }
            if (c.button)
                driver.Click(driver.FindControl(form, c.button));
            else
                driver.PressKey(c.key);
        });
        EXPECT_EQ(RunAskSave(nullptr), c.result);
        EXPECT_TRUE(driver.ScriptDone());
        // The form has to be gone on return, or the next case could find the old window under the
        // same caption.
        EXPECT_EQ(Form(kAskSaveCaption), nullptr);
    }
}

constexpr const char* kRasterCaption = "Propriétés de la grille";

// The grid distance is kept in hundredths of what the field shows: 0.3 appears as "30" and is read
// back as 0.3. As 0.3 is none of the fixed spacings, the form opens on the free option with its
// field enabled. The loop then picks each other option from that same start.
TEST_F(FormsTest, GridOpensOnTheFreeSpacingAndTakesTheOptionChosen)
{
    Program().bGridShown = true;
    Program().fGridDistance = 0.3f;
    driver.Then([&] {
        const HWND form = Form(kRasterCaption);
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(IsDlgButtonChecked(form, IDC_RASTER_FREE), static_cast<UINT>(BST_CHECKED));
        const win::testing::ControlState field = driver.Inspect(driver.FindControl(form, IDC_EDTABSTAND));
        EXPECT_EQ(field.text, "30");
        EXPECT_TRUE(field.enabled);
        win::SavePng(driver.Capture(form), test_support::OutputPath("tegulon-raster.png"));
        driver.Click(driver.FindControl(form, IDOK));
    });
    RunRaster(nullptr);
    EXPECT_TRUE(driver.ScriptDone());
    EXPECT_TRUE(Program().bGridShown);
    EXPECT_FLOAT_EQ(Program().fGridDistance, 0.3f);

    struct Case {
        int option;
        bool shown;
        float distance;
    };
    // The fixed options store their own spacing. The last case switches the grid off but keeps
    // 0.3, so the spacing is still there when the grid is shown again.
    for (const Case c : {Case{IDC_RASTER_125, true, 0.125f}, Case{IDC_RASTER_25, true, 0.25f},
                         Case{IDC_RASTER_50, true, 0.5f}, Case{IDC_RASTER_100, true, 1.0f},
                         Case{IDC_RASTER_NONE, false, 0.3f}}) {
        SCOPED_TRACE(c.option);
        // Set again on each pass, since the previous case has changed both values.
        Program().bGridShown = true;
        Program().fGridDistance = 0.3f;
        driver.Then([&] {
            const HWND form = Form(kRasterCaption);
            driver.Click(driver.FindControl(form, c.option));
        });
        // A second step looks at the form after the click: the field for a free spacing is
        // disabled under every option of this loop.
        driver.Then([&] {
            const HWND form = Form(kRasterCaption);
            EXPECT_FALSE(driver.Inspect(driver.FindControl(form, IDC_EDTABSTAND)).enabled);
            driver.Click(driver.FindControl(form, IDOK));
        });
        RunRaster(nullptr);
        EXPECT_EQ(Program().bGridShown, c.shown);
        EXPECT_FLOAT_EQ(Program().fGridDistance, c.distance);
    }
}

// The help request is caught by an observer instead of opening a help viewer. Focus is put on a
// control inside the form first, because the key goes to the focused window.
TEST_F(FormsTest, F1InTheGridFormAsksItsTopic)
{
    std::vector<win::HelpRequest> requests;
    // The lambda captures nothing; it gets the vector back through the context pointer given as
    // the second argument.
    win::SetHelpObserver([](const win::HelpRequest& r, void* c) { static_cast<std::vector<win::HelpRequest>*>(c)->push_back(r); },
                         &requests);
    driver.Then([&] {
        const HWND form = Form(kRasterCaption);
        ASSERT_NE(form, nullptr);
        SetFocus(driver.FindControl(form, IDC_RASTER_FREE));
        driver.PressKey(VK_F1);
    });
    driver.Then([&] { driver.Click(driver.FindControl(Form(kRasterCaption), IDCANCEL)); });
    RunRaster(nullptr);
    // The observer holds a pointer to the local vector, so it is removed before the assertions,
    // one of which can leave the test early.
    win::SetHelpObserver(nullptr, nullptr);
    EXPECT_TRUE(driver.ScriptDone());
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].command, HELP_CONTEXT);
    EXPECT_EQ(requests[0].data, 10400u);
}

// Covers the way from typed text to stored spacing: "42,5" becomes 0.425. The range excludes 0 and
// includes 10000, which is stored as 100.
TEST_F(FormsTest, GridTakesASpacingTypedAfterChoosingTheFreeOptionAndRefusesABadOne)
{
    Program().bGridShown = false;
    Program().fGridDistance = 0.25f;
    // Typed after the click on "au choix :" (decimal comma as a person types it), read on OK.
    driver.Then([&] {
        const HWND form = Form(kRasterCaption);
        driver.Click(driver.FindControl(form, IDC_RASTER_FREE));
    });
    // The field accepts typing only once the free option is chosen, hence the click on that option
    // in the step before.
    driver.Then([&] {
        const HWND form = Form(kRasterCaption);
        const HWND field = driver.FindControl(form, IDC_EDTABSTAND);
        EXPECT_TRUE(driver.Inspect(field).enabled);
        driver.Click(field);
        driver.Type("42,5");
    });
    driver.Then([&] {
        const HWND form = Form(kRasterCaption);
        EXPECT_EQ(driver.Inspect(driver.FindControl(form, IDC_EDTABSTAND)).text, "42,5");
        driver.Click(driver.FindControl(form, IDOK));
    });
    RunRaster(nullptr);
    EXPECT_TRUE(driver.ScriptDone());
    EXPECT_TRUE(Program().bGridShown);
    EXPECT_FLOAT_EQ(Program().fGridDistance, 0.425f);

    // A text that is no spacing of the grid's range: a message, the form stays open, nothing
    // changes.
    for (const char* bad : {"abc", "-5", "0", "10000,01", "99999999"}) {
        // The texts cover no number at all, a negative one, the excluded lower bound, a value just
        // over the upper bound and one far beyond it.
        SCOPED_TRACE(bad);
        Program().bGridShown = false;
        Program().fGridDistance = 0.25f;
        // The driver's list of message boxes grows over the whole test, so each pass compares with
        // the count it started from.
        const size_t boxes = driver.MessageBoxes().size();
        driver.Then([&] {
            const HWND form = Form(kRasterCaption);
            driver.Click(driver.FindControl(form, IDC_RASTER_FREE));
        });
        driver.Then([&] {
            const HWND form = Form(kRasterCaption);
            driver.Click(driver.FindControl(form, IDC_EDTABSTAND));
            driver.Type(bad);
            driver.Click(driver.FindControl(form, IDOK));
        });
        // The queue order matters: this answer must stand after the step that clicks OK, which
        // raises the message, and before the step that finds the form still open and cancels it.
        driver.AnswerMessageBox(IDOK, "L'intervalle de la grille doit être supérieur à 0 et ne pas dépasser 10000 cm.");
        driver.Then([&] {
            ASSERT_EQ(driver.MessageBoxes().size(), boxes + 1);
            const HWND form = Form(kRasterCaption);
            ASSERT_NE(form, nullptr) << "still open";
            driver.Click(driver.FindControl(form, IDCANCEL));
        });
        RunRaster(nullptr);
        EXPECT_TRUE(driver.ScriptDone());
        EXPECT_FALSE(Program().bGridShown);
        EXPECT_FLOAT_EQ(Program().fGridDistance, 0.25f);
    }

    // The widest grid is taken and shown back as typed.
    driver.Then([&] { driver.Click(driver.FindControl(Form(kRasterCaption), IDC_RASTER_FREE)); });
    // 10000 divided by 100 gives 100, the inclusive upper bound.
    driver.Then([&] {
        const HWND form = Form(kRasterCaption);
        driver.Click(driver.FindControl(form, IDC_EDTABSTAND));
        driver.Type("10000");
        driver.Click(driver.FindControl(form, IDOK));
    });
    RunRaster(nullptr);
    EXPECT_FLOAT_EQ(Program().fGridDistance, 100);
    // The form is opened again to check the way back: 100 must show as "10000", without decimals
    // or an exponent.
    driver.Then([&] {
        const HWND form = Form(kRasterCaption);
        EXPECT_EQ(driver.Inspect(driver.FindControl(form, IDC_EDTABSTAND)).text, "10000");
        driver.Click(driver.FindControl(form, IDCANCEL));
    });
    RunRaster(nullptr);
    EXPECT_TRUE(driver.ScriptDone());
}

// Snapping reads and writes the engine's settings, so it runs over the test's copy of the engine.
class SnappingTest : public testing::TegulonTest {
protected:
    FormsApp app;

    // The engine takes the distance under id 46 and the flags under id 48; the tests read them
    // back under 45 and 47. The value travels by pointer in both directions.
    void Seed(int32_t pixel, int32_t flags)
    {
        Zudedor().ExchangeLongValue(46, &pixel);
        Zudedor().ExchangeLongValue(48, &flags);
    }
    int32_t Read(int32_t id)
    {
        // Starts at -1 so that an id the engine does not fill in is not mistaken for a setting of
        // 0.
        int32_t value = -1;
        Zudedor().ExchangeLongValue(id, &value);
        return value;
    }
};

constexpr const char* kSnappingCaption = "Magnétisme";

// Bit 0x1000 of the flags is the main switch and the low bits are the targets. Switching off
// clears the main bit alone: 0x1009 becomes 0x9, so the targets return when snapping is switched
// on again. The distance is stored too, although its field is disabled by then.
TEST_F(SnappingTest, ShowsTheEngineSettingsAndTurningItOffKeepsTheTargets)
{
    // 0x1 and 0x8 stand for the two targets expected as checked below; the zone and area boxes
    // have no bit set and stay empty.
    Seed(7, 0x1000 | 0x1 | 0x8);
    driver.Then([&] {
        const HWND form = driver.FindTopLevel(nullptr, kSnappingCaption);
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(driver.Inspect(driver.FindControl(form, IDC_FANG_PIXEL)).text, "7");
        const int expected[][2] = {{IDC_FANG_ACTIVE, BST_CHECKED}, {IDC_FANG_HL, BST_CHECKED},
                                   {IDC_FANG_BEREICH, BST_UNCHECKED}, {IDC_FANG_GRID, BST_CHECKED},
                                   {IDC_FANG_AREA, BST_UNCHECKED}};
        for (const auto& box : expected)
            EXPECT_EQ(driver.Inspect(driver.FindControl(form, box[0])).check, box[1]) << box[0];
        win::SavePng(driver.Capture(form), test_support::OutputPath("tegulon-fangenopt.png"));
        // The up-down beside the distance: its upper arrow adds a pixel.
        const HWND spin = driver.FindControl(form, IDC_FANG_SPIN);
        RECT arrows;
        GetClientRect(spin, &arrows);
        // A quarter of the way down lies in the middle of the upper arrow; the lower half would
        // count down.
        driver.Click(spin, POINT{arrows.right / 2, arrows.bottom / 4});
    });
    driver.Then([&] {
        const HWND form = driver.FindTopLevel(nullptr, kSnappingCaption);
        EXPECT_EQ(driver.Inspect(driver.FindControl(form, IDC_FANG_PIXEL)).text, "8");
        driver.Click(driver.FindControl(form, IDC_FANG_ACTIVE));
    });
    driver.Then([&] {
        const HWND form = driver.FindTopLevel(nullptr, kSnappingCaption);
        for (const int id : {IDC_FANG_HL, IDC_FANG_BEREICH, IDC_FANG_GRID, IDC_FANG_AREA, IDC_FANG_PIXEL, IDC_FANG_SPIN})
            EXPECT_FALSE(driver.Inspect(driver.FindControl(form, id)).enabled) << id;
        driver.Click(driver.FindControl(form, IDC_FANG_BEREICH));  // disabled: no effect
        driver.Click(driver.FindControl(form, IDOK));
    });
    RunFangenOpt(nullptr);
    EXPECT_TRUE(driver.ScriptDone());
    // The click on the disabled box has added no target bit, and the arrow click has turned 7 into
    // 8.
    EXPECT_EQ(Read(47), 0x1 | 0x8);
    EXPECT_EQ(Read(45), 8);

    // On again, with another target and distance.
    driver.Then([&] {
        const HWND form = driver.FindTopLevel(nullptr, kSnappingCaption);
        driver.Click(driver.FindControl(form, IDC_FANG_ACTIVE));
    });
    driver.Then([&] {
        const HWND form = driver.FindTopLevel(nullptr, kSnappingCaption);
        EXPECT_TRUE(driver.Inspect(driver.FindControl(form, IDC_FANG_AREA)).enabled);
        driver.Click(driver.FindControl(form, IDC_FANG_AREA));
        // Replaces the whole text, so the old 8 need not be deleted first. 12.6 is rounded to the
        // nearest pixel, giving 13.
        SetWindowTextA(driver.FindControl(form, IDC_FANG_PIXEL), "12.6");
        driver.Click(driver.FindControl(form, IDOK));
    });
    RunFangenOpt(nullptr);
    EXPECT_TRUE(driver.ScriptDone());
    // The main bit is back with both old targets, and the area box has added 0x20.
    EXPECT_EQ(Read(47), 0x1000 | 0x1 | 0x8 | 0x20);
    EXPECT_EQ(Read(45), 13);
}

// A zone beyond the up-down's range, or no number, is refused with the range and the form stays
// open with what was typed. The widest zone the engine holds shows whole, and so do five digits.
TEST_F(SnappingTest, AZoneOutOfRangeIsRefusedWithItsRange)
{
    Seed(7, 0x1000);
    // 100.6 is the telling case: cutting off the decimals would give 100 and let it through. Each
    // text goes in directly, without keystrokes, and must still be in the field after the message.
    for (const char* bad : {"99999999", "100.6", "-1", "douze"}) {
        driver.Then([&] {
            const HWND form = driver.FindTopLevel(nullptr, kSnappingCaption);
            ASSERT_NE(form, nullptr);
            SetWindowTextA(driver.FindControl(form, IDC_FANG_PIXEL), bad);
            driver.Click(driver.FindControl(form, IDOK));
        });
        driver.AnswerMessageBox(IDOK, "Entrez une zone de magnétisme de 0 à 100 pixels.");
        driver.Then([&] {
            const HWND form = driver.FindTopLevel(nullptr, kSnappingCaption);
            ASSERT_NE(form, nullptr) << bad;
            EXPECT_EQ(driver.Inspect(driver.FindControl(form, IDC_FANG_PIXEL)).text, bad);
            driver.Click(driver.FindControl(form, IDCANCEL));
        });
        RunFangenOpt(nullptr);
        EXPECT_TRUE(driver.ScriptDone()) << bad;
        // Cancelling after the refusal leaves the engine's 7 untouched.
        EXPECT_EQ(Read(45), 7) << bad;
    }
    Seed(100, 0x1000);
    driver.Then([&] {
        const HWND form = driver.FindTopLevel(nullptr, kSnappingCaption);
        const HWND field = driver.FindControl(form, IDC_FANG_PIXEL);
        ASSERT_EQ(driver.Inspect(field).text, "100");
        SetWindowTextA(field, "10000");
        // The text's width against the field's, the up-down beside it taken off.
        HDC dc = GetDC(field);
        // A fresh device context has the default font, so the field's own font is selected before
        // measuring; otherwise the width would belong to another typeface.
        SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageA(field, WM_GETFONT, 0, 0)));
        SIZE text{};
        GetTextExtentPoint32A(dc, "10000", 5, &text);
        ReleaseDC(field, dc);
        RECT box{}, spin{};
        GetWindowRect(field, &box);
        GetWindowRect(driver.FindControl(form, IDC_FANG_SPIN), &spin);
        // Both rectangles are in screen coordinates. The room for text ends at the field's right
        // edge or at the up-down, whichever comes first, less 6 pixels. With a field from 100 to
        // 160 and the up-down at 145, that leaves 39.
        EXPECT_GE(std::min(box.right, spin.left) - box.left - 6, text.cx);
        win::SavePng(driver.Capture(form), test_support::OutputPath("tegulon-fangenopt-widest.png"));
        // Zero is a valid zone, unlike a grid spacing of 0.
        SetWindowTextA(field, "0");
        driver.Click(driver.FindControl(form, IDOK));
    });
    RunFangenOpt(nullptr);
    EXPECT_TRUE(driver.ScriptDone());
    EXPECT_EQ(Read(45), 0);
}

// The engine holds the preset pen's colour under id 39 and its style under id 37. The form is
// built here rather than through a Run function, so that the test can call DrawSamples on it while
// it is open and follow the colour through a cancelled and an accepted choice.
TEST_F(SnappingTest, GuideLinePenDrawsGreyBlackAndHandsTheChosenPenToTheEngine)
{
    const int32_t grey = 12632256;
    Zudedor().SetGuideLineValues(grey, 2, 1, 0, 0);
    ASSERT_EQ(Read(39), grey);
    ASSERT_EQ(Read(37), 2);
    HLinienOpt2 form;
    // Draws the samples into a recording context and returns the pen colour of each LineTo.
    // Comparing with a vector of five equal colours thus checks the number of sample lines as
    // well.
    const auto lineColours = [&] {
        HDC dc = win::CreateRecordingDC(600, 400);
        form.DrawSamples(dc);
        std::vector<COLORREF> colours;
        for (const win::DrawingRecord& record : win::GetDrawingRecords(dc))
            if (record.call == "LineTo")
                colours.push_back(record.penColor);
        DeleteDC(dc);
        return colours;
    };
    driver.Then([&] {
        const HWND hwnd = driver.FindTopLevel(nullptr, "Réglages Lignes d'Aide");
        ASSERT_NE(hwnd, nullptr);
        // The style buttons have consecutive ids in style order: style 2 is the first id plus 2,
        // and the click on plus 4 below gives style 4.
        EXPECT_EQ(driver.Inspect(driver.FindControl(hwnd, IDC_HL_STYLE1 + 2)).check, BST_CHECKED);
        // The engine still holds grey, yet the samples are drawn in black.
        EXPECT_EQ(lineColours(), std::vector<COLORREF>(5, RGB(0, 0, 0)));
        // Without guide lines neither "apply" box can be chosen.
        EXPECT_FALSE(driver.Inspect(driver.FindControl(hwnd, IDC_HL_SELECTED)).enabled);
        EXPECT_FALSE(driver.Inspect(driver.FindControl(hwnd, IDC_HL_ALL)).enabled);
        win::SavePng(driver.Capture(hwnd), test_support::OutputPath("tegulon-hlinienopt2.png"));
        driver.Click(driver.FindControl(hwnd, IDC_HL_COLOUR));
    });
    // Queued between the click that opens the colour dialog and the step that looks at the result;
    // the accepted choice further down follows the same order.
    driver.CancelCommonDialog();
    driver.Then([&] {
        EXPECT_EQ(lineColours(), std::vector<COLORREF>(5, RGB(0, 0, 0))) << "a cancelled choice keeps the colour";
        driver.Click(driver.FindControl(driver.FindTopLevel(nullptr, "Réglages Lignes d'Aide"), IDC_HL_COLOUR));
    });
    driver.AnswerColorDialog(RGB(200, 0, 0));
    driver.Then([&] {
        EXPECT_EQ(lineColours(), std::vector<COLORREF>(5, RGB(200, 0, 0)));
        const HWND hwnd = driver.FindTopLevel(nullptr, "Réglages Lignes d'Aide");
        driver.Click(driver.FindControl(hwnd, IDC_HL_STYLE1 + 4));
        driver.Click(driver.FindControl(hwnd, IDOK));
    });
    form.DoModal();
    EXPECT_TRUE(driver.ScriptDone());
    // The cancelled dialog counts too, which proves that both clicks opened one.
    EXPECT_EQ(driver.CommonDialogs().size(), 2u);
    // The pen is the preset for new lines.
    EXPECT_EQ(Read(39), static_cast<int32_t>(RGB(200, 0, 0)));
    EXPECT_EQ(Read(37), 4);
}

// Checks the About box for its contents and for its width, since a caption wider than the form
// would be cut off in the title bar.
TEST_F(FormsTest, AboutBoxShowsThePictureNameAndVersionAndClosesOnOk)
{
    driver.Then([&] {
        const char* caption = "A propos de l'éditeur de calepinage d'Halvos";
        const HWND form = Form(caption);
        ASSERT_NE(form, nullptr);
        // The program's picture, not an icon's size.
        const HWND picture = driver.FindControl(form, IDC_ABOUT_PICTURE);
        BITMAP bitmap{};
        // The static control hands out its bitmap handle and GetObjectA fills in the size. A
        // result of 0 means there was no bitmap, and the size checks below would then say nothing.
        ASSERT_NE(GetObjectA(reinterpret_cast<HGDIOBJ>(SendMessageA(picture, STM_GETIMAGE, IMAGE_BITMAP, 0)),
                             sizeof bitmap, &bitmap), 0);
        EXPECT_GE(bitmap.bmWidth, 48);
        EXPECT_GE(bitmap.bmHeight, 48);
        EXPECT_EQ(driver.Inspect(driver.FindControl(form, IDC_ABOUT_NAME)).text, "Tegulon");
        EXPECT_EQ(driver.Inspect(driver.FindControl(form, IDC_ABOUT_VERSION)).text, "Version 1.0");
        // The caption whole in a bold title font of a window manager, beside its icon and three
        // buttons (about 100 pixels).
        HDC dc = GetDC(form);
        // A negative height asks for a character height of 13 pixels, not a cell height.
        HFONT bold = CreateFontA(-13, 0, 0, 0, FW_BOLD, 0, 0, 0, 0, 0, 0, 0, 0, "DejaVu Sans");
        HGDIOBJ previous = SelectObject(dc, bold);
        SIZE title{};
        GetTextExtentPoint32A(dc, caption, static_cast<int>(std::strlen(caption)), &title);
        // The old font goes back first, because a font must not be deleted while it is selected
        // into a device context.
        SelectObject(dc, previous);
        DeleteObject(bold);
        ReleaseDC(form, dc);
        RECT frame{};
        GetWindowRect(form, &frame);
        EXPECT_GE(frame.right - frame.left, title.cx + 100);
        win::SavePng(driver.Capture(form), test_support::OutputPath("tegulon-about.png"));
        driver.Click(driver.FindControl(form, IDOK));
    });
    RunAbout(nullptr);
    EXPECT_TRUE(driver.ScriptDone());
}

}  // namespace
}  // namespace tegulon
