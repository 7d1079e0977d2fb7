/*
 * Turns automation calls and mouse messages into changes of one macro model and paints the window
 * from it. Calls come in through the dispatch table; those that alter the picture end in
 * Changed(), which invalidates the window or, inside BeginUpdate and EndUpdate, only notes that a
 * repaint is due. Mouse messages find their object through the pointer in the window's user data.
 * A press is hit-tested against a layout computed afresh from the model, and what it means goes to
 * the host through Fire(). A drag edits the live model and keeps a copy from before it, so that it
 * can be undone.
 */
#include "WinDrawControl.h"

#include <cmath>

#include "com/CComVariant.h"
#include "win/WinControlStyles.h"
#include "win/WinFont.h"
#include "win/WinInput.h"
#include "win/WinMessage.h"
#include "win/WinPaint.h"
#include "win/WinWindow.h"
#include "win/WinWindowClass.h"

namespace {

// FromWindow compares this name before it reads a window's user data as a control pointer.
constexpr char kWindowClass[] = "HvWinDrawCtlWindow";
// The class lives while windows of it do: its procedure is in this library, which may be unloaded.
int g_windows = 0;

bool RegisterWindowClass()
{
    if (g_windows > 0)
        return true;
    WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof windowClass;
    // Without this style Windows sends a second quick press as WM_LBUTTONDOWN, and DoubleClick
    // would not run.
    windowClass.style = CS_DBLCLKS;
    // Messages sent during creation get default handling; CreateControlWindow installs the real
    // procedure afterwards.
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.lpszClassName = kWindowClass;
    return RegisterClassExA(&windowClass) != 0;
}

void Log(std::string call) { WinDrawCallLog().push_back(std::move(call)); }

// True for "C:a.afm" and "sub\a.afm", false for "a.afm".
bool HasFolder(const std::string& path)
{
    return path.find_first_of("\\/") != std::string::npos || (path.size() >= 2 && path[1] == ':');
}

bool EndsWithCompressedExtension(const std::string& path)
{
    if (path.size() < 4)
        return false;
    std::string extension = path.substr(path.size() - 4);
    for (char& c : extension)
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return extension == ".cfm";
}

}  // namespace

// The log is built on first use. Clearing it or adding a call can invalidate text pointers taken
// from it earlier.
std::vector<std::string>& WinDrawCallLog()
{
    static std::vector<std::string> log;
    return log;
}

const com::DispatchTable& WinDrawControl::DispatchMembers()
{
    using Call = com::DispatchCall;
    using Self = WinDrawControl;
    // Built once and shared by all controls, which is why each handler gets its object as an
    // argument.
    static const com::DispatchTable table = com::MakeDispatchTable<WinDrawControl>({
        {"SetProgramPath", kSetProgramPath, DISPATCH_METHOD, {VT_BSTR},
         [](Self& self, Call& call) {
             self.SetProgramPath(call.Arguments().Text(0));
             return S_OK;
         }},
        {"LoadMakroFiles", kLoadMakroFiles, DISPATCH_METHOD, {VT_BSTR, VT_BSTR},
         [](Self& self, Call& call) {
             self.LoadMakroFiles(call.Arguments().Text(0), call.Arguments().Text(1));
             return S_OK;
         }},
        {"SaveMakroFile", kSaveMakroFile, DISPATCH_METHOD, {VT_I4},
         [](Self& self, Call& call) {
             // Logged here because SaveMakroFile() takes no argument; the number goes nowhere but
             // the log.
             Log("SaveMakroFile(" + std::to_string(call.Arguments().Long(0)) + ")");
             return self.SaveMakroFile();
         }},
        {"EndUpdate", kEndUpdate, DISPATCH_METHOD, {},
         [](Self& self, Call&) {
             self.EndUpdate();
             return S_OK;
         }},
        {"BeginUpdate", kBeginUpdate, DISPATCH_METHOD, {},
         [](Self& self, Call&) {
             self.BeginUpdate();
             return S_OK;
         }},
        {"SetEditMode", kSetEditMode, DISPATCH_METHOD, {VT_I4},
         [](Self& self, Call& call) {
             Log("SetEditMode(" + std::to_string(call.Arguments().Long(0)) + ")");
             // Read at the next press; a drag already under way goes on. Nothing is repainted,
             // since neither layout nor painting is given the mode.
             self.m_editMode = call.Arguments().Long(0) != 0;
             return S_OK;
         }},
        {"Refresh", kRefresh, DISPATCH_METHOD, {},
         [](Self& self, Call&) {
             self.Refresh();
             return S_OK;
         }},
        {"SetActiveFluegel", kSetActiveFluegel, DISPATCH_METHOD, {VT_I4},
         [](Self& self, Call& call) {
             Log("SetActiveFluegel(" + std::to_string(call.Arguments().Long(0)) + ")");
             self.m_style.activeSash = call.Arguments().Long(0);
             self.Changed();
             return S_OK;
         }},
        {"SetMassEinheit", kSetMassEinheit, DISPATCH_METHOD, {VT_I4},
         [](Self& self, Call& call) {
             Log("SetMassEinheit(" + std::to_string(call.Arguments().Long(0)) + ")");
             self.m_style.unit = call.Arguments().Long(0);
             // The layout depends on the unit through its label widths, but needs no update here:
             // each paint computes it anew.
             self.Changed();
             return S_OK;
         }},
        {"SetActiveZMasz", kSetActiveZMasz, DISPATCH_METHOD, {VT_I4},
         [](Self& self, Call& call) {
             Log("SetActiveZMasz(" + std::to_string(call.Arguments().Long(0)) + ")");
             self.m_style.activeDimension = call.Arguments().Long(0);
             self.Changed();
             return S_OK;
         }},
    });
    return table;
}

