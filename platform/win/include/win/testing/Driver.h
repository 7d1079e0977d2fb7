// Drives the window system headless the way a person would: a virtual screen and clock, pointer
// and keys, answers to message boxes and pop-up menus, and pictures of what windows show.
//
// Points are client coordinates of the window named (its centre when left out). Every action
// runs the message loop until nothing is left to do. While the program sits in a modal loop (a
// dialog, a message box), the driver runs the script (steps given to Then and message-box
// answers, in the order given) one item each time the loop has nothing else to do; the loop
// itself then takes the input a step made, and moves the clock a step asked for, timer by timer.
// A modal loop that waits with nothing scripted fails the test.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "win/Surface.h"
#include "win/WinCommonDialogs.h"
#include "win/WinTime.h"
#include "win/WinTypes.h"
#include "win/WinWindow.h"

namespace win::testing {

enum class Button { Left, Right, Middle };

// Modifier keys held while a key is pressed.
constexpr unsigned kShift = 1;
constexpr unsigned kControl = 2;
constexpr unsigned kAlt = 4;

struct MessageBoxRecord {
    std::string caption;
    std::string text;
    UINT type = 0;
    int answer = 0;  // the button the driver chose, 0 while unanswered
};

struct PopupMenuRecord {
    HWND owner = nullptr;
    POINT at{0, 0};  // screen coordinates
    std::vector<std::string> items;  // texts of the first level ("" for separators)
    UINT chosen = 0;
};

// What a person sees of a control, read through its messages.
struct ControlState {
    std::string className;
    int id = 0;
    std::string text;  // the window text (an edit's content, a button's label)
    bool visible = false;
    bool enabled = false;
    bool focused = false;
    int check = -1;  // check boxes and radio buttons: BST_UNCHECKED, BST_CHECKED, BST_INDETERMINATE
    int selection = -1;  // lists and combo boxes: the selected (or, multiple selection, caret) item
    std::vector<std::string> items;  // lists, list views (their labels) and combo boxes
    std::vector<int> selectedItems;  // multiple-selection lists and list views
    bool dropped = false;  // a combo box's list is open
};

class Driver {
public:
    // Starts a headless screen of that size with a virtual clock; the windows, timers, hooks and
    // queued messages of an earlier driver are gone.
    explicit Driver(int screenWidth = 1024, int screenHeight = 768);
    ~Driver();
    Driver(const Driver&) = delete;
    Driver& operator=(const Driver&) = delete;

    // Finding windows: the first match in z-order; null when there is none. A null class or text
    // matches any.
    HWND FindTopLevel(const char* className, const char* text = nullptr) const;
    HWND FindDescendant(HWND parent, const char* className, const char* text = nullptr) const;
    HWND FindControl(HWND parent, int controlId) const;  // any depth
    // The state of a control; fails the test for a window that does not exist.
    ControlState Inspect(HWND control) const;

    // The pointer.
    void MoveTo(HWND window, std::optional<POINT> point = {});
    void Press(HWND window, std::optional<POINT> point = {}, Button button = Button::Left);
    void Release(HWND window, std::optional<POINT> point = {}, Button button = Button::Left);
    void Click(HWND window, std::optional<POINT> point = {}, Button button = Button::Left);
    void DoubleClick(HWND window, std::optional<POINT> point = {}, Button button = Button::Left);
    void Drag(HWND window, POINT from, POINT to, Button button = Button::Left, int steps = 4);
    // Chooses the entry of a list box, or of a combo box's list (opened by a click first), whose
    // text is `text`, scrolling it into view and clicking it; fails the test when there is none.
    void Pick(HWND control, std::string_view text);
    // Wheel steps of 120 are one notch; the focus window hears it, as on Windows.
    void Wheel(HWND window, int delta, std::optional<POINT> point = {});
    // Drags files (POSIX paths, as a person picks them) over the window and drops them: its drop
    // target or, accepting files, its WM_DROPFILES takes them (win/FileDrag.h); fails the test when
    // nothing does.
    void DropFiles(HWND window, const std::vector<std::string>& posixPaths, std::optional<POINT> point = {});

