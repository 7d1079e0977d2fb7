// The run-time binding to the system's visual-styles library, "UxTheme.dll": one process-wide
// record holding the library, loaded when the program starts and freed when it ends. Each function
// is looked up by name at every call, so a library that lacks one still serves the others; where
// the library or the function is missing, a fall-back answers: 0 for handles, flags and property
// masks, 0xFFFFFF for GetThemeSysColor, nothing for SetThemeAppProperties, E_FAIL for the rest.
#pragma once

#include "win/WinCommonControls.h"
#include "win/WinTypes.h"

using HTHEME = HANDLE;
// The wrappers handle these two types by pointer alone, so a declaration is enough and their
// definitions need not be included here.
struct LOGFONTW;
struct TEXTMETRICW;

// The library fills this by position, so the order must stay left, right, top, bottom. It differs
// from RECT, which runs left, top, right, bottom; copying one onto the other would mix up the
// middle two values.
struct MARGINS {
    int cxLeftWidth;
    int cxRightWidth;
    int cyTopHeight;
    int cyBottomHeight;
};

// The library writes into this in place. The array's length is part of the layout, and a shorter
// one could be written past its end. iValueCount says how many of the leading entries hold values.
struct INTLIST {
    int iValueCount;
    int iValues[402];
};

class ClfVisualStyles {
public:
    // Property ids, parts and states the painters ask for.
    enum : int {
        // Read from the "EDIT" class by ClfWindowsLAF::DrawBorder.
        kBorderColorProperty = 3801,
        // The length of one progress chunk along the bar.
        kProgressChunkSizeProperty = 2411,
        // The gap between two chunks. ClfWindowsLAF::DrawProgress adds it to the chunk size to get
        // its step: a chunk of 6 and a gap of 2 start a new chunk every 8 pixels.
        kProgressSpaceSizeProperty = 2412,
    };

    // The record, made (and the library loaded) at its first use.
    static ClfVisualStyles& Get();
    ~ClfVisualStyles();
    // A copy would hold the same module handle, and the two destructors would release a single
    // load twice.
    ClfVisualStyles(const ClfVisualStyles&) = delete;
    ClfVisualStyles& operator=(const ClfVisualStyles&) = delete;

    // Loads the library again (after the module search path changed); false when it is not there.
    bool Load();
    // The wrappers stay callable afterwards and give their fall-backs until Load succeeds. Theme
    // handles still open at this point can no longer be closed through CloseThemeData.
    void Free();
    // Null when the library is not loaded. The record keeps ownership, so callers must not free
    // the handle, nor hold it across Load or Free.
    HMODULE GetModule() const { return m_module; }

