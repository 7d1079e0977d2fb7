// The tiled surfaces of a whole building made again from a loaded plan image, and the closed
// polylines of an imported drawing brought into the engine as candidate areas.
#pragma once

#include <cstdint>

#include "tegulon/HostObject.h"
#include "tegulon/Program.h"

namespace tegulon {

// Every room's ceiling and floor and every wall of every building that the plan image `plan`
// holds areas for get their surfaces; false after an error, which is shown.
bool RecreateAllPlans(const void* plan);

// The host's drawing import, started in the import directory (which then names the chosen file):
// its polylines of three points or more go to the engine; the scale the person chooses over
// `owner` places them.
void ImportDrawingPolygons(HWND owner);

// The frames floors, ceilings and walls were made with.
SurfaceFrame RoomFrame(HostObject& room);
SurfaceFrame WallFrame(HostObject& wall);

}  // namespace tegulon
