// The presenter on an X server of the tests' own: dialogs, message boxes, menus and the file
// dialog in their own modal loops show as they are drawn, and the keyboard goes to them as a
// person at the display expects.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "DialogTemplateBuilder.h"
#include "PresenterFixture.h"
#include "win/TemporaryFolder.h"
#include "win/WinCommonDialogs.h"
#include "win/WinDialog.h"
#include "win/WinInput.h"
#include "win/WinMenu.h"
#include "win/WinMessage.h"
#include "win/WinMessageBox.h"
#include "win/WinSysColor.h"
#include "win/WinTimer.h"
#include "win/WinWindow.h"

// Last: Xlib's macros (None, Bool, Status) would rename names in the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

using x11test::Find;
using x11test::Picture;
using x11test::Presenter;
using x11test::ReadPicture;
using x11test::Record;
using x11test::ScreenshotCommand;
using x11test::g_records;

// The message box as the window system drew it, recorded from inside the box's own loop.
struct ShownBox {
    win::Surface picture;
    RECT client{};  // on the screen
    POINT clientInWindow{};
    RECT text{}, yes{};  // the text and the default button, on the screen
};
ShownBox g_box;
win::testing::Driver* g_boxDriver = nullptr;
// The person took the screenshot: what the window system drew until then is what it shows.
std::atomic<bool> g_shotTaken{false};

RECT ScreenRectOf(HWND window)
{
    RECT r{};
    GetWindowRect(window, &r);
    return r;
}

// The picture and the client area of a window whose own modal loop is running.
void RecordWindow(HWND window)
{
    if (!window || !g_boxDriver)
        return;
    g_box.picture = g_boxDriver->Capture(window);
    const RECT frame = ScreenRectOf(window);
    RECT client{};
    GetClientRect(window, &client);
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    g_box.client = RECT{origin.x, origin.y, origin.x + client.right, origin.y + client.bottom};
    g_box.clientInWindow = POINT{origin.x - frame.left, origin.y - frame.top};
}

// Timers that record a window's picture again and again until the screenshot is taken, so that the
// last picture is the one the screen showed, however long the window took to be drawn.
void RecordBox(HWND, UINT, UINT_PTR id, DWORD)
{
    if (g_shotTaken) {
        KillTimer(nullptr, id);
        return;
    }
    HWND box = FindWindowA("#32770", "Presenter test");
    if (!box)
        return;
    RecordWindow(box);
    g_box.text = ScreenRectOf(GetDlgItem(box, 0xFFFF));
    g_box.yes = ScreenRectOf(GetDlgItem(box, IDYES));
}

void RecordFileDialog(HWND, UINT, UINT_PTR id, DWORD)
{
    if (g_shotTaken) {
        KillTimer(nullptr, id);
        return;
    }
    RecordWindow(FindWindowA("#32770", "Open on the display"));
}

INT_PTR AskingDialog(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    static int answer = 0;
    switch (message) {
    case WM_INITDIALOG: PostMessageA(dialog, WM_APP, 0, 0); return TRUE;
    case WM_APP:
        SetTimer(nullptr, 0, 100, RecordBox);
        answer = MessageBoxA(dialog, "Replace the file?", "Presenter test", MB_YESNO | MB_ICONQUESTION);
        SetWindowTextA(dialog, answer == IDYES ? "Answered yes" : "Answered no");
        SetFocus(GetDlgItem(dialog, IDCANCEL));
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDCANCEL || LOWORD(wParam) == IDOK) {
            EndDialog(dialog, LOWORD(wParam) == IDCANCEL ? 100 + answer : LOWORD(wParam));
            return TRUE;
        }
        break;
    default: break;
    }
    return FALSE;
}

// How many pixels of a screen rectangle have a colour.
int CountColour(const Picture& screen, const RECT& r, uint32_t colour)
{
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            n += screen.At(x, y) == colour;
    return n;
}

