/*
 * Prints a stitch result code as text on standard output, with no line break.
 */
#include "StitchResultCodes.h"

#include <cstdio>

void TraceStitchResult(int32_t code)
{
    // Indexed by the code itself, so entries must follow the constants' values, 0 to 7.
    static const char* const kTexts[] = {
        "SUCCESS ",
        "ABORTED ",
        "UNSPECIFIED FAILURE ",
        "NO OVERLAPPING SHOTS ",
        "ALL OVERLAPS TOO SMALL ",
        "TOO FEW POINTS IN OVERLAP ",
        "ALREADY STITCHED WITH ALL OVERLAPS ",
        "FOCAL LENGTH TOO SMALL ",
    };
    if (code < kStitchSucceeded || code > kStitchFocalTooSmall)
        return;
    std::fputs(kTexts[code], stdout);
}
