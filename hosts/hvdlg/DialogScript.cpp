#include "hvdlg_host/DialogScript.h"

#include <cstdio>
#include <deque>
#include <memory>
#include <set>
#include <stdexcept>
#include <tuple>

#include "hvdlg_host/HostLink.h"
#include "hvdlg_host/HvDlgExports.h"
#include "hvdlg_host/LayoutCheck.h"
#include "win/PngWriter.h"
#include "win/WinCommonControls.h"
#include "win/WinControlStyles.h"
#include "win/WinDC.h"
#include "win/WinDialog.h"
#include "win/WinFont.h"
#include "win/WinGdiObjects.h"
#include "win/WinInput.h"
#include "win/WinMessage.h"
#include "win/WinMessageBox.h"
#include "win/WinPaint.h"
#include "win/WinText.h"
#include "win/WinWindow.h"
#include "win/WinWindowClass.h"
#include "win/WinWindowGeometry.h"
#include "win/WinWindowTree.h"
#include "win/WinWindowValues.h"
#include "win/testing/Driver.h"

namespace hvdlg_host {

namespace {

constexpr uint64_t kWaitTick = 50;  // virtual milliseconds between two looks for a dialog
constexpr UINT kUnassignedCodePoint = 0x378;  // drawn as the font's missing-glyph box

struct RunState {
    win::testing::Driver& driver;
    HostLink& link;
    RunOptions options;
    ExportRun run;
    std::map<HWND, std::string> seen;  // dialogs captured, with their names
    std::map<std::string, int> shown;  // how often a dialog of that name showed
    std::deque<int32_t> pendingIds;  // ids loaded whose dialogs were not seen yet
    HWND current = nullptr;
    int unnamed = 0;
    int idleEnds = 0;  // EndEach turns in a row that found nothing to end
    bool answerQueued = false;  // EndEach's answer to the box that waits is in the driver's queue
    bool stopped = false;
    bool handedOver = false;  // the script ran and the dialogs are the person's
};

std::vector<HWND> VisibleDialogs()
{
    std::vector<HWND> dialogs;
    EnumWindows(
        [](HWND window, LPARAM found) -> BOOL {
            char name[64] = "";
            GetClassNameA(window, name, sizeof name);
            if (IsWindowVisible(window) && std::string(name) == "#32770")
                reinterpret_cast<std::vector<HWND>*>(found)->push_back(window);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&dialogs));
    return dialogs;
}

// A message box that waits for its answer: the window system shows it as a dialog too.
bool IsOpenMessageBox(const RunState& s, HWND window)
{
    char caption[256] = "";
    GetWindowTextA(window, caption, sizeof caption);
    for (const win::testing::MessageBoxRecord& box : s.driver.MessageBoxes())
        if (!box.answer && box.caption == caption && s.driver.FindDescendant(window, "Static", box.text.c_str()))
            return true;
    return false;
}

bool MessageBoxWaits(const RunState& s)
{
    for (const win::testing::MessageBoxRecord& box : s.driver.MessageBoxes())
        if (!box.answer)
            return true;
    return false;
}

// The button of a message box of that type that stands for ending with `endWith`.
int BoxAnswer(UINT type, int endWith)
{
    const bool ok = endWith == IDOK;
    switch (type & MB_TYPEMASK) {
    case MB_OK:
        return IDOK;
    case MB_YESNO:
    case MB_YESNOCANCEL:
        return ok ? IDYES : IDNO;
    case MB_ABORTRETRYIGNORE:
        return ok ? IDIGNORE : IDABORT;
    case MB_RETRYCANCEL:
        return IDCANCEL;
    default:
        return ok ? IDOK : IDCANCEL;
    }
}

void Save(RunState& s, HWND dialog, const std::string& name)
{
    const std::string file =
        s.options.folder + "/" + (s.options.prefix.empty() ? "" : s.options.prefix + "-") + name + ".png";
    if (win::SavePng(s.driver.Capture(dialog), file))
        s.run.captures.push_back(file);
    else
        s.run.errors.push_back("cannot write " + file);
    for (std::string& fault : CheckLayout(dialog, name))
        s.run.layout.push_back(std::move(fault));
}

// The click goes to the tab control at once: input a step posts is taken by the modal loop only
// after the step, which would be after the picture.
void SelectTab(HWND tabs, int index)
{
    RECT item{};
    if (!SendMessageA(tabs, TCM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item)))
        return;
    const LPARAM at = MAKELPARAM((item.left + item.right) / 2, (item.top + item.bottom) / 2);
    SendMessageA(tabs, WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageA(tabs, WM_LBUTTONUP, 0, at);
}

void CaptureTabs(RunState& s, HWND dialog, const std::string& name)
{
    HWND tabs = s.driver.FindDescendant(dialog, WC_TABCONTROLA);
    if (!tabs)
        return;
    const int count = static_cast<int>(SendMessageA(tabs, TCM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        SelectTab(tabs, i);
        Save(s, dialog, name + "-tab" + std::to_string(i + 1));
    }
    if (count > 0)
        SelectTab(tabs, 0);
}

// Names and captures every dialog that showed since the last look; the newest becomes current.
void LookForDialogs(RunState& s)
{
    for (int32_t id : s.link.TakeLoadedIds())
        s.pendingIds.push_back(id);
    const std::vector<HWND> dialogs = VisibleDialogs();
    // Top of the z-order first: the oldest new dialog is the last one listed.
    for (auto window = dialogs.rbegin(); window != dialogs.rend(); ++window) {
        if (s.seen.count(*window) || IsOpenMessageBox(s, *window))
            continue;
        std::string name;
        if (s.pendingIds.empty()) {
            const size_t unnamed = static_cast<size_t>(s.unnamed++);
            name = unnamed < s.options.unlinkedIds.size() ? std::to_string(s.options.unlinkedIds[unnamed])
                                                          : "dialog" + std::to_string(s.unnamed);
        } else {
            name = std::to_string(s.pendingIds.front());
            s.pendingIds.pop_front();
        }
        // A dialog that shows again in the run (another window of the same number) gets a picture of
        // its own: "<name>-2", "<name>-3"...
        if (const int again = ++s.shown[name]; again > 1)
            name += "-" + std::to_string(again);
        s.seen[*window] = name;
        s.current = *window;
        Save(s, *window, name);
        if (s.options.captureTabs)
            CaptureTabs(s, *window, name);
    }
    if (s.current && !IsWindow(s.current))
        s.current = nullptr;
    if (!s.current) {
        for (auto& [window, name] : s.seen)
            if (IsWindow(window) && IsWindowVisible(window))
                s.current = window;
    }
}

std::string DialogName(const RunState& s, HWND dialog)
{
    const auto found = s.seen.find(dialog);
    return found == s.seen.end() ? std::string("(none)") : found->second;
}

// Ends the dialog on top as its Cancel button would, so that the export returns.
void Abandon(RunState& s)
{
    s.stopped = true;
    const std::vector<HWND> dialogs = VisibleDialogs();
    if (!dialogs.empty())
        PostMessageA(dialogs.front(), WM_COMMAND, IDCANCEL, 0);
}

void WaitFor(RunState& s, size_t number, const DialogScript::Step& step)
{
    const std::string wanted = std::to_string(step.dialogId);
    for (uint64_t waited = 0;; waited += kWaitTick) {
        LookForDialogs(s);
        for (auto& [window, name] : s.seen) {
            const bool again = name.rfind(wanted + "-", 0) == 0;  // the dialog shown once more
            if ((name == wanted || again) && IsWindow(window) && IsWindowVisible(window)) {
                s.current = window;
                return;
            }
        }
        if (waited >= s.options.waitLimit)
            break;
        s.driver.AdvanceTime(kWaitTick);
    }
    s.run.errors.push_back("step " + std::to_string(number) + " (" + step.name + "): dialog " + wanted +
                           " did not show within " + std::to_string(s.options.waitLimit) + " ms");
    Abandon(s);
}

void EndWith(win::testing::Driver& driver, HWND dialog, int endWith)
{
    if (HWND button = GetDlgItem(dialog, endWith); button && IsWindowEnabled(button))
        driver.Click(button);
    else
        PostMessageA(dialog, WM_COMMAND, static_cast<WPARAM>(endWith), 0);
}

// Looks in vain this many times for something to end before the run gives up.
constexpr int kIdleEndLimit = 100;

// Ends whatever waits on top with the button (a message box with its matching answer), and stays
// queued for the dialog that may come next.
void EndEach(const std::shared_ptr<RunState>& state)
{
    RunState& s = *state;
    if (s.stopped)
        return;
    if (++s.idleEnds > kIdleEndLimit) {
        s.run.errors.push_back("a modal loop waits, but no dialog or message box shows to end");
        return;
    }
    s.driver.Then([state] { EndEach(state); });
    if (MessageBoxWaits(s)) {
        // One answer in the driver's queue at a time: one left over would meet the next run's box.
        const auto& boxes = s.driver.MessageBoxes();
        for (auto box = boxes.rbegin(); box != boxes.rend() && !s.answerQueued; ++box)
            if (!box->answer) {
                s.driver.AnswerMessageBox(BoxAnswer(box->type, s.options.endWith));
                s.answerQueued = true;
            }
        s.idleEnds = 0;
        return;
    }
    s.answerQueued = false;
    LookForDialogs(s);
    std::vector<HWND> dialogs = VisibleDialogs();
    if (dialogs.empty())
        return;
    s.idleEnds = 0;
    EndWith(s.driver, dialogs.front(), s.options.endWith);
}

// Keeps the loop waiting for the display while a person works the dialogs left after the script.
// The next wait is queued before this one: what the display brings may open a modal loop at once
// (a field left when the keyboard moves is refused with a message box), and that loop waits for
// the person too.
void WaitForPerson(const std::shared_ptr<RunState>& state)
{
    RunState& s = *state;
    if (s.stopped)
        return;
    s.driver.Then([state] { WaitForPerson(state); });
    LookForDialogs(s);
    s.options.waitForPerson();
}

// The keyboard goes to the default button of the dialog on top, as when it opened: the script's
// clicks leave the focus on buttons that Return would press again, or on no window at all.
void FocusDefaultButton(const RunState& s)
{
    const std::vector<HWND> dialogs = VisibleDialogs();
    if (dialogs.empty() || IsOpenMessageBox(s, dialogs.front()))
        return;
    HWND top = dialogs.front();
    const LRESULT found = SendMessageA(top, DM_GETDEFID, 0, 0);
    const int id = HIWORD(found) == DC_HASDEFID ? LOWORD(found) : IDOK;
    if (HWND button = GetDlgItem(top, id); button && IsWindowEnabled(button) && IsWindowVisible(button))
        SendMessageA(top, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(button), TRUE);
}

void HandOver(const std::shared_ptr<RunState>& state)
{
    if (state->stopped)
        return;
    state->handedOver = true;
    FocusDefaultButton(*state);
    state->options.handOver();
    WaitForPerson(state);
}

void RunStep(RunState& s, size_t number, const DialogScript::Step& step)
{
    if (s.stopped)
        return;
    if (step.dialogId) {
        WaitFor(s, number, step);
        return;
    }
    LookForDialogs(s);
    const std::string where = "step " + std::to_string(number) + " (" + step.name + "): ";
    if (!s.current) {
        s.run.errors.push_back(where + "no dialog shows");
        return;
    }
    HWND control = nullptr;
    if (step.needsControl) {
        control = s.driver.FindControl(s.current, step.controlId);
        if (!control) {
            s.run.errors.push_back(where + "dialog " + DialogName(s, s.current) + " has no control " +
                                   std::to_string(step.controlId));
            return;
        }
    }
    step.action(s.driver, s.current, control);
}

using GlyphImage = std::tuple<UINT, UINT, LONG, LONG, short, std::vector<BYTE>>;

GlyphImage Glyph(HDC dc, UINT character)
{
    const MAT2 identity{{0, 1}, {0, 0}, {0, 0}, {0, 1}};
    GLYPHMETRICS metrics{};
    const DWORD size = GetGlyphOutlineA(dc, character, GGO_BITMAP, &metrics, 0, nullptr, &identity);
    std::vector<BYTE> image(size == GDI_ERROR ? 0 : size);
    if (!image.empty())
        GetGlyphOutlineA(dc, character, GGO_BITMAP, &metrics, static_cast<DWORD>(image.size()), image.data(),
                         &identity);
    return {metrics.gmBlackBoxX, metrics.gmBlackBoxY, metrics.gmptGlyphOrigin.x, metrics.gmptGlyphOrigin.y,
            metrics.gmCellIncX, std::move(image)};
}

std::string Utf8Of(char16_t unit) { return win::Utf16ToUtf8(std::u16string(1, unit)); }

std::string CodePointName(char16_t unit)
{
    char name[16];
    std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(unit));
    return name;
}

}  // namespace

DialogScript& DialogScript::WaitFor(int32_t dialogId)
{
    m_steps.push_back({"wait for dialog " + std::to_string(dialogId), dialogId, 0, nullptr, false});
    return *this;
}

DialogScript& DialogScript::Type(int32_t controlId, std::string text)
{
    m_steps.push_back({"type \"" + text + "\" into " + std::to_string(controlId), 0, controlId,
                       [text](win::testing::Driver& driver, HWND, HWND control) {
                           SetFocus(control);
                           SendMessageA(control, EM_SETSEL, 0, -1);
                           driver.Type(text);
                       },
                       true});
    return *this;
}

DialogScript& DialogScript::Focus(int32_t controlId)
{
    m_steps.push_back({"focus " + std::to_string(controlId), 0, controlId,
                       [](win::testing::Driver& driver, HWND, HWND control) {
                           SetFocus(control);
                           driver.RunUntilIdle();
                       },
                       true});
    return *this;
}

DialogScript& DialogScript::Click(int32_t controlId)
{
    m_steps.push_back({"click " + std::to_string(controlId), 0, controlId,
                       [](win::testing::Driver& driver, HWND, HWND control) { driver.Click(control); }, true});
    return *this;
}

DialogScript& DialogScript::End(int button)
{
    Step step;
    step.name = "end with " + std::to_string(button);
    step.action = [button](win::testing::Driver& driver, HWND dialog, HWND) { EndWith(driver, dialog, button); };
    m_steps.push_back(std::move(step));
    return *this;
}

DialogScript& DialogScript::Select(int32_t controlId, std::string item)
{
    m_steps.push_back({"select \"" + item + "\" in " + std::to_string(controlId), 0, controlId,
                       [item](win::testing::Driver& driver, HWND, HWND control) { driver.Pick(control, item); },
                       true});
    return *this;
}

DialogScript& DialogScript::Key(int virtualKey)
{
    m_steps.push_back({"key " + std::to_string(virtualKey), 0, 0,
                       [virtualKey](win::testing::Driver& driver, HWND, HWND) { driver.PressKey(virtualKey); },
                       false});
    return *this;
}

DialogScript& DialogScript::AnswerMessageBox(int button, std::optional<std::string> text)
{
    // Answers stand in the driver's queue between the steps, where the script puts them.
    Step step{"answer a message box with " + std::to_string(button), 0, 0, nullptr, false, button};
    step.boxText = std::move(text);
    m_steps.push_back(std::move(step));
    return *this;
}

DialogScript& DialogScript::AnswerFileDialog(std::vector<std::string> posixPaths)
{
    Step step{"answer the file dialog", 0, 0, nullptr, false};
    step.fileAnswer = true;
    step.files = std::move(posixPaths);
    m_steps.push_back(std::move(step));
    return *this;
}

DialogScript& DialogScript::CancelFileDialog() { return AnswerFileDialog({}); }

DialogScript& DialogScript::Do(std::string name, std::function<void(HWND dialog)> action)
{
    m_steps.push_back({std::move(name), 0, 0,
                       [action](win::testing::Driver&, HWND dialog, HWND) { action(dialog); }, false});
    return *this;
}

ExportRun RunExport(win::testing::Driver& driver, HostLink& link, const std::function<int64_t()>& call,
                    const DialogScript& script, const RunOptions& options)
{
    auto state = std::make_shared<RunState>(
        RunState{driver, link, options, {}, {}, {}, {}, nullptr, 0, 0, false, false, false});
    link.TakeLoadedIds();  // dialogs of earlier runs
    // A run whose export showed nothing leaves its steps queued: they must not act in the next run.
    driver.Then([state] {
        if (!state->stopped)
            LookForDialogs(*state);
    });
    const std::vector<DialogScript::Step>& steps = script.Steps();
    for (size_t i = 0; i < steps.size(); ++i) {
        const DialogScript::Step& step = steps[i];
        if (step.answer) {
            driver.AnswerMessageBox(step.answer, step.boxText);
            continue;
        }
        if (step.fileAnswer) {
            if (step.files.empty())
                driver.CancelCommonDialog();
            else
                driver.AnswerFileDialog(step.files);
            continue;
        }
        driver.Then([state, step, number = i + 1] { RunStep(*state, number, step); });
    }
    const bool person = !options.endWith && options.handOver && options.waitForPerson;
    if (person)
        driver.Then([state] { HandOver(state); });
    else if (options.endWith)
        driver.Then([state] { EndEach(state); });
    const size_t boxesBefore = driver.MessageBoxes().size();
    try {
        state->run.result = call();
    } catch (const std::exception& failure) {
        // A missing export, or a modal loop that waited with nothing left to do.
        state->run.errors.push_back(failure.what());
    }
    for (size_t i = boxesBefore; i < driver.MessageBoxes().size(); ++i)
        state->run.messages.push_back(driver.MessageBoxes()[i].text);
    const bool scriptLeft = person ? !state->handedOver && !steps.empty() : !options.endWith && !driver.ScriptDone();
    if (scriptLeft)
        state->run.errors.push_back("the script did not run to its end: no dialog took its last steps");
    state->stopped = true;  // steps left in the driver's queue do nothing now
    return state->run;
}

std::vector<std::string> CheckTexts(win::testing::Driver& driver, HWND dialog, const std::string& dialogName,
                                    const std::map<int32_t, std::string>& expected)
{
    std::vector<std::string> faults;
    for (const auto& [id, text] : expected) {
        const std::string where = "dialog " + dialogName + " control " + std::to_string(id);
        HWND control = driver.FindControl(dialog, id);
        if (!control) {
            faults.push_back("dialog " + dialogName + " has no control " + std::to_string(id));
            continue;
        }
        const std::string shown = driver.Inspect(control).text;
        if (shown != text)
            faults.push_back(where + " shows \"" + shown + "\" instead of \"" + text + "\"");
        HDC dc = GetDC(control);
        HGDIOBJ font = reinterpret_cast<HGDIOBJ>(SendMessageA(control, WM_GETFONT, 0, 0));
        const HGDIOBJ old = SelectObject(dc, font ? font : GetStockObject(DEFAULT_GUI_FONT));
        const GlyphImage missing = Glyph(dc, kUnassignedCodePoint);
        std::set<char16_t> checked;
        for (char16_t unit : win::Utf8ToUtf16(text)) {
            if (unit < 0x80 || !checked.insert(unit).second)
                continue;
            if (Glyph(dc, unit) == missing)
                faults.push_back(where + ": no glyph for '" + Utf8Of(unit) + "' (" + CodePointName(unit) + ")");
        }
        SelectObject(dc, old);
        ReleaseDC(control, dc);
    }
    return faults;
}

}  // namespace hvdlg_host
