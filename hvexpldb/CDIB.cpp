/*
 * Holds one uncompressed bitmap in memory, loads it from files, streams, textures or packed global
 * blocks, and draws it stretched. A loader checks its source first and then hands a finished
 * header block, colour count and pixels to ReplaceContent, so a refused source leaves the former
 * bitmap in place. The pixels lie either in the object's own vector or inside a locked global
 * block it has taken over; m_bits points at the one in use, and drawing reads from there. The
 * constructor creates a small black bitmap, so a header exists before the first load.
 */
#include "hvexpldb/CDIB.h"

#include <algorithm>
#include <cstring>

#include "hvexpldb/CBlobStream.h"
#include "hvexpldb/ExplorerHelpers.h"
#include "vfw/DrawDib.h"
#include "win/AtomicFile.h"
#include "win/ByteOrder.h"
#include "win/WinBitmap.h"
#include "win/WinDC.h"
#include "win/WinGdiObjects.h"
#include "win/WinMemory.h"
#include "win/WinPaint.h"
#include "win/WinPath.h"

namespace {

constexpr uint16_t kBitmapMagic = 0x4D42;  // "BM"
constexpr uint32_t kLargestSide = 1 << 15;
// Keeps pixel sizes well inside 32 bits: 32768 by 32768 at 32 bits would need 2^32 bytes, which
// the uint32_t size passed to ReplaceContent could not hold.
constexpr uint64_t kLargestPixelArea = uint64_t{1} << 29;  // bytes of pixel rows a bitmap may have

uint32_t Read32(const uint8_t* bytes) { return win::ReadLittleEndian32(bytes); }
uint16_t Read16(const uint8_t* bytes) { return win::ReadLittleEndian16(bytes); }

// Depths above 8 bits give 0, since their pixels carry colours directly and need no table.
uint32_t ColoursOfBitCount(uint32_t bits) { return bits == 1 ? 2 : bits == 4 ? 16 : bits == 8 ? 256 : 0; }

// Rows are padded to a multiple of 4 bytes: 3 pixels at 24 bits are 72 bits, (72 + 31) / 32 = 3
// double words, so 12 bytes rather than 9.
uint64_t StrideOf(uint32_t width, uint32_t bits) { return (uint64_t{width} * bits + 31) / 32 * 4; }

// A header whose sides, depth and form a bitmap can be drawn with; `pixelBytes` gets the size of
// its pixel rows.
bool UsableHeader(const BITMAPINFOHEADER& header, uint64_t& pixelBytes)
{
    const uint32_t bits = header.biBitCount;
    if (header.biWidth < 1 || header.biHeight == 0 || header.biPlanes != 1 || header.biCompression != BI_RGB)
        return false;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return false;
    // A negative height marks rows stored top-down. Widening before the negation matters, because
    // the lowest 32-bit value has no positive counterpart in 32 bits.
    const uint64_t height = header.biHeight < 0 ? -int64_t{header.biHeight} : int64_t{header.biHeight};
    if (static_cast<uint32_t>(header.biWidth) > kLargestSide || height > kLargestSide)
        return false;
    // The sides are already capped here, so the 64-bit product cannot overflow before it is
    // compared with the limit.
    pixelBytes = StrideOf(static_cast<uint32_t>(header.biWidth), bits) * height;
    return pixelBytes <= kLargestPixelArea;
}

std::vector<uint8_t> InfoBlock(const BITMAPINFOHEADER& header, uint32_t colours)
{
    // Sized for the header plus 4 bytes per colour, 40 + 1024 = 1064 for 256 colours, but not
    // below kSmallInfoBlock. Entries the caller does not fill stay zero.
    std::vector<uint8_t> info(std::max<size_t>(CDIB::kSmallInfoBlock, CDIB::kInfoHeaderSize + size_t{4} * colours), 0);
    std::memcpy(info.data(), &header, sizeof header);
    return info;
}

BITMAPINFOHEADER InfoHeaderAt(const uint8_t* bytes)
{
    // Fields are read one by one because the source may be unaligned: behind a 14-byte file header
    // the info header does not start on a 4-byte boundary. The caller must have checked that 40
    // bytes are present.
    BITMAPINFOHEADER header{};
    header.biSize = Read32(bytes);
    header.biWidth = static_cast<LONG>(Read32(bytes + 4));
    header.biHeight = static_cast<LONG>(Read32(bytes + 8));
    header.biPlanes = Read16(bytes + 12);
    header.biBitCount = Read16(bytes + 14);
    header.biCompression = Read32(bytes + 16);
    header.biSizeImage = Read32(bytes + 20);
    header.biXPelsPerMeter = static_cast<LONG>(Read32(bytes + 24));
    header.biYPelsPerMeter = static_cast<LONG>(Read32(bytes + 28));
    header.biClrUsed = Read32(bytes + 32);
    header.biClrImportant = Read32(bytes + 36);
    return header;
}

}  // namespace

