// The number+unit field as a form holds it: typed values, range, unit, enabled state, notification.
#include <gtest/gtest.h>

#include <vector>

#include "testsupport/OutputFolder.h"
#include "vqctrl/DoubleUnitEdit.h"
#include "win/PngWriter.h"
#include "win/WinMessage.h"
#include "win/WinModule.h"
#include "win/WinWindow.h"
#include "win/WinWindowClass.h"
#include "win/WinWindowGeometry.h"
#include "win/testing/Driver.h"

namespace {

// The window procedure is a free function, so it reaches the running test's list through this
// pointer. While it is null, commands are not recorded.
std::vector<WPARAM>* g_heard = nullptr;

LRESULT ParentProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Every command is kept, whatever its id or code; Changes() picks out the ones that count.
    if (message == WM_COMMAND && g_heard)
        g_heard->push_back(wParam);
    return DefWindowProcA(window, message, wParam, lParam);
}

class DoubleUnitEditTest : public ::testing::Test {
protected:
    win::testing::Driver driver;
    std::vector<WPARAM> heard;
    HWND parent = nullptr;
    HWND field = nullptr;
    static constexpr int kId = 77;

    void SetUp() override
    {
        g_heard = &heard;
        ASSERT_TRUE(vqctrl::RegisterDoubleUnitEdit());
        ASSERT_TRUE(vqctrl::RegisterDoubleUnitEdit()) << "a second registration finds the class";
        WNDCLASSA parentClass{};
        parentClass.lpfnWndProc = ParentProc;
        parentClass.lpszClassName = "FieldParent";
        // The result is not checked: the class outlives a test, so in later tests of the same
        // process this call fails and the class already there is used.
        RegisterClassA(&parentClass);
        parent = CreateWindowExA(0, "FieldParent", "Form", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 240, 80, nullptr,
                                 nullptr, nullptr, nullptr);
        // The creation text "cm" becomes the unit, so the field starts without a number.
        field = CreateWindowExA(0, vqctrl::kDoubleUnitEditClass, "cm", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 10, 10, 120, 22,
                                parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kId)), nullptr, nullptr);
        ASSERT_NE(field, nullptr);
        driver.RunUntilIdle();
    }
    void TearDown() override
    {
        // Destroying the parent takes the field with it. The pointer is cleared afterwards, so
        // commands sent during the destruction still find a live list.
        DestroyWindow(parent);
        g_heard = nullptr;
    }
    size_t Changes() const
    {
        size_t count = 0;
        // The bool adds 1 for a command that carries both the field's id and the value-changed
        // code.
        for (WPARAM w : heard)
            count += LOWORD(w) == kId && HIWORD(w) == vqctrl::DUEN_VALUECHANGED;
        return count;
    }
};

TEST_F(DoubleUnitEditTest, ShowsTheValueInTheCLocaleAndReadsWhatIsTyped)
{
    vqctrl::SetDoubleValue(field, 12.5);
    EXPECT_EQ(driver.Inspect(field).text, "12.5");
    EXPECT_EQ(Changes(), 1u) << "a value set in code is a change too";
    double value = 0;
    ASSERT_TRUE(vqctrl::GetDoubleValue(field, value));
    EXPECT_DOUBLE_EQ(value, 12.5);
    win::SavePng(driver.Capture(parent), test_support::OutputPath("vqctrl-doubleunitedit.png"));

    // A person clears the field and types with a decimal comma.
    SetWindowTextA(field, "");
    // Emptied after the text was cleared, so the count below begins with the first typed
    // character.
    heard.clear();
    driver.Click(field);
    EXPECT_TRUE(driver.Inspect(field).focused);
    driver.Type("0,75");
    // The text keeps the comma as typed, although the value is read as 0.75.
    EXPECT_EQ(driver.Inspect(field).text, "0,75");
    ASSERT_TRUE(vqctrl::GetDoubleValue(field, value));
    EXPECT_DOUBLE_EQ(value, 0.75);
    // "0", "0,", "0,7" and "0,75" are values; the notification says so each time.
    EXPECT_EQ(Changes(), 4u);
}

TEST_F(DoubleUnitEditTest, RefusesTextsThatAreNoValueInTheRange)
{
    vqctrl::SetDoubleRange(field, 1.5, 1e12);
    struct Case {
        const char* text;
        bool accepted;
    };
    // "1.5" equals the minimum and passes, while "1,4" reads as 1.4 and falls below it. "1e13" is
    // a number above the maximum of 1e12. In "3 cm" the unit is part of the typed text, which
    // makes it no number.
    const Case cases[] = {{"2", true}, {"1.5", true}, {"1,4", false}, {"abc", false}, {"", false}, {"3 cm", false},
                          {"1e13", false}, {"nan", false}};
    for (const Case& c : cases) {
        SetWindowTextA(field, c.text);
        double value = -1;
        EXPECT_EQ(vqctrl::GetDoubleValue(field, value), c.accepted) << c.text;
    }
    // The accepted cases above have left notifications in the list.
    heard.clear();
    SetWindowTextA(field, "0.5");
    EXPECT_EQ(Changes(), 0u) << "no change is announced for a value below the minimum";
    double range[2] = {};
    SendMessageA(field, vqctrl::DUEM_GETRANGE, 0, reinterpret_cast<LPARAM>(range));
    EXPECT_EQ(range[0], 1.5);
    EXPECT_EQ(range[1], 1e12);
    // The minimum of 5 lies above the maximum of 1, so the field must answer FALSE.
    const double reversed[2] = {5, 1};
    EXPECT_EQ(SendMessageA(field, vqctrl::DUEM_SETRANGE, 0, reinterpret_cast<LPARAM>(reversed)), FALSE);
}

// The same click and key are tried twice. Ending at "39" and not "399" shows that the first "9"
// was dropped, not held back until the field was enabled again.
TEST_F(DoubleUnitEditTest, ADisabledFieldTakesNoInput)
{
    vqctrl::SetDoubleValue(field, 3);
    EnableWindow(field, FALSE);
    EXPECT_FALSE(driver.Inspect(field).enabled);
    driver.Click(field);
    driver.Type("9");
    EXPECT_EQ(driver.Inspect(field).text, "3");
    EnableWindow(field, TRUE);
    driver.Click(field);
    driver.Type("9");
    EXPECT_EQ(driver.Inspect(field).text, "39");
}

}  // namespace
