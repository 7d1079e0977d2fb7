// The exported interface of the tile-plan engine (libZudedor.so, "Zudedor.dll") as far as it is
// built: life cycle, configuration, messages, the area list and the geometry the host calls.
// Arguments that are 32-bit quantities are int32_t or float; pointers are pointer-sized.
#pragma once

#include <cstdint>

#include "com/ComTypes.h"
#include "win/WinTypes.h"

#define ZUDEDOR_API extern "C" __attribute__((visibility("default")))

struct IUnknown;
struct SAFEARRAY;

// A point list as the host hands it over: `count` (x, y) pairs of 32-bit floats read from the
// one-dimensional array `points`; `capacity` is the host's own and never read.
struct PointList {
    int32_t count;
    int32_t capacity;
    SAFEARRAY* points;
};

// The host's record of an area's 3D surface: `elements` is a one-dimensional array of 20-byte
// elements (five floats) whose first two carry the element's frame on input; the engine writes
// the elements, their number into `count` and the area's layer id into `layerId`. `reserved`
// is the host's own and never read.
struct SurfaceHolder {
    int32_t count;
    int32_t reserved;
    int32_t layerId;
    SAFEARRAY* elements;
};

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
// The reason of the engine's last refusal (of an outline, an opening, a drawing or a plan file)
// in the person's words, French as its messages, copied into a buffer of 260 characters; answers
// its length, 0 when that refusal gave no words.
ZUDEDOR_API int32_t GetLastRefusal(char* buffer);
ZUDEDOR_API int32_t ShowDisconnectWnd();
ZUDEDOR_API int32_t ResIDMsgBox(HWND owner, int32_t stringId, int32_t style);
ZUDEDOR_API int32_t ResTxtMsgBox(HWND owner, const char* text, int32_t style);
ZUDEDOR_API int32_t ExtractPathFromString(const char* path);
ZUDEDOR_API int32_t SplitLoHi(int32_t value, int32_t* low, int32_t* high);
ZUDEDOR_API intptr_t GetDispatchPointer(const intptr_t* pointer);
ZUDEDOR_API int32_t BrowseDirectory(HWND owner, char* buffer);
ZUDEDOR_API int32_t GetLastToolWndPosition(HWND form, HWND toolWindow, int32_t* x, int32_t* y);

// ---- settings and value exchange ----
ZUDEDOR_API int32_t ReadLastSettings();  // answers MaxPolyPoints
ZUDEDOR_API void WriteLastSettings();
ZUDEDOR_API int32_t ExchangeLongValue(int32_t id, int32_t* value);
ZUDEDOR_API int32_t ExchangeNumValue(int32_t id, float* value);
ZUDEDOR_API int32_t ExchangeStrValue(int32_t id, char* buffer);  // buffer of 260 characters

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

// ---- the plan image and tile-plan files ----
ZUDEDOR_API int32_t DoesFliesenPlanExist();
ZUDEDOR_API void FreeLastLoadedPlan();
ZUDEDOR_API int32_t GetAnzBereicheForElement(int32_t elementId, int32_t key);
// `image`: an address TransferFliesenplanInFile answered, or null for the current image.
ZUDEDOR_API int32_t GetAnzBereicheInPlan(const void* image, int32_t elementId, int32_t key);
ZUDEDOR_API int32_t HasElementIDInFliesenplan(int32_t elementId);
// Load (1): the loaded image's address, 0 on failure; save (0): the bytes written, 0 on failure.
ZUDEDOR_API intptr_t TransferFliesenplanInFile(const char* path, int32_t load);
ZUDEDOR_API int32_t UpdateFP(int32_t force);
ZUDEDOR_API int32_t fwOpenFliesenplan(const char* path);
ZUDEDOR_API int32_t fwSaveFliesenplan(const char* path);

// ---- an element's areas as the host's 3D surfaces ----
// Key and flags: bits 0-15 the element key, bit 16 only areas with a tile (-1 for one without),
// bit 17 the outline instead of the pieces. Answers the elements written, -1 or 0.
ZUDEDOR_API int32_t GetBereichFromPlan(const void* image, int32_t elementId, int32_t areaIndex,
                                       int32_t keyAndFlags, SurfaceHolder* holder);
ZUDEDOR_API int32_t GetBereichForElement(int32_t elementId, int32_t areaIndex, int32_t keyAndFlags,
                                         SurfaceHolder* holder);
// `image` null: the current image.
ZUDEDOR_API int32_t GetAnz3DFlaechenForElement(const void* image, int32_t elementId, int32_t keyAndFlags);
ZUDEDOR_API int32_t SetDispatchIDForBereich(int32_t elementId, int32_t areaIndex, int32_t key, IUnknown** object1,
                                            IUnknown** object2, IUnknown** object3, IUnknown** object4);
// `object` compared with the kept objects' addresses; what 1 element id, 2 element key, 3 layer
// id; 4 forgets every kept object without letting go of it.
ZUDEDOR_API int32_t Find3DObjectInFP(intptr_t object, int32_t what);
ZUDEDOR_API void OnHalvoProjectClose();
ZUDEDOR_API int32_t GetPropertyPageInfo(const void* image, int32_t elementId, int32_t areaIndex, int32_t key,
                                        int32_t checkOnly);

