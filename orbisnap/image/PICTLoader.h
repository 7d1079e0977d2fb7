// Reads Softimage PIC images: a 104-byte header, a chain of channel packets, then the rows from
// the top.
#pragma once

#include "CptvLoader.h"

// 8-bit red, green and blue, with or without alpha, each packet of the chain stored plain or with
// mixed run-length packets. The probe takes files whose header and packets it can read, with
// fields 0 or 3, 8 bits per channel and three or four channels. Load gives null when the packets
// do not hold red, green and blue (and at most alpha) exactly once each, when run-length data
// overruns its row, and when the file ends early.
class PICTLoader : public CptvLoader {
public:
    bool Probe(FILE* file, const unsigned char* header, CtvString fileName) override;
    CtvImage* Load(FILE* file) override;
};
