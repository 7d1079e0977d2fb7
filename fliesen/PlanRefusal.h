// Why the engine refused to open, write or keep a plan, or to take an area's layout values. The
// exports that answer 0 leave one of these as the calling thread's last error (GetLastError), so
// that the host can tell the person the reason in its own words and point at the value refused;
// the exports' results stay as they are.
#pragma once

#include "win/WinTypes.h"

namespace fliesen {

// Application-defined error codes (bit 29 set), apart from the system's.
enum PlanRefusal : DWORD {
    kPlanRefusalNone = 0,
    kPlanFileUnreadable = 0x20005A01,  // no file of that name, or it cannot be opened or read
    kPlanFileNotAPlan,                 // shorter than a plan header, or not a tile plan at all
    kPlanFileSizeDiffers,              // the header's size differs from the file's: cut or lengthened
    kPlanFileDamaged,                  // the content does not check (offsets, numbers, texts)
    kPlanTilesMissing,                 // opened, but some areas' tile articles are not in the tile list
    kPlanBeyondLimits,                 // a value beyond what a plan holds: it would not open again
    kPlanFileUnwritten,                // the file could not be written
    kPlanNoElement,                    // no working area, so no plan to write or open
    kPlanOtherElement,                 // the file holds no plan of the element being edited

    // The value of an area's layout record (fwExchangeBereichData) that the area cannot take.
    kAreaJointWidthRefused = 0x20005A21,
    kAreaAngleRefused,
    kAreaOriginXRefused,
    kAreaOriginYRefused,
};

}  // namespace fliesen
