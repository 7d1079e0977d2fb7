// The engine's calls back into the editor: registered once at start-up, called on the editor's
// thread from inside the engine's exports and its tile window.
#pragma once

#include <cstdint>

namespace tegulon {

// SetFunctionPointer for the callbacks, in the engine's order of kinds.
void RegisterEventCallbacks();

// The engine drops the host objects of one tiled area: the 3D object (first) leaves the
// building, the 2D outline (third) the host's drawing list. Answers 0.
void RemoveSurfaceObjects(void** object1, void** object2, void** object3, void** object4);

}  // namespace tegulon
