// The host's picture of an element while its dialog runs: the element's outline at its
// dimensions as boxes, from the record the dialog hands the host. Metres, x along the element's
// width, y its depth, z up; each box by its low corner and its size.
#pragma once

#include <array>
#include <vector>

struct DACH_Struktur;
struct FENSTERALLG;
struct lmobjtyp;
struct GAUBE;
struct TREPPE;
struct TUER;

namespace hvdlg_host {

// What a box of an outline stands for: it is drawn in its colour.
enum class OutlinePart { Body, Covering, Glass };

struct OutlineBox {
    float x, y, z;  // the low corner
    float width, depth, height;
    OutlinePart part = OutlinePart::Body;
    float turn = 0;  // degrees, anticlockwise in plan about the vertical through the low corner
    float rise = 0;  // how much higher the box's far end (its depth) stands: a sloped slab
};

// The eight corners of a box where they stand, by the bits of their index (x, y, z).
std::array<std::array<float, 3>, 8> Corners(const OutlineBox& box);

// Empty when the record gives no sound size.
std::vector<OutlineBox> WindowOutline(const FENSTERALLG& window);  // parametric, catalogue and roof windows
std::vector<OutlineBox> DoorOutline(const TUER& door);
std::vector<OutlineBox> RoofOutline(const DACH_Struktur& roof);
std::vector<OutlineBox> DormerOutline(const GAUBE& dormer);
std::vector<OutlineBox> StairOutline(const TREPPE& stair);

// The renderer's object of an outline: every box with its six faces in its part's material. False
// (and no object) for no boxes; the caller frees it with lmDelObj.
bool MakeOutlineObject(const std::vector<OutlineBox>& boxes, lmobjtyp** object);

}  // namespace hvdlg_host
