// Reads one catalogue object of one type: its information records, its data blocks, texture links,
// picture, texts and chunks. Select names the object; a reader made from a recordset row reads the
// object of that row.
#pragma once

#include "com/Unknown.h"

// Information records of ReadInfo, any of which may be null. Texts are zero-ended UTF-8.
struct CatItemInfo {  // every type
    LONG id;
    LONG objectType;
    LONG dirId;  // tblDir.ID of the item's file, 0 when none
    char name[260];  // in the configured language
    char fileName[260];  // Dateiname
    char guid[40];
};
struct CatExtentInfo {  // objects (tblHVOBulk) and groups; zero for other types
    float dx, dy, dz;
    float defaultZ;  // groups only
    LONG flags;  // groups only
};
struct CatBlockInfo {  // lengths of blocks 1 to 3 and of the picture, 0 for none
    LONG blockSize[3];
    LONG pictureSize;
    LONG textureCount;  // tblRefBMP rows of the object
};
struct CatTextureInfo {  // textures; zero for other types
    LONG cx, cy;
    LONG colour;  // col_r | col_g << 8 | col_b << 16
    LONG blobSize;
};

struct ICatObjectReader : IUnknown {
    static constexpr IID kIid{0x5C0F7E3B, 0x1D42, 0x4A8E, {0xB6, 0x23, 0x94, 0x7F, 0x0A, 0x5D, 0xE1, 0x38}};

    // Blocks: 1 to 3 the object's data (objects Geo, Pix, Lin; groups Blob0, Blob1, BMP; textures,
    // animations and variants BLOB; materials BLOB, BMP), kPicture its picture, kText1 and kText2
    // its two texts (Notes and Details columns).
    static constexpr LONG kPicture = 0;
    static constexpr LONG kText1 = 14;
    static constexpr LONG kText2 = 15;

    // kCatNoRow when the table has no row of that id.
    virtual HRESULT Select(LONG objectId) = 0;
    // The records of the selected object (row: a recordset position, or -1 for the selected one).
    virtual HRESULT ReadInfo(CatItemInfo* item, CatExtentInfo* extent, CatBlockInfo* blocks, LONG row,
                             CatTextureInfo* texture) = 0;
    // Starts reading a block (size out: its length; S_FALSE and 0 when it has none), continued with
    // ReadChunk (4096 bytes at most, 0 at the end) and ended with EndBlock.
    virtual HRESULT SelectBlock(LONG block, LONG row, LONG* size) = 0;
    virtual HRESULT ReadChunk(void* buffer, LONG* read) = 0;
    virtual HRESULT EndBlock() = 0;
    // The ids of the textures the object refers to, in Pos order. `count` in: capacity; out: ids.
    virtual HRESULT GetTextureIds(LONG* ids, LONG* count) = 0;
    // The object's chunks (tblChunkUnknown, or tblChunkGRP for groups) in ChunkID order; a chunk's
    // bytes are read as block kChunkBase + index.
    static constexpr LONG kChunkBase = 0x10000;
    virtual HRESULT GetChunkCount(LONG* count) = 0;
    virtual HRESULT GetChunkInfo(LONG index, LONG* chunkId, LONG* length, LONG* checksum) = 0;
    // The texture ids by the object's texture slots, as a database whose attribute is not 0 keeps
    // them: entry n the texture of slot n (its Pos), 0 for a slot without one. `count` in:
    // capacity; out: the number of slots (the last slot + 1).
    virtual HRESULT GetAltTextureIds(LONG* ids, LONG* count) = 0;

protected:
    ~ICatObjectReader() = default;
};