// ---- Methods ----

std::string WinDrawControl::FullPath(const std::string& file) const
{
    // With the program path "C:\Macros", "a.afm" becomes "C:\Macros\a.afm", while "sub\a.afm"
    // stays as it is.
    if (file.empty() || HasFolder(file) || m_programPath.empty())
        return file;
    return m_programPath + "\\" + file;
}

void WinDrawControl::SetProgramPath(const std::string& path)
{
    Log("SetProgramPath(" + path + ")");
    m_programPath = path;
    // FullPath adds the separator itself, so "C:\" is kept as "C:" and still gives "C:\a.afm".
    // Files already loaded keep their resolved paths.
    while (!m_programPath.empty() && (m_programPath.back() == '\\' || m_programPath.back() == '/'))
        m_programPath.pop_back();
}

void WinDrawControl::LoadMakroFiles(const std::string& file, const std::string& saveFile)
{
    Log("LoadMakroFiles(" + file + "," + saveFile + ")");
    // A drag left over would hold a copy of the old macro, and cancelling it would put that copy
    // over the new one.
    m_drag.reset();
    m_file = FullPath(file);
    m_saveFile = saveFile.empty() ? m_file : FullPath(saveFile);
    CFeApi read;
    const bool compressed = CFeApi::IsFileCompressed(m_file.c_str()) != 0;
    m_loaded = compressed ? read.ReadFromCompressedFile(m_file.c_str()) : read.ReadFromFile(m_file.c_str());
    m_model = m_loaded ? read : CFeApi();  // a file that cannot be read shows an empty control
    if (m_loaded)
        m_model.Berechne();
    Changed();
}

HRESULT WinDrawControl::SaveMakroFile()
{
    // S_FALSE is a success code, so a host testing for failure sees none when there is nothing to
    // save.
    if (!m_loaded || m_saveFile.empty())
        return S_FALSE;
    // Either sign is enough: an existing compressed file stays compressed whatever its name, and a
    // new "a.CFM" is compressed because of its extension.
    const bool compressed = CFeApi::IsFileCompressed(m_saveFile.c_str()) || EndsWithCompressedExtension(m_saveFile);
    const int written = compressed ? m_model.WriteToCompressedFile(m_saveFile.c_str())
                                   : m_model.WriteToFile(m_saveFile.c_str());
    return written ? S_OK : E_FAIL;
}

void WinDrawControl::BeginUpdate()
{
    Log("BeginUpdate()");
    ++m_updateDepth;
}

void WinDrawControl::EndUpdate()
{
    Log("EndUpdate()");
    // Updates nest: after two BeginUpdate calls the first EndUpdate only lowers the depth to 1,
    // and the second repaints if something is pending. A surplus EndUpdate leaves the depth at 0.
    if (m_updateDepth > 0 && --m_updateDepth == 0 && m_repaintPending)
        Changed();
}

void WinDrawControl::Refresh()
{
    Log("Refresh()");
    if (m_updateDepth > 0) {
        m_repaintPending = true;
        return;
    }
    // Painted by the message loop, after the windows around it, which would otherwise cover it
    // when they paint later.
    if (m_window)
        InvalidateRect(m_window, nullptr, FALSE);
}

void WinDrawControl::Changed()
{
    if (m_updateDepth > 0) {
        m_repaintPending = true;
        return;
    }
    m_repaintPending = false;
    if (m_window)
        InvalidateRect(m_window, nullptr, FALSE);
}

// ---- The window ----

