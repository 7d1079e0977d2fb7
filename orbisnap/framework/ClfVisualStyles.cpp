/*
 * Forwards calls to the system's visual-styles library through function pointers found at run
 * time, so the program needs no link-time tie to it. A wrapper hands Call the function's name, its
 * types, a fall-back and the arguments; Call asks Find, which takes the module from the one record
 * that Get() makes and looks the name up there. The first wrapper used therefore loads the library
 * as a side effect. While the record holds no module, after a failed Load or after Free, every
 * lookup yields null and the fall-backs answer.
 */
#include "ClfVisualStyles.h"

#include "win/WinError.h"
#include "win/WinModule.h"

namespace {

constexpr const char* kLibraryName = "UxTheme.dll";

// The library's function of that name and type, or null.
template <class R, class... P>
auto Find(const char* name) -> R (*)(P...)
{
    // Reaching the record here may construct it, and its constructor runs Load. Load and Free must
    // therefore not call a wrapper themselves, since that would re-enter the initialisation of the
    // static in Get().
    HMODULE module = ClfVisualStyles::Get().GetModule();
    // Null after a failed load or after Free; passing null on lets Call and SetThemeAppProperties
    // treat a missing library just like a missing function.
    if (!module)
        return nullptr;
    // Nothing checks the cast: R and P must match the exported function's return and parameter
    // types exactly, or the call passes its arguments wrongly.
    return reinterpret_cast<R (*)(P...)>(GetProcAddress(module, name));
}

// The type list is written out at each call because it fixes the type of the function pointer, and
// because literals such as nullptr, E_FAIL or FALSE would not give the right R by deduction. A
// caller can't tell a fall-back from the same value returned by the library itself.
template <class R, class... P>
R Call(const char* name, R fallback, P... arguments)
{
    // The pointer is looked up afresh and not kept, so no call can run through a pointer into a
    // library that Free or Load has let go since.
    auto function = Find<R, P...>(name);
    return function ? function(arguments...) : fallback;
}

}  // namespace

ClfVisualStyles& ClfVisualStyles::Get()
{
    // A function-local static is made once, even when several threads arrive together, and is
    // destroyed at program exit, which releases the library.
    static ClfVisualStyles record;
    return record;
}

// The result of Load is dropped on purpose of the design: a missing library leaves m_module null,
// which Find checks, and is no error.
ClfVisualStyles::ClfVisualStyles() { Load(); }

ClfVisualStyles::~ClfVisualStyles() { Free(); }

// Replaces the held library rather than adding to it. When the new load fails, the earlier library
// is already gone and the wrappers answer with their fall-backs.
bool ClfVisualStyles::Load()
{
    // Windows counts the loads of a module, so the earlier one has to be given back before the
    // handle is overwritten; otherwise its count would never drop.
    Free();
    m_module = LoadLibraryA(kLibraryName);
    return m_module != nullptr;
}

// May be called repeatedly, and before the destructor, which calls it once more.
void ClfVisualStyles::Free()
{
    if (m_module)
        FreeLibrary(m_module);
    // Clearing the handle keeps a second Free from releasing the library twice and makes Find
    // report every function as missing.
    m_module = nullptr;
}

// Null stands both for a missing library and for a class without theme data, so one test covers
// both. A handle that is not null has to be returned through CloseThemeData.
HTHEME ClfVisualStyles::OpenThemeData(HWND window, LPCWSTR classList)
{
    return Call<HTHEME, HWND, LPCWSTR>("OpenThemeData", nullptr, window, classList);
}

// Close handles before calling Free: afterwards the function can't be found, and this returns
// E_FAIL without closing anything.
HRESULT ClfVisualStyles::CloseThemeData(HTHEME theme) { return Call<HRESULT, HTHEME>("CloseThemeData", E_FAIL, theme); }

// The rectangles are in the coordinates of the device context. A null clip means no clipping,
// which is how the Windows painter calls it.
HRESULT ClfVisualStyles::DrawThemeBackground(HTHEME theme, HDC dc, int part, int state, const RECT* rect,
                                             const RECT* clip)
{
    return Call<HRESULT, HTHEME, HDC, int, int, const RECT*, const RECT*>("DrawThemeBackground", E_FAIL, theme, dc,
                                                                          part, state, rect, clip);
}

HRESULT ClfVisualStyles::DrawThemeText(HTHEME theme, HDC dc, int part, int state, LPCWSTR text, int count,
                                       DWORD flags, DWORD flags2, const RECT* rect)
{
    return Call<HRESULT, HTHEME, HDC, int, int, LPCWSTR, int, DWORD, DWORD, const RECT*>(
        "DrawThemeText", E_FAIL, theme, dc, part, state, text, count, flags, flags2, rect);
}

