/*
 * Plays a scenario's steps against the host and the windows its clients open. Start copies the
 * steps and sets a timer on the given window; Tick then takes the step at m_next, hands it to Run
 * and logs the outcome through Write. Run raises host events, sends window messages or looks for
 * top-level windows, and a step that still waits is tried again on the next tick. Ticks can nest
 * when an event opens a modal loop, so the position moves on before a step runs. Stop ends the run
 * at the last step, at exit or at a failure.
 */
#include "StepRunner.h"

#include <cstdio>
#include <filesystem>
#include <iostream>

#include "HostCore.h"
#include "PlanView.h"
#include "com/CComPtr.h"
#include "com/CComVariant.h"
#include "com/ConnectionPoint.h"
#include "host_common/HostInput.h"
#include "win/AtomicFile.h"
#include "win/WinControlStyles.h"
#include "win/WinInput.h"
#include "win/WinMessage.h"
#include "win/WinTime.h"
#include "win/WinTimer.h"
#include "win/WinWindow.h"
#include "win/WinWindowClass.h"
#include "win/WinWindowGeometry.h"
#include "win/WinWindowTree.h"
#include "win/WinWindowValues.h"
#include "zudedor_host/TileWindowActions.h"

namespace halvo_host {

namespace {

constexpr double kDefaultWaitSeconds = 10;
constexpr char kTileWindowClass[] = "Fliesenspiegel";

// Input and answer of one EnumWindows pass, handed to MatchTopLevel through its LPARAM. With
// byTileWindow set the name goes unused.
struct Search {
    std::string name;
    HWND found = nullptr;
    bool byTileWindow = false;
};

std::string WindowText(HWND window)
{
    char text[512] = {};
    GetWindowTextA(window, text, sizeof text);
    return text;
}

// Returning TRUE goes on to the next window, FALSE ends the enumeration with the match in found. A
// search by name passes over hidden windows; the search for the tile window takes them too.
BOOL MatchTopLevel(HWND window, LPARAM parameter)
{
    auto& search = *reinterpret_cast<Search*>(parameter);
    if (!IsWindowVisible(window) && !search.byTileWindow)
        return TRUE;
    if (search.byTileWindow) {
        // FindWindowExA looks at direct children only, so the tile window must sit immediately
        // below the top-level window.
        if (FindWindowExA(window, nullptr, kTileWindowClass, nullptr)) {
            search.found = window;
            return FALSE;
        }
        return TRUE;
    }
    char className[256] = {};
    GetClassNameA(window, className, sizeof className);
    // Class name and caption must match as a whole and in the same case. WindowText cuts a caption
    // at 511 characters, so a longer name cannot match.
    if (search.name == className || search.name == WindowText(window)) {
        search.found = window;
        return FALSE;
    }
    return TRUE;
}

// A top-level window of that class or caption.
HWND FindTopLevel(const std::string& name)
{
    Search search{name};
    EnumWindows(MatchTopLevel, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// The editor: the top-level window that holds the engine's tile window.
HWND FindEditor()
{
    Search search;
    search.byTileWindow = true;
    EnumWindows(MatchTopLevel, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// The first static text of a dialog or message box that says something.
std::string DialogText(HWND dialog)
{
    // Passing the last child back in continues the search behind it. Statics without text, such as
    // one that shows just an icon, are passed over.
    for (HWND child = FindWindowExA(dialog, nullptr, "Static", nullptr); child;
         child = FindWindowExA(dialog, child, "Static", nullptr)) {
        const std::string text = WindowText(child);
        if (!text.empty())
            return text;
    }
    return {};
}

}  // namespace

StepRunner::StepRunner(HostCore& core, PlanView& view) : m_core(core), m_view(view) {}

// The window may have been destroyed before the runner, hence the IsWindow test before its timer
// is touched.
StepRunner::~StepRunner()
{
    if (m_window && IsWindow(m_window))
        KillTimer(m_window, kTimerId);
}

// False for a scenario without steps, a null window or a timer that could not be set; no step runs
// then. The timer has no callback, so the window's procedure has to call Tick on WM_TIMER with
// kTimerId.
bool StepRunner::Start(HWND timerWindow)
{
    m_steps = m_core.scenario.steps;
    if (m_steps.empty() || !timerWindow)
        return false;
    m_window = timerWindow;
    // One empty result for each step, so that Write can index both lists alike.
    m_results.assign(m_steps.size(), std::string());
    return SetTimer(timerWindow, kTimerId, kTickMilliseconds, nullptr) != 0;
}

void StepRunner::Stop()
{
    // KillTimer does not take back a WM_TIMER already in the queue; m_done makes Tick ignore such
    // a late one.
    m_done = true;
    if (m_window && IsWindow(m_window))
        KillTimer(m_window, kTimerId);
}

void StepRunner::Write(size_t index, const std::string& result)
{
    // The file is built anew from the results so far, so it is up to date after each finished step
    // even if the program ends early. Steps with an empty result are left out.
    m_results[index] = result;
    std::string log;
    for (size_t i = 0; i < m_steps.size(); ++i)
        if (!m_results[i].empty())
            log += std::to_string(m_steps[i].line) + ": " + m_steps[i].text + " -> " + m_results[i] + "\n";
    win::WriteFileAtomically(m_core.outputFolder + "/steps.txt", log);
}

void StepRunner::Tick()
{
    if (m_done || m_next >= m_steps.size())
        return;
    // A client may let the host's last reference go while it hears a step's event (one that ends
    // on ProgramExit): the application object, and this runner with it, stay until the tick is
    // over, as a host program outlives its clients' references.
    CComPtr<IConnectionPointContainer> host;
    if (m_core.events)
        m_core.events->GetConnectionPointContainer(&host);
    // The step moves on before it runs: a step whose event opens a modal loop lets the next
    // steps run from that loop's ticks.
    const size_t index = m_next;
    const ScenarioStep step = m_steps[index];
    // The deadline is set on a step's first try only; on a repeat m_waiting is still true and the
    // old deadline holds. "wait Name 2.5" gives 2500 ms, and without the second word it is 10
    // seconds. An answer step gets the 10 seconds too, as its second word is a control's number.
    if (!m_waiting) {
        const bool waits = step.command == "wait" || step.command == "closed";
        const double seconds = waits && step.words.size() == 2 ? std::stod(step.words[1]) : kDefaultWaitSeconds;
        m_deadline = GetTickCount() + static_cast<DWORD>(seconds * 1000);
    }
    m_waiting = false;
    m_next = index + 1;
    std::string result, error;
    const bool finished = Run(step, result, error);
    // An error counts before the return value, so Run may have set a result as well. Stop comes
    // ahead of ProgramExit: if a client opens a modal loop in that event, its ticks find m_done
    // set and run no further step.
    if (!error.empty()) {
        Write(index, "failed: " + error);
        std::cerr << "halvo host: line " << step.line << ": " << error << "\n";
        m_failed = true;
        Stop();
        m_core.Fire(kProgramExit, {});
        return;
    }
    if (!finished) {
        // The signed difference survives the wrap of GetTickCount. A wait begun 6 ms before the
        // wrap with 10000 ms to go has the deadline 9994; the difference at the start is -10000,
        // not a huge positive number, and it reaches 0 on time.
        if (static_cast<int32_t>(GetTickCount() - m_deadline) >= 0) {
            const std::string why = "window '" + step.words[0] + (step.command == "closed" ? "' stayed" : "' came");
            Write(index, "failed: " + std::string(step.command == "closed" ? "the " : "no ") + why);
            std::cerr << "halvo host: line " << step.line << ": " << (step.command == "closed" ? "the " : "no ") << why
                      << "\n";
            m_failed = true;
            Stop();
            m_core.Fire(kProgramExit, {});
            return;
        }
        // The position can simply go back: the branches of Run that return false do so before they
        // raise a host event, so no nested tick has moved m_next in between.
        m_next = index;  // again on the next tick
        m_waiting = true;
        return;
    }
    // An empty string in m_results means "not finished", so a step without a result is logged as
    // "done".
    Write(index, result.empty() ? "done" : result);
    // After a modal loop the nested ticks may already have used up the steps; the outer step then
    // stops the runner once more, which does no harm.
    if (step.command == "exit" || m_next >= m_steps.size())
        Stop();
}

// Picks the branch by the command's name. The branches take their words without counting them, so
// their number and form must already fit the command; std::stoi and its kin throw on a word that
// does not begin with a number. File names are taken within the output folder, for reading as well
// as for writing.
bool StepRunner::Run(const ScenarioStep& step, std::string& result, std::string& error)
{
    const std::vector<std::string>& w = step.words;
    const std::string& command = step.command;
    auto out = [&](const std::string& name) { return m_core.outputFolder + "/" + name; };
    if (command == "wait") {
        // False sends Tick round again after about 50 ms until the deadline.
        if (!FindTopLevel(w[0]))
            return false;
        result = "found";
        return true;
    }
    if (command == "closed") {
        // FindTopLevel does not see hidden windows, so a window that was merely hidden counts as
        // closed.
        if (FindTopLevel(w[0]))
            return false;
        result = "gone";
        return true;
    }
    if (command == "change") {
        const CComVariant arguments[] = {m_core.Element(std::stoi(w[0])), static_cast<LONG>(std::stol(w[1]))};
        m_core.Fire(kChangeNotify, arguments);
        result = "ChangeNotify";
        return true;
    }
    if (command == "texture") {
        // The building's 2D object of that place, with the 3D object linked to it (if any).
        const std::vector<CComPtr<IDispatch>> drawing = ListItemsOf(m_core.drawing2D);
        // Places count from 1: "texture 2" takes drawing[1], and a number beyond the list is an
        // error.
        const size_t index = std::stoul(w[0]);
        if (index > drawing.size()) {
            error = "the building has no 2D object " + w[0];
            return true;
        }
        CComPtr<IDispatch> object2D = drawing[index - 1], object3D;
        DrawingSnapshot snapshot;
        // The link runs from the surface to its outline: the surface whose outline is the 2D
        // object's serial is the one. Removed surfaces and those without a 3D object do not count.
        // If none fits, object3D stays null and the event is raised with a null object.
        if (IHostObject* host = HostObjectOf(object2D); host && host->Drawing(snapshot))
            for (const SurfaceRecord& surface : m_core.record.surfaces)
                if (!surface.removed && surface.made3D && surface.outline == snapshot.serial) {
                    object3D.Attach(MakeObject3D(m_core.self.lock(), surface.serial));
                    break;
                }
        // The event's three answers go by reference: the variants hold pointers to these locals,
        // which start as TRUE, so a client that leaves them alone agrees. Only exchange is read
        // after the event.
        VARIANT_BOOL redraw = VARIANT_TRUE, redrawAll = VARIANT_TRUE, exchange = VARIANT_TRUE;
        CComVariant outputs[3];
        VARIANT_BOOL* flags[3] = {&redraw, &redrawAll, &exchange};
        for (int i = 0; i < 3; ++i) {
            outputs[i].vt = VT_BYREF | VT_BOOL;
            outputs[i].pboolVal = flags[i];
        }
        // given owns the references and the string; the plain VARIANTs in arguments are bare
        // copies that release nothing. given therefore has to live until Fire has returned.
        const CComVariant given[] = {object2D.p, object3D.p, LONG{0}, static_cast<IDispatch*>(nullptr),
                                     w.size() == 2 ? w[1].c_str() : "texture.bmp"};
        const VARIANT arguments[] = {given[0], given[1], given[2], given[3], given[4], outputs[0], outputs[1], outputs[2]};
        m_core.Fire(kTextureDropped, arguments);
        result = exchange ? "the host takes the texture" : "the host leaves the surface as it is";
        m_core.Note("texture dropped on 2D object " + w[0] + ": " + result);
        return true;
    }
    if (command == "open3d") {
        // The 3D object made that many live ones before, and the 2D object linked to it.
        int n = std::stoi(w[0]);
        for (const SurfaceRecord& surface : m_core.record.surfaces) {
            // The order of the tests matters, as n goes down only for live 3D objects. With
            // "open3d 2" the first live one brings n to 1 and is passed over, the second brings it
            // to 0 and is opened.
            if (surface.removed || !surface.made3D || --n > 0)
                continue;
            CComPtr<IDispatch> object3D, object2D;
            object3D.Attach(MakeObject3D(m_core.self.lock(), surface.serial));
            for (const CComPtr<IDispatch>& object : ListItemsOf(m_core.drawing2D)) {
                DrawingSnapshot snapshot;
                IHostObject* host = HostObjectOf(object);
                if (host && host->Drawing(snapshot) && snapshot.serial == surface.outline)
                    object2D = object;
            }
            const CComVariant arguments[] = {object3D.p, object2D.p, true, false};
            m_core.Fire(kObject3DDoubleClicked, arguments);
            result = "Object3DDoubleClicked #" + std::to_string(surface.serial);
            return true;
        }
        error = "the building has no 3D object " + w[0];
        return true;
    }
    if (command == "newproject" || command == "closeproject") {
        m_core.Fire(command == "newproject" ? kNewCurrentProject : kProjectClosed, {});
        result = command == "newproject" ? "NewCurrentProject" : "ProjectClosed";
        return true;
    }
    if (command == "button") {
        const LONG group = std::stol(w[0]), index = std::stol(w[1]);
        for (const ToolGroupRecord& g : m_core.record.toolGroups)
            if (g.id == group && index >= 1 && static_cast<size_t>(index) <= g.buttons.size()) {
                RECT rect;
                if (!m_view.ButtonRect(g.buttons[index - 1].id, rect)) {
                    error = "the button is not shown";
                    return true;
                }
                // SendMessageA returns when the view has dealt with the message, so whatever the
                // click sets off runs inside this step. The point is the middle of the button:
                // edges at 10 and 34 give 22.
                SendMessageA(m_view.Window(), WM_LBUTTONDOWN, MK_LBUTTON,
                             MAKELPARAM((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2));
                SendMessageA(m_view.Window(), WM_LBUTTONUP, 0,
                             MAKELPARAM((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2));
                result = "ButtonChange " + std::to_string(g.buttons[index - 1].id);
                return true;
            }
        error = "no button " + w[1] + " in group " + w[0];
        return true;
    }
    if (command == "hover" || command == "pick") {
        PlanPoint at;
        const int32_t id = std::stol(w[0]);
        // With three words the point is given in plan coordinates and the element is not looked
        // up; otherwise its middle serves. ToClient turns either into the view's pixels.
        if (w.size() == 3) {
            at = {std::stof(w[1]), std::stof(w[2])};
        } else if (!m_core.ElementMiddle(id, at)) {
            error = "element " + w[0] + " has no place in the plan";
            return true;
        }
        const POINT point = m_view.ToClient(at.x, at.y);
        SendMessageA(m_view.Window(), WM_MOUSEMOVE, 0, MAKELPARAM(point.x, point.y));
        // A pick is a hover followed by a press and a release at the same point.
        if (command == "pick") {
            SendMessageA(m_view.Window(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(point.x, point.y));
            SendMessageA(m_view.Window(), WM_LBUTTONUP, 0, MAKELPARAM(point.x, point.y));
        }
        result = "at " + std::to_string(at.x) + " " + std::to_string(at.y);
        return true;
    }
    if (command == "editor") {
        HWND editor = FindEditor();
        if (!editor) {
            error = "no editor is open";
            return true;
        }
        HWND tiles = FindWindowExA(editor, nullptr, kTileWindowClass, nullptr);
        if (w[0] == "command") {
            // Posted, not sent: the step is over before the editor acts on the command, so a
            // dialog it opens does not hold up this tick.
            PostMessageA(editor, WM_COMMAND, MAKEWPARAM(std::stoi(w[1]), 0), 0);
            result = "posted";
            return true;
        }
        RECT client;
        GetClientRect(tiles, &client);
        // The two words are shares of the client area, from 0 to 1. In a width of 801 pixels 0.5
        // gives 400 and 1 gives 800, the last pixel; without the -1 the point would lie just
        // outside.
        const POINT point{static_cast<LONG>(std::stof(w[2]) * (client.right - 1)),
                          static_cast<LONG>(std::stof(w[3]) * (client.bottom - 1))};
        const bool done = w[0] == "pointer" ? zudedor_host::Pointer(tiles, w[1], point)
                                            : zudedor_host::DragTile(editor, tiles, std::stoi(w[1]), point);
        if (!done)
            error = w[0] == "pointer" ? "the tile window took no pointer" : "the tile list has no row " + w[1];
        result = "at " + std::to_string(point.x) + " " + std::to_string(point.y);
        return true;
    }
    if (command == "answer") {
        // A dialog that is not there yet is waited for, but a control missing from an open dialog
        // fails the step at once.
        HWND dialog = FindTopLevel(w[0]);
        if (!dialog)
            return false;
        HWND control = GetDlgItem(dialog, std::stoi(w[1]));
        if (!control) {
            error = "'" + w[0] + "' has no control " + w[1];
            return true;
        }
        // The text is read before the click, since the dialog may be gone afterwards. The message
        // has the form a button sends its parent, with the id, BN_CLICKED and the control's
        // handle.
        result = "\"" + DialogText(dialog) + "\"";
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(std::stoi(w[1]), BN_CLICKED), reinterpret_cast<LPARAM>(control));
        return true;
    }
    if (command == "save" || command == "load") {
        const bool ok = command == "save" ? m_core.SaveBuildingFile(out(w[0]), error)
                                          : m_core.LoadBuildingFile(out(w[0]), error);
        if (ok)
            result = command == "save" ? "saved" : "loaded";
        return true;
    }
    if (command == "png") {
        // Any first word but "plan" means the editor; when none is open the null window leads to
        // the error.
        HWND window = w[0] == "plan" ? m_view.Window() : FindEditor();
        if (!window || !host_common::SaveClientPicture(window, out(w[1])))
            error = "no picture of the " + w[0] + " written";
        result = w[1];
        return true;
    }
    if (command == "record") {
        if (!win::WriteFileAtomically(out(w[0]), m_core.RecordText()))
            error = "cannot write " + w[0];
        result = w[0];
        return true;
    }
    // exit
    m_core.Fire(kProgramExit, {});
    // Tick stops the runner after this step, even if the scenario has more of them.
    result = "ProgramExit";
    return true;
}

}  // namespace halvo_host
