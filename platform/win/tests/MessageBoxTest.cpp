/*
 * These tests run MessageBoxA end to end: its answers, controls, language, size, place on the
 * screen and icons. MessageBoxA doesn't return while its box is open, so a test first queues its
 * steps with driver.Then and usually an answer with AnswerMessageBox, and calls it last. The
 * queued steps run inside the box's own loop, find the box by its class "#32770" and copy what
 * they see into locals captured by reference. The expectations after the call then compare those
 * locals. Helpers such as CountControls, ButtonsUnderLocale and RaiseBox wrap this pattern.
 */
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "TestWindows.h"
#include "testsupport/OutputFolder.h"
#include "win/PngWriter.h"
#include "win/WinDC.h"
#include "win/WinFont.h"
#include "win/WinPaint.h"
#include "win/WinWindowGeometry.h"
#include "win/WinControlStyles.h"
#include "win/WinInput.h"
#include "win/WinMessage.h"
#include "win/WinMessageBox.h"
#include "win/testing/Driver.h"
#include "win/testing/ScopedEnvironment.h"

namespace {

using testwindows::Make;

// Filled by CountControls. The button texts stay in the order of enumeration, so comparing the
// vector checks the buttons' order as well as their words.
struct Counts {
    int icons = 0, texts = 0, buttons = 0;
    std::vector<std::string> buttonTexts;
};

Counts CountControls(HWND box)
{
    Counts counts;
    // The callback has to convert to a plain function pointer, so it captures nothing; the address
    // of `counts` travels through the LPARAM instead. EnumChildWindows finishes before it returns,
    // so the local outlives every use.
    EnumChildWindows(
        box,
        [](HWND child, LPARAM p) -> BOOL {
            auto& c = *reinterpret_cast<Counts*>(p);
            char name[32], text[64];
            GetClassNameA(child, name, sizeof name);
            GetWindowTextA(child, text, sizeof text);
            // The low two style bits tell the statics apart: SS_LEFT is 0 and counts as a text,
            // SS_ICON is 3 and counts as an icon. A centred (1) or right-aligned (2) label would
            // be counted as an icon too, so this holds only while the box's text is left-aligned.
            if (std::string(name) == "Static")
                ((GetWindowLongA(child, GWL_STYLE) & 3) ? c.icons : c.texts)++;
            if (std::string(name) == "Button") {
                ++c.buttons;
                c.buttonTexts.push_back(text);
            }
            // FALSE would end the enumeration after the first child.
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&counts));
    return counts;
}

// Follows one box through its life: the step records its state while it is open, and the checks
// after the call look at what it returned and left behind.
TEST(MessageBoxes, AScriptedAnswerIsReturnedAndTheBoxIsMadeOfStandardControls)
{
    win::testing::Driver driver;
    HWND owner = Make("owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300);
    Counts seen;
    bool ownerDisabled = false;
    driver.Then([&] {
        HWND box = driver.FindTopLevel("#32770");
        // A failed ASSERT leaves only this lambda, not the test; `seen` then keeps its zeros and
        // the counts below fail as well.
        ASSERT_NE(box, nullptr);
        char caption[32];
        GetWindowTextA(box, caption, sizeof caption);
        EXPECT_STREQ(caption, "Orbisnap");
        seen = CountControls(box);
        // Must be read while the box is open: the owner is enabled again by the time MessageBoxA
        // returns, as checked below.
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
    // The ampersand marks the letter that answers from the keyboard; Cancel has none.
    EXPECT_EQ(seen.buttonTexts, (std::vector<std::string>{"&Yes", "&No", "Cancel"}));
    EXPECT_TRUE(ownerDisabled);
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_EQ(GetActiveWindow(), owner);
    EXPECT_EQ(driver.FindTopLevel("#32770"), nullptr);
    ASSERT_EQ(driver.MessageBoxes().size(), 1u);
    EXPECT_EQ(driver.MessageBoxes()[0].text, "Are you sure you want to quit?");
    EXPECT_EQ(driver.MessageBoxes()[0].answer, IDNO);
    // The sound is the icon's part of the type alone, without the button set or the default
    // button.
    EXPECT_EQ(driver.Beeps(), (std::vector<UINT>{MB_ICONQUESTION}));
}

TEST(MessageBoxes, ATestExpectingAnotherTextFailsSayingBoth)
{
    win::testing::Driver driver;
    driver.AnswerMessageBox(IDOK, "Erreur de parametre.");
    int answer = 0;
    // The macro swallows the failure the driver reports and checks its text, so this test passes
    // because the inner check fails. The box is still answered: the mismatch is reported, yet IDOK
    // comes back.
    EXPECT_NONFATAL_FAILURE(answer = MessageBoxA(nullptr, "Parameter error.", nullptr, MB_OK),
                            "shows \"Parameter error.\", but the test expected \"Erreur de parametre.\"");
    EXPECT_EQ(answer, IDOK);
    EXPECT_EQ(driver.MessageBoxes()[0].caption, "Error");  // no caption given
}

TEST(MessageBoxes, KeysAnswerEveryButtonSet)
{
    win::testing::Driver driver;
    // One call of MessageBoxA with `type`, what is done to the open box, and the answer this must
    // give.
    struct Case {
        UINT type;
        std::function<void(HWND)> act;
        int expected;
    };
    // Escape gives IDOK in a box with only an OK button and IDCANCEL where there is a Cancel. In
    // the Yes/No box it must do nothing, so that the N after it still finds the box open. In the
    // Abort/Retry/Ignore box the focus starts on Abort, so one Tab moves it to Retry and Return
    // presses that.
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
        // The step holds `c` by reference, which works because it runs within the MessageBoxA call
        // below, in the same pass of the loop.
        driver.Then([&] { c.act(driver.FindTopLevel("#32770")); });
        EXPECT_EQ(MessageBoxA(nullptr, "text", "caption", c.type), c.expected) << "type " << c.type;
    }
    // Nothing is queued for this call, so it has to return by itself without waiting in a box.
    EXPECT_EQ(MessageBoxA(nullptr, "text", "caption", 0x0F), 0);  // no such button set
}

// No answer is scripted: the box must end because its owner goes, and MessageBoxA then returns 0,
// which is no button's id.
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
    // All three variables are cleared first, so that the locale of the machine running the tests
    // can't decide a case that sets only one of them.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
        environment.Set(name, nullptr);
    for (const auto& [name, value] : variables)
        environment.Set(name, value);
    win::testing::Driver driver;
    // Without this call the driver keeps the texts English, whatever the variables say.
    driver.UseLanguageOfEnvironment();
    Counts seen;
    driver.Then([&] { seen = CountControls(driver.FindTopLevel("#32770")); });
    // The first button of each kind of box answers it.
    const UINT kind = type & MB_TYPEMASK;
    // The mask drops flags such as MB_HELP: MB_YESNOCANCEL | MB_HELP is 0x4003, its kind is 3, and
    // the answer is IDYES. A kind that has no OK button and isn't listed here needs an arm of its
    // own.
    driver.AnswerMessageBox(kind == MB_ABORTRETRYIGNORE ? IDABORT
                            : kind == MB_RETRYCANCEL    ? IDRETRY
                            : (kind == MB_YESNO || kind == MB_YESNOCANCEL) ? IDYES
                                                                            : IDOK);
    MessageBoxA(nullptr, "Texte", "Titre", type);
    return seen.buttonTexts;
}

}  // namespace

// Each case sets only its own variables and compares the buttons' texts in order, so a missing
// Help button or a swapped pair fails too.
TEST(MessageBoxes, ButtonsSpeakTheLanguageOfTheLocale)
{
    using Buttons = std::vector<std::string>;
    struct Case {
        std::vector<std::pair<const char*, const char*>> variables;
        UINT type;
        Buttons expected;
    };
    // The language is taken from the part before the underscore, with or without a codeset:
    // "fr_CH" gives the same French as "fr_FR.UTF-8". MB_HELP adds its button after the others.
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
        // Names the failing case by its variables, for example "LANG=fr_CH ". The values are
        // joined as C strings, so a case may use "" but not a null pointer.
        std::string what;
        for (const auto& [name, value] : c.variables)
            what += std::string(name) + "=" + value + " ";
        EXPECT_EQ(ButtonsUnderLocale(c.variables, c.type), c.expected) << what;
    }
}