// ---- element outline input and polygon import ----
ZUDEDOR_API int32_t fwSetWorkingArea(const PointList* pointList, int32_t elementId, int32_t elementKey);
// Elements of 8 bytes: position (float), vertical flag (16 bits), two bytes of padding.
ZUDEDOR_API int32_t fwSetCorners(int32_t count, SAFEARRAY** cornerArray);
ZUDEDOR_API int32_t fwAddWandloch(const PointList* pointList);
ZUDEDOR_API int32_t fwAddBodenloch(const PointList* pointList);
ZUDEDOR_API int32_t fwAddFenster(const PointList* pointList);
ZUDEDOR_API int32_t fwAddTuer(const PointList* pointList);
// Modes: 0 empty the imported set, 1 add a polygon, 2 check the set, 3 start placing it.
// Placing at a scale refuses one that would leave the drawing's longer side below this, metres:
// a pixel of the tile window at its closest zoom.
constexpr float kSmallestPlacedDrawing = 0.001f;
ZUDEDOR_API int32_t fwImportPolygonFromFile(const PointList* pointList, float scale, int32_t mode);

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

// ---- tile preview control (records of 376 bytes) ----
ZUDEDOR_API int32_t SubclassFliesenPreview(HWND window);
ZUDEDOR_API int32_t SetFliesenPreviewData(const void* record, int32_t size);
ZUDEDOR_API int32_t CopyTileRecord(const void* record, void* copy);

// ---- the tile definition dialog 101 (flag 0 remembers the owner's rectangle) ----
ZUDEDOR_API int32_t StartFliesenDefDlg(HWND owner, int32_t flag);
// The last record built on OK: 376 for size 0 (nothing copied), 0 for a smaller buffer.
ZUDEDOR_API int32_t GetLastDlgFliesenDaten(void* buffer, int32_t size);

// ---- the joint-group dialog (actions 1 create, 2 clear the groups, 3 show, 4 add a group) ----
// `parentOrId` is the parent window for action 1 and the group id for action 4.
ZUDEDOR_API int32_t FliesenGroupAction(const char* name, const void* groupRecord, int32_t recordSize,
                                       intptr_t parentOrId, int32_t action);

// ---- the editor form (null gives the form its procedure back) ----
ZUDEDOR_API int32_t SubclassFPMainForm(HWND form);

// ---- the catalogue form's list box ----
ZUDEDOR_API int32_t SubclassDBForm(HWND form, HWND placeholder);
// `value` is a number or, for command 6, a window handle.
ZUDEDOR_API int32_t DBExchangeNumValue(int32_t command, intptr_t value, int32_t index);
ZUDEDOR_API int32_t DBExchangeStrValue(int32_t command, int32_t itemData, const char* text);
ZUDEDOR_API int32_t SetFocToLst();

// ---- the tile window ----
ZUDEDOR_API int32_t fwCreateTileWindow(HWND form, HWND suiteMainWindow, const RECT* rect);
ZUDEDOR_API int32_t fwResizeTileWindow(RECT* rect, int32_t code);
ZUDEDOR_API int32_t fwGetOptimalSize(RECT* rect);
ZUDEDOR_API int32_t fwShowAll();
ZUDEDOR_API int32_t fwSetZoom(float factor, int32_t aboutSnapPoint);
ZUDEDOR_API int32_t fwScroll(int32_t vertical, int32_t backward, int32_t page);
ZUDEDOR_API int32_t fwSetRaster(float spacing, int32_t on);
ZUDEDOR_API void fwSetConturMode(int32_t on);
ZUDEDOR_API int32_t fwShowFliesenListe(int32_t show);

// ---- pointer tracking and snapping ----
ZUDEDOR_API int32_t fwSetMouseTrack(int32_t on, int32_t snap, int32_t cursorId);
ZUDEDOR_API int32_t fwGetSnapDirection(float* direction);

// ---- working modes and gestures (world coordinates; steps 1 start, 2 drag, 3 finish, 4 cancel) ----
ZUDEDOR_API int32_t fwSetMouseMode(int32_t mode);
ZUDEDOR_API int32_t fwToggleObjektSelAtPoint(float x, float y);
ZUDEDOR_API int32_t fwDeleteSelectedObjects();
// The record: joint colour, joint width (cm), angle (degrees), origin x and y (metres), 32 bits each.
// Applying it (get 0) takes it whole or not at all: a value the area cannot take answers 0, with
// that value named as the thread's last error (PlanRefusal.h) and the reason for GetLastRefusal.
ZUDEDOR_API int32_t fwExchangeBereichData(void* record, int32_t get);
ZUDEDOR_API int32_t fwDrawSelRect(int32_t step, float x, float y);
ZUDEDOR_API int32_t fwDrawSelPolygon(int32_t step, float x, float y);
ZUDEDOR_API int32_t fwMoveSelectedItem(int32_t step, float x, float y);
ZUDEDOR_API int32_t fwDrawSpecialHLine(int32_t step, float x, float y);

// ---- area textures ----
// Frees every texture the engine keeps and deletes the temporary area textures; they are built
// again when next needed.
ZUDEDOR_API void ClearTexturCache();
// Writes, when missing, the bitmap of the area's repeat cell and names it in `buffer` (260
// characters); the name's length, 0 on failure.
ZUDEDOR_API int32_t GetTexturFileForBereich(int32_t elementId, int32_t elementKey, int32_t layerId, char* buffer);
