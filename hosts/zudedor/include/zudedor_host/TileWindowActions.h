// What a person does to the engine's tile window, as free functions on window handles: the host
// of the engine and the Halvo host's steps (which reach the window of another program's editor)
// send the same messages.
#pragma once

#include <cstdint>
#include <string>

#include "win/WinTypes.h"

namespace zudedor_host {

// The mouse messages of a person's action at a client point of the tile window: "move", "down",
// "up", "rdown", "rup" or "dblclick"; false for another action or without the window.
bool Pointer(HWND tileWindow, const std::string& action, POINT point);
// A person's drag of the tile list's row onto a client point of the tile window: a click that
// picks the article, then a press on it, a move and the release there. The list is the list box
// among the children of `form`, the editor form that holds both. False without the windows, or
// for a row the list lacks.
bool DragTile(HWND form, HWND tileWindow, int32_t row, POINT point);
// Holds or lets go of a key ("ctrl", "shift") or the left button ("left") as the engine reads it.
bool Hold(const std::string& key, bool down);
// The tile window's client as a PNG file, after it painted what was pending.
bool SavePicture(HWND tileWindow, const std::string& posixPath);

}  // namespace zudedor_host