// The counterpart of ButtonsUnderLocale: French is set before the driver is built, but
// UseLanguageOfEnvironment isn't called, so Cancel must not turn into "Annuler".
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

namespace {

// Counts the pixels of each colour (0xRRGGBB) in a rectangle of a picture.
int CountColour(const win::Surface& picture, const RECT& r, uint32_t colour)
{
    int count = 0;
    // The rectangle is cut to the picture, with right and bottom exclusive; one that lies outside
    // or is empty gives 0. The mask ignores the top byte, so 0xFF0000FF counts as 0x0000FF.
    for (int y = std::max<int>(r.top, 0); y < std::min<int>(r.bottom, picture.Height()); ++y)
        for (int x = std::max<int>(r.left, 0); x < std::min<int>(r.right, picture.Width()); ++x)
            count += (picture.Row(y)[x] & 0xFFFFFF) == colour ? 1 : 0;
    return count;
}

}  // namespace

TEST(MessageBoxes, ALongTextWrapsAtFiveEighthsOfTheScreenCentredOnItsOwner)
{
    win::testing::Driver driver(1024, 768);
    HWND owner = Make("owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 300, 200, 500, 300);
    std::string text;
    while (text.size() < 300)
        text += "Le fichier ne peut pas \xC3\xAAtre enregistr\xC3\xA9 dans ce dossier. ";
    // The sentence takes 58 bytes in UTF-8, so 300 bytes hold five of them and the ten bytes of
    // "Le fichier". The cut thus falls between characters; another sentence or length must not
    // split a two-byte letter.
    text.resize(300);
    RECT box{}, textRect{};
    int lines = 0;
    driver.Then([&] {
        HWND shown = driver.FindTopLevel("#32770");
        ASSERT_NE(shown, nullptr);
        GetWindowRect(shown, &box);
        // The label with the text has the id 0xFFFF.
        HWND label = GetDlgItem(shown, 0xFFFF);
        GetWindowRect(label, &textRect);
        HDC dc = GetDC(label);
        TEXTMETRICA metrics{};
        // The label's own font has to be selected before measuring; with the context's default
        // font, tmHeight would not be the height of the lines shown and the count would be wrong.
        SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageA(label, WM_GETFONT, 0, 0)));
        GetTextMetricsA(dc, &metrics);
        ReleaseDC(label, dc);
        // A label 39 pixels high in a font of 13 gives 3 lines.
        lines = (textRect.bottom - textRect.top) / metrics.tmHeight;
        win::SavePng(driver.Capture(shown), test_support::OutputPath("message-box-long-text.png"));
    });
    driver.AnswerMessageBox(IDOK);
    MessageBoxA(owner, text.c_str(), "Orbisnap", MB_OK | MB_ICONEXCLAMATION);
    // Five eighths of 1024 is 640 pixels.
    EXPECT_LE(textRect.right - textRect.left, 1024 * 5 / 8);
    EXPECT_GE(lines, 2);
    EXPECT_GE(box.left, 0);
    EXPECT_GE(box.top, 0);
    EXPECT_LE(box.right, 1024);
    EXPECT_LE(box.bottom, 768);
    // Centred on the owner, give or take the halving.
    EXPECT_LE(std::abs((box.left + box.right) - (300 + 800)), 1);
    // Each sum is twice a centre, so nothing is lost to rounding here. A box 151 pixels high
    // centred on 200 to 500 starts at 274 and ends at 425: the sum is 699 against 700, within the
    // 1 allowed.
    EXPECT_LE(std::abs((box.top + box.bottom) - (200 + 500)), 1);
}

