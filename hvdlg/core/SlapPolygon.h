// The host's material polygon record. The library reads and writes only these fields; in the
// 32-bit layout they sit at the offsets in the comments, after 24 bytes of the host's own.
#pragma once

#include <cstdint>

struct SlapPunkt {
    double x;  // metres
    double y;
};

struct SlapPolygon {
    uint8_t host[24];  // the host's, never touched here
    int32_t anzahl;  // 24: number of points
    SlapPunkt* punkte;  // 28: malloc'ed; the library frees the old array and mallocs the new one
    double dicke;  // 32: thickness, metres
    double neigung;  // 40: slope, degrees
};