TEST_P(Presenter, AModalDialogWithAMessageBoxIsDrivenToItsEnd)
{
    HWND frame = MakeFrame();
    testdialogs::DialogTemplateBuilder dialog(false, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | WS_VISIBLE, 0,
                                              40, 40, 180, 80, "Asking");
    dialog.Item(0x80, "", "Close", IDCANCEL, WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 120, 55, 50, 14);
    testdialogs::TemplateInMemory memory(dialog.Bytes());
    const std::string artefacts = getenv("SUITE_TEST_ARTEFACTS") ? getenv("SUITE_TEST_ARTEFACTS") : testing::TempDir();
    const std::string shot = artefacts + "/x11-modal-dialog.png";
    const std::string pixels = Temporary("modal.ppm");
    g_box = ShownBox{};
    g_boxDriver = m_driver.get();
    g_shotTaken = false;
    std::thread person([&] {
        // A person looks, answers the box with its default button, then closes the dialog.
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        const std::string display = "DISPLAY=" + s_display->Name() + " ";
        [[maybe_unused]] int ignored = std::system((display + ScreenshotCommand(pixels)).c_str());
        g_shotTaken = true;
        ignored = std::system(("mkdir -p " + artefacts + " && convert ppm:" + pixels + " png:" + shot).c_str());
        ignored = std::system((display + "xdotool key Return").c_str());
        std::this_thread::sleep_for(std::chrono::milliseconds(700));
        ignored = std::system((display + "xdotool key Escape").c_str());
    });
    const INT_PTR result = DialogBoxIndirectParamA(nullptr, memory.As<DLGTEMPLATE>(), frame, AskingDialog, 0);
    person.join();
    g_boxDriver = nullptr;
    EXPECT_EQ(result, 100 + IDYES) << "the box's default button, then the dialog's Escape";
    EXPECT_EQ(access(shot.c_str(), R_OK), 0) << "no screenshot at " << shot;

    // The display showed the box as it was drawn: its text, icon and buttons, pixel for pixel.
    ASSERT_GT(g_box.picture.Width(), 0) << "the box was not up while its loop ran";
    const Picture screen = ReadPicture(pixels);
    std::remove(pixels.c_str());
    ExpectShows(screen, g_box.picture, g_box.client, g_box.clientInWindow);
    const uint32_t face = GetSysColor(COLOR_BTNFACE), ink = GetSysColor(COLOR_BTNTEXT);
    const auto rgb = [](COLORREF c) { return static_cast<uint32_t>(GetRValue(c)) << 16 | GetGValue(c) << 8 | GetBValue(c); };
    EXPECT_GT(CountColour(screen, g_box.text, rgb(ink)), 20) << "no text of the box on the screen";
    EXPECT_GT(CountColour(screen, g_box.yes, rgb(face)), 200) << "no face of the Yes button on the screen";
    EXPECT_GT(CountColour(screen, g_box.yes, rgb(ink)), 10) << "no caption of the Yes button on the screen";
}

