// A visual-styles library for the tests: it exports the functions of the system's library, answers
// that the application is themed, records every call, and paints each theme part as a flat box
// whose colour tells the class, part and state apart, so that a capture shows where parts went.
// Built without GetThemeInt and GetThemeColor (FAKE_UXTHEME_PARTIAL), it stands for a library
// that lacks functions.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "FakeUxTheme.h"
#include "win/WinCommonControls.h"
#include "win/WinError.h"
#include "win/WinGdiObjects.h"
#include "win/WinShapes.h"

// The library's own record types, only passed through: the same (incomplete) types as the
// program's declarations, so that each function has the type the program calls it with.
struct LOGFONTW;
// These stay incomplete on purpose: the functions below take them by pointer and do not look
// inside, so no definition is needed here.
struct TEXTMETRICW;
struct MARGINS;
struct INTLIST;

namespace {

using HTHEME = HANDLE;
// Keys of the table in Ints: until a test changes them, GetThemeInt answers 6 for the chunk size
// and 2 for the space size.
constexpr int kProgressChunkSizeProperty = 2411;
constexpr int kProgressSpaceSizeProperty = 2412;

// The object behind a theme handle. OpenThemeData allocates it and hands out its address as the
// HTHEME, ClassOf casts the address back, and CloseThemeData frees it, so a handle must come from
// OpenThemeData and must not be used after it is closed.
struct Theme {
    std::string themeClass;
};

// The log is a function-local static, built on first use, so it does not depend on the order in
// which static objects are initialised. Nothing locks it, so calls and reads must not overlap on
// different threads.
std::vector<FakeThemeCall>& Calls()
{
    static std::vector<FakeThemeCall> calls;
    return calls;
}

// The answers of GetThemeInt by property id. FakeUxThemeClear does not touch them, so a value set
// by one test stays for the next one as long as the library is loaded.
std::map<int, int>& Ints()
{
    static std::map<int, int> ints{{kProgressChunkSizeProperty, 6}, {kProgressSpaceSizeProperty, 2}};
    return ints;
}

// Keeps one byte of each wide character, which is exact for ASCII class names only. A null text
// gives an empty string.
std::string Narrow(LPCWSTR text)
{
    std::string out;
    for (; text && *text; ++text)
        out += static_cast<char>(*text);
    return out;
}

// A null handle gives an empty class, which lets Record serve the functions that have no theme to
// name.
std::string ClassOf(HTHEME theme) { return theme ? static_cast<Theme*>(theme)->themeClass : std::string(); }

// Appends a call to the log and returns the stored entry, so that the caller can still fill in the
// property or the rectangle. The reference holds only until the next Record or FakeUxThemeClear,
// since a growing vector may move its elements.
FakeThemeCall& Record(const char* function, HTHEME theme = nullptr, int part = 0, int state = 0)
{
    FakeThemeCall call;
    call.function = function;
    call.themeClass = ClassOf(theme);
    call.part = part;
    call.state = state;
    Calls().push_back(call);
    // It has to be the element in the vector: call is a local copy, and changes to it would not
    // reach the log.
    return Calls().back();
}

}  // namespace