    // The wrappers are static, so callers need no object; each one reaches the module through
    // Get(). Every handle opened here needs its own CloseThemeData.
    static HTHEME OpenThemeData(HWND window, LPCWSTR classList);
    static HRESULT CloseThemeData(HTHEME theme);
    static HRESULT DrawThemeBackground(HTHEME theme, HDC dc, int part, int state, const RECT* rect, const RECT* clip);
    static HRESULT DrawThemeText(HTHEME theme, HDC dc, int part, int state, LPCWSTR text, int count, DWORD flags,
                                 DWORD flags2, const RECT* rect);
    static HRESULT GetThemeBackgroundContentRect(HTHEME theme, HDC dc, int part, int state, const RECT* bounds,
                                                 RECT* content);
    static HRESULT GetThemeBackgroundExtent(HTHEME theme, HDC dc, int part, int state, const RECT* content,
                                            RECT* extent);
    static HRESULT GetThemePartSize(HTHEME theme, HDC dc, int part, int state, const RECT* rect, int sizeKind,
                                    SIZE* size);
    static HRESULT GetThemeTextExtent(HTHEME theme, HDC dc, int part, int state, LPCWSTR text, int count, DWORD flags,
                                      const RECT* bounds, RECT* extent);
    static HRESULT GetThemeTextMetrics(HTHEME theme, HDC dc, int part, int state, TEXTMETRICW* metrics);
    static HRESULT GetThemeBackgroundRegion(HTHEME theme, HDC dc, int part, int state, const RECT* rect,
                                            HRGN* region);
    static HRESULT HitTestThemeBackground(HTHEME theme, HDC dc, int part, int state, DWORD options, const RECT* rect,
                                          HRGN region, POINT test, WORD* hitCode);
    static HRESULT DrawThemeEdge(HTHEME theme, HDC dc, int part, int state, const RECT* rect, UINT edge, UINT flags,
                                 RECT* content);
    static HRESULT DrawThemeIcon(HTHEME theme, HDC dc, int part, int state, const RECT* rect, HIMAGELIST images,
                                 int index);
    static BOOL IsThemePartDefined(HTHEME theme, int part, int state);
    static BOOL IsThemeBackgroundPartiallyTransparent(HTHEME theme, int part, int state);
    // The colour comes back through the pointer and is left as it was when the library or function
    // is missing.
    static HRESULT GetThemeColor(HTHEME theme, int part, int state, int property, COLORREF* color);
    static HRESULT GetThemeMetric(HTHEME theme, HDC dc, int part, int state, int property, int* value);
    static HRESULT GetThemeString(HTHEME theme, int part, int state, int property, LPWSTR buffer, int size);
    static HRESULT GetThemeBool(HTHEME theme, int part, int state, int property, BOOL* value);
    static HRESULT GetThemeInt(HTHEME theme, int part, int state, int property, int* value);
    static HRESULT GetThemeEnumValue(HTHEME theme, int part, int state, int property, int* value);
    static HRESULT GetThemePosition(HTHEME theme, int part, int state, int property, POINT* point);
    static HRESULT GetThemeFont(HTHEME theme, HDC dc, int part, int state, int property, LOGFONTW* font);
    static HRESULT GetThemeRect(HTHEME theme, int part, int state, int property, RECT* rect);
    static HRESULT GetThemeMargins(HTHEME theme, HDC dc, int part, int state, int property, RECT* rect,
                                   MARGINS* margins);
    // The list is large for a stack variable, as it carries its full array whatever the count.
    static HRESULT GetThemeIntList(HTHEME theme, int part, int state, int property, INTLIST* list);
    static HRESULT GetThemePropertyOrigin(HTHEME theme, int part, int state, int property, int* origin);
    static HRESULT SetWindowTheme(HWND window, LPCWSTR subAppName, LPCWSTR subIdList);
    static HRESULT GetThemeFilename(HTHEME theme, int part, int state, int property, LPWSTR buffer, int size);
    // Returns the colour directly, without a success code.
    static COLORREF GetThemeSysColor(HTHEME theme, int colorId);
    static HBRUSH GetThemeSysColorBrush(HTHEME theme, int colorId);
    static BOOL GetThemeSysBool(HTHEME theme, int boolId);
    static int GetThemeSysSize(HTHEME theme, int sizeId);
    static HRESULT GetThemeSysFont(HTHEME theme, int fontId, LOGFONTW* font);
    static HRESULT GetThemeSysString(HTHEME theme, int stringId, LPWSTR buffer, int size);
    static HRESULT GetThemeSysInt(HTHEME theme, int intId, int* value);
    // Asks about the system as a whole, while IsAppThemed asks about this program; the Windows
    // painter goes by the latter.
    static BOOL IsThemeActive();
    static BOOL IsAppThemed();
    static HTHEME GetWindowTheme(HWND window);
    static HRESULT EnableThemeDialogTexture(HWND window, DWORD flags);
    static BOOL IsThemeDialogTextureEnabled(HWND window);
    static DWORD GetThemeAppProperties();
    static void SetThemeAppProperties(DWORD flags);
    static HRESULT GetCurrentThemeName(LPWSTR fileName, int fileNameSize, LPWSTR colorName, int colorNameSize,
                                       LPWSTR sizeName, int sizeNameSize);
    static HRESULT GetThemeDocumentationProperty(LPCWSTR themeName, LPCWSTR propertyName, LPWSTR value, int size);
    static HRESULT DrawThemeParentBackground(HWND window, HDC dc, RECT* rect);
    static HRESULT EnableTheming(BOOL enable);

private:
    // Private so that Get() stays the way to obtain the record and one handle serves the process.
    ClfVisualStyles();

    // Owned by the record. Null means that there is no library, which Find tests on every call.
    HMODULE m_module = nullptr;
};