TEST_P(Presenter, TheKeyboardParkedOnAWindowNoProgramShowsLeavesTheProgramActive)
{
    // Window managers park the keyboard on a window of their own (override-redirect, off the
    // screen) while they choose who gets it next, as when a message box of the program went away:
    // the program stays active and its focused field hears nothing of it. A window that another
    // program shows taking the keyboard makes the program inactive.
    HWND frame = MakeFrame();
    HWND edit = CreateWindowExA(0, "Edit", "", WS_CHILD | WS_VISIBLE | WS_BORDER, 10, 10, 100, 20, frame, nullptr,
                                nullptr, nullptr);
    SetFocus(edit);
    auto* ours = static_cast<Display*>(m_presenter.Connection());
    const auto focusOn = [&](unsigned long window) {
        ::Window focus = 0;
        int revert = 0;
        XGetInputFocus(ours, &focus, &revert);
        return focus == window;
    };
    ASSERT_TRUE(Pump([&] { return focusOn(m_presenter.XWindowOf(frame)); })) << "the frame never had the keyboard";
    // The manager's own activation of the frame, which the program asked for too, is behind it:
    // it cannot take the keyboard back from the parking window.
    ASSERT_TRUE(ManagerCaughtUp()) << "the manager did not answer";

    Display* other = XOpenDisplay(s_display->Name().c_str());
    ASSERT_NE(other, nullptr);
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    const ::Window parking = XCreateWindow(other, DefaultRootWindow(other), -100, -100, 1, 1, 0, 0, InputOnly,
                                           CopyFromParent, CWOverrideRedirect, &attributes);
    XMapWindow(other, parking);
    XSync(other, False);
    g_records.clear();
    XSetInputFocus(other, parking, RevertToPointerRoot, CurrentTime);
    XSync(other, False);
    EXPECT_TRUE(Pump([&] { return focusOn(parking); }));
    // What the program makes of it: the display's notice that the frame lost the keyboard is
    // in the program's queue once a round trip on its connection came back, and read next.
    XSync(ours, False);
    int rounds = 0;
    Pump([&] { return ++rounds > 2; });
    EXPECT_TRUE(focusOn(parking)) << "the keyboard left the parking window before the program looked";
    EXPECT_EQ(GetActiveWindow(), frame);
    EXPECT_EQ(GetFocus(), edit);
    for (const Record& r : g_records)
        EXPECT_FALSE(r.message == WM_ACTIVATE && LOWORD(r.wParam) == WA_INACTIVE) << "the frame was deactivated";

    // The manager hands the keyboard back; then another program's window takes it.
    XSetInputFocus(other, m_presenter.XWindowOf(frame), RevertToPointerRoot, CurrentTime);
    XSync(other, False);
    ASSERT_TRUE(Pump([&] { return focusOn(m_presenter.XWindowOf(frame)); }));
    const ::Window shown = XCreateSimpleWindow(other, DefaultRootWindow(other), 500, 400, 120, 80, 0, 0, 0);
    XMapWindow(other, shown);
    XSync(other, False);
    ASSERT_TRUE(Pump([&] {
        XWindowAttributes a{};
        return XGetWindowAttributes(other, shown, &a) && a.map_state == IsViewable;
    }));
    XSetInputFocus(other, shown, RevertToPointerRoot, CurrentTime);
    XSync(other, False);
    EXPECT_TRUE(Pump([] { return GetActiveWindow() == nullptr; })) << "another program's window took the keyboard";
    XCloseDisplay(other);
    DestroyWindow(frame);
}

// ---- the keyboard under a window manager ----

enum { kOpenSub = 40, kNextButton = 41, kTyped = 42 };

// What the dialogs of the keyboard tests did, for the person's thread to read.
struct KeyboardDialogs {
    std::atomic<HWND> dialog{nullptr};
    std::atomic<int> okX{0}, okY{0};  // the centre of the sub-dialog's OK, on the screen
    std::atomic<bool> subUp{false};
    std::vector<BYTE> subTemplate;
    std::string typed;
    RECT ended{};  // where the dialog stood when it ended
};
KeyboardDialogs g_keyboard;

INT_PTR SubDialog(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG: {
        RECT ok{};
        GetWindowRect(GetDlgItem(dialog, IDOK), &ok);
        g_keyboard.okX = (ok.left + ok.right) / 2;
        g_keyboard.okY = (ok.top + ok.bottom) / 2;
        g_keyboard.subUp = true;
        return TRUE;
    }
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
            g_keyboard.subUp = false;
            EndDialog(dialog, LOWORD(wParam));
        }
        return TRUE;
    default: return FALSE;
    }
}

// A dialog with a button that opens a modal sub-dialog, a second button, an edit and OK.
INT_PTR KeyboardDialog(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG: g_keyboard.dialog = dialog; return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case kOpenSub: {
            testdialogs::TemplateInMemory memory(g_keyboard.subTemplate);
            DialogBoxIndirectParamA(nullptr, memory.As<DLGTEMPLATE>(), dialog, SubDialog, 0);
            return TRUE;
        }
        case IDOK:
        case IDCANCEL: {
            char text[32] = "";
            GetDlgItemTextA(dialog, kTyped, text, sizeof text);
            g_keyboard.typed = text;
            GetWindowRect(dialog, &g_keyboard.ended);
            EndDialog(dialog, LOWORD(wParam));
            return TRUE;
        }
        default: return FALSE;
        }
    default: return FALSE;
    }
}

