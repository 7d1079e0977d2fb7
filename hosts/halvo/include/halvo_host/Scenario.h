// The scenario of the fake Halvo host: the building it serves and the steps a person takes.
// One statement a line; '#' starts a comment line; numbers in the C locale ("2.5"); lengths in
// metres, angles in radians. Ids are 32-bit, above 0 and unique among the building's elements
// (walls, openings, rooms, supports, boxed and four-corner elements); storeys have ids of their own.
//
//   building [name]                     starts a building (a scenario without one has one)
//   storey <id> height <h>              starts a storey of the current building
//   walls                               starts a wall group of the current storey
//   wall <id> <x1> <y1> <x2> <y2> [bottom <b>] [top <t>] [thickness <t>]
//                                       a wall of the current group (a group starts by itself);
//                                       bottom 0, top the storey's height, thickness 0.2 by default
//   profile <fraction> <height> ...     the last wall's top: points along it (fractions of its
//                                       length, rising from 0 to 1) with their heights
//   window|door|recess <id> at <d> width <w> height <h> [sill <s>] [left <wall id>]
//                                       an opening of the last wall, its middle <d> from the wall's
//                                       start; measured from the wall <left> (the wall itself by
//                                       default)
//   room <id> <wall id>...              a room whose own outline runs along those walls, in order
//                                       (each wall ends where the next starts, the last where the
//                                       first starts)
//   outline <room id> <wall id>...      a further outline of a room, without the own marker
//   hole <x> <y> <x> <y> <x> <y> ...    a floor hole of the current storey (three points or more)
//   support <id> at <x> <y> width <w> thickness <t> [height <h>] [angle <a>] [round] [full]
//   boxed <id> at <x> <y> width <w> thickness <t> [height <h>] [angle <a>] [full]
//                                       a rectangular (or round) support, a boxed element; height
//                                       the storey's by default; "full": as high as the storey
//   quad <id> corners <x1> <y1> <x2> <y2> <x3> <y3> <x4> <y4> lengths <a> <b> width <c>
//                                       a four-corner element
//   start storey <id> | start storey none | start scale <s> | start directory <folder>
//                                       the current storey (the first by default), the project's
//                                       scale (1), the suite's directory (the running program's folder)
//   steps                               the remaining lines are steps
//
// Steps, run one at a time by the plan view (see StepRunner.h):
//   wait <window class or caption> [seconds]     until such a top-level window exists (10 s)
//   closed <window class or caption> [seconds]   until no such window is shown (10 s)
//   button <group> <index>              a click on a tool-bar button: the group's id and the
//                                       button's place in it, from 1
//   hover <element id> [x y]            the pointer over the element (its middle by default)
//   pick <element id> [x y]             the pointer over it and a click
//   editor command <id>                 WM_COMMAND of a menu or tool-bar id to the editor frame
//   editor pointer <down|move|up|dblclick> <fx> <fy>   the pointer in the editor's tile window,
//                                       at fractions of its client area
//   editor droptile <row> <fx> <fy>     a drag of the tile list's row onto the tile window
//   answer <caption> <control id>       clicks that control of the dialog or message box with
//                                       that caption once it shows
//   save <file> | load <file>           saves or loads a building file of the output folder
//   png plan|editor <file>              a picture of the plan view or of the editor
//   record <file>                       what the host recorded, as text
//   change <element id> <events>        ChangeNotify of the element, with the host's event flags
//                                       (4 moved, 8 and 16 changed in shape)
//   texture <n> [name]                  TextureDropped on the n-th 2D object of the building (from
//                                       1), with the 3D object linked to it; steps.txt says whether
//                                       the client let the host exchange the texture
//   open3d <n>                          Object3DDoubleClicked on the n-th live 3D object clients
//                                       made (from 1), with its linked 2D object
//   newproject | closeproject           NewCurrentProject, ProjectClosed
//   exit                                ProgramExit
// Captions with blanks are written in double quotes.
//
// Errors name the line: an unknown statement or key, a missing or extra value, a number that does
// not read, a duplicate id, an id that names nothing of its kind, or impossible geometry (a wall
// without length, heights that do not rise, an opening outside its wall, walls of an outline that
// do not meet).
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

namespace halvo_host {

struct PlanPoint {
    float x = 0, y = 0;
};

enum class OpeningKind { Window, Door, Recess };

struct OpeningData {
    int32_t id = 0;
    OpeningKind kind = OpeningKind::Window;
    float at = 0, width = 0, height = 0, sill = 0;
    int32_t leftWall = 0;  // the wall it is measured from
};

struct WallData {
    int32_t id = 0;
    PlanPoint start, end;
    float bottom = 0, top = 0, thickness = 0.2f;
    struct ProfilePoint {
        float fraction, height;
    };
    std::vector<ProfilePoint> profile;
    std::vector<OpeningData> openings;
};

struct OutlineData {
    bool own = false;
    std::vector<int32_t> walls;
};

struct RoomData {
    int32_t id = 0;
    std::vector<OutlineData> outlines;
};

enum class ColumnKind { Support, RoundSupport, Boxed };

struct ColumnData {
    int32_t id = 0;
    ColumnKind kind = ColumnKind::Support;
    PlanPoint centre;
    float width = 0, thickness = 0, height = 0, angle = 0;
    bool fullStorey = false;
};

struct QuadData {
    int32_t id = 0;
    PlanPoint corners[4];
    float lengthA = 0, lengthB = 0, width = 0;
};

struct StoreyData {
    int32_t id = 0;
    float height = 0;
    std::vector<std::vector<WallData>> wallGroups;
    std::vector<RoomData> rooms;
    std::vector<std::vector<PlanPoint>> holes;
    std::vector<ColumnData> columns;
    std::vector<QuadData> quads;
};

struct BuildingData {
    int32_t id = 0;  // 1, 2, ... in the order of the file
    std::string name;
    std::vector<StoreyData> storeys;
};

struct ScenarioStep {
    int line = 0;
    std::string text;  // the line as written, for steps.txt
    std::string command;
    std::vector<std::string> words;  // the arguments, quotes taken off
};

struct Scenario {
    std::vector<BuildingData> buildings;
    int32_t startStorey = 0;  // 0: the first storey; -1: none
    float scale = 1;
    std::string directory;
    std::vector<ScenarioStep> steps;
    std::string buildingText;  // the lines before "steps", as written
};

// Reads a scenario; false with `error` ("line N: ...") at the first fault.
bool ParseScenario(std::istream& text, Scenario& scenario, std::string& error);
bool ParseScenarioText(const std::string& text, Scenario& scenario, std::string& error);
bool LoadScenarioFile(const std::string& posixPath, Scenario& scenario, std::string& error);

// The building as a person reads it: storeys, walls, openings, rooms and elements with their ids.
std::string DescribeScenario(const Scenario& scenario);

}  // namespace halvo_host
