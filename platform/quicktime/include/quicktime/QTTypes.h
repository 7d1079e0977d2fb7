// Basic types and result codes of the movie and graphics toolbox.
#pragma once

#include <cstdint>

using OSErr = int16_t;
using OSType = uint32_t;  // four characters, the first in the high byte
using Ptr = char*;
using Handle = char**;  // a pointer to a master pointer, so that the block behind it may move
using Boolean = unsigned char;

constexpr OSErr noErr = 0;
constexpr OSErr paramErr = -50;
constexpr OSErr memFullErr = -108;

// A four-character code from its text, e.g. FourCharCode("BGRA").
constexpr OSType FourCharCode(const char (&text)[5])
{
    return (static_cast<OSType>(static_cast<unsigned char>(text[0])) << 24) |
           (static_cast<OSType>(static_cast<unsigned char>(text[1])) << 16) |
           (static_cast<OSType>(static_cast<unsigned char>(text[2])) << 8) |
           static_cast<OSType>(static_cast<unsigned char>(text[3]));
}

// Right and bottom are exclusive.
struct Rect {
    int16_t top;
    int16_t left;
    int16_t bottom;
    int16_t right;
};
