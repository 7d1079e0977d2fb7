/*
 * A hook on the calling thread sees WM_INITDIALOG on its way to a dialog and, unless the dialog is
 * shaped like a message box, puts DialogFontWindowProc in front of the dialog's own procedure.
 * That procedure lets the dialog initialise first, then sends its direct children a font with the
 * dialog face. The map of replaced procedures and the cache of made fonts are shared without a
 * lock, which suits a hook tied to one thread. ReleaseDialogFont has to wait until the dialogs are
 * gone, because a live one would lose the procedure its messages are forwarded to.
 */
#include "DialogFont.h"

#include <cstring>
#include <map>
#include <string>
#include <strings.h>

#include "mfc/CGdiObject.h"
#include "win/WinFont.h"
#include "win/WinGdiObjects.h"
#include "win/WinMessage.h"
#include "win/WinThread.h"
#include "win/WinWindow.h"
#include "win/WinWindowClass.h"
#include "win/WinWindowTree.h"
#include "win/WinWindowValues.h"

namespace {

constexpr char kDialogFace[] = "Tahoma";
constexpr int kDialogFontTenths = 85;  // 8.5 points
constexpr char kDialogClass[] = "#32770";

CFont s_dialogFont;
HHOOK s_dialogFontHook = nullptr;
// The dialogs whose procedure the hook replaced, by window, with the procedure it replaced.
std::map<HWND, WNDPROC> s_dialogWindowProcs;
// The fonts made for controls, one per logical font (its record with the dialog face), so that
// every control of that look shares one and none is left behind.
std::map<std::string, HFONT> s_controlFonts;

std::string ClassNameOf(HWND window)
{
    // Zeroed first, so a failed call gives an empty name, which matches no class.
    char name[256] = {};
    ::GetClassNameA(window, name, sizeof(name));
    return name;
}

HFONT FontWithDialogFace(HFONT original)
{
    LOGFONTA font{};
    // GetObjectA answers the bytes it filled in; another count means the handle did not describe a
    // font.
    if (::GetObjectA(original, sizeof(font), &font) != sizeof(font))
        return nullptr;
    // The whole record serves as the cache key, so every byte of the name must be defined. strncpy
    // pads with zeros up to the last byte but one, and this clears that last one too.
    std::memset(font.lfFaceName, 0, sizeof(font.lfFaceName));
    std::strncpy(font.lfFaceName, kDialogFace, sizeof(font.lfFaceName) - 1);
    const std::string key(reinterpret_cast<const char*>(&font), sizeof(font));
    auto found = s_controlFonts.find(key);
    if (found != s_controlFonts.end())
        return found->second;
    HFONT made = ::CreateFontIndirectA(&font);
    // A failed creation is not cached, so the next control of the same look tries again.
    if (made)
        s_controlFonts.emplace(key, made);
    return made;
}

void GiveChildrenDialogFace(HWND dialog)
{
    // Walks the siblings one level down; grandchildren are not visited.
    for (HWND child = ::GetTopWindow(dialog); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        // A dialog inside the dialog gets its own WM_INITDIALOG.
        const bool isChild = (::GetWindowLongA(child, GWL_STYLE) & WS_CHILD) != 0;
        if (!isChild || ::strcasecmp(ClassNameOf(child).c_str(), kDialogClass) == 0)
            continue;
        HFONT current = reinterpret_cast<HFONT>(::SendMessageA(child, WM_GETFONT, 0, 0));
        HFONT replacement = nullptr;
        // A null answer means the control draws with the system font, so there is no size or
        // weight to preserve and it takes the shared dialog font.
        if (!current) {
            replacement = static_cast<HFONT>(s_dialogFont.GetSafeHandle());
        } else {
            LOGFONTA font{};
            const bool described = ::GetObjectA(current, sizeof(font), &font) == sizeof(font);
            if (described && ::strcasecmp(font.lfFaceName, kDialogFace) == 0)
                continue;
            // Only the face changes: a bold or larger control stays bold or larger.
            replacement = FontWithDialogFace(current);
            if (!replacement)
                continue;
        }
        ::SendMessageA(child, WM_SETFONT, reinterpret_cast<WPARAM>(replacement), 1);
        ::SendMessageA(child, WM_PAINT, 0, 0);
    }
}

}  // namespace

