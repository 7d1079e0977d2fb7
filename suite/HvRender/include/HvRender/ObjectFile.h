// Object files (.hvo, .lmo) as bytes: reading their header and chunk directory, decoding the
// geometry chunks, and writing whole files. The exports of HvRender.h read through this; tools and
// tests make sample objects with it.
//
// Layout, little-endian: a 256-byte header, the 64-byte information block, the thumbnail (a BMP
// file image), the chunks, then the chunk directory (16 bytes an entry: id, offset, length, 0).
// Header: byte 0 the format version (1), bytes 1-3 "HVO" or "LMO", 92 flags, 96/100/104 the
// extents along x, y, z (metres), 108 the centre's height, 120 the name's length (1 to 98), 121
// the name with its NUL, 220/224 the information block's offset and size, 232/236 the thumbnail's
// offset and size, 240/244 the chunk directory's offset and entry count.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "HvRender/HvRender.h"

#define HVRENDER_CPP_API __attribute__((visibility("default")))

namespace hvrender {

constexpr size_t kObjectHeaderSize = 256;
constexpr size_t kObjectInfoSize = 64;
constexpr size_t kChunkEntrySize = 16;
constexpr size_t kLongestObjectName = 98;

// Chunk ids of the geometry.
enum ObjectChunk : uint32_t {
    kChunkVertices = 1,   // count, then x, y, z, u, v floats each
    kChunkFaces = 2,      // count, then four indices and a material number (32-bit) each
    kChunkMaterials = 3,  // count, then 64-byte material records
    kChunkTextures = 4,   // count, then NUL-terminated names
};

struct ObjectChunkData {
    uint32_t id = 0;
    std::string bytes;
};

// What an object file holds.
struct HVRENDER_CPP_API ObjectFileContent {
    bool lmo = false;  // the "LMO" signature
    uint32_t flags = 0;
    float extents[3] = {0, 0, 0};
    float centreHeight = 0;
    std::string name;
    int32_t lamps = 0;
    int32_t subObjects = 0;
    std::vector<lmvertextyp> vertices;
    std::vector<lmfacetyp> faces;
    std::vector<lmmaterialtyp> materials;
    std::vector<std::string> textures;
    std::string thumbnail;                 // a BMP file image, or empty
    std::vector<ObjectChunkData> chunks;   // further chunks (article texts...), after the geometry
};

// The header and directory of an object file, checked against the file's size.
struct HVRENDER_CPP_API ObjectFileLayout {
    std::string name;
    unsigned char header[kObjectHeaderSize] = {};
    std::vector<lmchunkentry> chunks;
};

// False, saying why, for a file that is no object file or whose offsets leave it.
HVRENDER_CPP_API bool ReadObjectLayout(std::string_view file, ObjectFileLayout& layout, std::string* why = nullptr);
// The whole content: the layout's fields and the geometry chunks decoded and checked (indices
// within the vertices, material numbers within the materials).
HVRENDER_CPP_API bool ReadObjectContent(std::string_view file, ObjectFileContent& content, std::string* why = nullptr);
HVRENDER_CPP_API std::string ObjectFileBytes(const ObjectFileContent& content);
// Writes the file atomically; `posixPath` is a file system path.
HVRENDER_CPP_API bool WriteObjectFile(const std::string& posixPath, const ObjectFileContent& content);
// The file with every chunk of that id replaced by one holding `bytes` (added when there was none);
// the header, information block, thumbnail and other chunks keep their bytes.
HVRENDER_CPP_API std::string ReplaceObjectChunk(std::string_view file, const ObjectFileLayout& layout, uint32_t id,
                                                std::string_view bytes);
// The article texts of chunk 1001: each text and its NUL, an empty one as a single blank, then one more NUL.
HVRENDER_CPP_API std::string ArticleTextsChunk(const std::vector<std::string>& texts);

}  // namespace hvrender
