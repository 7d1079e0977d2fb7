// What the catalogue reads of an object file (.hvo, .lmo) through the rendering library: its
// name, the 64-byte information block (its fourth 32-bit value the offset of the stored picture),
// the chunk directory and the article texts of chunk 1001 (NUL-terminated texts one after the
// other: maker, order number, price, further texts).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "HvRender/HvRender.h"

struct ObjectFileRecord {
    static constexpr size_t kInformationSize = 64;

    std::string path;
    std::string name;
    uint8_t information[kInformationSize] = {};
    std::vector<lmchunkentry> chunks;
    std::string articleTexts;
    bool read = false;

    // False, with everything empty, when the file's directory cannot be read. A chunk 1001 that
    // cannot be read leaves the article texts empty.
    bool Read(const std::string& windowsPath);
    uint32_t PictureOffset() const;
    // The article texts in order, up to the first empty one or the end of the bytes.
    std::vector<std::string> Texts() const;
};
