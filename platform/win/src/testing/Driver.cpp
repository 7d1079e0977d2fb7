/*
 * Plays the user of a windowed program in a test: input calls queue mouse and key events and then
 * pump messages until the queue is dry. When code under test sits in a waiting loop of its own,
 * such as a message box, that loop calls the idle handler installed by the constructor, which
 * advances the clock or takes the next item of the script. Inside such a call, pumping does
 * nothing and queued input is left to the waiting loop. Script items must therefore be queued
 * before the call that waits. The hooks share one State, which also keeps records of boxes,
 * dialogs, menus and beeps for the test to read.
 */
#include "win/testing/Driver.h"

#include <gtest/gtest.h>

#include <deque>
#include <stdexcept>

#include "../SystemText.h"
#include "../WindowManager.h"
#include "../dialog/CommonDialogs.h"
#include "win/FileDrag.h"
#include "win/WinCommonControls.h"
#include "win/WinControlStyles.h"
#include "win/WinInput.h"
#include "win/WinMenu.h"
#include "win/WinMessage.h"
#include "win/WinMessageBox.h"
#include "win/WinMetrics.h"
#include "win/WinPaint.h"
#include "win/WinPath.h"
#include "win/WinText.h"
#include "win/WinTimer.h"

namespace win::testing {

namespace {

constexpr int kMaxMessagesPerRun = 200000;  // a loop that never settles is a fault of its own

using detail::InputEvent;

// Any button other than left and right counts as the middle one, index 2.
int ButtonIndex(Button b) { return b == Button::Left ? 0 : b == Button::Right ? 1 : 2; }

// Turns a client point into a screen point, since input events carry screen positions. Without a
// point it takes the centre of the client area: a client area of 200 by 100 gives (100, 50). The
// client rectangle starts at 0, so halving right and bottom is enough.
POINT ScreenPoint(HWND window, std::optional<POINT> point)
{
    POINT p{0, 0};
    if (point) {
        p = *point;
    } else {
        RECT client{};
        GetClientRect(window, &client);
        p = POINT{client.right / 2, client.bottom / 2};
    }
    if (!ClientToScreen(window, &p))
        throw std::invalid_argument("the test driver was given a window that does not exist");
    return p;
}

// Names a window in failure messages. The buffers start empty, so a window that yields no name or
// text shows as empty quotes; text beyond 127 characters is cut.
std::string Describe(HWND window)
{
    char name[64] = "", text[128] = "";
    GetClassNameA(window, name, sizeof name);
    GetWindowTextA(window, text, sizeof text);
    return std::string("\"") + name + "\" window \"" + text + "\"";
}

}  // namespace

// Everything the hooks need. They receive its address as their context, so it has to stay in place
// until the destructor has removed them.
struct Driver::State {
    // The script: steps and message-box answers in the order the test gave them.
    struct Item {
        std::function<void()> step;  // empty for an answer
        // The control id of the button to click, such as IDYES, looked up in the box when the
        // answer is used.
        int button = 0;
        // Without a value the text of the box is not compared.
        std::optional<std::string> expected;
        // An answer to a common dialog instead of a message box.
        std::optional<CommonDialogRecord::Kind> dialogKind{};
        // A cancelling item carries no dialogKind, so it fits a common dialog of whatever kind is
        // open.
        bool cancel = false;
        std::vector<std::string> paths{};
        COLORREF colour = 0;
    };
    // Taken from the front, one item per idle moment. PickEntry also puts a follow-up step at the
    // front, ahead of what the test queued.
    std::deque<Item> script;
    std::vector<MessageBoxRecord> boxes;
    std::vector<HWND> openBoxes;  // parallel to boxes: the window of each record
    std::vector<CommonDialogRecord> dialogs;
    std::vector<HWND> openDialogs;  // parallel to dialogs
    std::vector<UINT> beeps;
    // A queue apart from the script: a choice is used up when a pop-up menu asks for one, whatever
    // script items are still waiting.
    std::deque<UINT> menuChoices;
    std::vector<PopupMenuRecord> menus;
    // Set when RunUntilIdle takes WM_QUIT from the queue. A WM_QUIT taken by a loop of the code
    // under test does not show here.
    std::optional<int> quitCode;
    uint64_t advanceLeft = 0;  // milliseconds a step asked to move the clock, done an idle moment at a time
    int idleDepth = 0;  // inside the idle handler, the waiting loop takes the input the driver makes
    Driver* driver = nullptr;
};

namespace {

void Push(InputEvent e) { detail::PushInput(e); }

// Runs inside the idle handler, so the click is only queued and the box is still up on return. The
// answer is written to the record at once, which keeps the next idle moment from choosing the same
// box again. A wrong text is reported, but the box is answered all the same so that its loop can
// end.
void AnswerBox(Driver& driver, HWND box, MessageBoxRecord& record, int button, const std::optional<std::string>& expected)
{
    if (expected && *expected != record.text)
        ADD_FAILURE() << "message box \"" << record.caption << "\" shows \"" << record.text
                      << "\", but the test expected \"" << *expected << "\"";
    HWND target = GetDlgItem(box, button);
    if (!target) {
        ADD_FAILURE() << "message box \"" << record.text << "\" has no button " << button << "; closing it with Escape";
        record.answer = IDCANCEL;
        // Key events go to the window with the focus, so the box gets it before Escape is queued.
        SetFocus(box);
        driver.PressKey(VK_ESCAPE);
        return;
    }
    record.answer = button;
    driver.Click(target);
}

// Open and Save count as one kind because AnswerFileDialog queues its answer as Open without
// knowing which of the two will appear.
bool SameKind(CommonDialogRecord::Kind a, CommonDialogRecord::Kind b)
{
    using Kind = CommonDialogRecord::Kind;
    const auto isFile = [](Kind k) { return k == Kind::Open || k == Kind::Save; };
    return a == b || (isFile(a) && isFile(b));
}

}  // namespace

// Finds the dialog, fills in the answer and clicks OK, or just clicks Cancel. The kind must have a
// value unless cancel is true, as it is dereferenced in that case.
void Driver::AnswerDialog(std::optional<CommonDialogRecord::Kind> kind, bool cancel,
                          const std::vector<std::string>& paths, COLORREF colour)
{
    Driver& driver = *this;
    State& state = *m_state;
    // The size of the list stands for "none found", since no index can reach it.
    size_t at = state.dialogs.size();
    // The innermost that is still up: a dialog an answer left open takes the next one too.
    for (size_t i = state.dialogs.size(); i-- > 0;)
        if (IsWindow(state.openDialogs[i]) && IsWindowVisible(state.openDialogs[i])) {
            at = i;
            break;
        }
    if (at == state.dialogs.size())
        throw std::runtime_error("the test answers a common dialog, but none is open");
    HWND dialog = state.openDialogs[at];
    const CommonDialogRecord& record = state.dialogs[at];
    // An answer of the wrong kind cancels the dialog instead of leaving it up, so the loop behind
    // it is not left waiting for an answer that has already been used.
    if (!cancel && !SameKind(*kind, record.kind)) {
        ADD_FAILURE() << "the test answers another kind of common dialog than \"" << record.title << "\"; cancelling it";
        driver.Click(GetDlgItem(dialog, IDCANCEL));
        return;
    }
    bool chosen = true;
    if (cancel) {
        driver.Click(GetDlgItem(dialog, IDCANCEL));
        return;
    }
    using Kind = CommonDialogRecord::Kind;
    // The kind of the open dialog decides here, not the kind of the answer, so paths queued as
    // Open also go into a Save dialog.
    if (record.kind == Kind::Folder)
        chosen = detail::ChooseFolderIn(dialog, paths.at(0));
    else if (record.kind == Kind::Colour)
        chosen = detail::ChooseColourIn(dialog, colour);
    else
        chosen = detail::ChooseFilesIn(dialog, paths);
    // OK is clicked after this failure too. If the dialog stays up because of it, the search above
    // finds it again for the next answer.
    if (!chosen)
        ADD_FAILURE() << "the common dialog \"" << record.title << "\" could not take the test's answer";
    driver.Click(GetDlgItem(dialog, IDOK));
}

// Puts the window system into a known state and then installs the hooks. The destructor clears the
// hooks without asking who set them, so one driver has to be gone before the next is built.
Driver::Driver(int screenWidth, int screenHeight) : m_state(std::make_unique<State>()), m_clock(1000u * 1000000u)
{
    // The hooks are captureless functions that get only the State, so the way back to the driver
    // has to be stored in it.
    m_state->driver = this;
    constexpr SystemLanguage kEnglish = SystemLanguage::English;
    PinSystemLanguage(&kEnglish);
    SetMonotonicClock(&m_clock);
    detail::ResetWindowManager();
    SetScreenSize(screenWidth, screenHeight);
    // The cursor starts on the last pixel of the screen, (799, 599) for 800 by 600, away from
    // where windows usually lie.
    detail::Manager().cursor = POINT{screenWidth - 1, screenHeight - 1};
    // What an earlier test drew on the screen goes.
    if (auto desktop = detail::Find(GetDesktopWindow()))
        detail::InvalidateClient(*desktop, nullptr, true, false);

    // Called by a loop that has run out of messages. Each call does one thing and returns true, or
    // throws; it never returns false. The loop gets its turn in between, so input queued by one
    // item is handled before the next item is taken.
    SetIdleHandler(
        [](void* context) -> bool {
            auto& state = *static_cast<State*>(context);
            ++state.idleDepth;
            // Lowers the depth even when a step throws; otherwise every later RunUntilIdle would
            // return without pumping. It is a count and not a flag because a step may itself open
            // a modal loop whose idle moments come back here.
            struct Leave {
                int& depth;
                ~Leave() { --depth; }
            } leave{state.idleDepth};
            Driver& driver = *state.driver;
            // Time goes before the script: when a step calls AdvanceTime, the next step waits
            // until the whole advance is used up and the timers on the way have had their turn.
            if (state.advanceLeft > 0) {
                driver.StepClock();
                return true;
            }
            if (!state.script.empty()) {
                // The item leaves the queue before it runs. A step may push a new item to the
                // front or wait in a nested loop that takes further items, and removing the front
                // afterwards would then drop the wrong one.
                State::Item item = std::move(state.script.front());
                state.script.pop_front();
                if (item.step) {
                    item.step();
                    return true;
                }
                if (item.dialogKind || item.cancel) {
                    driver.AnswerDialog(item.dialogKind, item.cancel, item.paths, item.colour);
                    return true;
                }
                // An answer is for the message box that opened last and has none yet.
                for (size_t i = state.boxes.size(); i-- > 0;)
                    if (!state.boxes[i].answer && IsWindow(state.openBoxes[i])) {
                        AnswerBox(driver, state.openBoxes[i], state.boxes[i], item.button, item.expected);
                        return true;
                    }
                throw std::runtime_error("the test answers a message box, but none is open");
            }
            // Builds the name of what is waiting. Each open box without an answer overwrites the
            // one before, so the one opened last is named; the modal loop is named only if there
            // is no such box.
            std::string waiting = "the message loop";
            for (size_t i = 0; i < state.boxes.size(); ++i)
                if (!state.boxes[i].answer && IsWindow(state.openBoxes[i]))
                    waiting = "message box \"" + state.boxes[i].text + "\"";
            if (waiting == "the message loop" && ModalLoopDepth() > 0) {
                const auto& loops = detail::Manager().modalLoops;
                waiting = "the modal loop of the " + Describe(loops.back()->window);
            }
            // Nothing is left that could end the wait, so the test fails here with a reason
            // instead of hanging.
            throw std::runtime_error(waiting + " waits for input, but the test scripted none");
        },
        m_state.get());
    SetMessageBoxObserver(
        [](HWND box, const char* text, const char* caption, UINT type, void* context) {
            auto& state = *static_cast<State*>(context);
            // Answer 0 means "none yet". It cannot be mistaken for a button, as the standard ids
            // start at IDOK, which is 1. Box and window are added together to keep both lists
            // parallel.
            state.boxes.push_back(MessageBoxRecord{caption, text, type, 0});
            state.openBoxes.push_back(box);
        },
        m_state.get());
    SetCommonDialogObserver(
        [](HWND dialog, const CommonDialogRecord& record, void* context) {
            auto& state = *static_cast<State*>(context);
            state.dialogs.push_back(record);
            state.openDialogs.push_back(dialog);
        },
        m_state.get());
    SetBeepObserver([](UINT type, void* context) { static_cast<State*>(context)->beeps.push_back(type); },
                    m_state.get());
    // Stands in for the user at a pop-up menu: it records the owner, the position and the item
    // texts, and returns the next queued choice. With no choice queued, or one the menu cannot
    // carry out, it returns 0.
    SetMenuChooser(
        [](HMENU menu, HWND owner, POINT at, void* context) -> UINT {
            auto& state = *static_cast<State*>(context);
            PopupMenuRecord record{owner, at, {}, 0};
            // Goes by position, so separators and submenus get an entry too and the indexes in the
            // record match the positions in the menu.
            for (int i = 0; i < GetMenuItemCount(menu); ++i) {
                char text[256] = "";
                GetMenuStringA(menu, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
                record.items.push_back(text);
            }
            if (!state.menuChoices.empty()) {
                const UINT choice = state.menuChoices.front();
                state.menuChoices.pop_front();
                // GetMenuState gives -1 for a command the menu does not have. That has to be
                // tested first, since -1 has all bits set and would look like every state at once.
                // The choice is used up even when it is refused.
                const UINT itemState = GetMenuState(menu, choice, MF_BYCOMMAND);
                if (itemState == static_cast<UINT>(-1) || (itemState & (MF_GRAYED | MF_DISABLED | MF_POPUP)))
                    ADD_FAILURE() << "the pop-up menu has no enabled command " << choice;
                else
                    record.chosen = choice;
            }
            state.menus.push_back(record);
            return record.chosen;
        },
        m_state.get());
}

// The hooks point to the State and the clock pointer to a member, and both are freed after this
// body. They are taken away first, so that neither resetting the windows nor later code reaches
// them.
Driver::~Driver()
{
    SetIdleHandler(nullptr, nullptr);
    SetMessageBoxObserver(nullptr, nullptr);
    SetCommonDialogObserver(nullptr, nullptr);
    SetBeepObserver(nullptr, nullptr);
    SetMenuChooser(nullptr, nullptr);
    detail::ResetWindowManager();
    SetMonotonicClock(nullptr);
    PinSystemLanguage(nullptr);
}

void Driver::UseLanguageOfEnvironment() { PinSystemLanguage(nullptr); }

HWND Driver::FindTopLevel(const char* className, const char* text) const
{
    return FindWindowA(className, text);
}

// Looks through children at every depth and returns the first match, or null. A null class or text
// matches anything. The class is compared without regard to case, the text exactly.
HWND Driver::FindDescendant(HWND parent, const char* className, const char* text) const
{
    struct Search {
        const char* className;
        const char* text;
        HWND found = nullptr;
    } search{className, text};
    EnumChildWindows(
        parent,
        [](HWND child, LPARAM param) -> BOOL {
            auto& s = *reinterpret_cast<Search*>(param);
            // Text is read up to 1023 characters, so a longer text to search for is never found.
            char name[256] = "", text[1024] = "";
            GetClassNameA(child, name, sizeof name);
            GetWindowTextA(child, text, sizeof text);
            if ((!s.className || FoldCase(name) == FoldCase(s.className)) &&
                (!s.text || std::string(text) == s.text)) {
                s.found = child;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// Unlike GetDlgItem, which knows only direct children, this goes down through nested windows. If
// an id occurs more than once, the first in enumeration order is returned.
HWND Driver::FindControl(HWND parent, int controlId) const
{
    struct Search {
        int id;
        HWND found = nullptr;
    } search{controlId};
    EnumChildWindows(
        parent,
        [](HWND child, LPARAM param) -> BOOL {
            auto& s = *reinterpret_cast<Search*>(param);
            if (GetDlgCtrlID(child) == s.id) {
                s.found = child;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

namespace {

// The class name with its case folded, as class names do not depend on case. Callers compare it
// with upper-case names or with constants folded in the same way.
std::string ClassOf(HWND window)
{
    char name[64] = "";
    GetClassNameA(window, name, sizeof name);
    return FoldCase(name);
}

// Asks for the length, then for the text. "Red" gives length 3, a buffer of 4 with room for the
// closing zero, and is trimmed back to 3. A bad index gives a negative length and so an empty
// string.
std::string TextOfItem(HWND window, UINT lengthMessage, UINT textMessage, int index)
{
    const LRESULT length = SendMessageA(window, lengthMessage, static_cast<WPARAM>(index), 0);
    if (length < 0)
        return std::string();
    std::string text(static_cast<size_t>(length) + 1, '\0');
    SendMessageA(window, textMessage, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<size_t>(length));
    return text;
}

}  // namespace

// Reads the state through the same messages a program would send, and fills only the fields that
// fit the class of the control. A window that does not exist fails the test and gives a default
// state.
ControlState Driver::Inspect(HWND control) const
{
    ControlState state;
    if (!IsWindow(control)) {
        ADD_FAILURE() << "the test inspects a window that does not exist";
        return state;
    }
    char name[64] = "";
    GetClassNameA(control, name, sizeof name);
    state.className = name;
    state.id = GetDlgCtrlID(control);
    const int length = GetWindowTextLengthA(control);
    std::string text(static_cast<size_t>(length) + 1, '\0');
    // The length reported beforehand may be larger than the text, so the string is cut to the
    // number of characters actually copied.
    text.resize(static_cast<size_t>(GetWindowTextA(control, text.data(), length + 1)));
    state.text = text;
    state.visible = IsWindowVisible(control) != FALSE;
    state.enabled = IsWindowEnabled(control) != FALSE;
    HWND focus = GetFocus();
    // Also true when a child has the focus, as with the edit field inside a combo box.
    state.focused = focus == control || IsChild(control, focus);
    const std::string kind = ClassOf(control);
    if (kind == "BUTTON") {
        // The button type is a number in the low bits of the style, not a set of flags, so it is
        // masked out and compared as a whole. Push buttons, group boxes and owner-drawn buttons
        // have no check state to ask for.
        const DWORD type = static_cast<DWORD>(GetWindowLongA(control, GWL_STYLE)) & BS_TYPEMASK;
        if (type != BS_PUSHBUTTON && type != BS_DEFPUSHBUTTON && type != BS_GROUPBOX && type != BS_OWNERDRAW)
            state.check = static_cast<int>(SendMessageA(control, BM_GETCHECK, 0, 0));
    } else if (kind == "LISTBOX" || kind == "COMBOLBOX") {
        const int count = static_cast<int>(SendMessageA(control, LB_GETCOUNT, 0, 0));
        for (int i = 0; i < count; ++i) {
            state.items.push_back(TextOfItem(control, LB_GETTEXTLEN, LB_GETTEXT, i));
            // Greater than zero, not merely non-zero: the error value is -1 and must not count as
            // selected.
            if (SendMessageA(control, LB_GETSEL, static_cast<WPARAM>(i), 0) > 0)
                state.selectedItems.push_back(i);
        }
        // In a list with multiple selection this is the item with the focus, and selectedItems
        // holds the real selection. Otherwise it is -1 when nothing is selected.
        state.selection = static_cast<int>(SendMessageA(control, LB_GETCURSEL, 0, 0));
    } else if (kind == "COMBOBOX" || kind == "COMBOBOXEX32") {
        const int count = static_cast<int>(SendMessageA(control, CB_GETCOUNT, 0, 0));
        for (int i = 0; i < count; ++i)
            state.items.push_back(TextOfItem(control, CB_GETLBTEXTLEN, CB_GETLBTEXT, i));
        state.selection = static_cast<int>(SendMessageA(control, CB_GETCURSEL, 0, 0));
        state.dropped = SendMessageA(control, CB_GETDROPPEDSTATE, 0, 0) != 0;
    } else if (kind == FoldCase(WC_LISTVIEWA)) {
        const int count = static_cast<int>(SendMessageA(control, LVM_GETITEMCOUNT, 0, 0));
        for (int i = 0; i < count; ++i) {
            char text[1024] = "";
            // The zeroed structure leaves iSubItem at 0, so the text is that of the first column.
            LVITEMA item{};
            item.pszText = text;
            item.cchTextMax = sizeof text;
            SendMessageA(control, LVM_GETITEMTEXTA, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
            state.items.push_back(text);
            if (SendMessageA(control, LVM_GETITEMSTATE, static_cast<WPARAM>(i), LVIS_SELECTED))
                state.selectedItems.push_back(i);
        }
        // For a list view the selection field holds the focused item. Searching from -1 includes
        // the first item, and the result is -1 if none has the focus.
        state.selection = static_cast<int>(SendMessageA(control, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED));
    }
    return state;
}

void Driver::Pick(HWND control, std::string_view text) { PickEntry(control, text, true); }

// Works inwards: a COMBOBOXEX32 hands over to the combo box it holds, a closed combo box is opened
// by a click, and then the entry is clicked in the list. mayOpen allows one opening click, and the
// follow-up call passes false.
void Driver::PickEntry(HWND control, std::string_view text, bool mayOpen)
{
    if (!IsWindow(control)) {
        ADD_FAILURE() << "the test picks \"" << std::string(text) << "\" in a window that does not exist";
        return;
    }
    const std::string kind = ClassOf(control);
    if (kind == "COMBOBOXEX32") {
        // The entries are chosen in the combo box it holds.
        PickEntry(reinterpret_cast<HWND>(SendMessageA(control, CBEM_GETCOMBOCONTROL, 0, 0)), text, mayOpen);
        return;
    }
    HWND list = control;
    if (kind == "COMBOBOX") {
        // GetComboBoxInfo requires the structure's size to be filled in beforehand.
        COMBOBOXINFO info{sizeof info, {}, {}, 0, nullptr, nullptr, nullptr};
        GetComboBoxInfo(control, &info);
        // An invisible button state means a combo box without a drop-down button, whose list is
        // always shown; it needs no opening click.
        if (!SendMessageA(control, CB_GETDROPPEDSTATE, 0, 0) && info.stateButton != STATE_SYSTEM_INVISIBLE) {
            // The list opens on one click; a second try would only click again, for ever.
            if (!mayOpen) {
                ADD_FAILURE() << Describe(control) << " did not open its list on a click"
                              << (!IsWindowVisible(control) ? " (it is hidden)"
                                  : !IsWindowEnabled(control) ? " (it is disabled)" : "");
                return;
            }
            // The button rectangle is in client coordinates of the combo box, as Click expects. A
            // button from (180, 2) to (200, 22) is clicked at (190, 12).
            Click(control, POINT{(info.rcButton.left + info.rcButton.right) / 2,
                                 (info.rcButton.top + info.rcButton.bottom) / 2});
            if (m_state->idleDepth > 0) {
                // Inside a step the waiting loop opens the list first; the choice is the next step.
                m_state->script.push_front(
                    State::Item{[this, control, wanted = std::string(text)] { PickEntry(control, wanted, false); }, 0, {}});
                return;
            }
            // Outside a step, Click has already pumped the messages, so the list should be open by
            // now.
            PickEntry(control, text, false);
            return;
        }
        list = info.hwndList;
    } else if (kind != "LISTBOX") {
        ADD_FAILURE() << Describe(control) << " is no list box or combo box";
        return;
    }
    const int count = static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        // The comparison is exact, and of several equal entries the first is taken.
        if (TextOfItem(list, LB_GETTEXTLEN, LB_GETTEXT, i) != text)
            continue;
        RECT item{};
        SendMessageA(list, LB_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
        RECT client{};
        GetClientRect(list, &client);
        // An entry that is even partly out of view is scrolled first, or the click could miss it.
        // With a client height of 100, an entry from 90 to 110 is scrolled. Its rectangle is then
        // asked for again, because near the end of a list the scrolling stops before the entry
        // reaches the top.
        if (item.top < 0 || item.bottom > client.bottom) {
            SendMessageA(list, LB_SETTOPINDEX, static_cast<WPARAM>(i), 0);  // scrolled into view
            SendMessageA(list, LB_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
        }
        Click(list, POINT{(item.left + item.right) / 2, (item.top + item.bottom) / 2});
        return;
    }
    ADD_FAILURE() << Describe(control) << " has no entry \"" << std::string(text) << "\"";
}

namespace {

// Only queues the event; nothing is delivered until a loop takes it.
void PushMouse(InputEvent::Kind kind, POINT screen, Button button = Button::Left)
{
    InputEvent e;
    e.kind = kind;
    e.screen = screen;
    e.button = ButtonIndex(button);
    Push(e);
}

}  // namespace

void Driver::MoveTo(HWND window, std::optional<POINT> point)
{
    PushMouse(InputEvent::MouseMove, ScreenPoint(window, point));
    RunUntilIdle();
}

// The cursor is moved there first, as with a real mouse. The button stays down until Release, so
// other input can be made in between.
void Driver::Press(HWND window, std::optional<POINT> point, Button button)
{
    const POINT p = ScreenPoint(window, point);
    PushMouse(InputEvent::MouseMove, p);
    PushMouse(InputEvent::ButtonDown, p, button);
    RunUntilIdle();
}

// Sends no move, and works out the screen point now: if the window has moved since Press, the
// release moves with it.
void Driver::Release(HWND window, std::optional<POINT> point, Button button)
{
    PushMouse(InputEvent::ButtonUp, ScreenPoint(window, point), button);
    RunUntilIdle();
}

// All three events are queued before the loop runs. If the press starts a loop that waits for the
// release, the release is already there. The screen point is worked out once, so the release hits
// the same spot even if the press moves the window.
void Driver::Click(HWND window, std::optional<POINT> point, Button button)
{
    const POINT p = ScreenPoint(window, point);
    PushMouse(InputEvent::MouseMove, p);
    PushMouse(InputEvent::ButtonDown, p, button);
    PushMouse(InputEvent::ButtonUp, p, button);
    RunUntilIdle();
}

// Both clicks hit the same point with no advance of the clock between them, so they lie within the
// time and distance of a double click.
void Driver::DoubleClick(HWND window, std::optional<POINT> point, Button button)
{
    const POINT p = ScreenPoint(window, point);
    PushMouse(InputEvent::MouseMove, p);
    for (int i = 0; i < 2; ++i) {
        PushMouse(InputEvent::ButtonDown, p, button);
        PushMouse(InputEvent::ButtonUp, p, button);
    }
    RunUntilIdle();
}

void Driver::Drag(HWND window, POINT from, POINT to, Button button, int steps)
{
    // Both ends are turned into screen points before the press, because the drag may move the
    // window itself and its client coordinates would move along.
    const POINT start = ScreenPoint(window, from);
    const POINT end = ScreenPoint(window, to);
    Press(window, from, button);
    steps = std::max(steps, 1);
    // Multiplying before dividing makes the last move land exactly on the end. From x 10 to 110 in
    // 4 steps the moves go to 35, 60, 85 and 110. At least one step is made, which also keeps the
    // division away from zero.
    for (int i = 1; i <= steps; ++i) {
        PushMouse(InputEvent::MouseMove,
                  POINT{start.x + (end.x - start.x) * i / steps, start.y + (end.y - start.y) * i / steps});
        RunUntilIdle();
    }
    PushMouse(InputEvent::ButtonUp, end, button);
    RunUntilIdle();
}

// The delta is passed on unchanged; one notch of a Windows wheel is 120. The move comes first so
// that the cursor is over the intended window.
void Driver::Wheel(HWND window, int delta, std::optional<POINT> point)
{
    const POINT p = ScreenPoint(window, point);
    PushMouse(InputEvent::MouseMove, p);
    InputEvent e;
    e.kind = InputEvent::Wheel;
    e.screen = p;
    e.wheelDelta = delta;
    Push(e);
    RunUntilIdle();
}

// The drag and the drop are direct calls and not queued input, so they take effect at once even
// inside a step, where the mouse move before them is still waiting in the queue.
void Driver::DropFiles(HWND window, const std::vector<std::string>& posixPaths, std::optional<POINT> point)
{
    std::vector<std::string> windowsPaths;
    for (const std::string& p : posixPaths)
        windowsPaths.push_back(ToWindowsPath(p));
    POINT client = point ? *point : POINT{0, 0};
    if (!point) {
        RECT r{};
        GetClientRect(window, &r);
        client = POINT{r.right / 2, r.bottom / 2};
    }
    MoveTo(window, client);
    POINT screen = client;
    ClientToScreen(window, &screen);
    // As a person drags them: over the window first, then dropped.
    DragFilesOver(window, screen, windowsPaths);
    if (DragFilesDrop(window, screen, windowsPaths) == kDragNone)
        ADD_FAILURE() << Describe(window) << " takes no dropped files";
    RunUntilIdle();
}

// The key stays down until KeyUp, so it can be held during other input, such as a click.
void Driver::KeyDown(int virtualKey)
{
    InputEvent e;
    e.kind = InputEvent::KeyDown;
    e.virtualKey = virtualKey;
    Push(e);
    RunUntilIdle();
}

void Driver::KeyUp(int virtualKey)
{
    InputEvent e;
    e.kind = InputEvent::KeyUp;
    e.virtualKey = virtualKey;
    Push(e);
    RunUntilIdle();
}

// Queues the whole stroke before the loop runs. Control with A and 2 repeats gives Control down, A
// down three times, A up once, Control up. Negative repeats count as none.
void Driver::PressKey(int virtualKey, unsigned modifiers, int repeats)
{
    InputEvent e;
    const std::pair<unsigned, int> keys[] = {{kShift, VK_SHIFT}, {kControl, VK_CONTROL}, {kAlt, VK_MENU}};
    for (auto [flag, vk] : keys)
        if (modifiers & flag) {
            e.kind = InputEvent::KeyDown;
            e.virtualKey = vk;
            Push(e);
        }
    e.virtualKey = virtualKey;
    e.kind = InputEvent::KeyDown;
    for (int i = 0; i <= std::max(repeats, 0); ++i)
        Push(e);
    e.kind = InputEvent::KeyUp;
    Push(e);
    for (auto [flag, vk] : keys)
        if (modifiers & flag) {
            e.kind = InputEvent::KeyUp;
            e.virtualKey = vk;
            Push(e);
        }
    RunUntilIdle();
}

// Characters that a key can produce are typed as key strokes with their modifiers, the others as
// bare characters. A character outside the basic plane is two UTF-16 units and so arrives as two
// events.
void Driver::Type(std::string_view utf8Text)
{
    const std::u16string text = Utf8ToUtf16(utf8Text);
    for (char16_t c : text) {
        // The low byte is the virtual key and the bits above it are the modifiers: capital A gives
        // 0x141, that is Shift (0x100) with key 0x41. VkKeyScanA takes a single byte, so larger
        // values are sorted out before the cast.
        const SHORT scan = c < 128 ? VkKeyScanA(static_cast<CHAR>(c)) : -1;
        if (scan == -1) {
            // No key types it on a US keyboard: the character arrives by itself.
            InputEvent e;
            e.kind = InputEvent::Character;
            e.character = c;
            Push(e);
            continue;
        }
        unsigned modifiers = 0;
        if (scan & 0x100)
            modifiers |= kShift;
        if (scan & 0x200)
            modifiers |= kControl;
        if (scan & 0x400)
            modifiers |= kAlt;
        PressKey(scan & 0xFF, modifiers);
    }
    // Bare characters are only queued in the loop above, so those at the end of the text still
    // need a run.
    RunUntilIdle();
}

// PeekMessageA does not wait, so this ends when the queue is empty. The guard on the depth
// matters: pumping inside a step would take away the messages that the waiting loop is meant to
// handle.
void Driver::RunUntilIdle()
{
    if (m_state->idleDepth > 0)
        return;  // a modal loop waits: it takes what there is as soon as the step returns
    MSG message;
    for (int count = 0; PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE); ++count) {
        if (count > kMaxMessagesPerRun)
            throw std::runtime_error("the message loop never runs dry: something posts or invalidates without end");
        // Ends this run only; a later call goes on with whatever is in the queue.
        if (message.message == WM_QUIT) {
            m_state->quitCode = static_cast<int>(message.wParam);
            break;
        }
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

// With 250 ms left and a timer due in 100 ms, the clock moves by 100 and 150 are left. While
// something is due the step is 0, so no timer is jumped over. A negative time to the next timer
// limits nothing, and the whole rest is taken at once.
void Driver::StepClock()
{
    // Up to the next timer that comes due, or to the end of the advance.
    const int64_t next = MillisecondsToNextTimer();
    uint64_t step = m_state->advanceLeft;
    if (next > 0 && static_cast<uint64_t>(next) < step)
        step = static_cast<uint64_t>(next);
    if (next == 0)
        step = 0;  // something is due now: the loop takes it first
    m_clock.AdvanceMilliseconds(step);
    m_state->advanceLeft -= step;
}

// Inside a step this returns before any time has passed; the clock then moves during the idle
// moments that follow. Outside, pumping and clock steps alternate, so a timer of 100 ms fires
// twice in an advance of 200. A modal loop opened on the way uses up the rest of the same advance
// through the idle handler.
void Driver::AdvanceTime(uint64_t milliseconds)
{
    m_state->advanceLeft += milliseconds;
    if (m_state->idleDepth > 0)
        return;  // the waiting loop moves the clock, one due timer at a time
    // The check for the end comes after the pumping, so a timer due at the very last millisecond
    // is still delivered. The guard ends the loop if a due timer never gets taken.
    for (int guard = 0; guard < kMaxMessagesPerRun; ++guard) {
        RunUntilIdle();
        if (m_state->advanceLeft == 0)
            break;
        StepClock();
    }
    RunUntilIdle();
}

uint64_t Driver::NowMilliseconds() const { return GetTickCount64(); }

void Driver::DeactivateApplication()
{
    detail::DeactivateApplication();
    RunUntilIdle();
}

// The step does not run here but at an idle moment of a waiting loop, in order with the queued
// answers.
void Driver::Then(std::function<void()> step) { m_state->script.push_back(State::Item{std::move(step), 0, {}}); }

// True as soon as the last item has been taken, which may be while that step is still running.
bool Driver::ScriptDone() const { return m_state->script.empty(); }

void Driver::AnswerMessageBox(int button, std::optional<std::string> expectedText)
{
    // The empty step marks the item as an answer, and without a dialogKind or cancel it goes to a
    // message box.
    m_state->script.push_back(State::Item{nullptr, button, std::move(expectedText)});
}

const std::vector<MessageBoxRecord>& Driver::MessageBoxes() const { return m_state->boxes; }

void Driver::AnswerFileDialog(std::vector<std::string> posixPaths)
{
    if (posixPaths.empty())
        throw std::invalid_argument("a file dialog is answered with at least one path");
    State::Item item;
    item.dialogKind = CommonDialogRecord::Kind::Open;
    item.paths = std::move(posixPaths);
    m_state->script.push_back(std::move(item));
}

void Driver::AnswerFolderDialog(std::string posixFolder)
{
    State::Item item;
    item.dialogKind = CommonDialogRecord::Kind::Folder;
    item.paths = {std::move(posixFolder)};
    m_state->script.push_back(std::move(item));
}

void Driver::AnswerColorDialog(COLORREF colour)
{
    State::Item item;
    item.dialogKind = CommonDialogRecord::Kind::Colour;
    item.colour = colour;
    m_state->script.push_back(std::move(item));
}

void Driver::CancelCommonDialog()
{
    State::Item item;
    item.cancel = true;
    m_state->script.push_back(std::move(item));
}

const std::vector<CommonDialogRecord>& Driver::CommonDialogs() const { return m_state->dialogs; }

const std::vector<UINT>& Driver::Beeps() const { return m_state->beeps; }

// One choice is used for each pop-up menu, in the order given.
void Driver::ChooseMenuItem(UINT command) { m_state->menuChoices.push_back(command); }

const std::vector<PopupMenuRecord>& Driver::PopupMenus() const { return m_state->menus; }

// Without the chooser, pop-up menus are no longer recorded and queued choices are not taken. The
// items are then reached with MoveToMenuItem and ClickMenuItem.
void Driver::UseMenuWindows() { SetMenuChooser(nullptr, nullptr); }

namespace {

// The window showing an item of an open pop-up menu, and the item's centre in its client area.
bool FindMenuItem(HMENU menu, UINT position, HWND& window, POINT& point)
{
    RECT item{};
    if (!GetMenuItemRect(nullptr, menu, position, &item)) {
        ADD_FAILURE() << "item " << position << " of the pop-up menu is not shown";
        return false;
    }
    // The item rectangle is in screen coordinates, which is what WindowFromPoint needs. The point
    // is then turned back into client coordinates, because MoveTo and Click convert it to the
    // screen again.
    point = POINT{(item.left + item.right) / 2, (item.top + item.bottom) / 2};
    window = WindowFromPoint(point);
    return ScreenToClient(window, &point) != FALSE;
}

}  // namespace

void Driver::MoveToMenuItem(HMENU menu, UINT position)
{
    HWND window = nullptr;
    POINT point{};
    if (FindMenuItem(menu, position, window, point))
        MoveTo(window, point);
}

void Driver::ClickMenuItem(HMENU menu, UINT position, Button button)
{
    HWND window = nullptr;
    POINT point{};
    if (FindMenuItem(menu, position, window, point))
        Click(window, point, button);
}

// Gives the whole window rectangle, frame included, after pending messages and painting are done.
Surface Driver::Capture(HWND window)
{
    RunUntilIdle();
    // Without RDW_INVALIDATE this paints only what is already marked as invalid, so the picture
    // shows what the program itself asked to redraw.
    RedrawWindow(nullptr, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    // Looked up after the pumping, since a message handled there may have destroyed the window.
    auto w = detail::Find(window);
    if (!w)
        throw std::invalid_argument("the test driver cannot capture a window that does not exist");
    std::shared_ptr<Surface> surface;
    POINT origin{};
    std::vector<RECT> parts;
    if (!GetWindowDrawTarget(window, false, surface, origin, parts))
        return Surface();
    const int width = w->rect.right - w->rect.left;
    const int height = w->rect.bottom - w->rect.top;
    Surface picture(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // The surface may be larger or smaller than the window and origin says where the
            // window lies in it. Pixels that fall outside keep the initial value of the picture.
            const int sx = origin.x + x, sy = origin.y + y;
            if (sx >= 0 && sy >= 0 && sx < surface->Width() && sy < surface->Height())
                picture.Row(y)[x] = surface->Row(sy)[sx];
        }
    return picture;
}

// Puts the screen together from the surfaces of the windows, each one painting over those below
// it.
Surface Driver::CaptureScreen()
{
    RunUntilIdle();
    RedrawWindow(nullptr, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    UpdateWindow(GetDesktopWindow());
    const SIZE size = ScreenSize();
    Surface screen(size.cx, size.cy);
    // The desktop below, then the top-level windows from the bottom up.
    auto desktop = detail::Find(GetDesktopWindow());
    // Plain pointers will do, because no message is handled between collecting the windows and
    // copying their pixels.
    std::vector<const detail::Window*> layers;
    if (desktop)
        layers.push_back(desktop.get());
    const auto& tops = detail::Manager().topLevels;
    for (auto it = tops.rbegin(); it != tops.rend(); ++it)
        layers.push_back(*it);
    for (const detail::Window* w : layers) {
        if (!(w->style & WS_VISIBLE) || !w->surface)
            continue;
        for (int y = 0; y < w->surface->Height(); ++y)
            for (int x = 0; x < w->surface->Width(); ++x) {
                // Clips to the screen: for a window at left -10, columns 0 to 9 are dropped and
                // column 10 lands in screen column 0.
                const int sx = w->rect.left + x, sy = w->rect.top + y;
                if (sx >= 0 && sy >= 0 && sx < size.cx && sy < size.cy)
                    screen.Row(sy)[sx] = w->surface->Row(y)[x];
            }
    }
    return screen;
}

std::optional<int> Driver::QuitCode() const { return m_state->quitCode; }

}  // namespace win::testing