// When the fall-back answers, content is not written. The same holds for the output of every
// wrapper here that returns E_FAIL this way, so check the result before reading it.
HRESULT ClfVisualStyles::GetThemeBackgroundContentRect(HTHEME theme, HDC dc, int part, int state, const RECT* bounds,
                                                       RECT* content)
{
    return Call<HRESULT, HTHEME, HDC, int, int, const RECT*, RECT*>("GetThemeBackgroundContentRect", E_FAIL, theme,
                                                                    dc, part, state, bounds, content);
}

// The reverse of GetThemeBackgroundContentRect: from the area wanted for the content to the area
// the whole part needs.
HRESULT ClfVisualStyles::GetThemeBackgroundExtent(HTHEME theme, HDC dc, int part, int state, const RECT* content,
                                                  RECT* extent)
{
    return Call<HRESULT, HTHEME, HDC, int, int, const RECT*, RECT*>("GetThemeBackgroundExtent", E_FAIL, theme, dc,
                                                                    part, state, content, extent);
}

HRESULT ClfVisualStyles::GetThemePartSize(HTHEME theme, HDC dc, int part, int state, const RECT* rect, int sizeKind,
                                          SIZE* size)
{
    return Call<HRESULT, HTHEME, HDC, int, int, const RECT*, int, SIZE*>("GetThemePartSize", E_FAIL, theme, dc, part,
                                                                         state, rect, sizeKind, size);
}

HRESULT ClfVisualStyles::GetThemeTextExtent(HTHEME theme, HDC dc, int part, int state, LPCWSTR text, int count,
                                            DWORD flags, const RECT* bounds, RECT* extent)
{
    return Call<HRESULT, HTHEME, HDC, int, int, LPCWSTR, int, DWORD, const RECT*, RECT*>(
        "GetThemeTextExtent", E_FAIL, theme, dc, part, state, text, count, flags, bounds, extent);
}

HRESULT ClfVisualStyles::GetThemeTextMetrics(HTHEME theme, HDC dc, int part, int state, TEXTMETRICW* metrics)
{
    return Call<HRESULT, HTHEME, HDC, int, int, TEXTMETRICW*>("GetThemeTextMetrics", E_FAIL, theme, dc, part, state,
                                                              metrics);
}

HRESULT ClfVisualStyles::GetThemeBackgroundRegion(HTHEME theme, HDC dc, int part, int state, const RECT* rect,
                                                  HRGN* region)
{
    return Call<HRESULT, HTHEME, HDC, int, int, const RECT*, HRGN*>("GetThemeBackgroundRegion", E_FAIL, theme, dc,
                                                                    part, state, rect, region);
}

// The point travels by value, as its place in the type list says; changing it to a pointer would
// break the match with the library's function.
HRESULT ClfVisualStyles::HitTestThemeBackground(HTHEME theme, HDC dc, int part, int state, DWORD options,
                                                const RECT* rect, HRGN region, POINT test, WORD* hitCode)
{
    return Call<HRESULT, HTHEME, HDC, int, int, DWORD, const RECT*, HRGN, POINT, WORD*>(
        "HitTestThemeBackground", E_FAIL, theme, dc, part, state, options, rect, region, test, hitCode);
}

HRESULT ClfVisualStyles::DrawThemeEdge(HTHEME theme, HDC dc, int part, int state, const RECT* rect, UINT edge,
                                       UINT flags, RECT* content)
{
    return Call<HRESULT, HTHEME, HDC, int, int, const RECT*, UINT, UINT, RECT*>("DrawThemeEdge", E_FAIL, theme, dc,
                                                                                part, state, rect, edge, flags,
                                                                                content);
}

HRESULT ClfVisualStyles::DrawThemeIcon(HTHEME theme, HDC dc, int part, int state, const RECT* rect,
                                       HIMAGELIST images, int index)
{
    return Call<HRESULT, HTHEME, HDC, int, int, const RECT*, HIMAGELIST, int>("DrawThemeIcon", E_FAIL, theme, dc,
                                                                              part, state, rect, images, index);
}

// FALSE also answers for a missing library, so a caller that tests the part first falls through to
// its own drawing.
BOOL ClfVisualStyles::IsThemePartDefined(HTHEME theme, int part, int state)
{
    return Call<BOOL, HTHEME, int, int>("IsThemePartDefined", FALSE, theme, part, state);
}

// The fall-back reads as opaque, so a caller is not told to paint the parent's background when no
// library is there.
BOOL ClfVisualStyles::IsThemeBackgroundPartiallyTransparent(HTHEME theme, int part, int state)
{
    return Call<BOOL, HTHEME, int, int>("IsThemeBackgroundPartiallyTransparent", FALSE, theme, part, state);
}