CDIB::CDIB()
{
    Create(16, 16);
    m_drawDib = DrawDibOpen();
    m_ownsDrawDib = m_drawDib != nullptr;
}

CDIB::~CDIB()
{
    // Replacing the content with nothing unlocks and frees a global block the object still holds.
    ReplaceContent({}, 0, {}, nullptr, nullptr, 0);
    if (m_drawDib && m_ownsDrawDib)
        DrawDibClose(m_drawDib);
}

const BITMAPINFOHEADER& CDIB::Header() const { return Info()->bmiHeader; }

uint32_t CDIB::Stride() const
{
    // A negative width counts as 0, as the cast to unsigned would otherwise turn it into a huge
    // one.
    return static_cast<uint32_t>(StrideOf(static_cast<uint32_t>(std::max<LONG>(Header().biWidth, 0)), Header().biBitCount));
}

void CDIB::ReplaceContent(std::vector<uint8_t> info, uint32_t colours, std::vector<uint8_t> bits, HGLOBAL global,
                          const uint8_t* globalBits, uint32_t bitsSize)
{
    // The old block is unlocked and freed before the new one is stored. From here the object owns
    // `global`, which must arrive locked because m_bits will point into it until the next
    // replacement.
    if (m_global) {
        GlobalUnlock(m_global);
        GlobalFree(m_global);
    }
    m_info = std::move(info);
    m_colours = colours;
    m_ownBits = std::move(bits);
    m_global = global;
    // Taken only after the vector has been moved into m_ownBits, so the pointer refers to the
    // storage that stays with the object.
    m_bits = global ? globalBits : m_ownBits.data();
    m_bitsSize = bitsSize;
}

BOOL CDIB::Create(int width, int height)
{
    if (width < 1 || height < 1 || static_cast<uint32_t>(width) > kLargestSide || static_cast<uint32_t>(height) > kLargestSide)
        return FALSE;
    BITMAPINFOHEADER header{};
    header.biSize = kInfoHeaderSize;
    header.biWidth = width;
    header.biHeight = height;
    header.biPlanes = 1;
    header.biBitCount = 8;
    std::vector<uint8_t> info = InfoBlock(header, 256);
    auto* table = reinterpret_cast<RGBQUAD*>(info.data() + kInfoHeaderSize);
    // An even grey ramp, where index i is the grey of level i; the zeroed pixels below therefore
    // show as black.
    for (int i = 0; i < 256; ++i)
        table[i] = RGBQUAD{static_cast<BYTE>(i), static_cast<BYTE>(i), static_cast<BYTE>(i), 0};
    const uint64_t size = StrideOf(static_cast<uint32_t>(width), 8) * static_cast<uint32_t>(height);
    ReplaceContent(std::move(info), 256, std::vector<uint8_t>(size, 0), nullptr, nullptr, static_cast<uint32_t>(size));
    return TRUE;
}

