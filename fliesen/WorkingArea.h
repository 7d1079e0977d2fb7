// The element's working area: its outline, identity and the two exterior masks that cover the
// plane outside the outline (painted grey, cut from every tiled area).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "fliesen/CBereich.h"

namespace fliesen {

struct WorkingArea {
    std::unique_ptr<CBereich> outline;  // kind 1
    int32_t elementId = 0;
    int32_t elementKey = 0;
    std::unique_ptr<CBereich> upperMask;  // kind 2
    std::unique_ptr<CBereich> lowerMask;  // kind 2

    // Sets the outline (at least three distinct points) and builds the masks; false, with
    // nothing changed and the reason in `why` and in the person's words in `whyForPerson` (either
    // may be null), for an outline that encloses no area.
    bool Set(const PointF* points, int count, int32_t elementId, int32_t elementKey, std::string* why = nullptr,
             std::string* whyForPerson = nullptr);
    void Clear();
};

// Builds the upper and lower exterior masks of a closed outline with at least three points.
void BuildExteriorMasks(const CBereich& outline, std::unique_ptr<CBereich>& upper, std::unique_ptr<CBereich>& lower);

}  // namespace fliesen
