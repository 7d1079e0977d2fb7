// The exports of the tile-plan engine, bound by name into one typed table, as its host binds them.
#pragma once

#include <cstdint>
#include <string>

#include "win/WinTypes.h"

// Fixes the binary interface between the engine and its host: callback types, two records passed
// by pointer, and one X-macro list of the engine's exports. The list is the single source for the
// table of function pointers, so a name and its signature are written once. A host loads the
// library, has the table bound from the module and then calls through the pointers. Point lists go
// to the engine in HostPointList, and an area's surface comes back in HostSurfaceHolder. SAFEARRAY
// is only declared, because the records hold nothing but pointers to it.
struct SAFEARRAY;

namespace zudedor_host {

// The host's callback types.
using PositionCallback = void (*)(int32_t kind, float x, float y);
using EventCallback = int32_t (*)(int32_t code, int32_t a, int32_t b);
using SurfaceRemovalCallback = void (*)(void** object1, void** object2, void** object3, void** object4);
using PlanLoadedCallback = void (*)();

// The engine's point list: `count` (x, y) float pairs in a one-dimensional array.
struct HostPointList {
    // Counts points, not floats: an outline of four corners has a count of 4 and eight floats in
    // the array.
    int32_t count;
    // Two 32-bit fields fill eight bytes, so the pointer follows at offset 8 without padding. The
    // engine gets the record by address, so the order and width of the fields are part of the
    // interface.
    int32_t capacity;
    // The record has no destructor, and a copy of it shares the same array, so whoever creates the
    // array must also release it once. The exports take the list as const, which covers these
    // three fields but not the array's elements.
    SAFEARRAY* points;
};

// The host's record of an area's 3D surface: the engine fills the array of five-float elements
// and writes their number and the area's layer id.
struct HostSurfaceHolder {
    // Counts elements of five floats each, so a count of 3 stands for 15 floats.
    int32_t count;
    // Must stay although nothing here names a use for it: it keeps the layer id at offset 8.
    int32_t reserved;
    // With 64-bit pointers four bytes of padding follow this field, and the array pointer lies at
    // offset 16.
    int32_t layerId;
    // Carries data both ways in GetBereichForElement: the script's "surface" command puts the
    // element's frame into the first two elements before the call, so the array must exist by
    // then, and the engine fills it with the surface.
    SAFEARRAY* elements;
};

// X(name, result, arguments): every export this host calls.
#define ZUDEDOR_EXPORTS(X)                                                           \
    X(DllMain, BOOL, (HINSTANCE, DWORD, void*))                                      \
    X(IncrFPRefCount, int32_t, (int32_t))                                            \
    X(SetFunctionPointer, intptr_t, (void*, int32_t))                                \
    X(LoadHalvoLibraries, int32_t, (const char*))                                    \
    X(CleanupDLL, int32_t, ())                                                       \
    X(ClearTexturCache, void, ())                                                    \
    X(FPWindowClosed, int32_t, ())                                                   \
    X(GetDatabaseName, int32_t, (char*))                                             \
    X(GetININame, int32_t, (char*))                                                  \
    X(GetHelpFile, int32_t, (char*))                                                 \
    X(GetTexturFileForBereich, int32_t, (int32_t, int32_t, int32_t, char*))          \
    X(GetHalvoDirectory, int32_t, (char*))                                           \
    X(ShowDisconnectWnd, int32_t, ())                                                \
    X(ResIDMsgBox, int32_t, (HWND, int32_t, int32_t))                                \
    X(ResTxtMsgBox, int32_t, (HWND, const char*, int32_t))                           \
    X(ExtractPathFromString, int32_t, (const char*))                                 \
    X(SplitLoHi, int32_t, (int32_t, int32_t*, int32_t*))                             \
    X(GetDispatchPointer, intptr_t, (const intptr_t*))                               \
    X(ExchangeLongValue, int32_t, (int32_t, int32_t*))                               \
    X(ExchangeNumValue, int32_t, (int32_t, float*))                                  \
    X(ExchangeStrValue, int32_t, (int32_t, char*))                                   \
    X(ReadLastSettings, int32_t, ())                                                 \
    X(WriteLastSettings, void, ())                                                   \
    X(fwAddFliesenMetaData, int32_t, (const void*, int32_t, int32_t, int32_t, const char*)) \
    X(GetAnzFliesenInList, int32_t, ())                                              \
    X(GetAnzHilfslinien, int32_t, ())                                                \
    X(SetTexturForBereich, int32_t, (float, float))                                  \
    X(BrowseDirectory, int32_t, (HWND, char*))                                       \
    X(GetLastToolWndPosition, int32_t, (HWND, HWND, int32_t*, int32_t*))             \
    X(IsBereichSelected, int32_t, ())                                                \
    X(HasSelectedBereichTextur, int32_t, ())                                         \
    X(IsSelectedBereichMoveable, int32_t, ())                                        \
    X(IsSelectedBereichRemoveable, int32_t, ())                                      \
    X(GetAnzBereiche, int32_t, ())                                                   \
    X(ChangeZOrderOfBereich, int32_t, (int32_t))                                     \
    X(RecalcZOrder, void, ())                                                        \
    X(IsDirty, int32_t, ())                                                          \
    X(FPInitialize, int32_t, (int32_t))                                              \
    X(fwAddBodenloch, int32_t, (const HostPointList*))                               \
    X(fwAddFenster, int32_t, (const HostPointList*))                                 \
    X(fwAddTuer, int32_t, (const HostPointList*))                                    \
    X(fwAddWandloch, int32_t, (const HostPointList*))                                \
    X(fwCreateTileWindow, int32_t, (HWND, HWND, const RECT*))                        \
    X(fwResizeTileWindow, int32_t, (RECT*, int32_t))                                 \
    X(fwDeleteSelectedObjects, int32_t, ())                                          \
    X(fwDrawSelPolygon, int32_t, (int32_t, float, float))                            \
    X(fwDrawSelRect, int32_t, (int32_t, float, float))                               \
    X(fwDrawSpecialHLine, int32_t, (int32_t, float, float))                          \
    X(fwImportPolygonFromFile, int32_t, (const HostPointList*, float, int32_t))      \
    X(fwMoveSelectedItem, int32_t, (int32_t, float, float))                          \
    X(fwScroll, int32_t, (int32_t, int32_t, int32_t))                                \
    X(fwSetConturMode, void, (int32_t))                                              \
    X(fwSetMouseMode, int32_t, (int32_t))                                            \
    X(fwSetMouseTrack, int32_t, (int32_t, int32_t, int32_t))                         \
    X(fwSetRaster, int32_t, (float, int32_t))                                        \
    X(fwSetWorkingArea, int32_t, (const HostPointList*, int32_t, int32_t))           \
    X(fwSetZoom, int32_t, (float, int32_t))                                          \
    X(fwShowAll, int32_t, ())                                                        \
    X(fwShowFliesenListe, int32_t, (int32_t))                                        \
    X(fwToggleObjektSelAtPoint, int32_t, (float, float))                             \
    X(DoesFliesenPlanExist, int32_t, ())                                             \
    X(FreeLastLoadedPlan, void, ())                                                  \
    X(GetAnzBereicheForElement, int32_t, (int32_t, int32_t))                         \
    X(GetAnzBereicheInPlan, int32_t, (const void*, int32_t, int32_t))                \
    X(HasElementIDInFliesenplan, int32_t, (int32_t))                                 \
    X(TransferFliesenplanInFile, intptr_t, (const char*, int32_t))                   \
    X(UpdateFP, int32_t, (int32_t))                                                  \
    X(fwOpenFliesenplan, int32_t, (const char*))                                     \
    X(fwSaveFliesenplan, int32_t, (const char*))                                     \
    X(GetAnz3DFlaechenForElement, int32_t, (const void*, int32_t, int32_t))          \
    X(GetBereichForElement, int32_t, (int32_t, int32_t, int32_t, HostSurfaceHolder*)) \
    X(OnHalvoProjectClose, void, ())

// Holds one pointer for each entry of the list, so a new export needs one new line there. Binding
// is all or nothing: an entry that the library lacks leaves the whole table empty. The pointers do
// not keep the library loaded and must not be called after it is unloaded.
struct ZudedorExports {
// X(IsDirty, int32_t, ()) becomes "int32_t(*IsDirty) () = nullptr;". The argument list brings its
// own parentheses, which keep its commas inside one macro argument. Starting at null makes a table
// that was not bound recognisable.
#define ZUDEDOR_EXPORT_POINTER(name, result, arguments) result(*name) arguments = nullptr;
    // The pointers are declared in the order of the list. The helper macro is undefined right
    // after its use, so that it does not leak into files that include this header.
    ZUDEDOR_EXPORTS(ZUDEDOR_EXPORT_POINTER)
#undef ZUDEDOR_EXPORT_POINTER
};

// Binds every export from `library`; answers the name of the first one missing (the table is
// then left empty), or an empty text when all were found.
std::string BindZudedorExports(HMODULE library, ZudedorExports& exports);

}  // namespace zudedor_host