// A dialog no key reaches would wait for good: it ends as given up (-2) after a while.
constexpr INT_PTR kGivenUp = -2;
void GiveUpOnTheKeyboardDialog(HWND, UINT, UINT_PTR id, DWORD)
{
    KillTimer(nullptr, id);
    if (HWND sub = FindWindowA("#32770", "Sub"))
        EndDialog(sub, IDCANCEL);
    if (g_keyboard.dialog)
        EndDialog(g_keyboard.dialog, kGivenUp);
}

std::vector<BYTE> KeyboardDialogTemplate(DWORD style, short x, short y)
{
    testdialogs::DialogTemplateBuilder b(false, style, 0, x, y, 200, 80, "Keyboard");
    b.Item(0x80, "", "Open...", kOpenSub, WS_CHILD | WS_VISIBLE | WS_TABSTOP, 10, 10, 60, 14)
        .Item(0x80, "", "Next", kNextButton, WS_CHILD | WS_VISIBLE | WS_TABSTOP, 80, 10, 60, 14)
        .Item(0x81, "", "", kTyped, WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, 10, 35, 100, 12)
        .Item(0x80, "", "OK", IDOK, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 140, 60, 50, 14)
        .Item(0x80, "", "Cancel", IDCANCEL, WS_CHILD | WS_VISIBLE | WS_TABSTOP, 80, 60, 50, 14);
    return b.Bytes();
}

// How the display holds a window of the program: read from inside a modal loop by a timer.
struct HeldWindow {
    bool seen = false;
    bool overrideRedirect = true;
    unsigned long transientFor = 0;
    std::vector<long> motifHints;
    win::Surface picture;  // the whole window
    RECT frame{};
};
HeldWindow g_held;
win::X11Presenter* g_heldPresenter = nullptr;

void LookAtTheKeyboardDialog(HWND, UINT, UINT_PTR id, DWORD)
{
    KillTimer(nullptr, id);
    HWND dialog = g_keyboard.dialog;
    if (!dialog || !g_heldPresenter || !g_boxDriver)
        return;
    auto* display = static_cast<Display*>(g_heldPresenter->Connection());
    const unsigned long x = g_heldPresenter->XWindowOf(dialog);
    XWindowAttributes attributes{};
    if (!x || !XGetWindowAttributes(display, x, &attributes))
        return;
    g_held.seen = true;
    g_held.overrideRedirect = attributes.override_redirect;
    ::Window owner = 0;
    if (XGetTransientForHint(display, x, &owner))
        g_held.transientFor = owner;
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    const Atom hints = XInternAtom(display, "_MOTIF_WM_HINTS", False);
    if (XGetWindowProperty(display, x, hints, 0, 5, False, hints, &type, &format, &items, &after, &data) == Success &&
        data && format == 32)
        g_held.motifHints.assign(reinterpret_cast<const long*>(data), reinterpret_cast<const long*>(data) + items);
    if (data)
        XFree(data);
    g_held.picture = g_boxDriver->Capture(dialog);
    GetWindowRect(dialog, &g_held.frame);
}

