// The tile window "Fliesenspiegel": its class, creation and destruction, the double-buffered
// paint, the window procedure, the mode cursors and the exchange with the suite's main window.
#pragma once

#include <cstdint>

#include "fliesen/WorldTransform.h"
#include "win/WinTypes.h"

namespace fliesen {

class CBereich;

constexpr const char* kTileWindowClass = "Fliesenspiegel";
constexpr int kFirstModeCursor = 3600;
constexpr int kModeCursorCount = 9;  // 3600 to 3608
constexpr int kActiveTileCorner = 100;  // pixels of the client's top right corner showing the active tile

// Creates the tile window in `form` (a second call first destroys the earlier window and its
// memory DC); 1 on success.
int32_t CreateTileWindow(HWND form, HWND suiteMainWindow, const RECT& rect);
// Unregisters the class at shutdown when this engine registered it.
void UnregisterTileWindowClass();

LRESULT FliesenspiegelWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Cursors 3600 to 3608 of the engine (cached), system cursors from 32000 on, else the arrow.
HCURSOR LoadModeCursor(int id);

// Opening (close false) hides the suite window and takes over its placement; closing shows it
// again as it was. 0 when the suite window is not a window.
int32_t SwapWithSuiteWindow(bool close);

// The topmost tiled area (kind 52) containing the point inside the working area; null when none.
CBereich* FindTiledAreaAt(PointF point);

}  // namespace fliesen
