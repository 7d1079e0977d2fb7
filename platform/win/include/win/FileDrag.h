// Files dragged in from outside the program: the display's drag and drop and the test driver feed
// the same calls.
//
// A drag goes to the window under the pointer, or to its nearest ancestor that takes files: one
// with a drop handler (the COM layer's registered drop targets) hears enter, over, leave and drop;
// one that accepts files (DragAcceptFiles) gets WM_DROPFILES when the files are dropped. Paths are
// in Windows form; the caller converts what a person picked at the path boundary (win/WinPath.h).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "win/WinInput.h"
#include "win/WinTypes.h"

namespace win {

// Effects of a drag, with the values of the drop effects (DROPEFFECT_NONE, _COPY, _MOVE, _LINK).
constexpr DWORD kDragNone = 0;
constexpr DWORD kDragCopy = 1;
constexpr DWORD kDragMove = 2;
constexpr DWORD kDragLink = 4;

// A window's own way of taking dragged files. `screen` is the pointer, `keyState` the MK_ bits,
// `allowed` the effects the source offers; each call answers the effect the window would take
// (kDragNone when it takes nothing).
class DropHandler {
public:
    virtual ~DropHandler() = default;
    virtual DWORD DragEnter(HWND window, const std::vector<std::string>& files, DWORD keyState, POINT screen,
                            DWORD allowed) = 0;
    virtual DWORD DragOver(HWND window, DWORD keyState, POINT screen, DWORD allowed) = 0;
    virtual void DragLeave(HWND window) = 0;
    virtual DWORD Drop(HWND window, const std::vector<std::string>& files, DWORD keyState, POINT screen,
                       DWORD allowed) = 0;
};

// Gives a window its handler, or takes it away (null). The window keeps the handler until it is
// replaced or the window is destroyed. False for a window that does not exist.
bool SetDropHandler(HWND window, std::shared_ptr<DropHandler> handler);
std::shared_ptr<DropHandler> GetDropHandler(HWND window);

// The pointer moved to `screen` while dragging `files`. `window` is the window under the pointer
// (null: the one WindowFromPoint finds). Entering another target leaves the one before. Answers
// the effect the target would take: kDragNone over a window that takes no files.
DWORD DragFilesOver(HWND window, POINT screen, const std::vector<std::string>& files, DWORD keyState = 0,
                    DWORD allowed = kDragCopy);
// The drag left the program's windows or was cancelled.
void DragFilesLeave();
// The files are dropped at `screen`. A drop handler whose last answer was kDragNone hears a leave
// instead of the drop; a window accepting files gets WM_DROPFILES posted with an HDROP it frees.
// Answers the effect taken.
DWORD DragFilesDrop(HWND window, POINT screen, const std::vector<std::string>& files, DWORD keyState = 0,
                    DWORD allowed = kDragCopy);

// A dropped-file list (an HDROP block, global memory freed by DragFinish or GlobalFree) of Windows
// paths dropped at a client point of the receiving window.
HDROP MakeDropFiles(const std::vector<std::string>& windowsPaths, POINT clientPoint);

}  // namespace win