TEST_P(Presenter, ADialogWithoutCaptionIsTheManagersAndTakesTheKeyboard)
{
    // A dialog without caption is no pop-up: the window manager has it (transient for its owner,
    // without decorations, its own frame shown), and typing, Tab, Return and Escape reach it, also
    // when no other window of the program is there to hold the keyboard. A dialog whose caption has
    // no system menu draws that caption itself, without the manager's buttons, and moves by it.
    HWND frame = MakeFrame();
    struct Case {
        const char* what;
        DWORD style;
        bool owned;
        const char* keys;  // what the person does once the dialog is up
        INT_PTR result;
        const char* typed;
        bool dragCaption;
    };
    const Case cases[] = {
        {"owned; typed, then Return", WS_POPUP | WS_SYSMENU | DS_MODALFRAME, true, "key Tab Tab type 42", IDOK, "42",
         false},
        {"alone; typed, then Escape", WS_POPUP | WS_SYSMENU | DS_MODALFRAME, false, "key Tab Tab type 7", IDCANCEL, "7",
         false},
        {"caption without system menu; moved by it", WS_POPUP | WS_CAPTION | DS_MODALFRAME, true, "key Tab Tab type 5",
         IDOK, "5", true},
    };
    const std::string pixels = Temporary("captionless.ppm");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testdialogs::TemplateInMemory memory(KeyboardDialogTemplate(c.style, 30, 30));
        g_keyboard.dialog = nullptr;
        g_keyboard.typed.clear();
        g_held = HeldWindow{};
        g_heldPresenter = &m_presenter;
        g_boxDriver = m_driver.get();
        std::thread person([&] {
            const std::string on = "DISPLAY=" + s_display->Name() + " ";
            for (int i = 0; i < 100 && !g_keyboard.dialog; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            std::this_thread::sleep_for(std::chrono::milliseconds(800));
            [[maybe_unused]] int ignored = std::system((on + ScreenshotCommand(pixels)).c_str());
            ignored = std::system((on + "xdotool " + c.keys).c_str());
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            if (c.dragCaption) {
                const int x = g_held.frame.left + 40, y = g_held.frame.top + 8;
                ignored = std::system((on + "xdotool mousemove " + std::to_string(x) + " " + std::to_string(y) +
                                       " sleep 0.2 mousedown 1 sleep 0.3 mousemove " + std::to_string(x + 30) + " " +
                                       std::to_string(y + 20) + " sleep 0.2 mousemove " + std::to_string(x + 60) + " " +
                                       std::to_string(y + 40) + " sleep 0.3 mouseup 1")
                                          .c_str());
                std::this_thread::sleep_for(std::chrono::milliseconds(500));
            }
            ignored = std::system((on + "xdotool key " + (c.result == IDOK ? "Return" : "Escape")).c_str());
        });
        if (!c.owned)
            ShowWindow(frame, SW_HIDE);
        SetTimer(nullptr, 0, 500, LookAtTheKeyboardDialog);
        const UINT_PTR guard = SetTimer(nullptr, 0, 15000, GiveUpOnTheKeyboardDialog);
        const INT_PTR result =
            DialogBoxIndirectParamA(nullptr, memory.As<DLGTEMPLATE>(), c.owned ? frame : nullptr, KeyboardDialog, 0);
        KillTimer(nullptr, guard);
        person.join();
        g_heldPresenter = nullptr;
        g_boxDriver = nullptr;
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(g_keyboard.typed, c.typed);
        ASSERT_TRUE(g_held.seen) << "the dialog was not on the display while its loop ran";
        EXPECT_FALSE(g_held.overrideRedirect);
        EXPECT_EQ(g_held.transientFor, c.owned ? m_presenter.XWindowOf(frame) : 0);
        EXPECT_EQ(g_held.motifHints.size(), 5u) << "no _MOTIF_WM_HINTS";
        if (g_held.motifHints.size() == 5)
            EXPECT_EQ(g_held.motifHints[2], 0) << "no decorations of the manager's";
        // All of the window shows, its own frame with it, where the program put it.
        const Picture screen = ReadPicture(pixels);
        std::remove(pixels.c_str());
        ExpectShows(screen, g_held.picture, g_held.frame, POINT{0, 0});
        // The manager moves it by the caption it draws; without a manager nothing moves it.
        if (c.dragCaption && GetParam() == x11test::Desktop::Openbox) {
            EXPECT_EQ(g_keyboard.ended.left - g_held.frame.left, 60);
            EXPECT_EQ(g_keyboard.ended.top - g_held.frame.top, 40);
        }
    }
}

std::atomic<bool> g_ownerClicked{false};
std::atomic<unsigned long> g_focusAfterClick{0}, g_dialogWindow{0};

void LookAtTheKeyboardAfterTheClick(HWND, UINT, UINT_PTR id, DWORD)
{
    if (!g_ownerClicked || !g_heldPresenter)
        return;
    KillTimer(nullptr, id);
    g_heldPresenter->ProcessEvents(0);  // what the window manager did on the click
    ::Window focus = 0;
    int revert = 0;
    XGetInputFocus(static_cast<Display*>(g_heldPresenter->Connection()), &focus, &revert);
    g_focusAfterClick = focus;
    g_dialogWindow = g_heldPresenter->XWindowOf(g_keyboard.dialog);
}

