// A stand-in for the outside 3D viewer control that the object page hosts by its ProgID: a
// windowed control whose viewer interface has 135 method places. It records every place called,
// with its arguments, and answers the out-value of the file-loading place as the test asks.
// Registered, it is the "installed" viewer; left unregistered, no viewer is installed.
#include <cstdio>
#include <string>

#include "com/Bstr.h"
#include "com/CComModule.h"
#include "com/ComObject.h"
#include "com/ControlWindow.h"
#include "win/WinGdiObjects.h"
#include "win/WinMessage.h"
#include "win/WinPaint.h"
#include "win/WinShapes.h"
#include "win/WinWindow.h"
#include "win/WinWindowClass.h"

namespace {

constexpr CLSID kViewerClass{0x6B1F0E52, 0x3C1D, 0x4E2A, {0x9A, 0x41, 0x25, 0x7D, 0x88, 0x0C, 0x41, 0x9E}};
constexpr UINT kViewerScript = 1;
constexpr char kWindowClass[] = "ViewerStandInWindow";

// Shared by all viewer objects in the library: calls of two viewers land here in the order they
// were made, with nothing to tell them apart. There is no lock, so the calls are expected on one
// thread.
std::string g_log;  // one line per place called: "<place> <arguments>"
// Applies to every viewer object, also those already created, and keeps its value until a test
// sets it again.
VARIANT_BOOL g_loaded = VARIANT_TRUE;  // what the loading place answers
// Windows alive across all viewer objects. The window class is registered when this leaves zero
// and unregistered when it returns to zero.
int g_windows = 0;

// Returns S_OK in every case so that a place can log its call and give its result in one
// statement. Record(8, "5") adds the line "8 5", and Record(3, "") adds "3" without a trailing
// blank.
HRESULT Record(int place, const std::string& arguments)
{
    g_log += std::to_string(place) + (arguments.empty() ? "" : " " + arguments) + "\n";
    return S_OK;
}

std::string Colour(DWORD colour)
{
    char text[16];
    // The number is printed as it is, not reordered as on a web page: a COLORREF has red in its
    // lowest byte, so RGB(255, 0, 0) appears as "#0000FF". A value above 24 bits gets up to 8
    // digits, which still fit.
    std::snprintf(text, sizeof text, "#%06X", static_cast<unsigned>(colour));
    return text;
}

std::string Decimal(float value)
{
    char text[32];
    // One decimal place, so 2 is logged as "2.0" and 0.5 as "0.5". snprintf cuts a number too long
    // for the buffer instead of writing past its end.
    std::snprintf(text, sizeof text, "%.1f", static_cast<double>(value));
    return text;
}

// Keeps a null pointer apart from a false value, so a test can see which of the two the caller
// passed.
std::string Shown(const VARIANT_BOOL* shown)
{
    return shown ? (*shown ? "true" : "false") : "null";
}

HRESULT Load(BSTR path, VARIANT_BOOL* shown)
{
    // The answer is stored before the call is recorded, so the log line shows what the caller got
    // back. A null pointer is accepted and logged as "null". The result is S_OK even when the
    // answer is false: only the out-value tells that nothing was loaded.
    if (shown)
        *shown = g_loaded;
    return Record(134, com::Utf8FromBstr(path) + " " + Shown(shown));
}

// The viewer's interface, known to its users by method places only: QueryInterface, AddRef and
// Release are places 0 to 2, each method below the next place, and nothing else may come in
// between (no other virtual member).
struct IViewerPlaces : IUnknown {
    // A static member takes no place in the method table, so it may stand before the first method.
    static constexpr IID kIid{0x4713D5F2, 0xE7CC, 0x49B1, {0x80, 0xE9, 0x92, 0x07, 0xCC, 0x3B, 0x4F, 0x72}};

