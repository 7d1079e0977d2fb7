// The exported interface of the tile-plan engine (libZudedor.so, "Zudedor.dll") as far as it is
// built: life cycle, configuration, messages, the area list and the geometry the host calls.
// Arguments that are 32-bit quantities are int32_t or float; pointers are pointer-sized.
#pragma once

#include <cstdint>

#include "com/ComTypes.h"
#include "win/WinTypes.h"

#define ZUDEDOR_API extern "C" __attribute__((visibility("default")))

// The host's four callbacks (kinds 1 to 4 of SetFunctionPointer).
using FPPositionCallback = void (*)(int32_t kind, float x, float y);
using FPEventCallback = int32_t (*)(int32_t code, int32_t a, int32_t b);
using FPSurfaceRemovalCallback = void (*)(void** object1, void** object2, void** object3, void** object4);
using FPPlanLoadedCallback = void (*)();

// ---- life cycle and configuration ----
ZUDEDOR_API BOOL DllMain(HINSTANCE instance, DWORD reason, void* reserved);
ZUDEDOR_API int32_t IncrFPRefCount(int32_t delta);
ZUDEDOR_API intptr_t SetFunctionPointer(void* callback, int32_t kind);
ZUDEDOR_API int32_t LoadHalvoLibraries(const char* directory);
ZUDEDOR_API int32_t CleanupDLL();
ZUDEDOR_API int32_t FPWindowClosed();
ZUDEDOR_API int32_t GetDatabaseName(char* buffer);
ZUDEDOR_API int32_t GetININame(char* buffer);
ZUDEDOR_API int32_t GetHelpFile(char* buffer);
ZUDEDOR_API int32_t GetHalvoDirectory(char* buffer);
ZUDEDOR_API int32_t ShowDisconnectWnd();
ZUDEDOR_API int32_t ResIDMsgBox(HWND owner, int32_t stringId, int32_t style);
ZUDEDOR_API int32_t ResTxtMsgBox(HWND owner, const char* text, int32_t style);
ZUDEDOR_API int32_t ExtractPathFromString(const char* path);
ZUDEDOR_API int32_t SplitLoHi(int32_t value, int32_t* low, int32_t* high);
ZUDEDOR_API intptr_t GetDispatchPointer(const intptr_t* pointer);
ZUDEDOR_API int32_t BrowseDirectory(HWND owner, char* buffer);
ZUDEDOR_API int32_t GetLastToolWndPosition(HWND form, HWND toolWindow, int32_t* x, int32_t* y);

// ---- the plan's object list ----
ZUDEDOR_API int32_t IsBereichSelected();
ZUDEDOR_API int32_t HasSelectedBereichTextur();
ZUDEDOR_API int32_t IsSelectedBereichMoveable();
ZUDEDOR_API int32_t IsSelectedBereichRemoveable();
ZUDEDOR_API int32_t GetAnzBereiche();
ZUDEDOR_API int32_t ChangeZOrderOfBereich(int32_t toFront);
ZUDEDOR_API void RecalcZOrder();
ZUDEDOR_API int32_t IsDirty();
ZUDEDOR_API int32_t FPInitialize(int32_t startLayerId);

// ---- tile layout of an area ----
ZUDEDOR_API int32_t SetTexturForBereich(float x, float y);
ZUDEDOR_API int32_t SetUrsprungForBereich(int32_t step, float x, float y);
ZUDEDOR_API int32_t SetWinkelForBereich(int32_t step, float x, float y);

// ---- guide lines (records of 36 bytes) ----
ZUDEDOR_API int32_t fwCreateGuideLine(void* record, int32_t keepPen);
ZUDEDOR_API int32_t fwUpdateGuideLine(const void* record);
ZUDEDOR_API int32_t fwDeleteGuideLine(const void* record);
ZUDEDOR_API int32_t GetAnzHilfslinien();
ZUDEDOR_API int32_t IsHilfslinieSelected();
ZUDEDOR_API void SetGuideLineValues(COLORREF colour, int32_t style, int32_t asDefault, int32_t selected,
                                    int32_t all);

// ---- tile list ----
ZUDEDOR_API int32_t fwAddFliesenMetaData(const void* record, int32_t size, int32_t tileId, int32_t seriesId,
                                         const char* description);
ZUDEDOR_API int32_t GetAnzFliesenInList();
ZUDEDOR_API BSTR fwGetTileStatus();
ZUDEDOR_API int32_t GetCurrentToolbarPicture(char* buffer);
ZUDEDOR_API int32_t PaintFlieseInPropPage(HWND window, HDC dc, int32_t tileId);