    // The keyboard: keys go to the focus window. `repeats` more key-downs follow the first one, as
    // a held key repeats, before the key-up.
    void KeyDown(int virtualKey);
    void KeyUp(int virtualKey);
    void PressKey(int virtualKey, unsigned modifiers = 0, int repeats = 0);
    // Types each character with its keys on a US keyboard; a character no key types arrives as a
    // WM_CHAR of its own carrying its UTF-16 code unit.
    void Type(std::string_view utf8Text);

    // The loop and the clock.
    void RunUntilIdle();
    // Moves the virtual clock forward, stopping at every timer that comes due on the way and
    // running the loop there, so each due timer fires once per period.
    void AdvanceTime(uint64_t milliseconds);
    uint64_t NowMilliseconds() const;
    void DeactivateApplication();  // the person switches to another program

    // Steps for modal loops, run in order, one each time a loop is idle.
    void Then(std::function<void()> step);
    bool ScriptDone() const;

    // Message boxes: the next one to open is answered with `button`; when `expectedText` is
    // given and the box shows something else, the test fails saying both texts.
    void AnswerMessageBox(int button, std::optional<std::string> expectedText = {});
    const std::vector<MessageBoxRecord>& MessageBoxes() const;
    const std::vector<UINT>& Beeps() const;

    // Common dialogs, answered in script order like message boxes: the next open or save dialog
    // chooses the files (POSIX paths in one folder) as a person would, the next folder browser the
    // folder, the next colour dialog the colour; CancelCommonDialog cancels the next one. Each
    // dialog is recorded as it opens.
    void AnswerFileDialog(std::vector<std::string> posixPaths);
    void AnswerFolderDialog(std::string posixFolder);
    void AnswerColorDialog(COLORREF colour);
    void CancelCommonDialog();
    const std::vector<CommonDialogRecord>& CommonDialogs() const;

    // Pop-up menus: the next one tracked chooses `command` (it must be an enabled item).
    // Without a choice a menu is dismissed.
    void ChooseMenuItem(UINT command);
    const std::vector<PopupMenuRecord>& PopupMenus() const;
    // From now on pop-up menus open in their own window and wait for the pointer and keys, as for
    // a person; ChooseMenuItem and PopupMenus are no longer used. MoveToMenuItem and ClickMenuItem
    // point at or click the item at `position` of a menu open now (steps given to Then, as the
    // menu's loop waits); they fail the test when that item is not shown.
    void UseMenuWindows();
    void MoveToMenuItem(HMENU menu, UINT position);
    void ClickMenuItem(HMENU menu, UINT position, Button button = Button::Left);

    // Pictures: the whole window (frame included) or the screen, after painting what is pending.
    // win::SavePng (win/PngWriter.h) writes them as PNG files.
    Surface Capture(HWND window);
    Surface CaptureScreen();

    // The layer's own texts (message box and property sheet buttons, the common dialogs) are
    // English while a driver runs, whatever the machine's locale; after this call they follow
    // LC_ALL, LC_MESSAGES and LANG as in a program.
    void UseLanguageOfEnvironment();

    // The exit code of a WM_QUIT the loop met, if any.
    std::optional<int> QuitCode() const;

private:
    void StepClock();
    // Pick; `mayOpen` false once a click was made to open a combo box's list.
    void PickEntry(HWND control, std::string_view text, bool mayOpen);
    struct State;
    void AnswerDialog(std::optional<CommonDialogRecord::Kind> kind, bool cancel, const std::vector<std::string>& paths,
                      COLORREF colour);
    std::unique_ptr<State> m_state;
    VirtualClock m_clock;
};

}  // namespace win::testing
