// The tiled surfaces of a whole building made again from a loaded plan image.
#pragma once

#include <cstdint>

#include "tegulon/HostObject.h"
#include "tegulon/Program.h"

namespace tegulon {

// Every room's ceiling and floor and every wall of every building that the plan image `plan`
// holds areas for get their surfaces; false after an error, which is shown.
bool RecreateAllPlans(const void* plan);

// The frames floors, ceilings and walls were made with.
SurfaceFrame RoomFrame(HostObject& room);
SurfaceFrame WallFrame(HostObject& wall);

}  // namespace tegulon
