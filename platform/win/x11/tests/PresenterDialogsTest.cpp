// The presenter on an X server of the tests' own: dialogs, message boxes, menus and the file
// dialog in their own modal loops show as they are drawn, and the keyboard goes to them as a
// person at the display expects.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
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

// What the timers of a modal loop look with, set while a test runs.
win::testing::Driver* g_driver = nullptr;
win::X11Presenter* g_presenter = nullptr;
// Rounds of the program's loop with nothing else to do: a timer's message comes only then.
std::atomic<int> g_loopRounds{0};

void CountLoopRound(HWND, UINT, UINT_PTR, DWORD) { ++g_loopRounds; }

struct TimersLookWith {
    TimersLookWith(win::testing::Driver& driver, win::X11Presenter& presenter)
    {
        g_driver = &driver;
        g_presenter = &presenter;
        m_counter = SetTimer(nullptr, 0, 10, CountLoopRound);
    }
    ~TimersLookWith()
    {
        KillTimer(nullptr, m_counter);
        g_driver = nullptr;
        g_presenter = nullptr;
    }
    TimersLookWith(const TimersLookWith&) = delete;
    TimersLookWith& operator=(const TimersLookWith&) = delete;

private:
    UINT_PTR m_counter;
};

RECT ScreenRectOf(HWND window)
{
    RECT r{};
    GetWindowRect(window, &r);
    return r;
}