    // In each method the number in its name, the number given to Record and its position in the
    // table are the same. Adding, removing or moving one would shift all those after it, and
    // callers would reach the wrong method without any error from the compiler.
    virtual HRESULT Place3() { return Record(3, ""); }
    virtual HRESULT Place4() { return Record(4, ""); }
    virtual HRESULT Place5() { return Record(5, ""); }
    virtual HRESULT Place6() { return Record(6, ""); }
    virtual HRESULT Place7() { return Record(7, ""); }
    // Where a place has parameters, they must match what callers push through the table, since
    // nothing checks the two sides against each other at run time.
    virtual HRESULT Place8(LONG value) { return Record(8, std::to_string(value)); }
    virtual HRESULT Place9(DWORD colour) { return Record(9, Colour(colour)); }
    virtual HRESULT Place10() { return Record(10, ""); }
    virtual HRESULT Place11() { return Record(11, ""); }
    virtual HRESULT Place12() { return Record(12, ""); }
    virtual HRESULT Place13() { return Record(13, ""); }
    virtual HRESULT Place14(LONG value) { return Record(14, std::to_string(value)); }
    virtual HRESULT Place15() { return Record(15, ""); }
    virtual HRESULT Place16() { return Record(16, ""); }
    virtual HRESULT Place17() { return Record(17, ""); }
    virtual HRESULT Place18() { return Record(18, ""); }
    virtual HRESULT Place19() { return Record(19, ""); }
    virtual HRESULT Place20() { return Record(20, ""); }
    virtual HRESULT Place21() { return Record(21, ""); }
    virtual HRESULT Place22() { return Record(22, ""); }
    virtual HRESULT Place23() { return Record(23, ""); }
    virtual HRESULT Place24() { return Record(24, ""); }
    virtual HRESULT Place25() { return Record(25, ""); }
    virtual HRESULT Place26() { return Record(26, ""); }
    virtual HRESULT Place27() { return Record(27, ""); }
    // Logs what the caller's variable holds on entry and leaves it unchanged; unlike the loading
    // place, it takes no notice of g_loaded.
    virtual HRESULT Place28(VARIANT_BOOL* shown) { return Record(28, Shown(shown)); }
    virtual HRESULT Place29() { return Record(29, ""); }
    virtual HRESULT Place30() { return Record(30, ""); }
    virtual HRESULT Place31() { return Record(31, ""); }
    virtual HRESULT Place32() { return Record(32, ""); }
    virtual HRESULT Place33() { return Record(33, ""); }
    virtual HRESULT Place34() { return Record(34, ""); }
    virtual HRESULT Place35() { return Record(35, ""); }
    virtual HRESULT Place36(LONG value) { return Record(36, std::to_string(value)); }
    virtual HRESULT Place37() { return Record(37, ""); }
    virtual HRESULT Place38() { return Record(38, ""); }
    virtual HRESULT Place39() { return Record(39, ""); }
    virtual HRESULT Place40() { return Record(40, ""); }
    virtual HRESULT Place41() { return Record(41, ""); }
    virtual HRESULT Place42() { return Record(42, ""); }
    virtual HRESULT Place43() { return Record(43, ""); }
    virtual HRESULT Place44() { return Record(44, ""); }
    virtual HRESULT Place45() { return Record(45, ""); }
    virtual HRESULT Place46(LONG value) { return Record(46, std::to_string(value)); }
    virtual HRESULT Place47() { return Record(47, ""); }
    virtual HRESULT Place48() { return Record(48, ""); }
    virtual HRESULT Place49() { return Record(49, ""); }
    virtual HRESULT Place50() { return Record(50, ""); }
    virtual HRESULT Place51() { return Record(51, ""); }
    virtual HRESULT Place52() { return Record(52, ""); }
    virtual HRESULT Place53() { return Record(53, ""); }
    virtual HRESULT Place54() { return Record(54, ""); }
    virtual HRESULT Place55() { return Record(55, ""); }
    virtual HRESULT Place56() { return Record(56, ""); }
    virtual HRESULT Place57() { return Record(57, ""); }
    virtual HRESULT Place58() { return Record(58, ""); }
    virtual HRESULT Place59() { return Record(59, ""); }
    virtual HRESULT Place60() { return Record(60, ""); }
    virtual HRESULT Place61() { return Record(61, ""); }
    virtual HRESULT Place62() { return Record(62, ""); }
    virtual HRESULT Place63() { return Record(63, ""); }
    virtual HRESULT Place64() { return Record(64, ""); }
    virtual HRESULT Place65() { return Record(65, ""); }
    virtual HRESULT Place66() { return Record(66, ""); }
    virtual HRESULT Place67() { return Record(67, ""); }
    virtual HRESULT Place68() { return Record(68, ""); }
    virtual HRESULT Place69() { return Record(69, ""); }
    virtual HRESULT Place70() { return Record(70, ""); }
    virtual HRESULT Place71() { return Record(71, ""); }
    virtual HRESULT Place72() { return Record(72, ""); }
    virtual HRESULT Place73() { return Record(73, ""); }
    virtual HRESULT Place74() { return Record(74, ""); }
    virtual HRESULT Place75() { return Record(75, ""); }
    virtual HRESULT Place76() { return Record(76, ""); }
    // The parameter has to stay a float: floating-point and integer arguments travel in different
    // registers on common 64-bit platforms, so another type would log a wrong value.
    virtual HRESULT Place77(float value) { return Record(77, Decimal(value)); }
    virtual HRESULT Place78() { return Record(78, ""); }
    virtual HRESULT Place79() { return Record(79, ""); }
    virtual HRESULT Place80() { return Record(80, ""); }
    virtual HRESULT Place81() { return Record(81, ""); }
    virtual HRESULT Place82() { return Record(82, ""); }
    virtual HRESULT Place83() { return Record(83, ""); }
    virtual HRESULT Place84() { return Record(84, ""); }
    virtual HRESULT Place85() { return Record(85, ""); }
    virtual HRESULT Place86() { return Record(86, ""); }
    virtual HRESULT Place87() { return Record(87, ""); }
    virtual HRESULT Place88() { return Record(88, ""); }
    virtual HRESULT Place89() { return Record(89, ""); }
    virtual HRESULT Place90() { return Record(90, ""); }
    virtual HRESULT Place91() { return Record(91, ""); }
    virtual HRESULT Place92() { return Record(92, ""); }
    virtual HRESULT Place93() { return Record(93, ""); }
    virtual HRESULT Place94() { return Record(94, ""); }
    virtual HRESULT Place95() { return Record(95, ""); }
    virtual HRESULT Place96() { return Record(96, ""); }
    virtual HRESULT Place97() { return Record(97, ""); }
    virtual HRESULT Place98() { return Record(98, ""); }
    virtual HRESULT Place99() { return Record(99, ""); }
    virtual HRESULT Place100() { return Record(100, ""); }
    virtual HRESULT Place101() { return Record(101, ""); }
    virtual HRESULT Place102() { return Record(102, ""); }
    virtual HRESULT Place103() { return Record(103, ""); }
    virtual HRESULT Place104() { return Record(104, ""); }
    virtual HRESULT Place105() { return Record(105, ""); }
    virtual HRESULT Place106() { return Record(106, ""); }
    virtual HRESULT Place107() { return Record(107, ""); }
    virtual HRESULT Place108() { return Record(108, ""); }
    virtual HRESULT Place109() { return Record(109, ""); }
    virtual HRESULT Place110() { return Record(110, ""); }
    virtual HRESULT Place111() { return Record(111, ""); }
    virtual HRESULT Place112() { return Record(112, ""); }
    virtual HRESULT Place113() { return Record(113, ""); }
    virtual HRESULT Place114() { return Record(114, ""); }
    virtual HRESULT Place115() { return Record(115, ""); }
    virtual HRESULT Place116() { return Record(116, ""); }
    virtual HRESULT Place117() { return Record(117, ""); }
    virtual HRESULT Place118() { return Record(118, ""); }
    virtual HRESULT Place119() { return Record(119, ""); }
    virtual HRESULT Place120() { return Record(120, ""); }
    virtual HRESULT Place121() { return Record(121, ""); }
    virtual HRESULT Place122() { return Record(122, ""); }
    virtual HRESULT Place123() { return Record(123, ""); }
    virtual HRESULT Place124() { return Record(124, ""); }
    virtual HRESULT Place125() { return Record(125, ""); }
    virtual HRESULT Place126() { return Record(126, ""); }
    virtual HRESULT Place127() { return Record(127, ""); }
    virtual HRESULT Place128() { return Record(128, ""); }
    virtual HRESULT Place129() { return Record(129, ""); }
    virtual HRESULT Place130() { return Record(130, ""); }
    virtual HRESULT Place131() { return Record(131, ""); }
    virtual HRESULT Place132() { return Record(132, ""); }
    virtual HRESULT Place133() { return Record(133, ""); }
    // The last place, 134, which with places 0 to 2 from IUnknown makes 135. It is the one method
    // here that writes an answer to its caller.
    virtual HRESULT Place134(BSTR path, VARIANT_BOOL* shown) { return Load(path, shown); }

protected:
    // Not virtual, because a virtual destructor would add entries of its own to the method table.
    // Being protected, it cannot be reached by deleting through this interface; the object's life
    // is governed by Release.
    ~IViewerPlaces() = default;
};

// Joins the window handling a host needs with the recorded interface. One object has at most one
// window at a time, held in m_window, and each method that makes or destroys it keeps g_windows in
// step.
class ViewerStandIn final : public com::ComObject<IControlWindow, IViewerPlaces> {
public:
    // A host may release the object without destroying its window first. Doing it here keeps the
    // window count right, so that the window class can still be unregistered.
    ~ViewerStandIn() override { DestroyControlWindow(); }