HRESULT WinDrawControl::CreateControlWindow(HWND parent, const RECT* rect, UINT id, DWORD style, HWND* window)
{
    if (!rect || !window)
        return E_POINTER;
    *window = nullptr;
    if (m_window)
        return E_UNEXPECTED;
    if (!RegisterWindowClass())
        return E_FAIL;
    m_window = CreateWindowExA(0, kWindowClass, "", style | WS_CHILD, rect->left, rect->top, rect->right - rect->left,
                               rect->bottom - rect->top, parent, reinterpret_cast<HMENU>(static_cast<uintptr_t>(id)),
                               nullptr, nullptr);
    if (!m_window) {
        // A count of 0 means this call registered the class; otherwise other windows still use it.
        if (g_windows == 0)
            UnregisterClassA(kWindowClass, nullptr);
        return E_FAIL;
    }
    ++g_windows;
    // The window now holds a plain pointer to this object, taken without a reference;
    // DestroyControlWindow clears it.
    SetWindowLongPtrA(m_window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    SetWindowLongPtrA(m_window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&WinDrawControl::WindowProcedure));
    *window = m_window;
    return S_OK;
}

HRESULT WinDrawControl::MoveControlWindow(const RECT* rect)
{
    if (!rect)
        return E_POINTER;
    if (!m_window)
        return E_UNEXPECTED;
    return MoveWindow(m_window, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, TRUE)
               ? S_OK
               : E_FAIL;
}

HRESULT WinDrawControl::DestroyControlWindow()
{
    if (!m_window)
        return S_FALSE;
    HWND window = m_window;
    // Both links are cut before DestroyWindow, so messages sent during destruction find no object
    // and get default handling. A second call returns S_FALSE and does not lower the count again.
    m_window = nullptr;
    m_drag.reset();
    SetWindowLongPtrA(window, GWLP_USERDATA, 0);
    DestroyWindow(window);
    if (--g_windows == 0)
        UnregisterClassA(kWindowClass, nullptr);
    return S_OK;
}

HRESULT WinDrawControl::GetControlWindow(HWND* window)
{
    if (!window)
        return E_POINTER;
    *window = m_window;
    return S_OK;
}

WinDrawControl* WinDrawControl::FromWindow(HWND window)
{
    // A host window is recognised only when the control is its first child. A null window gives
    // two null candidates and so a null result.
    for (HWND candidate : {window, window ? GetWindow(window, GW_CHILD) : nullptr}) {
        char name[64] = "";
        if (candidate && GetClassNameA(candidate, name, sizeof name) && std::string(name) == kWindowClass)
            return reinterpret_cast<WinDrawControl*>(GetWindowLongPtrA(candidate, GWLP_USERDATA));
    }
    return nullptr;
}

WinDrawLayout WinDrawControl::CurrentLayout() const
{
    RECT client{};
    // Without a window the layout is made for a 0 x 0 area, with no measured label widths.
    if (!m_window)
        return LayOutWindow(m_model, m_loaded, client.right, client.bottom);
    GetClientRect(m_window, &client);
    // The labels are measured in the font the drawing writes them in: the window's own.
    HDC dc = GetDC(m_window);
    const TextWidth width = [dc](const std::string& text) {
        SIZE size{};
        GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &size);
        return static_cast<int>(size.cx);
    };
    WinDrawLayout layout = LayOutWindow(m_model, m_loaded, client.right, client.bottom, width, m_style.unit);
    // Released only after the layout is made, because measuring the labels uses this device
    // context.
    ReleaseDC(m_window, dc);
    return layout;
}