bool SameRect(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

bool SamePicture(const win::Surface& a, const win::Surface& b)
{
    if (a.Width() != b.Width() || a.Height() != b.Height())
        return false;
    for (int y = 0; y < a.Height(); ++y)
        if (!std::equal(a.Row(y), a.Row(y) + a.Width(), b.Row(y)))
            return false;
    return true;
}

// Read by a timer of a modal loop: whether the window is on the display, as the program's
// connection sees it.
bool Shown(HWND window)
{
    if (!window || !g_presenter)
        return false;
    const unsigned long x = g_presenter->XWindowOf(window);
    XWindowAttributes attributes{};
    return x && XGetWindowAttributes(static_cast<Display*>(g_presenter->Connection()), x, &attributes) &&
           attributes.map_state == IsViewable;
}

// And whether it has the display's keyboard.
bool ShownWithTheKeyboard(HWND window)
{
    if (!Shown(window))
        return false;
    ::Window focus = 0;
    int revert = 0;
    XGetInputFocus(static_cast<Display*>(g_presenter->Connection()), &focus, &revert);
    return focus == g_presenter->XWindowOf(window);
}

// A window a timer records again and again is steady when it is shown (with the keyboard, when
// `keyboard`) and two pictures of it in a row, a tick apart, are the same: it is drawn, and the
// manager placed it. Its pixels are sent to the display then, so a screenshot taken after shows
// that picture.
bool Steady(HWND window, bool sameAsBefore, bool keyboard = true)
{
    if (!sameAsBefore || !g_presenter || !(keyboard ? ShownWithTheKeyboard(window) : Shown(window)))
        return false;
    g_presenter->Present();
    XSync(static_cast<Display*>(g_presenter->Connection()), False);
    return true;
}

// The person's side of a test, on a thread of its own with a connection to the display of its
// own: what it does there and what it waits for, looked at every 20 ms and at most 20 s (the
// test's own guard ends a dialog that nothing reaches).
class Person {
public:
    Person(const std::string& displayName, bool managed)
        : m_name(displayName), m_managed(managed), m_display(XOpenDisplay(displayName.c_str()))
    {
    }
    ~Person()
    {
        if (m_display)
            XCloseDisplay(m_display);
    }
    Person(const Person&) = delete;
    Person& operator=(const Person&) = delete;

    // A shell command on the display ("xdotool key Return"); its status as std::system gives it.
    int Do(const std::string& command) { return std::system(("DISPLAY=" + m_name + " " + command).c_str()); }

    static bool Await(const std::function<bool()>& done)
    {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done()) {
            if (std::chrono::steady_clock::now() > until)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return true;
    }

    // Until the window titled `title` has the keyboard, and keeps it once the manager and the
    // program have done all they were about to (handing the keyboard on, taking it back).
    bool AwaitKeyboardOn(const std::string& title)
    {
        for (int tries = 0; tries < 10; ++tries) {
            if (!Await([&] { return KeyboardOn() == title; }))
                return false;
            AwaitSettled();
            if (KeyboardOn() == title)
                return true;
        }
        return false;
    }

    // Until the manager has handled all it was asked, and the program's loop has gone round with
    // nothing left to do since (it read what the manager did, and asked what it asks on that),
    // for as long as that changes where the keyboard is.
    void AwaitSettled()
    {
        std::string before;
        for (int rounds = 0; rounds < 10; ++rounds) {
            before = KeyboardOn();
            AwaitManager();
            const int now = g_loopRounds;
            Await([&] { return g_loopRounds >= now + 2; });
            if (KeyboardOn() == before)
                return;
        }
    }

    // The title of the window with the keyboard; "" for none, or one without a title.
    std::string KeyboardOn()
    {
        if (!m_display)
            return "";
        ::Window focus = 0;
        int revert = 0;
        XGetInputFocus(m_display, &focus, &revert);
        char* name = nullptr;
        if (focus <= PointerRoot || !XFetchName(m_display, focus, &name) || !name)
            return "";
        std::string title = name;
        XFree(name);
        return title;
    }

    // Until the window manager has handled all that was asked of it so far: a request of the
    // program still on its way (an activation) no longer overtakes what the person does next.
    // At once without a manager.
    bool AwaitManager() const
    {
        return !m_managed || x11test::ManagerAnswered(m_name, 20000, [] {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        });
    }

    // Until a window a timer records is steady (`steady` set), then steady again once the
    // manager has done all it was asked (placing, activating): a screenshot may take it then.
    bool AwaitSteady(std::atomic<bool>& steady)
    {
        if (!Await([&] { return steady.load(); }))
            return false;
        AwaitSettled();
        steady = false;
        return Await([&] { return steady.load(); });
    }

private:
    std::string m_name;
    bool m_managed;
    Display* m_display;
};

// The message box as the window system drew it, recorded from inside the box's own loop.
struct ShownBox {
    win::Surface picture;
    RECT client{};  // on the screen
    POINT clientInWindow{};
    RECT text{}, yes{};  // the text and the default button, on the screen
    std::atomic<bool> steady{false};
};
ShownBox g_box;
// The person took the screenshot: what the window system drew until then is what it shows.
std::atomic<bool> g_shotTaken{false};

void ResetShownBox()
{
    g_box.picture = win::Surface();
    g_box.client = g_box.text = g_box.yes = RECT{};
    g_box.clientInWindow = POINT{};
    g_box.steady = false;
    g_shotTaken = false;
}

// The picture and the client area of a window whose own modal loop is running, and whether it is
// steady.
void RecordWindow(HWND window)
{
    if (!window || !g_driver)
        return;
    win::Surface picture = g_driver->Capture(window);
    const RECT frame = ScreenRectOf(window);
    RECT client{};
    GetClientRect(window, &client);
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    const RECT onScreen{origin.x, origin.y, origin.x + client.right, origin.y + client.bottom};
    const POINT inWindow{origin.x - frame.left, origin.y - frame.top};
    const bool same = SamePicture(picture, g_box.picture) && SameRect(onScreen, g_box.client) &&
                      inWindow.x == g_box.clientInWindow.x && inWindow.y == g_box.clientInWindow.y;
    g_box.picture = std::move(picture);
    g_box.client = onScreen;
    g_box.clientInWindow = inWindow;
    g_box.steady = Steady(window, same);
}

// A person waits for the box to stand still and takes its screenshot, which ends its recording.
// Returns whether the box ever stood still.
bool ShootSteadyBox(Person& person, const std::string& pixels)
{
    const bool steady = person.AwaitSteady(g_box.steady);
    [[maybe_unused]] int ignored = person.Do(ScreenshotCommand(pixels));
    g_shotTaken = true;
    return steady;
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
    g_box.text = ScreenRectOf(GetDlgItem(box, 0xFFFF));
    g_box.yes = ScreenRectOf(GetDlgItem(box, IDYES));
    RecordWindow(box);
}

void RecordFileDialog(HWND, UINT, UINT_PTR id, DWORD)
{
    if (g_shotTaken) {
        KillTimer(nullptr, id);
        return;
    }
    RecordWindow(FindWindowA("#32770", "Open on the display"));
}

HWND g_asking = nullptr;

INT_PTR AskingDialog(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    static int answer = 0;
    switch (message) {
    case WM_INITDIALOG:
        g_asking = dialog;
        PostMessageA(dialog, WM_APP, 0, 0);
        return TRUE;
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

// A box no key reaches would wait for good: after a while it ends as No, and its dialog as given
// up (0).
void GiveUpOnTheBox(HWND, UINT, UINT_PTR id, DWORD)
{
    KillTimer(nullptr, id);
    if (HWND box = FindWindowA("#32770", "Presenter test"))
        EndDialog(box, IDNO);
    if (g_asking)
        EndDialog(g_asking, 0);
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
    ResetShownBox();
    const TimersLookWith look(*m_driver, m_presenter);
    std::atomic<bool> steady{false};
    std::thread person([&] {
        // A person looks, answers the box with its default button, then closes the dialog.
        Person at(s_display->Name(), GetParam() == x11test::Desktop::Openbox);
        steady = ShootSteadyBox(at, pixels);
        [[maybe_unused]] int ignored = std::system(("mkdir -p " + artefacts + " && convert ppm:" + pixels + " png:" + shot).c_str());
        ignored = at.Do("xdotool key Return");
        // The box gone, the dialog says the answer and has the keyboard back.
        at.AwaitKeyboardOn("Answered yes");
        ignored = at.Do("xdotool key Escape");
    });
    g_asking = nullptr;
    const UINT_PTR guard = SetTimer(nullptr, 0, 30000, GiveUpOnTheBox);
    const INT_PTR result = DialogBoxIndirectParamA(nullptr, memory.As<DLGTEMPLATE>(), frame, AskingDialog, 0);
    KillTimer(nullptr, guard);
    person.join();
    EXPECT_EQ(result, 100 + IDYES) << "the box's default button, then the dialog's Escape";
    EXPECT_TRUE(steady) << "the box was never shown with the keyboard and drawn the same twice";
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

// How the display holds a window of the program: read from inside a modal loop by a timer, again
// and again until the person took the screenshot.
struct HeldWindow {
    bool seen = false;
    bool overrideRedirect = true;
    unsigned long transientFor = 0;
    std::vector<long> motifHints;
    win::Surface picture;  // the whole window
    RECT frame{};
    std::atomic<bool> steady{false};
    std::atomic<bool> done{false};  // looked at for the last time: the person may read the rest
};
HeldWindow g_held;

void ResetHeldWindow()
{
    g_held.seen = false;
    g_held.overrideRedirect = true;
    g_held.transientFor = 0;
    g_held.motifHints.clear();
    g_held.picture = win::Surface();
    g_held.frame = RECT{};
    g_held.steady = false;
    g_held.done = false;
    g_shotTaken = false;
}

void LookAtTheKeyboardDialog(HWND, UINT, UINT_PTR id, DWORD)
{
    if (g_shotTaken) {
        KillTimer(nullptr, id);
        g_held.done = true;
        return;
    }
    HWND dialog = g_keyboard.dialog;
    if (!dialog || !g_presenter || !g_driver)
        return;
    auto* display = static_cast<Display*>(g_presenter->Connection());
    const unsigned long x = g_presenter->XWindowOf(dialog);
    XWindowAttributes attributes{};
    if (!x || !XGetWindowAttributes(display, x, &attributes))
        return;
    g_held.seen = true;
    g_held.overrideRedirect = attributes.override_redirect;
    ::Window owner = 0;
    g_held.transientFor = XGetTransientForHint(display, x, &owner) ? owner : 0;
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    const Atom hints = XInternAtom(display, "_MOTIF_WM_HINTS", False);
    g_held.motifHints.clear();
    if (XGetWindowProperty(display, x, hints, 0, 5, False, hints, &type, &format, &items, &after, &data) == Success &&
        data && format == 32)
        g_held.motifHints.assign(reinterpret_cast<const long*>(data), reinterpret_cast<const long*>(data) + items);
    if (data)
        XFree(data);
    win::Surface picture = g_driver->Capture(dialog);
    const RECT frame = ScreenRectOf(dialog);
    const bool same = SamePicture(picture, g_held.picture) && SameRect(frame, g_held.frame);
    g_held.picture = std::move(picture);
    g_held.frame = frame;
    g_held.steady = Steady(dialog, same);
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
        ResetHeldWindow();
        const TimersLookWith look(*m_driver, m_presenter);
        std::thread person([&] {
            Person at(s_display->Name(), GetParam() == x11test::Desktop::Openbox);
            at.AwaitSteady(g_held.steady);
            [[maybe_unused]] int ignored = at.Do(ScreenshotCommand(pixels));
            g_shotTaken = true;
            Person::Await([] { return g_held.done.load(); });
            ignored = at.Do("xdotool " + std::string(c.keys));
            if (c.dragCaption) {
                // A person's drag: the program hears the press on its caption and hands the move
                // to the manager before the pointer goes on.
                const int x = g_held.frame.left + 40, y = g_held.frame.top + 8;
                ignored = at.Do("xdotool mousemove " + std::to_string(x) + " " + std::to_string(y) +
                                " sleep 0.2 mousedown 1 sleep 0.3 mousemove " + std::to_string(x + 30) + " " +
                                std::to_string(y + 20) + " sleep 0.2 mousemove " + std::to_string(x + 60) + " " +
                                std::to_string(y + 40) + " sleep 0.3 mouseup 1");
                at.AwaitSettled();  // the move done, the program told of it before the key below
            }
            ignored = at.Do("xdotool key " + std::string(c.result == IDOK ? "Return" : "Escape"));
        });
        if (!c.owned)
            ShowWindow(frame, SW_HIDE);
        const UINT_PTR looker = SetTimer(nullptr, 0, 50, LookAtTheKeyboardDialog);
        const UINT_PTR guard = SetTimer(nullptr, 0, 15000, GiveUpOnTheKeyboardDialog);
        const INT_PTR result =
            DialogBoxIndirectParamA(nullptr, memory.As<DLGTEMPLATE>(), c.owned ? frame : nullptr, KeyboardDialog, 0);
        KillTimer(nullptr, guard);
        KillTimer(nullptr, looker);
        person.join();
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

std::atomic<bool> g_ownerClicked{false}, g_lookedAfterClick{false};
std::atomic<unsigned long> g_focusAfterClick{0}, g_dialogWindow{0};
std::chrono::steady_clock::time_point g_clickedAt;

// Once the manager has handled the click on the owner, where the keyboard went: looked at until it
// is on the dialog, at most 5 s (the program may still be passing the activation on).
void LookAtTheKeyboardAfterTheClick(HWND, UINT, UINT_PTR id, DWORD)
{
    if (!g_ownerClicked || !g_presenter)
        return;
    g_presenter->ProcessEvents(0);  // what the window manager did on the click
    ::Window focus = 0;
    int revert = 0;
    XGetInputFocus(static_cast<Display*>(g_presenter->Connection()), &focus, &revert);
    g_focusAfterClick = focus;
    g_dialogWindow = g_presenter->XWindowOf(g_keyboard.dialog);
    if (g_focusAfterClick == g_dialogWindow || std::chrono::steady_clock::now() - g_clickedAt > std::chrono::seconds(5)) {
        KillTimer(nullptr, id);
        g_lookedAfterClick = true;
    }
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
    g_lookedAfterClick = false;
    g_focusAfterClick = 0;
    g_dialogWindow = 0;
    const TimersLookWith look(*m_driver, m_presenter);
    const POINT ownerPoint = OnScreen(frame, POINT{600, 400});  // clear of the dialog
    std::thread person([&] {
        Person at(s_display->Name(), GetParam() == x11test::Desktop::Openbox);
        at.AwaitKeyboardOn("Keyboard");
        [[maybe_unused]] int ignored = at.Do("xdotool mousemove " + At(ownerPoint) + " click 1");
        at.AwaitManager();
        g_clickedAt = std::chrono::steady_clock::now();
        g_ownerClicked = true;
        Person::Await([] { return g_lookedAfterClick.load(); });
        at.AwaitKeyboardOn("Keyboard");
        ignored = at.Do("xdotool key Tab Tab type 9");
        ignored = at.Do("xdotool key Return");
    });
    const UINT_PTR looker = SetTimer(nullptr, 0, 50, LookAtTheKeyboardAfterTheClick);
    const UINT_PTR guard = SetTimer(nullptr, 0, 15000, GiveUpOnTheKeyboardDialog);
    const INT_PTR result = DialogBoxIndirectParamA(nullptr, memory.As<DLGTEMPLATE>(), frame, KeyboardDialog, 0);
    KillTimer(nullptr, guard);
    KillTimer(nullptr, looker);
    person.join();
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
        const TimersLookWith look(*m_driver, m_presenter);
        std::thread person([&] {
            // Each key once the window it is meant for has the keyboard, and the manager is done
            // with what it was asked (an activation that would take the keyboard elsewhere).
            Person at(s_display->Name(), GetParam() == x11test::Desktop::Openbox);
            at.AwaitKeyboardOn("Keyboard");
            // "Open..." has the focus: Space presses it.
            [[maybe_unused]] int ignored = at.Do("xdotool key space");
            Person::Await([] { return g_keyboard.subUp.load(); });
            at.AwaitKeyboardOn("Sub");
            const std::string end = c.click ? "mousemove " + std::to_string(g_keyboard.okX) + " " +
                                                  std::to_string(g_keyboard.okY) + " click 1"
                                            : std::string("key ") + c.key;
            ignored = at.Do("xdotool " + end);
            Person::Await([] { return !g_keyboard.subUp; });
            // Back in the parent, without a click.
            at.AwaitKeyboardOn("Keyboard");
            ignored = at.Do("xdotool key Tab Tab type 5");
            ignored = at.Do("xdotool key Return");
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

// Asked again by its timer until the menu is up and steady: on a busy machine the person's click
// that opens it may come late.
void RecordMenu(HWND, UINT, UINT_PTR id, DWORD)
{
    HWND window = FindWindowA("#32768", nullptr);
    RECT item{};
    if (!window || !g_driver || !GetMenuItemRect(nullptr, g_trackedMenu, 1, &item))
        return;
    win::Surface picture = g_driver->Capture(window);
    const RECT frame = ScreenRectOf(window);
    const bool same = SamePicture(picture, g_menu.picture) && SameRect(frame, g_menu.frame);
    g_menu.picture = std::move(picture);
    g_menu.frame = frame;
    g_menu.save = POINT{(item.left + item.right) / 2, (item.top + item.bottom) / 2};
    // A pop-up: the keyboard stays with the window it was opened from.
    if (Steady(window, same, false)) {
        KillTimer(nullptr, id);
        g_menu.recorded = true;
    }
}

void ResetShownMenu()
{
    g_menu.picture = win::Surface();
    g_menu.frame = RECT{};
    g_menu.save = POINT{};
    g_menu.recorded = false;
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
    ResetShownMenu();
    const TimersLookWith look(*m_driver, m_presenter);
    const std::string pixels = Temporary("menu.ppm");
    std::thread person([&] {
        // A person looks at the menu, then clicks "Save" (or, were it not up, presses Escape).
        Person at(s_display->Name(), GetParam() == x11test::Desktop::Openbox);
        Person::Await([] { return g_menu.recorded.load(); });
        [[maybe_unused]] int ignored = at.Do(ScreenshotCommand(pixels));
        ignored = at.Do(g_menu.recorded ? "xdotool mousemove " + At(g_menu.save) + " click 1" : "xdotool key Escape");
    });
    const UINT_PTR recorder = SetTimer(nullptr, 0, 50, RecordMenu);
    const POINT at = OnScreen(frame, POINT{60, 40});
    const int chosen = TrackPopupMenuEx(menu, TPM_RETURNCMD, at.x, at.y, frame, nullptr);
    person.join();
    KillTimer(nullptr, recorder);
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
    ResetShownMenu();
    const TimersLookWith look(*m_driver, m_presenter);
    const POINT fileItem{(first.left + first.right) / 2, (first.top + first.bottom) / 2};
    std::thread person([&] {
        Person at(s_display->Name(), GetParam() == x11test::Desktop::Openbox);
        at.AwaitManager();
        [[maybe_unused]] int ignored = at.Do("xdotool mousemove " + At(fileItem) + " click 1");
        Person::Await([] { return g_menu.recorded.load(); });
        ignored = at.Do(g_menu.recorded ? "xdotool mousemove " + At(g_menu.save) + " click 1" : "xdotool key Escape");
    });
    const UINT_PTR recorder = SetTimer(nullptr, 0, 50, RecordMenu);
    const bool commanded = Pump([&] { return Find(WM_COMMAND, frame) != nullptr; }, 20000);
    person.join();
    KillTimer(nullptr, recorder);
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
    ResetShownBox();
    const TimersLookWith look(*m_driver, m_presenter);
    SetTimer(nullptr, 0, 100, RecordFileDialog);
    std::atomic<bool> steady{false};
    std::thread person([&] {
        // A person looks at the dialog once it is drawn and stands still, then cancels it.
        Person at(s_display->Name(), GetParam() == x11test::Desktop::Openbox);
        steady = ShootSteadyBox(at, pixels);
        [[maybe_unused]] int ignored = at.Do("xdotool key Escape");
    });
    const BOOL chosen = GetOpenFileNameA(&ofn);
    person.join();
    EXPECT_FALSE(chosen) << "cancelled";
    EXPECT_TRUE(steady) << "the dialog was never shown with the keyboard and drawn the same twice";
    ASSERT_GT(g_box.picture.Width(), 0) << "the dialog was not up while its loop ran";
    const Picture screen = ReadPicture(pixels);
    std::remove(pixels.c_str());
    ExpectShows(screen, g_box.picture, g_box.client, g_box.clientInWindow);
}

}  // namespace
