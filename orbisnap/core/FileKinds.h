// Four-character codes and the process-wide table of file kinds by extension.
#pragma once

#include <cstdint>

#include "CtvString.h"

// Four 8-bit characters packed into 32 bits, the first in the most significant byte.
constexpr int MakeFourCharCode(const char (&code)[5])
{
    return static_cast<int>((static_cast<uint32_t>(static_cast<unsigned char>(code[0])) << 24) |
                            (static_cast<uint32_t>(static_cast<unsigned char>(code[1])) << 16) |
                            (static_cast<uint32_t>(static_cast<unsigned char>(code[2])) << 8) |
                            static_cast<uint32_t>(static_cast<unsigned char>(code[3])));
}

constexpr int kCodeNone = MakeFourCharCode("????");  // no type, no creator, no kind
constexpr int kCodeFolder = MakeFourCharCode("???@");

// table[ext] = code; a missing leading "." is added first.
void AddFileKind(CtvString ext, int code);
// The code of the first extension equal to `ext` without regard to case; kCodeNone when none.
// The empty extension and "." are folders.
int FindFileKind(const CtvString& ext);