// The owner reaches from 700 to 900 across and from 500 to 650 down, so its centre is at (800,
// 575). A box merely centred there would have half its width past the right edge of the 800-pixel
// screen.
TEST(MessageBoxes, AnOwnerNearTheEdgeLeavesTheBoxOnTheScreen)
{
    win::testing::Driver driver(800, 600);
    HWND owner = Make("owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 700, 500, 200, 150);
    RECT box{};
    driver.Then([&] { GetWindowRect(driver.FindTopLevel("#32770"), &box); });
    driver.AnswerMessageBox(IDOK);
    MessageBoxA(owner, "Le dessin a \xC3\xA9t\xC3\xA9 enregistr\xC3\xA9.", "Tegulon", MB_OK);
    EXPECT_LE(box.right, 800);
    EXPECT_LE(box.bottom, 600);
    EXPECT_GE(box.left, 0);
}

namespace {

// The width of a text in an 8-point bold face.
int BoldWidth(const char* face, const std::string& text)
{
    HDC dc = GetDC(nullptr);
    // A negative height asks for the size of the characters without internal leading: 8 points at
    // 96 dpi are 8 * 96 / 72 = 10.7, rounded to 11 pixels.
    HFONT font = CreateFontA(-11, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, face);
    HGDIOBJ old = SelectObject(dc, font);
    SIZE size{};
    GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &size);
    // The old font goes back first, because a font must not be deleted while it is selected into a
    // context.
    SelectObject(dc, old);
    DeleteObject(font);
    ReleaseDC(nullptr, dc);
    return size.cx;
}

// The client and window rectangles of the box a call raises, answered with OK.
struct Raised {
    RECT window{}, client{};
};
// The step fills `raised` during the MessageBoxA call, so it is complete on return. One step and
// one answer are queued per call, which lets a test call this repeatedly with the same driver.
Raised RaiseBox(win::testing::Driver& driver, HWND owner, const std::string& text, const std::string& caption)
{
    Raised raised;
    driver.Then([&] {
        HWND box = driver.FindTopLevel("#32770");
        GetWindowRect(box, &raised.window);
        GetClientRect(box, &raised.client);
    });
    driver.AnswerMessageBox(IDOK);
    MessageBoxA(owner, text.c_str(), caption.c_str(), MB_OK | MB_ICONEXCLAMATION);
    return raised;
}

}  // namespace