BOOL CDIB::ReadBitmap(const uint8_t* bytes, size_t size)
{
    // The 4 bytes past the file header hold the size of the header that follows, which decides
    // between the two forms below.
    if (!bytes || size < kFileHeaderSize + 4 || Read16(bytes) != kBitmapMagic)
        return FALSE;
    const uint32_t fileSize = Read32(bytes + 2);
    const uint32_t pixelOffset = Read32(bytes + 10);
    const uint32_t headerSize = Read32(bytes + kFileHeaderSize);
    BITMAPINFOHEADER header{};
    uint32_t colours = 0;
    uint32_t entrySize = 4;
    if (headerSize == kInfoHeaderSize) {
        if (size < kFileHeaderSize + kInfoHeaderSize)
            return FALSE;
        header = InfoHeaderAt(bytes + kFileHeaderSize);
        colours = header.biClrUsed ? header.biClrUsed : ColoursOfBitCount(header.biBitCount);
    } else if (headerSize == kCoreHeaderSize) {
        if (size < kFileHeaderSize + kCoreHeaderSize)
            return FALSE;
        // The old form: 16-bit sides, planes and depth, and 3-byte colours.
        const uint8_t* core = bytes + kFileHeaderSize;
        // The old form is rewritten as an info header, so the code after this point and the
        // drawing calls deal with one layout.
        header.biSize = kInfoHeaderSize;
        header.biWidth = Read16(core + 4);
        header.biHeight = Read16(core + 6);
        header.biPlanes = Read16(core + 8);
        header.biBitCount = Read16(core + 10);
        colours = ColoursOfBitCount(header.biBitCount);
        entrySize = 3;
    } else {
        return FALSE;
    }
    uint64_t pixelBytes = 0;
    if (!UsableHeader(header, pixelBytes))
        return FALSE;
    // The colour table lies between the header and the pixels, inside the data.
    const uint64_t tableAt = kFileHeaderSize + uint64_t{headerSize};
    // Computed in 64 bits because biClrUsed comes straight from the data: a count of 2^30 times 4
    // would wrap to 0 in 32 bits and pass the size check.
    const uint64_t tableEnd = tableAt + uint64_t{entrySize} * colours;
    if (tableEnd > size || pixelOffset < tableAt)
        return FALSE;
    std::vector<uint8_t> info = InfoBlock(header, colours);
    auto* table = info.data() + kInfoHeaderSize;
    if (entrySize == 3) {
        // Three-byte entries are spread to four-byte ones; the fourth byte keeps the zero from
        // InfoBlock.
        for (uint32_t i = 0; i < colours; ++i)
            std::memcpy(table + 4 * size_t{i}, bytes + tableAt + 3 * size_t{i}, 3);
    } else {
        std::memcpy(table, bytes + tableAt, 4 * size_t{colours});
    }
    // Pixel rows that arrive at least half are kept; the rest stays zero.
    const uint64_t available = pixelOffset < size ? std::min<uint64_t>(size - pixelOffset, pixelBytes) : 0;
    if (available < pixelBytes / 2 || available == 0)
        return FALSE;
    std::vector<uint8_t> pixels(pixelBytes, 0);
    std::memcpy(pixels.data(), bytes + pixelOffset, available);
    // Pixels and colours have been copied, so the caller may release `bytes` once this returns.
    ReplaceContent(std::move(info), colours, std::move(pixels), nullptr, nullptr, static_cast<uint32_t>(pixelBytes));
    m_fileSize = fileSize;
    return TRUE;
}

BOOL CDIB::ReadBitmap(const CBlobStream& stream) { return ReadBitmap(stream.Data(), stream.Size()); }

BOOL CDIB::ReadFile(const char* path, uint32_t startOffset)
{
    std::string bytes;
    // An offset at or past the end is refused, which also covers an empty file and keeps the
    // remaining length above zero.
    if (!path || !ReadWholeFile(path, bytes) || startOffset >= bytes.size())
        return FALSE;
    return ReadBitmap(reinterpret_cast<const uint8_t*>(bytes.data()) + startOffset, bytes.size() - startOffset);
}

BOOL CDIB::Load(const char* path, uint32_t startOffset, BOOL* readAsBitmap)
{
    if (readAsBitmap)
        *readAsBitmap = FALSE;
    if (ReadFile(path, startOffset)) {
        if (readAsBitmap)
            *readAsBitmap = TRUE;
        return TRUE;
    }
    // lmLoadDIB takes only a path, so it can stand in only when reading starts at the file's
    // beginning. A bitmap loaded this way returns TRUE while readAsBitmap stays FALSE.
    if (startOffset != 0 || !path || !CanUseSkyDLL(0))
        return FALSE;
    HGLOBAL packed = nullptr;
    if (!lmLoadDIB(path, &packed) || !packed)
        return FALSE;
    // On success the block belongs to the bitmap; on refusal it is still the caller's and must be
    // freed here.
    if (!AttachPacked(packed)) {
        GlobalFree(packed);
        return FALSE;
    }
    return TRUE;
}

