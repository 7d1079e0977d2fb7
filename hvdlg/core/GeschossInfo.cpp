/*
 * Converts the storey record between the host's fixed 40-byte little-endian block and named
 * fields. The two functions mirror each other offset by offset, so a change to one needs the same
 * change in the other for a block to survive the round trip.
 */
#include "hvdlg/core/GeschossInfo.h"

#include <cstring>

#include "win/ByteOrder.h"

GESCHOSSINFO GeschossInfoAusBlock(const uint8_t* block)
{
    GESCHOSSINFO info;
    // The host's name slot is only 32 bits wide, so it is kept as a number; pszName stays at its
    // default and is not pointed at host memory.
    info.lNamensfeld = win::ReadLittleEndian32(block);
    info.fGeschosshoehe = win::ReadLittleEndianFloat(block + 4);
    info.fDeckenstaerke = win::ReadLittleEndianFloat(block + 8);
    info.fDeckenaufbau = win::ReadLittleEndianFloat(block + 12);
    info.fFussbodenaufbau = win::ReadLittleEndianFloat(block + 16);
    info.lFlags = static_cast<int32_t>(win::ReadLittleEndian32(block + 20));
    std::memcpy(info.abRest, block + 24, sizeof info.abRest);
    return info;
}

void GeschossInfoInBlock(const GESCHOSSINFO& info, uint8_t* block)
{
    win::WriteLittleEndian32(block, info.lNamensfeld);
    win::WriteLittleEndianFloat(block + 4, info.fGeschosshoehe);
    win::WriteLittleEndianFloat(block + 8, info.fDeckenstaerke);
    win::WriteLittleEndianFloat(block + 12, info.fDeckenaufbau);
    win::WriteLittleEndianFloat(block + 16, info.fFussbodenaufbau);
    win::WriteLittleEndian32(block + 20, static_cast<uint32_t>(info.lFlags));
    std::memcpy(block + 24, info.abRest, sizeof info.abRest);
}