// ClfWindowsLAF::DrawBorder accepts the colour on S_OK alone and otherwise keeps its own.
HRESULT ClfVisualStyles::GetThemeColor(HTHEME theme, int part, int state, int property, COLORREF* color)
{
    return Call<HRESULT, HTHEME, int, int, int, COLORREF*>("GetThemeColor", E_FAIL, theme, part, state, property,
                                                           color);
}

HRESULT ClfVisualStyles::GetThemeMetric(HTHEME theme, HDC dc, int part, int state, int property, int* value)
{
    return Call<HRESULT, HTHEME, HDC, int, int, int, int*>("GetThemeMetric", E_FAIL, theme, dc, part, state, property,
                                                           value);
}

HRESULT ClfVisualStyles::GetThemeString(HTHEME theme, int part, int state, int property, LPWSTR buffer, int size)
{
    return Call<HRESULT, HTHEME, int, int, int, LPWSTR, int>("GetThemeString", E_FAIL, theme, part, state, property,
                                                             buffer, size);
}

HRESULT ClfVisualStyles::GetThemeBool(HTHEME theme, int part, int state, int property, BOOL* value)
{
    return Call<HRESULT, HTHEME, int, int, int, BOOL*>("GetThemeBool", E_FAIL, theme, part, state, property, value);
}

// The progress bar reads its chunk and gap sizes through this and resets each to 0 unless the
// answer is S_OK.
HRESULT ClfVisualStyles::GetThemeInt(HTHEME theme, int part, int state, int property, int* value)
{
    return Call<HRESULT, HTHEME, int, int, int, int*>("GetThemeInt", E_FAIL, theme, part, state, property, value);
}

HRESULT ClfVisualStyles::GetThemeEnumValue(HTHEME theme, int part, int state, int property, int* value)
{
    return Call<HRESULT, HTHEME, int, int, int, int*>("GetThemeEnumValue", E_FAIL, theme, part, state, property,
                                                      value);
}

HRESULT ClfVisualStyles::GetThemePosition(HTHEME theme, int part, int state, int property, POINT* point)
{
    return Call<HRESULT, HTHEME, int, int, int, POINT*>("GetThemePosition", E_FAIL, theme, part, state, property,
                                                        point);
}

HRESULT ClfVisualStyles::GetThemeFont(HTHEME theme, HDC dc, int part, int state, int property, LOGFONTW* font)
{
    return Call<HRESULT, HTHEME, HDC, int, int, int, LOGFONTW*>("GetThemeFont", E_FAIL, theme, dc, part, state,
                                                                property, font);
}

HRESULT ClfVisualStyles::GetThemeRect(HTHEME theme, int part, int state, int property, RECT* rect)
{
    return Call<HRESULT, HTHEME, int, int, int, RECT*>("GetThemeRect", E_FAIL, theme, part, state, property, rect);
}

HRESULT ClfVisualStyles::GetThemeMargins(HTHEME theme, HDC dc, int part, int state, int property, RECT* rect,
                                         MARGINS* margins)
{
    return Call<HRESULT, HTHEME, HDC, int, int, int, RECT*, MARGINS*>("GetThemeMargins", E_FAIL, theme, dc, part,
                                                                      state, property, rect, margins);
}

HRESULT ClfVisualStyles::GetThemeIntList(HTHEME theme, int part, int state, int property, INTLIST* list)
{
    return Call<HRESULT, HTHEME, int, int, int, INTLIST*>("GetThemeIntList", E_FAIL, theme, part, state, property,
                                                          list);
}

HRESULT ClfVisualStyles::GetThemePropertyOrigin(HTHEME theme, int part, int state, int property, int* origin)
{
    return Call<HRESULT, HTHEME, int, int, int, int*>("GetThemePropertyOrigin", E_FAIL, theme, part, state, property,
                                                      origin);
}

HRESULT ClfVisualStyles::SetWindowTheme(HWND window, LPCWSTR subAppName, LPCWSTR subIdList)
{
    return Call<HRESULT, HWND, LPCWSTR, LPCWSTR>("SetWindowTheme", E_FAIL, window, subAppName, subIdList);
}

HRESULT ClfVisualStyles::GetThemeFilename(HTHEME theme, int part, int state, int property, LPWSTR buffer, int size)
{
    return Call<HRESULT, HTHEME, int, int, int, LPWSTR, int>("GetThemeFilename", E_FAIL, theme, part, state, property,
                                                             buffer, size);
}

