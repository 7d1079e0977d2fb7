// The pictures of resources and files: icons, cursors and bitmaps, decoded into GDI's objects.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "gdi/Bitmap.h"
#include "gdi/Icon.h"
#include "win/ByteOrder.h"
#include "win/WinBitmap.h"
#include "win/WinDC.h"
#include "win/WinError.h"
#include "win/WinFile.h"
#include "win/WinGdiObjects.h"
#include "win/WinMetrics.h"
#include "win/WinPaint.h"
#include "win/WinResource.h"
#include "win/WinText.h"

using win::ReadLittleEndian16;
using win::ReadLittleEndian32;
using win::gdi::IconPicture;

namespace {

constexpr size_t kInfoHeaderSize = 40;  // BITMAPINFOHEADER
constexpr size_t kFileHeaderSize = 14;  // BITMAPFILEHEADER

// ---- icons and cursors ----

// One image of an icon or cursor: a packed DIB of twice the height, the colour (XOR) rows and then
// the 1-bit AND mask, both bottom-up.
bool DecodeIconDib(const unsigned char* data, size_t size, IconPicture& picture)
{
    if (size < kInfoHeaderSize)
        return false;
    const uint32_t headerSize = ReadLittleEndian32(data);
    const int width = static_cast<int32_t>(ReadLittleEndian32(data + 4));
    const int doubledHeight = static_cast<int32_t>(ReadLittleEndian32(data + 8));
    const int bits = ReadLittleEndian16(data + 14);
    const uint32_t compression = ReadLittleEndian32(data + 16);
    uint32_t colours = ReadLittleEndian32(data + 32);
    if (headerSize < kInfoHeaderSize || headerSize > size || width <= 0 || width > 1024 || doubledHeight < 2 ||
        doubledHeight > 2048 || compression != BI_RGB || (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32))
        return false;
    const int height = doubledHeight / 2;
    if (bits > 8)
        colours = 0;
    else if (colours == 0 || colours > (1u << bits))
        colours = 1u << bits;
    const size_t paletteOffset = headerSize;
    const size_t xorOffset = paletteOffset + 4 * static_cast<size_t>(colours);
    const size_t xorStride = ((static_cast<size_t>(width) * bits + 31) / 32) * 4;
    const size_t andStride = ((static_cast<size_t>(width) + 31) / 32) * 4;
    const size_t andOffset = xorOffset + xorStride * height;
    if (xorOffset > size || andOffset > size)
        return false;
    const bool hasMask = andOffset + andStride * height <= size;
    picture.width = width;
    picture.height = height;
    picture.colors.assign(static_cast<size_t>(width) * height, 0);
    picture.transparent.assign(static_cast<size_t>(width) * height, 0);
    bool anyAlpha = false;
    std::vector<uint8_t> alpha(bits == 32 ? picture.colors.size() : 0);
    for (int row = 0; row < height; ++row) {
        const unsigned char* src = data + xorOffset + xorStride * (height - 1 - row);
        for (int x = 0; x < width; ++x) {
            const size_t i = static_cast<size_t>(row) * width + x;
            uint32_t rgb = 0;
            if (bits == 32) {
                const uint32_t argb = ReadLittleEndian32(src + 4 * x);
                rgb = argb & 0xFFFFFF;
                alpha[i] = static_cast<uint8_t>(argb >> 24);
                anyAlpha = anyAlpha || alpha[i] != 0;
            } else if (bits == 24) {
                rgb = (src[3 * x + 2] << 16) | (src[3 * x + 1] << 8) | src[3 * x];
            } else {
                const int perByte = 8 / bits;
                const uint32_t index = (src[x / perByte] >> ((perByte - 1 - x % perByte) * bits)) & ((1u << bits) - 1);
                if (index < colours) {
                    const unsigned char* c = data + paletteOffset + 4 * index;
                    rgb = (c[2] << 16) | (c[1] << 8) | c[0];
                }
            }
            picture.colors[i] = rgb;
            if (hasMask) {
                const unsigned char* mask = data + andOffset + andStride * (height - 1 - row);
                picture.transparent[i] = (mask[x / 8] >> (7 - x % 8)) & 1;
            }
        }
    }
    if (anyAlpha) {
        // Drawn without blending: the more opaque half of the alpha range shows the colour, the
        // rest leaves the screen as it is.
        for (size_t i = 0; i < alpha.size(); ++i) {
            picture.transparent[i] = alpha[i] < 128;
            if (picture.transparent[i])
                picture.colors[i] = 0;
        }
    }
    return true;
}

// Nearest-neighbour scaling to cx x cy (unchanged for 0 or the same size).
void Scale(IconPicture& picture, POINT& hotSpot, int cx, int cy)
{
    if (cx <= 0 || cy <= 0 || (cx == picture.width && cy == picture.height))
        return;
    IconPicture scaled;
    scaled.width = cx;
    scaled.height = cy;
    scaled.colors.resize(static_cast<size_t>(cx) * cy);
    scaled.transparent.resize(static_cast<size_t>(cx) * cy);
    for (int y = 0; y < cy; ++y)
        for (int x = 0; x < cx; ++x) {
            const size_t from = static_cast<size_t>(y * picture.height / cy) * picture.width + x * picture.width / cx;
            scaled.colors[static_cast<size_t>(y) * cx + x] = picture.colors[from];
            scaled.transparent[static_cast<size_t>(y) * cx + x] = picture.transparent[from];
        }
    hotSpot = POINT{hotSpot.x * cx / picture.width, hotSpot.y * cy / picture.height};
    picture = std::move(scaled);
}

struct DirectoryEntry {
    int width, height, bits;
    POINT hotSpot;
    uint32_t size, offsetOrId;
};

// The directory entry nearest the wanted size (most colours among equals).
const DirectoryEntry& BestEntry(const std::vector<DirectoryEntry>& entries, int cx, int cy)
{
    size_t best = 0;
    int bestScore = 0;
    for (size_t i = 0; i < entries.size(); ++i) {
        const int score = std::abs(entries[i].width - cx) + std::abs(entries[i].height - cy);
        if (i == 0 || score < bestScore || (score == bestScore && entries[i].bits > entries[best].bits)) {
            best = i;
            bestScore = score;
        }
    }
    return entries[best];
}

// An .ico or .cur file held in memory.
bool DecodeIconFile(const std::string& bytes, int cx, int cy, IconPicture& picture, POINT& hotSpot)
{
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    if (bytes.size() < 6 || ReadLittleEndian16(data) != 0 ||
        (ReadLittleEndian16(data + 2) != 1 && ReadLittleEndian16(data + 2) != 2))
        return false;
    const bool fileIsCursor = ReadLittleEndian16(data + 2) == 2;
    const int count = ReadLittleEndian16(data + 4);
    if (count == 0 || bytes.size() < 6 + 16u * count)
        return false;
    std::vector<DirectoryEntry> entries;
    for (int i = 0; i < count; ++i) {
        const unsigned char* e = data + 6 + 16 * i;
        // Cursors keep their hot spot where icons keep planes and bit count.
        DirectoryEntry d{e[0] ? e[0] : 256,
                         e[1] ? e[1] : 256,
                         fileIsCursor ? 32 : ReadLittleEndian16(e + 6),
                         POINT{fileIsCursor ? ReadLittleEndian16(e + 4) : 0, fileIsCursor ? ReadLittleEndian16(e + 6) : 0},
                         ReadLittleEndian32(e + 8),
                         ReadLittleEndian32(e + 12)};
        if (d.offsetOrId > bytes.size() || d.size > bytes.size() - d.offsetOrId || d.size < 4 ||
            std::memcmp(data + d.offsetOrId, "\x89PNG", 4) == 0)
            continue;  // out of the file, or a PNG image, which this layer does not decode
        entries.push_back(d);
    }
    if (entries.empty())
        return false;
    const DirectoryEntry& d = BestEntry(entries, cx, cy);
    hotSpot = d.hotSpot;
    return DecodeIconDib(data + d.offsetOrId, d.size, picture);
}

// The bytes of a resource; false when the module has none of that name and type.
bool ResourceBytes(HMODULE module, LPCSTR name, LPCSTR type, const unsigned char*& data, size_t& size)
{
    HRSRC found = FindResourceA(module, name, type);
    if (!found)
        return false;
    data = static_cast<const unsigned char*>(LockResource(LoadResource(module, found)));
    size = SizeofResource(module, found);
    return data != nullptr;
}

// An icon or cursor group and the image of it nearest the wanted size.
bool DecodeIconResource(HMODULE module, LPCSTR name, bool cursor, int cx, int cy, IconPicture& picture, POINT& hotSpot)
{
    const unsigned char* data = nullptr;
    size_t size = 0;
    if (!ResourceBytes(module, name, cursor ? RT_GROUP_CURSOR : RT_GROUP_ICON, data, size) || size < 6)
        return false;
    const int count = ReadLittleEndian16(data + 4);
    if (count == 0 || size < 6 + 14u * count)
        return false;
    std::vector<DirectoryEntry> entries;
    for (int i = 0; i < count; ++i) {
        const unsigned char* e = data + 6 + 14 * i;
        // Icons: width, height (bytes); cursors: width, height (words, height doubled).
        entries.push_back(DirectoryEntry{cursor ? ReadLittleEndian16(e) : (e[0] ? e[0] : 256),
                                         cursor ? ReadLittleEndian16(e + 2) / 2 : (e[1] ? e[1] : 256),
                                         ReadLittleEndian16(e + 6), POINT{0, 0}, ReadLittleEndian32(e + 8),
                                         ReadLittleEndian16(e + 12)});
    }
    const DirectoryEntry& d = BestEntry(entries, cx, cy);
    const unsigned char* bits = nullptr;
    if (!ResourceBytes(module, MAKEINTRESOURCEA(d.offsetOrId), cursor ? RT_CURSOR : RT_ICON, bits, size))
        return false;
    hotSpot = POINT{0, 0};
    if (cursor) {  // a cursor image starts with its hot spot
        if (size < 4)
            return false;
        hotSpot = POINT{ReadLittleEndian16(bits), ReadLittleEndian16(bits + 2)};
        bits += 4;
        size -= 4;
    }
    return DecodeIconDib(bits, size, picture);
}

// The standard pictures: simple shapes in the classic colours, 32 x 32.
IconPicture StandardPicture(int id, bool cursor, POINT& hotSpot)
{
    constexpr int kSize = 32;
    IconPicture picture;
    picture.width = picture.height = kSize;
    picture.colors.assign(kSize * kSize, 0);
    picture.transparent.assign(kSize * kSize, 1);
    auto put = [&](int x, int y, uint32_t rgb) {
        if (x >= 0 && x < kSize && y >= 0 && y < kSize) {
            picture.colors[static_cast<size_t>(y) * kSize + x] = rgb;
            picture.transparent[static_cast<size_t>(y) * kSize + x] = 0;
        }
    };
    hotSpot = POINT{0, 0};
    if (cursor) {
        if (id == 32512 || id == 32650 || id == 32651 || id == 32649) {  // arrows: a filled triangle
            for (int y = 0; y < 17; ++y)
                for (int x = 0; x <= y / 2 + 1 && x < 12; ++x)
                    put(x, y, x == 0 || x == y / 2 + 1 || y == 16 ? 0x000000u : 0xFFFFFFu);
        } else {  // the others: a cross around their centre
            hotSpot = POINT{15, 15};
            for (int i = 4; i < 27; ++i) {
                put(15, i, 0x000000u);
                put(i, 15, 0x000000u);
            }
        }
        return picture;
    }
    // The message box icons: a red disc with a white cross (error), white speech balloons with a
    // blue question mark or "i" (question, information), a yellow triangle with a black "!"
    // (warning); colours as 0xRRGGBB.
    constexpr uint32_t kBlack = 0x000000u, kWhite = 0xFFFFFFu, kRed = 0xFF0000u, kBlue = 0x0000FFu,
                       kYellow = 0xFFFF00u;
    auto disc = [&](int cx, int cy, int radius, uint32_t fill) {
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) {
                const int d2 = (x - cx) * (x - cx) + (y - cy) * (y - cy);
                if (d2 <= radius * radius)
                    put(x, y, d2 >= (radius - 1) * (radius - 1) ? kBlack : fill);
            }
    };
    // A symbol drawn from rows of '#' with its top left corner at (left, top).
    auto symbol = [&](int left, int top, std::initializer_list<const char*> rows, uint32_t colour) {
        int y = top;
        for (const char* row : rows) {
            for (int x = 0; row[x]; ++x)
                if (row[x] == '#')
                    put(left + x, y, colour);
            ++y;
        }
    };
    auto balloon = [&]() {
        // The tail first, so that the disc's outline closes over its top.
        for (int y = 22; y <= 29; ++y) {
            const int from = 7 - (y - 22) / 2, to = 13 - (y - 22);
            for (int x = from; x <= std::max(from, to); ++x)
                put(x, y, x == from || x == std::max(from, to) || y == 29 ? kBlack : kWhite);
        }
        disc(16, 13, 13, kWhite);
    };
    switch (id) {
    case 32513:  // hand (error)
        disc(15, 15, 15, kRed);
        for (int i = 0; i < 12; ++i)
            for (int w = -1; w <= 1; ++w) {
                put(10 + i + w, 10 + i, kWhite);
                put(21 - i + w, 10 + i, kWhite);
            }
        break;
    case 32514:  // question
        balloon();
        symbol(12, 5, {"..####..", ".######.", "##....##", "......##", ".....##.", "....##..", "...##...",
                       "...##...", "........", "...##...", "...##..."},
               kBlue);
        break;
    case 32515:  // exclamation (warning)
        for (int y = 1; y <= 29; ++y) {
            const int half = (y - 1) / 2;
            for (int x = 15 - half; x <= 16 + half; ++x)
                put(x, y, x <= 15 - half + 1 || x >= 16 + half - 1 || y >= 28 ? kBlack : kYellow);
        }
        symbol(14, 9, {".##.", "####", "####", "####", ".##.", ".##.", ".##.", ".##.", "....", ".##.", "####",
                       ".##."},
               kBlack);
        break;
    case 32516:  // asterisk (information)
        balloon();
        symbol(13, 4, {".###.", ".###.", ".....", "####.", ".###.", ".###.", ".###.", ".###.", ".###.", ".###.",
                       "#####"},
               kBlue);
        break;
    default: disc(15, 15, 15, 0x008080u); break;
    }
    return picture;
}