TEST_P(Presenter, AClickOnTheOwnerOfAModalDialogGivesTheDialogTheKeyboard)
{
    // As on Windows, the disabled owner passes the activation on: the dialog keeps the keyboard.
    HWND frame = MakeFrame(100, 100, 700, 500);
    testdialogs::TemplateInMemory memory(
        KeyboardDialogTemplate(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 20, 20));
    g_keyboard.dialog = nullptr;
    g_keyboard.typed.clear();
    g_ownerClicked = false;
    g_focusAfterClick = 0;
    g_heldPresenter = &m_presenter;
    const POINT ownerPoint = OnScreen(frame, POINT{600, 400});  // clear of the dialog
    std::thread person([&] {
        const std::string on = "DISPLAY=" + s_display->Name() + " ";
        for (int i = 0; i < 100 && !g_keyboard.dialog; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        std::this_thread::sleep_for(std::chrono::milliseconds(600));
        [[maybe_unused]] int ignored = std::system((on + "xdotool mousemove " + At(ownerPoint) + " click 1").c_str());
        std::this_thread::sleep_for(std::chrono::milliseconds(600));
        g_ownerClicked = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        ignored = std::system((on + "xdotool key Tab Tab type 9").c_str());
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        ignored = std::system((on + "xdotool key Return").c_str());
    });
    SetTimer(nullptr, 0, 100, LookAtTheKeyboardAfterTheClick);
    const UINT_PTR guard = SetTimer(nullptr, 0, 15000, GiveUpOnTheKeyboardDialog);
    const INT_PTR result = DialogBoxIndirectParamA(nullptr, memory.As<DLGTEMPLATE>(), frame, KeyboardDialog, 0);
    KillTimer(nullptr, guard);
    person.join();
    g_heldPresenter = nullptr;
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(g_keyboard.typed, "9");
    EXPECT_NE(g_dialogWindow, 0u) << "not looked at";
    EXPECT_EQ(g_focusAfterClick, g_dialogWindow) << "the owner " << m_presenter.XWindowOf(frame);
}

TEST_P(Presenter, AfterASubDialogTheParentAnswersTabAndReturnAtOnce)
{
    // The parent's button opens a sub-dialog; however that ends, Tab and Return work in the parent
    // without a click: the person tabs to the edit, types and confirms with Return.
    HWND frame = MakeFrame();
    testdialogs::DialogTemplateBuilder sub(false, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 0, 20, 20, 120, 40,
                                           "Sub");
    sub.Item(0x80, "", "OK", IDOK, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 10, 20, 45, 14)
        .Item(0x80, "", "Cancel", IDCANCEL, WS_CHILD | WS_VISIBLE | WS_TABSTOP, 65, 20, 45, 14);
    g_keyboard.subTemplate = sub.Bytes();
    const std::vector<BYTE> bytes = KeyboardDialogTemplate(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 20, 20);
    struct Case {
        const char* what;
        bool click;  // the sub-dialog's OK clicked, else the key
        const char* key;
    };
    const Case cases[] = {{"OK by Return", false, "Return"}, {"Cancel by Escape", false, "Escape"}, {"OK clicked", true, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testdialogs::TemplateInMemory memory(bytes);
        g_keyboard.dialog = nullptr;
        g_keyboard.subUp = false;
        g_keyboard.typed.clear();
        std::thread person([&] {
            const std::string on = "DISPLAY=" + s_display->Name() + " ";
            auto wait = [](const std::atomic<bool>& up, bool value) {
                for (int i = 0; i < 100 && up != value; ++i)
                    std::this_thread::sleep_for(std::chrono::milliseconds(50));
                std::this_thread::sleep_for(std::chrono::milliseconds(500));
            };
            for (int i = 0; i < 100 && !g_keyboard.dialog; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            // "Open..." has the focus: Space presses it.
            [[maybe_unused]] int ignored = std::system((on + "xdotool key space").c_str());
            wait(g_keyboard.subUp, true);
            const std::string end = c.click ? "mousemove " + std::to_string(g_keyboard.okX) + " " +
                                                  std::to_string(g_keyboard.okY) + " click 1"
                                            : std::string("key ") + c.key;
            ignored = std::system((on + "xdotool " + end).c_str());
            wait(g_keyboard.subUp, false);
            ignored = std::system((on + "xdotool key Tab Tab type 5").c_str());
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            ignored = std::system((on + "xdotool key Return").c_str());
        });
        const UINT_PTR guard = SetTimer(nullptr, 0, 20000, GiveUpOnTheKeyboardDialog);
        const INT_PTR result = DialogBoxIndirectParamA(nullptr, memory.As<DLGTEMPLATE>(), frame, KeyboardDialog, 0);
        KillTimer(nullptr, guard);
        person.join();
        EXPECT_EQ(result, IDOK);
        EXPECT_EQ(g_keyboard.typed, "5");
    }
}

// A pop-up menu as the window system drew it, recorded from inside the menu's own loop.
struct ShownMenu {
    win::Surface picture;
    RECT frame{};  // on the screen
    POINT save{};  // the centre of its "Save" item, on the screen
    std::atomic<bool> recorded{false};
};
ShownMenu g_menu;
HMENU g_trackedMenu = nullptr;

// Asked again by its timer until the menu is up: on a busy machine the person's click that opens
// it may come late.
void RecordMenu(HWND, UINT, UINT_PTR id, DWORD)
{
    HWND window = FindWindowA("#32768", nullptr);
    RECT item{};
    if (!window || !g_boxDriver || !GetMenuItemRect(nullptr, g_trackedMenu, 1, &item))
        return;
    KillTimer(nullptr, id);
    g_menu.picture = g_boxDriver->Capture(window);
    g_menu.frame = ScreenRectOf(window);
    g_menu.save = POINT{(item.left + item.right) / 2, (item.top + item.bottom) / 2};
    g_menu.recorded = true;
}

// The person's side: waits until the menu was recorded (at most 10 s), then a moment for the
// display to show it.
void WaitForRecordedMenu()
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!g_menu.recorded && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
}

TEST_P(Presenter, APopUpMenuShowsWhereItIsPlacedAndTakesTheClick)
{
    HWND frame = MakeFrame();
    HMENU menu = CreatePopupMenu();
    AppendMenuA(menu, MF_STRING, 100, "&Open...\tCtrl+O");
    AppendMenuA(menu, MF_STRING | MF_CHECKED, 101, "&Save");
    AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(menu, MF_STRING | MF_GRAYED, 102, "&Print");
    m_driver->UseMenuWindows();
    g_trackedMenu = menu;
    g_boxDriver = m_driver.get();
    g_menu.recorded = false;
    const std::string pixels = Temporary("menu.ppm");
    std::thread person([&] {
        // A person looks at the menu, then clicks "Save" (or, were it not up, presses Escape).
        WaitForRecordedMenu();
        const std::string display = "DISPLAY=" + s_display->Name() + " ";
        [[maybe_unused]] int ignored = std::system((display + ScreenshotCommand(pixels)).c_str());
        const std::string act = g_menu.recorded ? "xdotool mousemove " + At(g_menu.save) + " click 1" : "xdotool key Escape";
        ignored = std::system((display + act).c_str());
    });
    const UINT_PTR recorder = SetTimer(nullptr, 0, 100, RecordMenu);
    const POINT at = OnScreen(frame, POINT{60, 40});
    const int chosen = TrackPopupMenuEx(menu, TPM_RETURNCMD, at.x, at.y, frame, nullptr);
    person.join();
    KillTimer(nullptr, recorder);
    g_boxDriver = nullptr;
    DestroyMenu(menu);
    EXPECT_EQ(chosen, 101);
    ASSERT_TRUE(g_menu.recorded) << "the menu was not up while its loop ran";
    EXPECT_EQ(g_menu.frame.left, at.x);
    EXPECT_EQ(g_menu.frame.top, at.y);
    // The display showed the menu at its place, pixel for pixel, with no frame of the desktop's.
    const Picture screen = ReadPicture(pixels);
    std::remove(pixels.c_str());
    ExpectShows(screen, g_menu.picture, g_menu.frame, POINT{0, 0});
}

TEST_P(Presenter, AMenuBarShowsAboveTheClientAreaAndItsItemsOpenTheirMenus)
{
    HWND frame = MakeFrame();
    HMENU bar = CreateMenu();
    HMENU file = CreatePopupMenu();
    AppendMenuA(file, MF_STRING, 100, "&Open");
    AppendMenuA(file, MF_STRING, 101, "&Save");
    AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), "&File");
    AppendMenuA(bar, MF_STRING, 102, "&Help");
    ASSERT_TRUE(SetMenu(frame, bar));
    m_driver->UseMenuWindows();
    RECT window{}, first{}, last{};
    GetWindowRect(frame, &window);
    ASSERT_TRUE(GetMenuItemRect(frame, bar, 0, &first));
    ASSERT_TRUE(GetMenuItemRect(frame, bar, 1, &last));

    // The desktop's frame holds the bar with the client area: its items show as the window drew them.
    const win::Surface picture = m_driver->Capture(frame);
    const Picture screen = Screenshot();
    ExpectShows(screen, picture, RECT{first.left, first.top, last.right, last.bottom},
                POINT{first.left - window.left, first.top - window.top});

    // A person clicks "File", then "Save" in the menu that opens below it.
    g_trackedMenu = file;
    g_boxDriver = m_driver.get();
    g_menu.recorded = false;
    const POINT fileItem{(first.left + first.right) / 2, (first.top + first.bottom) / 2};
    std::thread person([&] {
        const std::string display = "DISPLAY=" + s_display->Name() + " ";
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        [[maybe_unused]] int ignored = std::system((display + "xdotool mousemove " + At(fileItem) + " click 1").c_str());
        WaitForRecordedMenu();
        const std::string act = g_menu.recorded ? "xdotool mousemove " + At(g_menu.save) + " click 1" : "xdotool key Escape";
        ignored = std::system((display + act).c_str());
    });
    const UINT_PTR recorder = SetTimer(nullptr, 0, 100, RecordMenu);
    const bool commanded = Pump([&] { return Find(WM_COMMAND, frame) != nullptr; }, 20000);
    person.join();
    KillTimer(nullptr, recorder);
    g_boxDriver = nullptr;
    SetMenu(frame, nullptr);
    DestroyMenu(bar);
    ASSERT_TRUE(g_menu.recorded) << "no menu opened from the bar";
    EXPECT_EQ(g_menu.frame.top, first.bottom);
    EXPECT_EQ(g_menu.frame.left, first.left);
    ASSERT_TRUE(commanded);
    EXPECT_EQ(Find(WM_COMMAND, frame)->wParam, MAKEWPARAM(101, 0));
}