BOOL CDIB::AttachPacked(HGLOBAL block)
{
    const SIZE_T size = block ? GlobalSize(block) : 0;
    auto* bytes = block ? static_cast<const uint8_t*>(GlobalLock(block)) : nullptr;
    if (!bytes)
        return FALSE;
    // Each refusal after the lock goes through this, so the block goes back to the caller
    // unlocked.
    const auto refuse = [block] {
        GlobalUnlock(block);
        return FALSE;
    };
    uint64_t headerAt = 0;
    uint64_t pixelOffset = 0;
    const bool withFileHeader = size >= kFileHeaderSize && Read16(bytes) == kBitmapMagic;
    if (withFileHeader) {
        headerAt = kFileHeaderSize;
        pixelOffset = Read32(bytes + 10);
    }
    if (size < headerAt + kInfoHeaderSize)
        return refuse();
    const BITMAPINFOHEADER header = InfoHeaderAt(bytes + headerAt);
    uint64_t pixelBytes = 0;
    if (header.biSize != kInfoHeaderSize || !UsableHeader(header, pixelBytes))
        return refuse();
    uint32_t colours = 0;
    if (header.biBitCount <= 8)
        colours = std::min<uint32_t>(header.biClrUsed ? header.biClrUsed : ColoursOfBitCount(header.biBitCount), 256);
    const uint64_t tableAt = headerAt + kInfoHeaderSize;
    const uint64_t tableEnd = tableAt + 4 * uint64_t{colours};
    // A block without a file header names no pixel offset; the rows follow the colour table
    // directly, at 40 + 1024 = 1064 for 256 colours.
    if (!withFileHeader)
        pixelOffset = tableEnd;
    // The rows must be there in full, unlike in ReadBitmap: they are used where they lie, with no
    // zero-filled copy to make up for missing ones.
    if (tableEnd > size || pixelOffset < tableAt || pixelOffset > size || size - pixelOffset < pixelBytes)
        return refuse();
    std::vector<uint8_t> info = InfoBlock(header, colours);
    std::memcpy(info.data() + kInfoHeaderSize, bytes + tableAt, 4 * size_t{colours});
    // The block stays locked from here on, and ReplaceContent unlocks it when other content takes
    // its place.
    ReplaceContent(std::move(info), colours, {}, block, bytes + pixelOffset, static_cast<uint32_t>(pixelBytes));
    return TRUE;
}

BOOL CDIB::Draw(HDC dc, int width, int height) { return StretchDraw(dc, 0, 0, width, height); }

BOOL CDIB::StretchDraw(HDC dc, int x, int y, int width, int height)
{
    if (!dc || !m_bits)
        return FALSE;
    return StretchDIBits(dc, x, y, width, height, 0, 0, Width(), Height(), m_bits, Info(), DIB_RGB_COLORS, SRCCOPY) != 0
               ? TRUE
               : FALSE;
}

BOOL CDIB::DrawFast(HDC dc, int width, int height) { return DrawFastRect(dc, 0, 0, width, height); }

BOOL CDIB::DrawFastRect(HDC dc, int x, int y, int width, int height)
{
    // Without a DrawDib handle, or when DrawDibDraw fails, the plain GDI stretch below draws the
    // same rectangle.
    if (m_drawDib && m_bits &&
        DrawDibDraw(m_drawDib, dc, x, y, width, height, const_cast<BITMAPINFOHEADER*>(&Header()),
                    const_cast<uint8_t*>(m_bits), 0, 0, Width(), Height(), DDF_HALFTONE))
        return TRUE;
    return StretchDraw(dc, x, y, width, height);
}