bool IsStandardCursor(int id) { return (id >= 32512 && id <= 32516) || (id >= 32640 && id <= 32651); }
bool IsStandardIcon(int id) { return id >= 32512 && id <= 32517; }

// The system's icons and cursors are made once and shared.
HICON StandardIcon(int id, bool cursor)
{
    static std::map<int, HICON> made;
    const int key = cursor ? -id : id;
    auto it = made.find(key);
    if (it != made.end() && win::gdi::FindIcon(it->second))
        return it->second;
    POINT hotSpot{};
    const IconPicture picture = StandardPicture(id, cursor, hotSpot);
    HICON icon = win::gdi::MakeIcon(picture, !cursor, hotSpot, true);
    made[key] = icon;
    return icon;
}

// The whole of a file named by a Windows path (a resource number names no file).
bool ReadImageFile(LPCSTR windowsPath, std::string& bytes)
{
    if (IS_INTRESOURCE(windowsPath)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    FILE* file = win::OpenStdioFile(windowsPath, "rb");
    if (!file)
        return false;
    char chunk[4096];
    for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, file)) > 0;)
        bytes.append(chunk, n);
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed)
        SetLastError(ERROR_READ_FAULT);
    return !failed;
}

HANDLE LoadIconOrCursor(HINSTANCE module, LPCSTR name, bool cursor, int cx, int cy, UINT flags)
{
    if (!name) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (!(flags & LR_LOADFROMFILE) && !module && IS_INTRESOURCE(name)) {
        const int id = static_cast<int>(reinterpret_cast<uintptr_t>(name));
        if (cursor ? IsStandardCursor(id) : IsStandardIcon(id))
            return StandardIcon(id, cursor);
    }
    if ((flags & LR_DEFAULTSIZE) && cx == 0)
        cx = GetSystemMetrics(cursor ? SM_CXCURSOR : SM_CXICON);
    if ((flags & LR_DEFAULTSIZE) && cy == 0)
        cy = GetSystemMetrics(cursor ? SM_CYCURSOR : SM_CYICON);
    IconPicture picture;
    POINT hotSpot{};
    bool decoded = false;
    SetLastError(ERROR_SUCCESS);
    if (flags & LR_LOADFROMFILE) {
        std::string bytes;
        if (!ReadImageFile(name, bytes))
            return nullptr;
        decoded = DecodeIconFile(bytes, cx ? cx : 32, cy ? cy : 32, picture, hotSpot);
    } else {
        decoded = DecodeIconResource(module, name, cursor, cx ? cx : 32, cy ? cy : 32, picture, hotSpot);
    }
    if (!decoded) {
        if (GetLastError() == ERROR_SUCCESS)
            SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    Scale(picture, hotSpot, cx, cy);
    HICON icon = win::gdi::MakeIcon(picture, !cursor, hotSpot, (flags & LR_SHARED) != 0);
    if (!icon)
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return icon;
}

// A shared load of a resource answers the same handle each time, as long as it lives, so that a
// window setting its cursor at every pointer move does not make a new one each time.
HANDLE LoadSharedIconOrCursor(HINSTANCE module, LPCSTR name, bool cursor, int cx, int cy, UINT flags)
{
    if (!(flags & LR_SHARED) || (flags & LR_LOADFROMFILE) || !name)
        return LoadIconOrCursor(module, name, cursor, cx, cy, flags);
    using Key = std::tuple<HINSTANCE, bool, std::string, int, int, UINT>;
    static std::map<Key, HICON> loaded;
    const std::string nameKey = IS_INTRESOURCE(name)
                                    ? "#" + std::to_string(reinterpret_cast<uintptr_t>(name))
                                    : win::FoldCase(name);
    const Key key{module, cursor, nameKey, cx, cy, flags};
    auto it = loaded.find(key);
    if (it != loaded.end() && win::gdi::FindIcon(it->second))
        return it->second;
    HANDLE handle = LoadIconOrCursor(module, name, cursor, cx, cy, flags);
    if (handle)
        loaded[key] = static_cast<HICON>(handle);
    return handle;
}

// ---- bitmaps ----

// A device-independent bitmap copied out of stored bytes into aligned memory: the header with its
// masks and colour table, and the pixel rows.
struct Dib {
    std::vector<uint32_t> info;
    std::vector<uint32_t> bits;
    size_t pixelBytes = 0;  // of all the rows
    int colorCount = 0;
    size_t tableOffset = 0;  // bytes from the header to the colour table
    BITMAPINFO* Info() { return reinterpret_cast<BITMAPINFO*>(info.data()); }
    BITMAPINFOHEADER& Header() { return Info()->bmiHeader; }
};

// `data` holds the header, masks and colour table; the rows start at `bitsOffset` (0: right after
// the colour table).
bool ReadDib(const unsigned char* data, size_t size, size_t bitsOffset, Dib& dib)
{
    if (size < kInfoHeaderSize)
        return false;
    const size_t headerSize = ReadLittleEndian32(data);
    if (headerSize < kInfoHeaderSize || headerSize > size)
        return false;
    const size_t masks = ReadLittleEndian32(data + 16) == BI_BITFIELDS ? 12 : 0;
    constexpr size_t kLargestTable = 256 * sizeof(RGBQUAD);
    const size_t infoBytes = headerSize + masks + kLargestTable;
    dib.info.assign((infoBytes + 3) / 4, 0);
    std::memcpy(dib.info.data(), data, std::min(size, headerSize + masks + kLargestTable));
    if (size < headerSize + masks || !win::gdi::IsUsableDibHeader(dib.Header(), dib.colorCount))
        return false;
    dib.tableOffset = headerSize + masks;
    const size_t tableEnd = dib.tableOffset + sizeof(RGBQUAD) * static_cast<size_t>(dib.colorCount);
    if (tableEnd > size)
        return false;
    std::memset(reinterpret_cast<unsigned char*>(dib.info.data()) + tableEnd, 0, dib.info.size() * 4 - tableEnd);
    const BITMAPINFOHEADER& h = dib.Header();
    const size_t rows = static_cast<size_t>(std::abs(static_cast<int64_t>(h.biHeight)));
    const size_t bytes = static_cast<size_t>(win::gdi::DibStride(h.biWidth, h.biBitCount)) * rows;
    const size_t start = bitsOffset ? bitsOffset : tableEnd;
    if (start < tableEnd || start > size || bytes > size - start)
        return false;
    dib.bits.assign((bytes + 3) / 4, 0);
    std::memcpy(dib.bits.data(), data + start, bytes);
    dib.pixelBytes = bytes;
    return true;
}

// A .bmp file: the file header, then a DIB whose rows start where the file header says.
bool ReadBmpFile(const std::string& bytes, Dib& dib)
{
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    if (bytes.size() < kFileHeaderSize + kInfoHeaderSize || data[0] != 'B' || data[1] != 'M')
        return false;
    const size_t bitsOffset = ReadLittleEndian32(data + 10);
    if (bitsOffset < kFileHeaderSize)
        return false;
    return ReadDib(data + kFileHeaderSize, bytes.size() - kFileHeaderSize, bitsOffset - kFileHeaderSize, dib);
}

// The bitmap of a DIB: a DIB section of its own depth, or a bitmap compatible with `dc` (null:
// monochrome for a 1-bit DIB, else the screen's format).
HBITMAP MakeBitmap(Dib& dib, bool dibSection, HDC dc)
{
    if (dibSection) {
        void* bits = nullptr;
        HBITMAP bitmap = CreateDIBSection(dc, dib.Info(), DIB_RGB_COLORS, &bits, nullptr, 0);
        if (bitmap)
            std::memcpy(bits, dib.bits.data(), dib.pixelBytes);
        return bitmap;
    }
    return CreateDIBitmap(dc, &dib.Header(), CBM_INIT, dib.bits.data(), dib.Info(), DIB_RGB_COLORS);
}

// The bitmap stretched to cx x cy in a new bitmap made like the first; the first is deleted.
HBITMAP Stretch(HBITMAP source, Dib& dib, bool dibSection, int cx, int cy)
{
    BITMAPINFOHEADER& h = dib.Header();
    if (cx <= 0 || cy <= 0 || (cx == h.biWidth && cy == std::abs(h.biHeight)))
        return source;
    h.biWidth = cx;
    h.biHeight = h.biHeight < 0 ? -cy : cy;
    h.biSizeImage = 0;
    HBITMAP target = nullptr;
    if (dibSection)
        target = CreateDIBSection(nullptr, dib.Info(), DIB_RGB_COLORS, nullptr, nullptr, 0);
    else
        target = CreateDIBitmap(nullptr, &h, 0, nullptr, nullptr, DIB_RGB_COLORS);
    if (target) {
        HDC from = CreateCompatibleDC(nullptr);
        HDC to = CreateCompatibleDC(nullptr);
        HGDIOBJ oldFrom = SelectObject(from, source);
        HGDIOBJ oldTo = SelectObject(to, target);
        SetStretchBltMode(to, COLORONCOLOR);
        BITMAP size{};
        GetObjectA(source, sizeof size, &size);
        StretchBlt(to, 0, 0, cx, cy, from, 0, 0, size.bmWidth, size.bmHeight, SRCCOPY);
        SelectObject(from, oldFrom);
        SelectObject(to, oldTo);
        DeleteDC(from);
        DeleteDC(to);
    } else {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    }
    DeleteObject(source);
    return target;
}

bool ReadBitmapResource(HINSTANCE module, LPCSTR name, Dib& dib)
{
    const unsigned char* data = nullptr;
    size_t size = 0;
    if (!ResourceBytes(module, name, RT_BITMAP, data, size))
        return false;
    if (!ReadDib(data, size, 0, dib)) {
        SetLastError(ERROR_INVALID_DATA);
        return false;
    }
    return true;
}

HBITMAP LoadBitmapImage(HINSTANCE module, LPCSTR name, int cx, int cy, UINT flags)
{
    if (!name) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    Dib dib;
    if (flags & LR_LOADFROMFILE) {
        std::string bytes;
        if (!ReadImageFile(name, bytes))
            return nullptr;
        if (!ReadBmpFile(bytes, dib)) {
            SetLastError(ERROR_INVALID_DATA);
            return nullptr;
        }
    } else if (!ReadBitmapResource(module, name, dib)) {
        return nullptr;
    }
    const bool dibSection = (flags & LR_CREATEDIBSECTION) != 0;
    HBITMAP bitmap = MakeBitmap(dib, dibSection, nullptr);
    return bitmap ? Stretch(bitmap, dib, dibSection, cx, cy) : nullptr;
}

}  // namespace

