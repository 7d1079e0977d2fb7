// Basic types and result codes of the movie and graphics toolbox.
#pragma once

#include <cstdint>

using OSErr = int16_t;
using OSType = uint32_t;  // four characters, the first in the high byte
using Ptr = char*;
using Handle = char**;  // a pointer to a master pointer, so that the block behind it may move
using Boolean = unsigned char;
using Fixed = int32_t;  // 16.16 fixed point
using TimeValue = int32_t;  // a time in units of a time scale
using TimeScale = int32_t;  // units a second
using ComponentResult = int32_t;

constexpr OSErr noErr = 0;
constexpr OSErr writErr = -20;  // a write failed
constexpr OSErr dskFulErr = -34;  // the disk is full
constexpr OSErr ioErr = -36;
constexpr OSErr bdNamErr = -37;  // a file name the file system cannot take
constexpr OSErr fnOpnErr = -38;  // the file is not open
constexpr OSErr fnfErr = -43;  // no such file
constexpr OSErr dupFNErr = -48;  // the file exists already
constexpr OSErr paramErr = -50;
constexpr OSErr memFullErr = -108;
constexpr OSErr nilHandleErr = -109;
constexpr OSErr dirNFErr = -120;  // no such folder
constexpr OSErr userCanceledErr = -128;
constexpr OSErr badPublicMovieAtom = -2002;  // a movie file whose atoms do not fit together
constexpr OSErr cantFindHandler = -2003;  // no importer reads the file
constexpr OSErr invalidMedia = -2008;
constexpr OSErr invalidTrack = -2009;
constexpr OSErr invalidMovie = -2010;
constexpr OSErr movieToolboxUninitialized = -2020;
constexpr OSErr noMovieFound = -2048;  // a file without a movie atom
constexpr OSErr qtmlDllLoadErr = -2092;  // the toolbox cannot be started
constexpr OSErr codecErr = -8960;  // a compressor failed
constexpr OSErr noCodecErr = -8961;  // no compressor of that type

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
