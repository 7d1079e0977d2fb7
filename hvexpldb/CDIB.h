// One device-independent bitmap (header, colour table and pixel rows) for the catalogue's
// previews: read from bitmap files and BLOB streams (also in the old core-header form), taken over
// from packed bitmaps in global memory, converted from textures, and drawn stretched.
//
// Every size, offset and colour count a bitmap declares is checked against the bytes it came in:
// a bitmap whose pixel rows arrive at least half is kept with the rest zero-filled; anything else
// that does not fit is refused, and the bitmap keeps what it held before.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "HvRender/HvRender.h"
#include "win/WinTypes.h"

class CBlobStream;

// A texture as the catalogue stores its description: the texture information and its size in
// metres (a negative size: not a texture).
struct DBTextureRecord {
    lmtexinfotyp info;
    float width;
    float height;
};

class CDIB {
public:
    static constexpr uint32_t kFileHeaderSize = 14;
    static constexpr uint32_t kInfoHeaderSize = 40;
    static constexpr uint32_t kCoreHeaderSize = 12;
    static constexpr uint32_t kSmallInfoBlock = kInfoHeaderSize + 256 * 4;  // room for 256 colours

    // An empty 16 x 16 bitmap, and a DrawDib context of its own.
    CDIB();
    virtual ~CDIB();
    CDIB(const CDIB&) = delete;
    CDIB& operator=(const CDIB&) = delete;

    // 8 bits per pixel with a grey colour table, all pixels 0.
    virtual BOOL Create(int width, int height);
    // A bitmap file (Windows or POSIX path) from `startOffset` on; FALSE for an empty path.
    virtual BOOL ReadFile(const char* path, uint32_t startOffset);
    // ReadFile, or, when that fails for a whole file, the rendering library's picture reader.
    // `readAsBitmap` (may be null) says whether the bitmap reader succeeded.
    virtual BOOL Load(const char* path, uint32_t startOffset, BOOL* readAsBitmap);
    virtual BOOL Draw(HDC dc, int width, int height);
    virtual BOOL StretchDraw(HDC dc, int x, int y, int width, int height);
    // Through DrawDib with halftoning; Draw when there is no DrawDib context or it refuses.
    virtual BOOL DrawFast(HDC dc, int width, int height);
    virtual BOOL DrawFastRect(HDC dc, int x, int y, int width, int height);

    // A bitmap file image in memory; from a stream, its bytes from the start.
    BOOL ReadBitmap(const uint8_t* bytes, size_t size);
    BOOL ReadBitmap(const CBlobStream& stream);
    // Takes over a packed bitmap (an optional file header, the 40-byte header, colours, pixels);
    // the block is freed with the bitmap. FALSE, with the block left to the caller, when it does
    // not hold what its header declares.
    BOOL AttachPacked(HGLOBAL block);
    // Writes the pixels per metre into a bitmap file's header and the bitmap's own; the file is
    // replaced only when whole.
    BOOL SetResolution(const char* path, LONG xPelsPerMeter, LONG yPelsPerMeter);

    const BITMAPINFOHEADER& Header() const;
    const BITMAPINFO* Info() const { return reinterpret_cast<const BITMAPINFO*>(m_info.data()); }
    const RGBQUAD* Colours() const { return Info()->bmiColors; }
    uint32_t ColourCount() const { return m_colours; }
    const uint8_t* Bits() const { return m_bits; }
    uint32_t BitsSize() const { return m_bitsSize; }
    // Bytes of one pixel row (padded to 4 bytes).
    uint32_t Stride() const;
    int Width() const { return Header().biWidth; }
    int Height() const { return Header().biHeight < 0 ? -Header().biHeight : Header().biHeight; }
    uint32_t FileSize() const { return m_fileSize; }
    bool FromGlobalMemory() const { return m_global != nullptr; }

private:
    void ReplaceContent(std::vector<uint8_t> info, uint32_t colours, std::vector<uint8_t> bits, HGLOBAL global,
                        const uint8_t* globalBits, uint32_t bitsSize);

    std::vector<uint8_t> m_info;  // header and colour table, 4-aligned
    uint32_t m_colours = 0;
    std::vector<uint8_t> m_ownBits;
    HGLOBAL m_global = nullptr;  // the packed bitmap taken over, locked
    const uint8_t* m_bits = nullptr;
    uint32_t m_bitsSize = 0;
    uint32_t m_fileSize = 0;
    HANDLE m_drawDib = nullptr;
    bool m_ownsDrawDib = false;
};

// The bitmap of a stored texture: from the texture's pixel block in `stream` with a record (a
// 64 x 64 picture with `mini`), else the stream itself read as a bitmap file.
BOOL TextureToDIB(CDIB& bitmap, const DBTextureRecord* record, CBlobStream* stream, BOOL mini);
// A device bitmap of `edge` x `edge` pixels with the whole bitmap stretched into it; null when it
// cannot be made. Without a context the screen's is used.
HBITMAP ScaleToSquare(CDIB& bitmap, int edge, HDC dc);
