// One entry of a TIFF directory, as CtvTiffTagList keeps it.
#pragma once

#include <cstdint>
#include <vector>

struct CtvTiffTag {
    int32_t tag = 0;
    int32_t type = 0;  // TIFF field type, 1 to 13
    uint32_t count = 0;  // number of values
    // The value bytes as the file stores them: the entry's 4 value bytes when the value fits in
    // them (and for a maker note, whose data is never read), else the bytes its offset points at.
    std::vector<unsigned char> data;
    unsigned char valueBytes[4] = {};  // the entry's value field as read or made
    bool littleEndian = true;  // byte order of `data` and `valueBytes`: that of the file read

    // Bytes per value of a type in 1..13 (a private directory pointer, type 13, counts 1), else 0.
    static int TypeSize(int type);
    // typeSize[type] x count: never overflows.
    uint64_t ValueSize() const { return static_cast<uint64_t>(TypeSize(type)) * count; }
};