// The colour is itself the return value, leaving no room for an error: the fall-back looks the
// same as a real white.
COLORREF ClfVisualStyles::GetThemeSysColor(HTHEME theme, int colorId)
{
    return Call<COLORREF, HTHEME, int>("GetThemeSysColor", 0xFFFFFF, theme, colorId);
}

HBRUSH ClfVisualStyles::GetThemeSysColorBrush(HTHEME theme, int colorId)
{
    return Call<HBRUSH, HTHEME, int>("GetThemeSysColorBrush", nullptr, theme, colorId);
}

BOOL ClfVisualStyles::GetThemeSysBool(HTHEME theme, int boolId)
{
    return Call<BOOL, HTHEME, int>("GetThemeSysBool", FALSE, theme, boolId);
}

// A size of 0 can be the fall-back, so don't divide by the result or step a loop by it unchecked.
int ClfVisualStyles::GetThemeSysSize(HTHEME theme, int sizeId)
{
    return Call<int, HTHEME, int>("GetThemeSysSize", 0, theme, sizeId);
}

HRESULT ClfVisualStyles::GetThemeSysFont(HTHEME theme, int fontId, LOGFONTW* font)
{
    return Call<HRESULT, HTHEME, int, LOGFONTW*>("GetThemeSysFont", E_FAIL, theme, fontId, font);
}

HRESULT ClfVisualStyles::GetThemeSysString(HTHEME theme, int stringId, LPWSTR buffer, int size)
{
    return Call<HRESULT, HTHEME, int, LPWSTR, int>("GetThemeSysString", E_FAIL, theme, stringId, buffer, size);
}

HRESULT ClfVisualStyles::GetThemeSysInt(HTHEME theme, int intId, int* value)
{
    return Call<HRESULT, HTHEME, int, int*>("GetThemeSysInt", E_FAIL, theme, intId, value);
}

// With nothing after BOOL the parameter pack is empty, and the pointer type becomes a function
// without parameters.
BOOL ClfVisualStyles::IsThemeActive() { return Call<BOOL>("IsThemeActive", FALSE); }

// Decides ClfWindowsLAF::IsThemed. The FALSE of a missing library is what switches that painter to
// its classic drawing.
BOOL ClfVisualStyles::IsAppThemed() { return Call<BOOL>("IsAppThemed", FALSE); }

HTHEME ClfVisualStyles::GetWindowTheme(HWND window) { return Call<HTHEME, HWND>("GetWindowTheme", nullptr, window); }

HRESULT ClfVisualStyles::EnableThemeDialogTexture(HWND window, DWORD flags)
{
    return Call<HRESULT, HWND, DWORD>("EnableThemeDialogTexture", E_FAIL, window, flags);
}

BOOL ClfVisualStyles::IsThemeDialogTextureEnabled(HWND window)
{
    return Call<BOOL, HWND>("IsThemeDialogTextureEnabled", FALSE, window);
}

DWORD ClfVisualStyles::GetThemeAppProperties() { return Call<DWORD>("GetThemeAppProperties", 0u); }

// Uses Find directly because Call takes its fall-back as a parameter of the return type, and a
// parameter can't be void.
void ClfVisualStyles::SetThemeAppProperties(DWORD flags)
{
    if (auto function = Find<void, DWORD>("SetThemeAppProperties"))
        function(flags);
}

// On the fall-back the three buffers are not even terminated, so they hold no readable string
// unless the caller filled them beforehand.
HRESULT ClfVisualStyles::GetCurrentThemeName(LPWSTR fileName, int fileNameSize, LPWSTR colorName, int colorNameSize,
                                             LPWSTR sizeName, int sizeNameSize)
{
    return Call<HRESULT, LPWSTR, int, LPWSTR, int, LPWSTR, int>("GetCurrentThemeName", E_FAIL, fileName, fileNameSize,
                                                                colorName, colorNameSize, sizeName, sizeNameSize);
}

HRESULT ClfVisualStyles::GetThemeDocumentationProperty(LPCWSTR themeName, LPCWSTR propertyName, LPWSTR value,
                                                       int size)
{
    return Call<HRESULT, LPCWSTR, LPCWSTR, LPWSTR, int>("GetThemeDocumentationProperty", E_FAIL, themeName,
                                                        propertyName, value, size);
}

HRESULT ClfVisualStyles::DrawThemeParentBackground(HWND window, HDC dc, RECT* rect)
{
    return Call<HRESULT, HWND, HDC, RECT*>("DrawThemeParentBackground", E_FAIL, window, dc, rect);
}

HRESULT ClfVisualStyles::EnableTheming(BOOL enable) { return Call<HRESULT, BOOL>("EnableTheming", E_FAIL, enable); }
