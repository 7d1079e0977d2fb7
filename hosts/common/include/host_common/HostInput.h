// What a host does as a person would: hold keys while it sends mouse messages, and keep a
// picture of a window.
#pragma once

#include <string>

#include "win/WinTypes.h"

namespace host_common {

// Holds or lets go of a key ("ctrl", "shift") or the left button ("left") as the keyboard state
// reports it; false for another name.
bool HoldKey(const std::string& key, bool down);
// The client area of `window` as a PNG file, after the window and its children painted what was
// pending; false without the window or when the file cannot be written.
bool SaveClientPicture(HWND window, const std::string& posixPath);

}  // namespace host_common
