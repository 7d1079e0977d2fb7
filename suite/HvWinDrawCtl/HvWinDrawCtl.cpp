// The module of the window-drawing control: class table, entry points, registration and the test
// interface.
#include "HvWinDrawCtl/HvWinDrawCtl.h"

#include <algorithm>

#include "HvWinDrawCtl/HvWinDrawCtlTest.h"
#include "WinDrawControl.h"
#include "com/CComModule.h"
#include "com/Registrar.h"
#include "win/WinFile.h"

namespace {

CComModule g_module;

const ComClassEntry kClasses[] = {
    {&kWinDrawControlClass, &com::CreateInstance<WinDrawControl>, 0},
};

// What a Windows module does on its attach notification.
struct Attach {
    Attach() { g_module.Init(kClasses, com::ModuleOf(&g_module)); }
} g_attach;

// Hosts compare the registered path with "<their folder>\HvWinDrawCtl.dll" and load it by that
// name, so the key names the library by its Windows name, not by its file's own name.
constexpr char kRegistrationScript[] = R"(
HKCR
{
    NoRemove CLSID
    {
        ForceRemove {1C0B9378-6BC6-47e6-B2CF-004DA46649B3} = s 'HvWinDrawCtl Control'
        {
            InprocServer32 = s '%MODULE%'
            {
                val ThreadingModel = s 'Apartment'
            }
        }
    }
}
)";

}  // namespace

extern "C" {

HRESULT DllRegisterServer()
{
    char path[MAX_PATH * 4];
    const DWORD length = GetModuleFileNameA(g_module.GetModuleInstance(), path, sizeof path);
    if (length == 0 || length >= sizeof path)
        return E_UNEXPECTED;
    std::string windowsName(path, length);
    windowsName = windowsName.substr(0, windowsName.find_last_of('\\') + 1) + "HvWinDrawCtl.dll";
    com::Registrar registrar;
    registrar.AddReplacement("MODULE", windowsName);
    return registrar.RegisterScript(kRegistrationScript);
}

HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid, void** object)
{
    return g_module.GetClassObject(clsid, iid, object);
}

HRESULT DllCanUnloadNow() { return g_module.CanUnloadNow(); }

// ---- Test interface ----

int32_t HvWinDrawCtlTest_CallCount() { return static_cast<int32_t>(WinDrawCallLog().size()); }

const char* HvWinDrawCtlTest_Call(int32_t index)
{
    const std::vector<std::string>& log = WinDrawCallLog();
    return index >= 0 && static_cast<size_t>(index) < log.size() ? log[static_cast<size_t>(index)].c_str() : "";
}

void HvWinDrawCtlTest_ClearCalls() { WinDrawCallLog().clear(); }

int HvWinDrawCtlTest_SashPoint(HWND control, int32_t sash, POINT* point)
{
    const WinDrawControl* self = WinDrawControl::FromWindow(control);
    if (!self || !point)
        return 0;
    const WinDrawLayout layout = self->CurrentLayout();
    if (sash < 0 || static_cast<size_t>(sash) >= layout.sashes.size())
        return 0;
    // The middle of the first pane: the glass up to the sash's first vertical and horizontal bars.
    RECT pane = layout.sashes[static_cast<size_t>(sash)].glass;
    for (const WinDrawLayout::Bar& bar : layout.bars) {
        if (bar.sash != sash)
            continue;
        const bool vertical = bar.area.bottom - bar.area.top > bar.area.right - bar.area.left;
        if (vertical)
            pane.right = std::min(pane.right, bar.area.left);
        else
            pane.bottom = std::min(pane.bottom, bar.area.top);
    }
    *point = {(pane.left + pane.right) / 2, (pane.top + pane.bottom) / 2};
    return 1;
}

int HvWinDrawCtlTest_BarPoint(HWND control, int32_t bar, POINT* point)
{
    const WinDrawControl* self = WinDrawControl::FromWindow(control);
    if (!self || !point)
        return 0;
    const WinDrawLayout layout = self->CurrentLayout();
    if (bar < 0 || static_cast<size_t>(bar) >= layout.bars.size())
        return 0;
    // Along the bar's middle line, the first point where no crossing bar covers it.
    const RECT& area = layout.bars[static_cast<size_t>(bar)].area;
    const bool vertical = area.bottom - area.top > area.right - area.left;
    const POINT middle{(area.left + area.right) / 2, (area.top + area.bottom) / 2};
    for (LONG at = vertical ? area.top : area.left; at < (vertical ? area.bottom : area.right); ++at) {
        const POINT candidate = vertical ? POINT{middle.x, at} : POINT{at, middle.y};
        const WinDrawLayout::Hit hit = layout.HitTest(candidate, false);
        if (hit.kind == WinDrawLayout::HitKind::Bar && hit.index == bar) {
            *point = candidate;
            return 1;
        }
    }
    return 0;
}

int HvWinDrawCtlTest_DimensionPoint(HWND control, int32_t dimension, double length, POINT* point)
{
    const WinDrawControl* self = WinDrawControl::FromWindow(control);
    if (!self || !point)
        return 0;
    const WinDrawLayout layout = self->CurrentLayout();
    if (dimension < 0 || static_cast<size_t>(dimension) >= layout.dimensions.size())
        return 0;
    *point = layout.DimensionPoint(dimension, length);
    return 1;
}

int32_t HvWinDrawCtlTest_PaintCount(HWND control)
{
    const WinDrawControl* self = WinDrawControl::FromWindow(control);
    return self ? self->PaintCount() : 0;
}

}  // extern "C"