    HRESULT CreateControlWindow(HWND parent, const RECT* rect, UINT id, DWORD style, HWND* window) override
    {
        // Null pointers are refused before anything is touched. From here on the caller's handle
        // is null on every failure, and a second window for the same object is refused with
        // E_UNEXPECTED.
        if (!rect || !window)
            return E_POINTER;
        *window = nullptr;
        if (m_window)
            return E_UNEXPECTED;
        // The class is shared by all windows, and registering a name a second time fails, so only
        // the first window does it.
        if (g_windows == 0) {
            WNDCLASSEXA windowClass{};
            windowClass.cbSize = sizeof windowClass;
            windowClass.lpfnWndProc = &Paint;
            windowClass.lpszClassName = kWindowClass;
            if (!RegisterClassExA(&windowClass))
                return E_FAIL;
        }
        // The rectangle gives corners while the call wants a size: left 10, top 20, right 110,
        // bottom 70 makes a window of 100 x 50 at (10, 20). For a child window the menu parameter
        // carries the child's id, widened first to the size of a pointer.
        m_window = CreateWindowExA(0, kWindowClass, "", style | WS_CHILD, rect->left, rect->top,
                                   rect->right - rect->left, rect->bottom - rect->top, parent,
                                   reinterpret_cast<HMENU>(static_cast<uintptr_t>(id)), nullptr, nullptr);
        if (!m_window) {
            // With no other window alive, this very call registered the class. Taking it back lets
            // the next attempt register it again instead of failing on the name.
            if (g_windows == 0)
                UnregisterClassA(kWindowClass, nullptr);
            return E_FAIL;
        }
        ++g_windows;
        *window = m_window;
        return S_OK;
    }
    HRESULT MoveControlWindow(const RECT* rect) override
    {
        if (!rect)
            return E_POINTER;
        // The condition covers both cases: without a window MoveWindow is not called, and a
        // missing window and a failed move give the same E_UNEXPECTED.
        return m_window && MoveWindow(m_window, rect->left, rect->top, rect->right - rect->left,
                                      rect->bottom - rect->top, TRUE)
                   ? S_OK
                   : E_UNEXPECTED;
    }
    HRESULT DestroyControlWindow() override
    {
        // Having no window is not an error, so a host may call this twice, and the destructor may
        // call it after the host already has.
        if (!m_window)
            return S_FALSE;
        // The window goes first, since a class cannot be unregistered while one of its windows
        // exists. The count drops whatever DestroyWindow returns, so a window already gone
        // together with its parent is still counted out.
        DestroyWindow(m_window);
        m_window = nullptr;
        if (--g_windows == 0)
            UnregisterClassA(kWindowClass, nullptr);
        return S_OK;
    }
    HRESULT GetControlWindow(HWND* window) override
    {
        // Only the pointer is checked: with no window the call still succeeds and hands back null.
        if (!window)
            return E_POINTER;
        *window = m_window;
        return S_OK;
    }

private:
    // A plain grey area with a dark frame, where the real viewer would draw the object.
    static LRESULT Paint(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (message != WM_PAINT)
            return DefWindowProcA(window, message, wParam, lParam);
        // BeginPaint and EndPaint mark the area as drawn. Without them the window would count as
        // in need of painting and WM_PAINT would keep coming.
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window, &paint);
        RECT area;
        GetClientRect(window, &area);
        HBRUSH face = CreateSolidBrush(RGB(96, 104, 120));
        FillRect(dc, &area, face);
        DeleteObject(face);
        // Drawn after the fill, which would cover it otherwise. The stock brush belongs to the
        // system and is not deleted, unlike the brush created above.
        FrameRect(dc, &area, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        EndPaint(window, &paint);
        return 0;
    }