HCURSOR LoadCursorA(HINSTANCE module, LPCSTR name)
{
    return static_cast<HCURSOR>(LoadSharedIconOrCursor(module, name, true, 0, 0, LR_SHARED | LR_DEFAULTSIZE));
}

HICON LoadIconA(HINSTANCE module, LPCSTR name)
{
    return static_cast<HICON>(LoadSharedIconOrCursor(module, name, false, 0, 0, LR_SHARED | LR_DEFAULTSIZE));
}

HANDLE LoadImageA(HINSTANCE module, LPCSTR name, UINT type, int cx, int cy, UINT flags)
{
    switch (type) {
    case IMAGE_BITMAP: return LoadBitmapImage(module, name, cx, cy, flags);
    case IMAGE_ICON:
    case IMAGE_CURSOR: return LoadSharedIconOrCursor(module, name, type == IMAGE_CURSOR, cx, cy, flags);
    default: SetLastError(ERROR_INVALID_PARAMETER); return nullptr;
    }
}

HBITMAP LoadBitmapA(HINSTANCE module, LPCSTR name) { return LoadBitmapImage(module, name, 0, 0, 0); }

HBITMAP CreateMappedBitmap(HINSTANCE module, INT_PTR bitmapId, UINT flags, LPCOLORMAP colorMap, int mapCount)
{
    if (flags != 0 || mapCount < 0 || (mapCount > 0 && !colorMap)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    Dib dib;
    if (!ReadBitmapResource(module, MAKEINTRESOURCEA(bitmapId), dib))
        return nullptr;
    // The standard map: the classic greys of a button picture become the scheme's button colours.
    const COLORMAP standard[] = {{RGB(0, 0, 0), GetSysColor(COLOR_BTNTEXT)},
                                 {RGB(128, 128, 128), GetSysColor(COLOR_BTNSHADOW)},
                                 {RGB(192, 192, 192), GetSysColor(COLOR_BTNFACE)},
                                 {RGB(255, 255, 255), GetSysColor(COLOR_BTNHIGHLIGHT)}};
    const COLORMAP* map = mapCount > 0 ? colorMap : standard;
    const int count = mapCount > 0 ? mapCount : static_cast<int>(sizeof standard / sizeof standard[0]);
    auto mapped = [&](BYTE& red, BYTE& green, BYTE& blue) {
        for (int i = 0; i < count; ++i)
            if (RGB(red, green, blue) == (map[i].from & 0xFFFFFF)) {
                red = GetRValue(map[i].to), green = GetGValue(map[i].to), blue = GetBValue(map[i].to);
                return;
            }
    };
    BITMAPINFOHEADER& h = dib.Header();
    if (dib.colorCount > 0) {
        auto* table = reinterpret_cast<RGBQUAD*>(reinterpret_cast<unsigned char*>(dib.info.data()) + dib.tableOffset);
        for (int i = 0; i < dib.colorCount; ++i)
            mapped(table[i].rgbRed, table[i].rgbGreen, table[i].rgbBlue);
    } else if (h.biBitCount == 24 || h.biBitCount == 32) {
        const int step = h.biBitCount / 8;
        const size_t stride = static_cast<size_t>(win::gdi::DibStride(h.biWidth, h.biBitCount));
        auto* bytes = reinterpret_cast<BYTE*>(dib.bits.data());
        for (size_t row = 0; row < static_cast<size_t>(std::abs(h.biHeight)); ++row)
            for (int x = 0; x < h.biWidth; ++x) {
                BYTE* p = bytes + row * stride + static_cast<size_t>(x) * step;  // blue, green, red
                mapped(p[2], p[1], p[0]);
            }
    }
    // Mapped pictures are coloured even when the resource is a 1-bit one: made for the screen.
    HDC screen = GetDC(nullptr);
    HBITMAP bitmap = MakeBitmap(dib, false, screen);
    ReleaseDC(nullptr, screen);
    return bitmap;
}
