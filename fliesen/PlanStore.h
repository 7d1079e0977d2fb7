// The engine's side of plans: the current plan image in the engine's state, the image of the
// element being edited, loading that element back from an image, and tile-plan files.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "fliesen/PlanImage.h"
#include "fliesen/PlanRefusal.h"

namespace fliesen {

// The single-element plan of the element being edited: its working area's box, its tiled areas
// (topmost first), its permanent guide lines (highest slot first) and its articles' texts. No
// elements without a working area.
PlanContent CurrentElementPlan();

// The image of `content`, checked by reading it back; empty, with the reason traced, when it would
// not open again (a value beyond what a plan holds): such an image is never kept or written.
std::vector<uint8_t> WriteCheckedPlanImage(const PlanContent& content);

// Puts `element` (a single-element plan of the current element) into the current plan image in
// place of that element's earlier plan, at the end of the element table; it becomes the current
// image when there is none. False, with the current image as it was, when the new image would
// not open again.
bool ReplaceElementInPlan(const PlanContent& element);

// The current plan image read back; false (content untouched) when there is none.
bool ReadCurrentPlan(PlanContent& content);

// An image the host names by address: null or the current image's address is the current image,
// the last loaded image's address that one; any other address is a buffer of the host's own,
// as long as its header says. False for a null image without a current one, a wrong magic or an
// image that does not check.
bool ReadHostPlan(const void* image, PlanContent& content);

// Loads the current element's areas and guide lines from `plan` (its tiled areas are deleted
// first). From the current image, records whose layer id uses its upper 16 bits are skipped. True
// when every area found its tile article in the tile list; else the articles' ids that it did not
// find go to `missingTiles` (may be null).
bool LoadElementFromPlan(const PlanContent& plan, bool fromCurrentImage, std::set<uint32_t>* missingTiles = nullptr);

// Reads a whole tile-plan file (Windows path) and checks it; false, with nothing changed and the
// reason in *why (and its kind in *refusal), when it cannot be opened, is short, is not a plan or
// does not check.
bool ReadPlanFile(const std::string& path, std::vector<uint8_t>& bytes, PlanContent& content,
                  std::string* why = nullptr, PlanRefusal* refusal = nullptr);
// Replaces the file (Windows path) with `bytes`, atomically; false, with the reason in *why (may
// be null), when it cannot be written.
bool WritePlanFile(const std::string& path, const std::vector<uint8_t>& bytes, std::string* why = nullptr);

}  // namespace fliesen