CFont& GetDialogFont() { return s_dialogFont; }

void InstallDialogFont()
{
    if (!s_dialogFont.GetSafeHandle())
        s_dialogFont.CreatePointFont(kDialogFontTenths, kDialogFace);
    // The old hook goes first, so that repeated calls never leave two in the chain.
    if (s_dialogFontHook)
        ::UnhookWindowsHookEx(s_dialogFontHook);
    s_dialogFontHook = ::SetWindowsHookExA(WH_CALLWNDPROC, &DialogFontHook, nullptr, ::GetCurrentThreadId());
}

void ReleaseDialogFont()
{
    if (s_dialogFontHook)
        ::UnhookWindowsHookEx(s_dialogFontHook);
    s_dialogFontHook = nullptr;
    s_dialogWindowProcs.clear();
    for (auto& entry : s_controlFonts)
        ::DeleteObject(entry.second);
    s_controlFonts.clear();
    s_dialogFont.DeleteObject();
}

BOOL CountMessageBoxControls(HWND child, LPARAM counts)
{
    int* count = reinterpret_cast<int*>(counts);
    const std::string name = ClassNameOf(child);
    if (name == "Static") {
        // A message box's icon is a static with SS_ICON (3) or another picture style.
        if (::GetWindowLongA(child, GWL_STYLE) & 3)
            ++count[0];
        else
            ++count[1];
    } else if (name == "Button") {
        ++count[2];
    }
    // Stops as soon as a count is too high for a message box: a second icon makes count[0] 2,
    // which IsStandardMessageBox then rejects.
    return count[0] <= 1 && count[1] <= 1 && count[2] <= 4;
}

bool IsStandardMessageBox(HWND window)
{
    if (ClassNameOf(window) != kDialogClass)
        return false;
    int counts[3] = {0, 0, 0};
    ::EnumChildWindows(window, &CountMessageBoxControls, reinterpret_cast<LPARAM>(counts));
    // The callback checks upper limits only; a window without children leaves 0, 0, 0 and fails
    // here.
    return counts[0] == 1 && counts[1] == 1 && counts[2] >= 1 && counts[2] <= 4;
}

LRESULT DialogFontHook(int code, WPARAM wParam, LPARAM lParam)
{
    const auto* call = reinterpret_cast<const CWPSTRUCT*>(lParam);
    if (code == HC_ACTION && call && call->message == WM_INITDIALOG && !IsStandardMessageBox(call->hwnd)) {
        // The entry is made before the swap, so a second WM_INITDIALOG for the window changes
        // nothing. Swapping twice would store DialogFontWindowProc as its own predecessor, and
        // each message would then call itself without end.
        auto inserted = s_dialogWindowProcs.emplace(call->hwnd, nullptr);
        if (inserted.second) {
            const LONG_PTR previous = ::SetWindowLongPtrA(call->hwnd, GWL_WNDPROC,
                                                          reinterpret_cast<LONG_PTR>(&DialogFontWindowProc));
            inserted.first->second = reinterpret_cast<WNDPROC>(previous);
        }
    }
    return ::CallNextHookEx(s_dialogFontHook, code, wParam, lParam);
}

LRESULT DialogFontWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto entry = s_dialogWindowProcs.find(window);
    if (entry == s_dialogWindowProcs.end())
        return ::DefWindowProcA(window, message, wParam, lParam);
    const WNDPROC previous = entry->second;
    // The old procedure runs while its entry still exists, as it may cause further messages to
    // this window. The entry must then go: a new window could receive the same handle and would
    // not be hooked.
    if (message == WM_NCDESTROY) {
        ::CallWindowProcA(previous, window, message, wParam, lParam);
        s_dialogWindowProcs.erase(window);
        return 0;
    }
    const LRESULT result = ::CallWindowProcA(previous, window, message, wParam, lParam);
    // Done after the dialog's own handler, so controls and fonts it sets up there are covered as
    // well.
    if (message == WM_INITDIALOG)
        GiveChildrenDialogFace(window);
    return result;
}