TEST(MessageBoxes, TheBoxIsAsWideAsItsCaptionNeeds)
{
    win::testing::Driver driver(1024, 768);
    // Without a window manager the frame draws the caption in its bold face, clear of the close
    // box; a manager draws it in the desktop's bold sans-serif face (here DejaVu Sans), centred
    // between its buttons: openbox's default theme, whose three buttons take 51 pixels of the
    // bar's end, cut "HvDlg.dll" to "HvD... dll" in a box 163 pixels across and showed it whole
    // in one of 171.
    const std::string captions[] = {"HvDlg.dll", "Calepinages Halvos - plan dall\xC3\xA9 de la salle de bains"};
    for (const std::string& caption : captions) {
        const Raised box = RaiseBox(driver, nullptr, "Saisie non autoris\xC3\xA9" "e.", caption);
        // A client rectangle starts at 0, so its right edge is its width.
        const int width = box.client.right;
        // A centred caption needs the buttons' 51 pixels kept free on both sides, not just at
        // their own end: hence 2 * 51, with 8 to spare.
        EXPECT_GE(width, BoldWidth("DejaVu Sans", caption) + 2 * 51 + 8) << caption;
        // The caption bar spans the client area's width, less the close box and a margin.
        EXPECT_LE(BoldWidth("Tahoma", caption), width - GetSystemMetrics(SM_CXSIZE) - 4) << caption;
        // A fixed bound beside the measured one, which doesn't depend on what BoldWidth returns.
        if (caption == "HvDlg.dll")
            EXPECT_GE(width, 171);
    }
    // A caption wider than the screen: the box is as wide as the screen, no wider.
    const Raised wide = RaiseBox(driver, nullptr, "Saisie non autoris\xC3\xA9" "e.", std::string(300, 'W'));
    EXPECT_GE(wide.window.left, 0);
    EXPECT_LE(wide.window.right, 1024);
}

