#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "TestWindows.h"
#include "win/WinControlStyles.h"
#include "win/WinInput.h"
#include "win/WinMessage.h"
#include "win/WinMessageBox.h"
#include "win/testing/Driver.h"
#include "win/testing/ScopedEnvironment.h"

namespace {

using testwindows::Make;

struct Counts {
    int icons = 0, texts = 0, buttons = 0;
    std::vector<std::string> buttonTexts;
};

Counts CountControls(HWND box)
{
    Counts counts;
    EnumChildWindows(
        box,
        [](HWND child, LPARAM p) -> BOOL {
            auto& c = *reinterpret_cast<Counts*>(p);
            char name[32], text[64];
            GetClassNameA(child, name, sizeof name);
            GetWindowTextA(child, text, sizeof text);
            if (std::string(name) == "Static")
                ((GetWindowLongA(child, GWL_STYLE) & 3) ? c.icons : c.texts)++;
            if (std::string(name) == "Button") {
                ++c.buttons;
                c.buttonTexts.push_back(text);
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&counts));
    return counts;
}

TEST(MessageBoxes, AScriptedAnswerIsReturnedAndTheBoxIsMadeOfStandardControls)
{
    win::testing::Driver driver;
    HWND owner = Make("owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300);
    Counts seen;
    bool ownerDisabled = false;
    driver.Then([&] {
        HWND box = driver.FindTopLevel("#32770");
        ASSERT_NE(box, nullptr);
        char caption[32];
        GetWindowTextA(box, caption, sizeof caption);
        EXPECT_STREQ(caption, "Orbisnap");
        seen = CountControls(box);
        ownerDisabled = !IsWindowEnabled(owner);
        EXPECT_EQ(GetFocus(), GetDlgItem(box, IDCANCEL));  // the third button is the default
    });
    driver.AnswerMessageBox(IDNO, "Are you sure you want to quit?");
    EXPECT_EQ(MessageBoxA(owner, "Are you sure you want to quit?", "Orbisnap",
                          MB_YESNOCANCEL | MB_ICONQUESTION | MB_DEFBUTTON3),
              IDNO);
    EXPECT_EQ(seen.icons, 1);
    EXPECT_EQ(seen.texts, 1);
    EXPECT_EQ(seen.buttons, 3);
    EXPECT_EQ(seen.buttonTexts, (std::vector<std::string>{"&Yes", "&No", "Cancel"}));
    EXPECT_TRUE(ownerDisabled);
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_EQ(GetActiveWindow(), owner);
    EXPECT_EQ(driver.FindTopLevel("#32770"), nullptr);
    ASSERT_EQ(driver.MessageBoxes().size(), 1u);
    EXPECT_EQ(driver.MessageBoxes()[0].text, "Are you sure you want to quit?");
    EXPECT_EQ(driver.MessageBoxes()[0].answer, IDNO);
    EXPECT_EQ(driver.Beeps(), (std::vector<UINT>{MB_ICONQUESTION}));
}

TEST(MessageBoxes, ATestExpectingAnotherTextFailsSayingBoth)
{
    win::testing::Driver driver;
    driver.AnswerMessageBox(IDOK, "Erreur de parametre.");
    int answer = 0;
    EXPECT_NONFATAL_FAILURE(answer = MessageBoxA(nullptr, "Parameter error.", nullptr, MB_OK),
                            "shows \"Parameter error.\", but the test expected \"Erreur de parametre.\"");
    EXPECT_EQ(answer, IDOK);
    EXPECT_EQ(driver.MessageBoxes()[0].caption, "Error");  // no caption given
}

TEST(MessageBoxes, KeysAnswerEveryButtonSet)
{
    win::testing::Driver driver;
    struct Case {
        UINT type;
        std::function<void(HWND)> act;
        int expected;
    };
    const Case cases[] = {
        {MB_OK, [&](HWND) { driver.PressKey(VK_ESCAPE); }, IDOK},
        {MB_OKCANCEL, [&](HWND) { driver.PressKey(VK_ESCAPE); }, IDCANCEL},
        {MB_OKCANCEL | MB_DEFBUTTON2, [&](HWND) { driver.PressKey(VK_RETURN); }, IDCANCEL},
        {MB_YESNO, [&](HWND) { driver.PressKey(VK_ESCAPE); driver.PressKey('N'); }, IDNO},  // Escape cannot close it
        {MB_ABORTRETRYIGNORE, [&](HWND) { driver.PressKey(VK_TAB); driver.PressKey(VK_RETURN); }, IDRETRY},
        {MB_RETRYCANCEL, [&](HWND box) { driver.Click(GetDlgItem(box, IDRETRY)); }, IDRETRY},
        {MB_CANCELTRYCONTINUE, [&](HWND box) { PostMessageA(box, WM_CLOSE, 0, 0); }, IDCANCEL},
        {MB_YESNOCANCEL | MB_DEFBUTTON2, [&](HWND) { driver.PressKey(VK_SPACE); }, IDNO},
    };
    for (const Case& c : cases) {
        driver.Then([&] { c.act(driver.FindTopLevel("#32770")); });
        EXPECT_EQ(MessageBoxA(nullptr, "text", "caption", c.type), c.expected) << "type " << c.type;
    }
    EXPECT_EQ(MessageBoxA(nullptr, "text", "caption", 0x0F), 0);  // no such button set
}

TEST(MessageBoxes, AnOwnerDestroyedUnderTheBoxEndsIt)
{
    win::testing::Driver driver;
    HWND owner = Make("owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300);
    driver.Then([&] { DestroyWindow(owner); });
    EXPECT_EQ(MessageBoxA(owner, "text", "caption", MB_OK), 0);
    EXPECT_FALSE(IsWindow(owner));
}

}  // namespace

namespace {

// The buttons of a box of `type` opened while the environment holds `variables`.
std::vector<std::string> ButtonsUnderLocale(const std::vector<std::pair<const char*, const char*>>& variables, UINT type)
{
    win::testing::ScopedEnvironment environment;
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
        environment.Set(name, nullptr);
    for (const auto& [name, value] : variables)
        environment.Set(name, value);
    win::testing::Driver driver;
    driver.UseLanguageOfEnvironment();
    Counts seen;
    driver.Then([&] { seen = CountControls(driver.FindTopLevel("#32770")); });
    // The first button of each kind of box answers it.
    const UINT kind = type & MB_TYPEMASK;
    driver.AnswerMessageBox(kind == MB_ABORTRETRYIGNORE ? IDABORT
                            : kind == MB_RETRYCANCEL    ? IDRETRY
                            : (kind == MB_YESNO || kind == MB_YESNOCANCEL) ? IDYES
                                                                            : IDOK);
    MessageBoxA(nullptr, "Texte", "Titre", type);
    return seen.buttonTexts;
}

}  // namespace

TEST(MessageBoxes, ButtonsSpeakTheLanguageOfTheLocale)
{
    using Buttons = std::vector<std::string>;
    struct Case {
        std::vector<std::pair<const char*, const char*>> variables;
        UINT type;
        Buttons expected;
    };
    const Case cases[] = {
        {{{"LANG", "fr_FR.UTF-8"}}, MB_ABORTRETRYIGNORE, Buttons{"&Abandonner", "&Recommencer", "&Ignorer"}},
        {{{"LANG", "fr_CH"}}, MB_YESNOCANCEL | MB_HELP, Buttons{"&Oui", "&Non", "Annuler", "Aide"}},
        {{{"LANG", "de_DE.UTF-8"}}, MB_OKCANCEL, Buttons{"OK", "Abbrechen"}},
        {{{"LANG", "C"}}, MB_ABORTRETRYIGNORE, Buttons{"&Abort", "&Retry", "&Ignore"}},
        {{}, MB_YESNO, Buttons{"&Yes", "&No"}},  // no locale at all
        {{{"LANG", "xx_YY.UTF-8"}}, MB_RETRYCANCEL, Buttons{"&Retry", "Cancel"}},  // unknown: English
        // POSIX's order: LC_ALL before LC_MESSAGES before LANG; an empty one does not count.
        {{{"LANG", "de_DE.UTF-8"}, {"LC_MESSAGES", "fr_FR.UTF-8"}}, MB_OKCANCEL, Buttons{"OK", "Annuler"}},
        {{{"LC_MESSAGES", "fr_FR.UTF-8"}, {"LC_ALL", "C.UTF-8"}}, MB_OKCANCEL, Buttons{"OK", "Cancel"}},
        {{{"LC_ALL", ""}, {"LANG", "fr_FR.UTF-8"}}, MB_OKCANCEL, Buttons{"OK", "Annuler"}},
    };
    for (const Case& c : cases) {
        std::string what;
        for (const auto& [name, value] : c.variables)
            what += std::string(name) + "=" + value + " ";
        EXPECT_EQ(ButtonsUnderLocale(c.variables, c.type), c.expected) << what;
    }
}

TEST(MessageBoxes, TheDriverKeepsTheLayersTextsEnglishWhateverTheLocale)
{
    win::testing::ScopedEnvironment environment;
    environment.Set("LC_ALL", "fr_FR.UTF-8");
    win::testing::Driver driver;
    Counts seen;
    driver.Then([&] { seen = CountControls(driver.FindTopLevel("#32770")); });
    driver.AnswerMessageBox(IDOK);
    MessageBoxA(nullptr, "Text", "Title", MB_OKCANCEL);
    EXPECT_EQ(seen.buttonTexts, (std::vector<std::string>{"OK", "Cancel"}));
}
