// The head of a group (.hvg, .lmg) or animation (.gbl) file: a 28-byte header, then a 536-byte
// block that starts with the NUL-terminated name and holds, at its byte 256, the offset of the
// preview picture (a Windows bitmap) inside the file.
#pragma once

#include <cstdint>
#include <string>

struct GroupFileHeader {
    static constexpr size_t kHeaderSize = 28;
    static constexpr size_t kBlockSize = 536;
    static constexpr size_t kPictureOffsetAt = 256;

    uint8_t header[kHeaderSize] = {};
    uint8_t block[kBlockSize] = {};

    // False unless the file opens and both parts are read in full.
    bool Read(const std::string& windowsPath);
    std::string Name() const;
    uint32_t PictureOffset() const;
};
