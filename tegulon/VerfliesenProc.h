// Building elements of the host turned into the engine's working area: the outline in the
// element's own plane (first corner at (0, 0), x to the right, y up, metres) with its openings,
// holes and fold lines, under the element's id and key.
#pragma once

#include <cstdint>

#include "tegulon/HostObject.h"

namespace tegulon {

// A floor (key 4) or ceiling (key 2) of a room; false when the room has no own outline or an
// error or the engine's refusal of the outline was shown. Unless `stayClosed`, the editor opens
// once the host's event returned.
bool TileRoomSurface(HostObject room, bool floor, bool stayClosed);
// One side of a wall (key 1) with its windows and further openings; false, as for a room, when
// the wall was not taken.
bool TileWall(HostObject wall, bool stayClosed);
// Every element whose outline the engine refuses is told with the engine's reason and not taken:
// the program keeps its current element and no editor opens.
// The four faces of a rectangular support (key 32) or boxed element (key 16) side by side.
void TileSupport(HostObject support);
void TileBoxedElement(HostObject element);
// The three faces of a four-corner element (key 8), stacked.
void TileQuadElement(HostObject element);

// The element of the current storey's element group at (x, y) nearest to the point; Nothing when
// there is none.
HostObject FindElementAtPoint(double x, double y);
// The storey listed before `storey` in the current building; Nothing for the first.
HostObject FindStoreyBelow(HostObject storey);
// Finds a wall (key 1) or a room (keys 2, 4) of the current storey by id and takes it in; false
// when there is none (other keys never match) or it was not taken.
bool RetileElement(int32_t id, int32_t key, bool stayClosed);
// Adapts the element's plan to the changed element without opening the editor and rebuilds its
// surfaces; the engine sends no events meanwhile. A plan the engine refuses to take is told, and
// the building keeps the element's plan and surfaces as they were.
void OpenElementPlan(int32_t id, int32_t key);

}  // namespace tegulon
