// The information records the shell extension's readers fill. The caller owns a record: it
// clears it, sets `size` to the record's own size (every reader refuses another) and `flags` to
// the items wanted, and releases it with the reader's free function, which deletes the pictures
// it holds. An item not asked for, or absent from the file, keeps the value the caller gave it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "win/WinTypes.h"

// Texts from the files are Windows-1252, at most 127 characters; the records hold them as UTF-8,
// where one such character takes up to three bytes.
constexpr size_t kHvTextCharacters = 127;
constexpr size_t kHvTextBytes = kHvTextCharacters * 3 + 1;

// HvObjectInfo::flags
constexpr uint32_t kHvObjectCounts = 1;
constexpr uint32_t kHvObjectThumbnail = 2;
constexpr uint32_t kHvObjectName = 4;
constexpr uint32_t kHvObjectExtents = 8;

struct HvObjectInfo {
    uint32_t size;
    uint32_t flags;
    int32_t points;
    int32_t surfaces;
    int32_t lamps;
    int32_t materials;
    int32_t objects;  // sub-objects
    int32_t textures;
    HBITMAP thumbnail;
    char name[kHvTextBytes];
    float width;   // along X, metres
    float height;  // along Z
    float depth;   // along Y
};

// HvProjectInfo::flags
constexpr uint32_t kHvProjectPicture1 = 1;
constexpr uint32_t kHvProjectPicture2 = 2;
constexpr uint32_t kHvProjectText = 4;
constexpr uint32_t kHvProjectData = 8;

// Each group of nine project strings: 0 name, 1 title, 2-4 address lines, 5-7 information lines,
// 8 remark.
constexpr int kHvProjectStrings = 9;

struct HvProjectInfo {
    uint32_t size;
    uint32_t flags;
    HBITMAP picture1;  // the construction view
    HBITMAP picture2;  // the furnishing view
    char text[kHvTextBytes];  // lines separated by CR LF
    // Heap copies owned by the record; null when absent, which every user shows as empty.
    char* project[kHvProjectStrings];
    char* architect[kHvProjectStrings];
    char* client[kHvProjectStrings];
    SYSTEMTIME created;
    SYSTEMTIME modified;
};

// HvFolderInfo::flags
constexpr uint32_t kHvFolderPicture = 1;
constexpr uint32_t kHvFolderText = 2;

struct HvFolderInfo {
    uint32_t size;
    uint32_t flags;
    HBITMAP picture;
    char text[kHvTextBytes];
    char folder[MAX_PATH];  // drive and directory of the .dir file, ending with its separator
};