BOOL CDIB::SetResolution(const char* path, LONG xPelsPerMeter, LONG yPelsPerMeter)
{
    std::string text;
    std::string posix;
    if (!path || !ReadWholeFile(path, text) || !win::ToPosixPath(path, posix))
        return FALSE;
    auto* bytes = reinterpret_cast<uint8_t*>(text.data());
    // Only the 40-byte header form is accepted, because the old form has no resolution fields to
    // overwrite.
    if (text.size() < kFileHeaderSize + kInfoHeaderSize || Read16(bytes) != kBitmapMagic ||
        Read32(bytes + kFileHeaderSize) != kInfoHeaderSize)
        return FALSE;
    // Offsets 24 and 28 are the same fields InfoHeaderAt reads. The length and the other bytes of
    // the file stay as they were.
    win::WriteLittleEndian32(bytes + kFileHeaderSize + 24, static_cast<uint32_t>(xPelsPerMeter));
    win::WriteLittleEndian32(bytes + kFileHeaderSize + 28, static_cast<uint32_t>(yPelsPerMeter));
    if (!win::WriteFileAtomically(posix, text))
        return FALSE;
    // The header in memory follows only once the file has been written, so a failed write leaves
    // both resolutions unchanged.
    auto* header = reinterpret_cast<BITMAPINFOHEADER*>(m_info.data());
    header->biXPelsPerMeter = xPelsPerMeter;
    header->biYPelsPerMeter = yPelsPerMeter;
    return TRUE;
}

BOOL TextureToDIB(CDIB& bitmap, const DBTextureRecord* record, CBlobStream* stream, BOOL mini)
{
    // A record with non-negative sides means the stream holds a texture to be decoded; otherwise
    // the stream is read as a bitmap file.
    if (record && record->width >= 0 && record->height >= 0) {
        if (!stream || stream->Size() == 0)
            return FALSE;
        std::vector<uint8_t> block(stream->Size());
        // The stream may have been read before, so it is rewound to get the whole block; a short
        // read is refused.
        stream->Seek(0);
        if (stream->Read(block.data(), stream->Size()) != block.size())
            return FALSE;
        lmtextyp* texture = nullptr;
        if (!lmColBLOBtoTex(&record->info, block.data(), static_cast<uint32_t>(block.size()), &texture) || !texture)
            return FALSE;
        BOOL read = FALSE;
        if (mini) {
            std::vector<uint8_t> small(kLmMiniDibSize, 0);
            read = lmTexToMiniDib(texture, small.data()) && bitmap.ReadBitmap(small.data(), small.size());
        } else {
            void* image = nullptr;
            uint32_t size = 0;
            if (lmTexToDIB(texture, &image, &size) && image)
                read = bitmap.ReadBitmap(static_cast<const uint8_t*>(image), size);
            // ReadBitmap has copied what it needs, so the image can go now, before the texture
            // itself is deleted.
            lmFreeDIBMadeByTexToDIB(&image);
        }
        lmDelTex(&texture);
        return read;
    }
    return stream ? bitmap.ReadBitmap(*stream) : FALSE;
}

HBITMAP ScaleToSquare(CDIB& bitmap, int edge, HDC dc)
{
    if (edge < 1)
        return nullptr;
    HDC screen = dc ? nullptr : GetDC(nullptr);
    HDC reference = dc ? dc : screen;
    // Made to match the reference rather than the memory context, whose initial bitmap is
    // monochrome and would give a monochrome square.
    HBITMAP square = reference ? CreateCompatibleBitmap(reference, edge, edge) : nullptr;
    HDC memory = square ? CreateCompatibleDC(reference) : nullptr;
    if (memory) {
        HGDIOBJ old = SelectObject(memory, square);
        // Both sides are stretched to `edge`, so a bitmap that is not square loses its
        // proportions.
        bitmap.StretchDraw(memory, 0, 0, edge, edge);
        // The square must be deselected before the context goes, so that the caller can select it
        // elsewhere; the caller owns it and has to delete it.
        SelectObject(memory, old);
        DeleteDC(memory);
    } else if (square) {
        DeleteObject(square);
        square = nullptr;
    }
    // Only a context obtained here is released; one passed in remains the caller's.
    if (screen)
        ReleaseDC(nullptr, screen);
    return square;
}