TEST_P(Presenter, AFileDialogShowsAsItIsDrawn)
{
    HWND frame = MakeFrame();
    char file[MAX_PATH] = "";
    // A folder of its own: other programs changing a shared temporary folder while the dialog is up
    // would change its file list between the dialog's drawing and the screenshot.
    win::TemporaryFolder shown;
    std::ofstream(shown.Posix("first.txt")) << "1";
    std::ofstream(shown.Posix("second.txt")) << "2";
    const std::string folder = shown.WindowsPath();
    OPENFILENAMEA ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = frame;
    ofn.lpstrFilter = "All files\0*.*\0";
    ofn.lpstrFile = file;
    ofn.nMaxFile = sizeof file;
    ofn.lpstrInitialDir = folder.c_str();
    ofn.lpstrTitle = "Open on the display";
    const std::string pixels = Temporary("file-dialog.ppm");
    g_box = ShownBox{};
    g_boxDriver = m_driver.get();
    g_shotTaken = false;
    SetTimer(nullptr, 0, 100, RecordFileDialog);
    std::thread person([&] {
        // A person looks at the dialog, then cancels it.
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        const std::string display = "DISPLAY=" + s_display->Name() + " ";
        [[maybe_unused]] int ignored = std::system((display + ScreenshotCommand(pixels)).c_str());
        g_shotTaken = true;
        ignored = std::system((display + "xdotool key Escape").c_str());
    });
    const BOOL chosen = GetOpenFileNameA(&ofn);
    person.join();
    g_boxDriver = nullptr;
    EXPECT_FALSE(chosen) << "cancelled";
    ASSERT_GT(g_box.picture.Width(), 0) << "the dialog was not up while its loop ran";
    const Picture screen = ReadPicture(pixels);
    std::remove(pixels.c_str());
    ExpectShows(screen, g_box.picture, g_box.client, g_box.clientInWindow);
}

}  // namespace
