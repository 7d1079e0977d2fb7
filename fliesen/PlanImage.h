// The plan image: the tile plans of all elements of a building in one contiguous byte image, the
// same format that a tile-plan file (".hfp") holds for a single element.
//
// Layout (little-endian; every offset a u32 from the start of the image, no alignment):
//   header, 114 bytes: "VQFE", u32 total size, u16 version 1, u32 element table, u32 string
//     table, 96 reserved bytes
//   element table: u16 n, n x u32 element record offsets
//   element record, 70 bytes: u32 id, u32 key, f32 min x, min y, max x, max y, u32 guide-line
//     block, 40 reserved, u16 area count m, then max(m, 1) x u32 area record offsets (topmost
//     first; an element without areas keeps one slot, 0)
//   area record, 92 bytes: u32 layer id, u32 flags, f32 joint width (cm), u32 joint colour,
//     f32 angle, f32 origin x, origin y, f32 cell width, cell height (cm), u32 tile-id list,
//     u32 outline, u32 pieces block, u32 host objects (always 0 outside memory), 40 reserved
//   outline: u16 k, k x (f32 x, f32 y); tile-id list: u16 count, count x u32
//   pieces block: u16 p, p x u32 piece offsets; a piece: u16 count, count x (f32, f32)
//   guide-line block: u16 g, g x 24 bytes (f32 x1, y1, x2, y2, u32 colour, u16 style, u16 kind
//     with bit 15 for an unbounded line)
//   string table: entries of u32 tile id (not 0) and a zero-terminated Windows-1252 text
//     ("description<TAB>texture file"), ascending by id, ended by u32 0
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "fliesen/Geometry.h"
#include "fliesen/PlanBounds.h"

namespace fliesen {

constexpr uint32_t kPlanHeaderSize = 114;
constexpr uint32_t kPlanElementRecordSize = 70;  // before the area offsets
constexpr uint32_t kPlanAreaRecordSize = 92;
constexpr uint32_t kPlanGuideLineSize = 24;
constexpr uint16_t kPlanVersion = 1;
constexpr uint32_t kPlanHostObjectsAt = 48;  // in an area record: a run-time slot, 0 in files
constexpr uint16_t kPlanUnboundedLine = 0x8000;  // in a guide line's kind
constexpr size_t kPlanReserve = 65535;  // reserved before writing, so a typical element never moves

struct PlanGuideLine {
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0;  // metres
    uint32_t colour = 0;
    uint16_t style = 0;
    uint16_t kind = 0;  // without the unbounded bit
    bool unbounded = false;
};

struct PlanArea {
    uint32_t recordOffset = 0;  // where the area record lies in the image it was read from
    uint32_t layerId = 0;
    uint32_t flags = 0;
    float jointWidth = 0;  // cm
    uint32_t jointColour = 0;
    float angle = 0;  // degrees
    float originX = 0, originY = 0;  // metres
    float cellWidth = 0, cellHeight = 0;  // cm; 0 without a tile
    std::vector<PointF> outline;  // closed
    std::vector<uint32_t> tileIds;  // written as one id, 0 for an area without tile
    std::vector<std::vector<PointF>> pieces;  // triangles, three points each
};

struct PlanElement {
    uint32_t recordOffset = 0;  // where the element record lies in the image it was read from
    uint32_t id = 0;
    uint32_t key = 0;
    BoxF box{0, 0, 0, 0};  // the working area's bounding box when the plan was written
    std::vector<PlanArea> areas;  // topmost first
    std::vector<PlanGuideLine> guideLines;
};

// Tile article id to its stored text (Windows-1252 bytes, "description<TAB>texture file").
using PlanStrings = std::map<uint32_t, std::string>;

struct PlanContent {
    std::vector<PlanElement> elements;
    PlanStrings strings;
};

// One entry of the string table, in UTF-8.
struct PlanArticleText {
    std::string description;
    std::string texturFile;
};

// Reads an image, checking its magic, version, total size and every offset and count against the
// data, and every value against what the engine can draw (finite, within kPlanLargestValue; sizes
// not negative; outlines not empty; pen styles 0-4): false, with the reason in *why and `content`
// untouched, for anything that does not fit. An outline that does not end on its first point is
// closed.
bool ReadPlanImage(const uint8_t* data, size_t size, PlanContent& content, std::string* why = nullptr);

// Writes the image of `content` (elements in order; each followed by its areas and guide lines).
// Empty, with the reason in *why, when a list of it is longer than its count can say.
std::vector<uint8_t> WritePlanImage(const PlanContent& content, std::string* why = nullptr);

// The element whose id equals and whose key's low 16 bits equal; null when none.
const PlanElement* FindPlanElement(const PlanContent& content, uint32_t id, uint32_t key);
// The same, comparing all 32 bits of the key (loading and replacing).
const PlanElement* FindPlanElementExactly(const PlanContent& content, uint32_t id, uint32_t key);

// `old` without the elements of (id, key), and `added`'s elements after its own; the string table
// holds every id of both once, the old text winning.
PlanContent MergePlans(PlanContent old, const PlanContent& added, uint32_t id, uint32_t key);

// The text of a string-table entry split at its tab and turned into UTF-8; false when the table
// has no entry for the id.
bool FindPlanArticleText(const PlanContent& content, uint32_t tileId, PlanArticleText& text);
// The stored form of an article's text: Windows-1252, the description, a tab, the file name.
std::string MakePlanArticleText(const std::string& description, const std::string& texturFile);

// Zeroes the run-time host-object slot of every area record of a checked image.
void ClearPlanHostObjectSlots(std::vector<uint8_t>& image, const PlanContent& content);

}  // namespace fliesen