LRESULT WinDrawControl::WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* self = reinterpret_cast<WinDrawControl*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    if (self) {
        // The macros keep the sign: during a captured drag the pointer can be left of or above the
        // window, at negative coordinates. Only the mouse cases use this point.
        const POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        switch (message) {
        case WM_PAINT: self->Paint(); return 0;
        case WM_PRINTCLIENT: {
            RECT client;
            GetClientRect(window, &client);
            // Draws into the caller's device context at once, even inside an update, and does not
            // add to m_paints.
            PaintWindowDrawing(reinterpret_cast<HDC>(wParam), client, self->CurrentLayout(), self->m_style);
            return 0;
        }
        case WM_LBUTTONDOWN: self->ButtonDown(point); return 0;
        case WM_MOUSEMOVE: self->MouseMove(point); return 0;
        case WM_LBUTTONUP: self->ButtonUp(point); return 0;
        case WM_LBUTTONDBLCLK: self->DoubleClick(point); return 0;
        case WM_CAPTURECHANGED:
            // lParam is the window gaining the capture. A normal release is not taken for a
            // cut-short drag, because ButtonUp clears m_drag first.
            if (self->m_drag && reinterpret_cast<HWND>(lParam) != window) {
                self->m_model = self->m_drag->before;  // a drag cut short changes nothing
                self->m_drag.reset();
                self->Changed();
            }
            return 0;
        default: break;
        }
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

void WinDrawControl::Paint()
{
    PAINTSTRUCT paint;
    // Needed even when nothing is drawn: it validates the window, which would otherwise keep
    // receiving WM_PAINT throughout the update.
    HDC dc = BeginPaint(m_window, &paint);
    if (m_updateDepth > 0) {
        m_repaintPending = true;  // drawn once the update ends
    } else {
        RECT client;
        GetClientRect(m_window, &client);
        PaintWindowDrawing(dc, client, CurrentLayout(), m_style);
        ++m_paints;
    }
    EndPaint(m_window, &paint);
}

// The optional tells an event without an argument from one whose argument is 0, such as a click on
// sash 0.
void WinDrawControl::Fire(LONG event, std::optional<LONG> argument)
{
    if (argument)
        m_events.Fire(event, {CComVariant(*argument)});
    else
        m_events.Fire(event);
}

void WinDrawControl::ButtonDown(POINT point)
{
    const WinDrawLayout layout = CurrentLayout();
    const WinDrawLayout::Hit hit = layout.HitTest(point, m_editMode);
    switch (hit.kind) {
    case WinDrawLayout::HitKind::Handle:
        // The layout of the moment of the press is kept, so that pointer positions go on mapping
        // to lengths by the same scale while the model changes. No event fires until the release.
        m_drag = Drag{hit.index, layout, m_model};
        SetCapture(m_window);
        break;
    case WinDrawLayout::HitKind::Dimension: Fire(kZMaszClicked, hit.index); break;
    case WinDrawLayout::HitKind::Bar: Fire(kSprosseClicked, hit.index); break;
    case WinDrawLayout::HitKind::Sash: Fire(kFluegelClicked, hit.index); break;
    case WinDrawLayout::HitKind::None: break;
    }
}

void WinDrawControl::MouseMove(POINT point)
{
    if (!m_drag)
        return;
    const double length = m_drag->layout.LengthAt(m_drag->dimension, point);
    // A pointer that still maps to the current length leaves moved false, so a press with a slight
    // tremble ends as a click. Once set, moved stays true even if the handle is dragged back.
    if (length == m_model.GetZMaszLaenge(m_drag->dimension))
        return;
    m_model.SetZMaszLaenge(m_drag->dimension, length);
    m_model.Berechne();
    m_drag->moved = true;
    Changed();
}

void WinDrawControl::ButtonUp(POINT point)
{
    if (!m_drag)
        return;
    // Takes in the release position; it must run while m_drag is still set.
    MouseMove(point);
    Drag drag = std::move(*m_drag);
    // Must come before ReleaseCapture, which sends WM_CAPTURECHANGED at once; with m_drag still
    // set, that would restore the old model.
    m_drag.reset();
    ReleaseCapture();
    if (!drag.moved) {
        Fire(kZMaszClicked, drag.dimension);
        return;
    }
    if (!m_model.Berechne()) {
        m_model = drag.before;  // a length the macro cannot take springs back
        Changed();
        return;
    }
    Changed();
    // Fired last, with the drag over and the model settled, so a host may save or load from its
    // handler.
    Fire(kZMaszChanged);
}

void WinDrawControl::DoubleClick(POINT point)
{
    // The second press of a double click: a press like any other, except that on a sash it flips
    // the hinge.
    const WinDrawLayout::Hit hit = CurrentLayout().HitTest(point, m_editMode);
    // In edit mode the first press on a sash has already fired kFluegelClicked; the second fires
    // kCommonChange instead, and only if the hinge flips.
    if (!m_editMode || hit.kind != WinDrawLayout::HitKind::Sash) {
        ButtonDown(point);
        return;
    }
    // Indexed by the current hinge, so the entries must follow the enum's numeric order from 0,
    // each position holding the opposite side. A new enum value needs an entry here.
    static constexpr eFeApiAnschlag kFlipped[] = {eFeApiAnschlagFest, eFeApiAnschlagRechts, eFeApiAnschlagLinks,
                                                  eFeApiAnschlagUnten, eFeApiAnschlagOben};
    const eFeApiAnschlag hinge = m_model.GetFluegelAnschlag(hit.index);
    if (hinge == eFeApiAnschlagFest)
        return;  // a fixed sash has no hinge to flip
    m_model.SetFluegelAnschlag(hit.index, kFlipped[hinge]);
    Changed();
    Fire(kCommonChange);
}