extern "C" {

// Gives the live log, not a snapshot: later calls appear through the same pointer, while
// references to single entries may break when the log grows or is cleared.
__attribute__((visibility("default"))) const std::vector<FakeThemeCall>* FakeUxThemeCalls() { return &Calls(); }
// Empties the log only; open themes and the integers set by a test stay.
__attribute__((visibility("default"))) void FakeUxThemeClear() { Calls().clear(); }
// Adds the property or replaces its value. An id that is not in the table makes GetThemeInt fail,
// so adding one here also turns that failure into success.
__attribute__((visibility("default"))) void FakeUxThemeSetInt(int property, int value) { Ints()[property] = value; }

// Opens whatever class it is asked for. The class list is kept as one string and not split into
// names, and each call allocates its own Theme, so opening a class twice gives two handles that
// both need closing.
__attribute__((visibility("default"))) HTHEME OpenThemeData(HWND, LPCWSTR classList)
{
    auto* theme = new Theme{Narrow(classList)};
    Record("OpenThemeData", theme);
    return theme;
}

__attribute__((visibility("default"))) HRESULT CloseThemeData(HTHEME theme)
{
    // Recorded before the delete, because Record reads the class name through the handle.
    Record("CloseThemeData", theme);
    delete static_cast<Theme*>(theme);
    return S_OK;
}

__attribute__((visibility("default"))) HRESULT DrawThemeBackground(HTHEME theme, HDC dc, int part, int state,
                                                                   const RECT* rect, const RECT*)
{
    // Recorded before the check, so a call without a rectangle is in the log too, with its
    // rectangle left at zeros.
    FakeThemeCall& call = Record("DrawThemeBackground", theme, part, state);
    if (!rect)
        return E_FAIL;
    call.rect = *rect;
    // A 32-bit FNV-1a hash: each byte is XORed in, then the value is multiplied, wrapping at 32
    // bits. The same class, part and state therefore give the same colour in each run.
    uint32_t hash = 2166136261u;
    // The key is the class name followed by one number for part and state: class "BUTTON", part 1,
    // state 3 gives "BUTTON19". The number is unique for states 0 to 15; state 16 of part 1 would
    // give 32, the same as state 0 of part 2.
    for (char c : call.themeClass + std::to_string(part * 16 + state))
        hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    // Each channel lies between 96 + 0 and 96 + 159 = 255, so no fill comes near black and the
    // frame drawn below stands out against it.
    HBRUSH fill = CreateSolidBrush(RGB(96 + hash % 160, 96 + (hash >> 8) % 160, 96 + (hash >> 16) % 160));
    FillRect(dc, rect, fill);
    // FillRect does not take the brush over, so it is freed here; otherwise each painted part
    // would leak a GDI object.
    DeleteObject(fill);
    // The black edge keeps adjoining boxes apart even where their fills look alike. A stock brush
    // belongs to the system and is not deleted.
    FrameRect(dc, rect, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    return S_OK;
}

#ifndef FAKE_UXTHEME_PARTIAL
// Answers pure blue whatever the class, part, state or property, so only the log shows which
// colour was asked for.
__attribute__((visibility("default"))) HRESULT GetThemeColor(HTHEME theme, int part, int state, int property,
                                                             COLORREF* color)
{
    Record("GetThemeColor", theme, part, state).property = property;
    if (!color)
        return E_FAIL;
    *color = RGB(0, 0, 255);
    return S_OK;
}

// Looks the answer up by property alone; theme, part and state reach only the log.
__attribute__((visibility("default"))) HRESULT GetThemeInt(HTHEME theme, int part, int state, int property, int* value)
{
    Record("GetThemeInt", theme, part, state).property = property;
    auto found = Ints().find(property);
    // A null target or an unknown property fails without writing, so the caller's variable keeps
    // its old value.
    if (!value || found == Ints().end())
        return E_FAIL;
    *value = found->second;
    return S_OK;
}
#endif

__attribute__((visibility("default"))) BOOL IsAppThemed()
{
    Record("IsAppThemed");
    return TRUE;
}

__attribute__((visibility("default"))) BOOL IsThemeActive()
{
    Record("IsThemeActive");
    return TRUE;
}

// Gives the same colour for each index. The index is not recorded, so the log shows only that a
// system colour was asked for.
__attribute__((visibility("default"))) COLORREF GetThemeSysColor(HTHEME theme, int)
{
    Record("GetThemeSysColor", theme);
    return RGB(1, 2, 3);
}

// The flag is dropped: IsAppThemed and IsThemeActive go on answering TRUE after a call with FALSE.
__attribute__((visibility("default"))) HRESULT EnableTheming(BOOL)
{
    Record("EnableTheming");
    return S_OK;
}


// The functions the painters do not call: each is recorded and answers success.

__attribute__((visibility("default"))) HRESULT DrawThemeText(HTHEME theme, HDC, int part, int state, LPCWSTR, int, DWORD, DWORD, const RECT*)
{
    Record("DrawThemeText", theme, part, state);
    return S_OK;
}

// As in the other functions of this group that have an output parameter, the output is not
// written: after S_OK the caller finds its own earlier value there.
__attribute__((visibility("default"))) HRESULT GetThemeBackgroundContentRect(HTHEME theme, HDC, int part, int state, const RECT*, RECT*)
{
    Record("GetThemeBackgroundContentRect", theme, part, state);
    return S_OK;
}

__attribute__((visibility("default"))) HRESULT GetThemeBackgroundExtent(HTHEME theme, HDC, int part, int state, const RECT*, RECT*)
{
    Record("GetThemeBackgroundExtent", theme, part, state);
    return S_OK;
}

__attribute__((visibility("default"))) HRESULT GetThemePartSize(HTHEME theme, HDC, int part, int state, const RECT*, int, SIZE*)
{
    Record("GetThemePartSize", theme, part, state);
    return S_OK;
}

__attribute__((visibility("default"))) HRESULT GetThemeTextExtent(HTHEME theme, HDC, int part, int state, LPCWSTR, int, DWORD, const RECT*, RECT*)
{
    Record("GetThemeTextExtent", theme, part, state);
    return S_OK;
}

__attribute__((visibility("default"))) HRESULT GetThemeTextMetrics(HTHEME theme, HDC, int part, int state, TEXTMETRICW*)
{
    Record("GetThemeTextMetrics", theme, part, state);
    return S_OK;
}

// No region is created, so the caller gets none to delete.
__attribute__((visibility("default"))) HRESULT GetThemeBackgroundRegion(HTHEME theme, HDC, int part, int state, const RECT*, HRGN*)
{
    Record("GetThemeBackgroundRegion", theme, part, state);
    return S_OK;
}

__attribute__((visibility("default"))) HRESULT HitTestThemeBackground(HTHEME theme, HDC, int part, int state, DWORD, const RECT*, HRGN, POINT, WORD*)
{
    Record("HitTestThemeBackground", theme, part, state);
    return S_OK;
}

__attribute__((visibility("default"))) HRESULT DrawThemeEdge(HTHEME theme, HDC, int part, int state, const RECT*, UINT, UINT, RECT*)
{
    Record("DrawThemeEdge", theme, part, state);
    return S_OK;
}

__attribute__((visibility("default"))) HRESULT DrawThemeIcon(HTHEME theme, HDC, int part, int state, const RECT*, HIMAGELIST, int)
{
    Record("DrawThemeIcon", theme, part, state);
    return S_OK;
}

__attribute__((visibility("default"))) BOOL IsThemePartDefined(HTHEME theme, int part, int state)
{
    Record("IsThemePartDefined", theme, part, state);
    return TRUE;
}

__attribute__((visibility("default"))) BOOL IsThemeBackgroundPartiallyTransparent(HTHEME theme, int part, int state)
{
    Record("IsThemeBackgroundPartiallyTransparent", theme, part, state);
    return TRUE;
}

// The property id is not passed on, so the entry's property stays 0, unlike in the entries of
// GetThemeInt and GetThemeColor.
__attribute__((visibility("default"))) HRESULT GetThemeMetric(HTHEME theme, HDC, int part, int state, int, int*)
{
    Record("GetThemeMetric", theme, part, state);
    return S_OK;
}

__attribute__((visibility("default"))) HRESULT GetThemeString(HTHEME theme, int part, int state, int, LPWSTR, int)
{
    Record("GetThemeString", theme, part, state);
    return S_OK;
}

__attribute__((visibility("default"))) HRESULT GetThemeBool(HTHEME theme, int part, int state, int, BOOL*)
{
    Record("GetThemeBool", theme, part, state);
    return S_OK;
}

__attribute__((visibility("default"))) HRESULT GetThemeEnumValue(HTHEME theme, int part, int state, int, int*)
{
    Record("GetThemeEnumValue", theme, part, state);
    return S_OK;
}

__attribute__((visibility("default"))) HRESULT GetThemePosition(HTHEME theme, int part, int state, int, POINT*)
{
    Record("GetThemePosition", theme, part, state);
    return S_OK;
}

__attribute__((visibility("default"))) HRESULT GetThemeFont(HTHEME theme, HDC, int part, int state, int, LOGFONTW*)
{
    Record("GetThemeFont", theme, part, state);
    return S_OK;
}

__attribute__((visibility("default"))) HRESULT GetThemeRect(HTHEME theme, int part, int state, int, RECT*)
{
    Record("GetThemeRect", theme, part, state);
    return S_OK;
}

__attribute__((visibility("default"))) HRESULT GetThemeMargins(HTHEME theme, HDC, int part, int state, int, RECT*, MARGINS*)
{
    Record("GetThemeMargins", theme, part, state);
    return S_OK;
}

__attribute__((visibility("default"))) HRESULT GetThemeIntList(HTHEME theme, int part, int state, int, INTLIST*)
{
    Record("GetThemeIntList", theme, part, state);
    return S_OK;
}

__attribute__((visibility("default"))) HRESULT GetThemePropertyOrigin(HTHEME theme, int part, int state, int, int*)
{
    Record("GetThemePropertyOrigin", theme, part, state);
    return S_OK;
}

// The names given for the window are neither stored nor recorded; later OpenThemeData calls are
// not affected.
__attribute__((visibility("default"))) HRESULT SetWindowTheme(HWND, LPCWSTR, LPCWSTR)
{
    Record("SetWindowTheme");
    return S_OK;
}

__attribute__((visibility("default"))) HRESULT GetThemeFilename(HTHEME theme, int part, int state, int, LPWSTR, int)
{
    Record("GetThemeFilename", theme, part, state);
    return S_OK;
}

// A stock brush, which the caller need not delete.
__attribute__((visibility("default"))) HBRUSH GetThemeSysColorBrush(HTHEME theme, int)
{
    Record("GetThemeSysColorBrush", theme);
    return static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
}

__attribute__((visibility("default"))) BOOL GetThemeSysBool(HTHEME theme, int)
{
    Record("GetThemeSysBool", theme);
    return TRUE;
}

__attribute__((visibility("default"))) int GetThemeSysSize(HTHEME theme, int)
{
    Record("GetThemeSysSize", theme);
    return 7;
}

__attribute__((visibility("default"))) HRESULT GetThemeSysFont(HTHEME theme, int, LOGFONTW*)
{
    Record("GetThemeSysFont", theme);
    return S_OK;
}

__attribute__((visibility("default"))) HRESULT GetThemeSysString(HTHEME theme, int, LPWSTR, int)
{
    Record("GetThemeSysString", theme);
    return S_OK;
}

__attribute__((visibility("default"))) HRESULT GetThemeSysInt(HTHEME theme, int, int*)
{
    Record("GetThemeSysInt", theme);
    return S_OK;
}

// Answers null even after OpenThemeData, which does not remember the window it was called with.
__attribute__((visibility("default"))) HTHEME GetWindowTheme(HWND)
{
    Record("GetWindowTheme");
    return nullptr;
}

__attribute__((visibility("default"))) HRESULT EnableThemeDialogTexture(HWND, DWORD)
{
    Record("EnableThemeDialogTexture");
    return S_OK;
}

__attribute__((visibility("default"))) BOOL IsThemeDialogTextureEnabled(HWND)
{
    Record("IsThemeDialogTextureEnabled");
    return TRUE;
}

// A fixed answer, which SetThemeAppProperties does not change.
__attribute__((visibility("default"))) DWORD GetThemeAppProperties()
{
    Record("GetThemeAppProperties");
    return 3;
}

__attribute__((visibility("default"))) void SetThemeAppProperties(DWORD)
{
    Record("SetThemeAppProperties");
}

__attribute__((visibility("default"))) HRESULT GetCurrentThemeName(LPWSTR, int, LPWSTR, int, LPWSTR, int)
{
    Record("GetCurrentThemeName");
    return S_OK;
}

__attribute__((visibility("default"))) HRESULT GetThemeDocumentationProperty(LPCWSTR, LPCWSTR, LPWSTR, int)
{
    Record("GetThemeDocumentationProperty");
    return S_OK;
}

// Paints nothing, so what lies under a themed part keeps the pixels it had.
__attribute__((visibility("default"))) HRESULT DrawThemeParentBackground(HWND, HDC, RECT*)
{
    Record("DrawThemeParentBackground");
    return S_OK;
}

}  // extern "C"