TEST(MessageBoxes, ABoxStaysOnTheWorkAreaWhereverItsOwnerIs)
{
    // The desktop's panels take the screen's right and bottom edges.
    struct Case {
        // Added to each failure message, to tell which owner's position went wrong.
        const char* what;
        RECT owner;
    };
    const Case cases[] = {
        {"an owner at the right edge", RECT{700, 200, 800, 300}},
        {"an owner over the bottom right corner", RECT{650, 480, 900, 700}},
        {"an owner at the top left", RECT{-50, -20, 100, 60}},
        {"no owner", RECT{}},
    };
    for (const Case& c : cases) {
        win::testing::Driver driver(800, 600);
        // The screen is 800 x 600, so the panels take 80 pixels at the right and 40 at the bottom.
        // The first owner's centre, 750, lies beyond 720, so centring alone would put the box over
        // the panel.
        const RECT work{0, 0, 720, 560};
        win::SetWorkArea(work);
        HWND owner = nullptr;
        // The empty rectangle of the last case means no owner: 0 > 0 is false and the handle stays
        // null.
        if (c.owner.right > c.owner.left)
            owner = Make("owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, c.owner.left, c.owner.top,
                         c.owner.right - c.owner.left, c.owner.bottom - c.owner.top);
        const Raised box = RaiseBox(driver, owner, "Cet \xC3\xA9l\xC3\xA9ment ne peut pas \xC3\xAAtre dall\xC3\xA9.",
                                    "Calepinages Halvos");
        EXPECT_GE(box.window.left, work.left) << c.what;
        EXPECT_GE(box.window.top, work.top) << c.what;
        EXPECT_LE(box.window.right, work.right) << c.what;
        EXPECT_LE(box.window.bottom, work.bottom) << c.what;
    }
}

TEST(MessageBoxes, TheFourIconsShowTheirSymbolsInTheirColours)
{
    win::testing::Driver driver;
    struct Case {
        UINT icon;
        const char* name;
        // Both are 0xRRGGBB, the order of a surface's pixels and of CountColour, not that of a
        // COLORREF.
        uint32_t ground, symbol;  // the shape's colour and its symbol's
    };
    const Case cases[] = {
        {MB_ICONHAND, "stop", 0xFF0000, 0xFFFFFF},
        {MB_ICONQUESTION, "question", 0xFFFFFF, 0x0000FF},
        {MB_ICONEXCLAMATION, "exclamation", 0xFFFF00, 0x000000},
        {MB_ICONASTERISK, "information", 0xFFFFFF, 0x0000FF},
    };
    for (const Case& c : cases) {
        win::Surface picture;
        RECT icon{};
        driver.Then([&] {
            HWND shown = driver.FindTopLevel("#32770");
            picture = driver.Capture(shown);
            HWND iconControl = GetDlgItem(shown, 0x14);
            GetWindowRect(iconControl, &icon);
            RECT frame{};
            GetWindowRect(shown, &frame);
            // GetWindowRect answers in screen coordinates, while the picture starts at the box's
            // top left corner; subtracting the frame's corner gives the icon's place in the
            // picture.
            icon = RECT{icon.left - frame.left, icon.top - frame.top, icon.right - frame.left, icon.bottom - frame.top};
            win::SavePng(picture, test_support::OutputPath(std::string("message-box-icon-") + c.name + ".png"));
        });
        driver.AnswerMessageBox(IDOK);
        MessageBoxA(nullptr, "Voulez-vous vraiment supprimer cet \xC3\xA9l\xC3\xA9ment ?", "Catalogue", MB_OK | c.icon);
        // Stops the test if the icon wasn't found or has another size, as the insets below are
        // chosen for 32 pixels.
        ASSERT_EQ(icon.right - icon.left, 32) << c.name;
        // The shape fills much of the icon; the symbol stands in its middle, in its own colour.
        EXPECT_GT(CountColour(picture, icon, c.ground), 200) << c.name;
        // Of the 32 x 32 icon this leaves 12 x 18 = 216 pixels. Symbol and ground must each have
        // more than 20 of them, so neither a blank shape nor a solid block passes.
        const RECT middle{icon.left + 10, icon.top + 6, icon.right - 10, icon.bottom - 8};
        EXPECT_GT(CountColour(picture, middle, c.symbol), 20) << c.name;
        EXPECT_GT(CountColour(picture, middle, c.ground), 20) << c.name << ": the symbol stands on the shape";
    }
}