    // Null exactly while this object has no window; the methods above use it as their test for
    // that.
    HWND m_window = nullptr;
};

// Must stay above g_attach: globals of one source file are constructed in the order they are
// written, and Attach uses both this and kClasses.
CComModule g_module;

const ComClassEntry kClasses[] = {{&kViewerClass, &com::CreateInstance<ViewerStandIn>, kViewerScript}};

// The constructor runs when the library is loaded, so the module knows its class before any of the
// exported functions below can be called.
struct Attach {
    Attach() { g_module.Init(kClasses, com::ModuleOf(&g_module)); }
} g_attach;

}  // namespace

extern "C" {

// C linkage keeps the plain name for a lookup by name after loading, and the visibility attribute
// exports it even if the library is built with hidden symbols.
__attribute__((visibility("default"))) HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid, void** object)
{
    return g_module.GetClassObject(clsid, iid, object);
}
__attribute__((visibility("default"))) HRESULT DllCanUnloadNow() { return g_module.CanUnloadNow(); }
__attribute__((visibility("default"))) HRESULT DllRegisterServer() { return g_module.RegisterServer(); }
__attribute__((visibility("default"))) HRESULT DllUnregisterServer() { return g_module.UnregisterServer(); }

// The places called since the last call, one line each, and the log emptied.
__attribute__((visibility("default"))) const char* ViewerStandInTakeLog()
{
    // Static, so that the pointer stays valid after the return. The next call overwrites the text,
    // so a caller that wants to keep it must copy it first.
    static std::string taken;
    taken = g_log;
    g_log.clear();
    return taken.c_str();
}
// What the file-loading place answers from now on.
__attribute__((visibility("default"))) void ViewerStandInAnswerLoaded(VARIANT_BOOL loaded) { g_loaded = loaded; }

}  // extern "C"
