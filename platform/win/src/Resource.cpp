// Module resource tables, strings, and the icons and cursors made from resources and files.
#include <dlfcn.h>
#include <link.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cstdio>
#include <map>
#include <mutex>
#include <set>
#include <string>

#include "WindowManager.h"
#include "win/WinError.h"
#include "win/WinMetrics.h"
#include "win/WinFile.h"
#include "win/WinResource.h"
#include "win/WinText.h"

namespace {

struct Registry {
    std::mutex mutex;
    std::map<const void*, const win::ResourceTable*> tables;  // by link map of the module
    std::set<const win::ResourceEntry*> entries;
};

Registry& Resources()
{
    static Registry* registry = new Registry;  // modules register during static initialisation
    return *registry;
}

const void* ProgramLinkMap()
{
    static const void* program = dlopen(nullptr, RTLD_LAZY | RTLD_NOLOAD);
    return program;
}

const win::ResourceTable* TableOf(HMODULE module)
{
    const void* key = module ? static_cast<const void*>(module) : ProgramLinkMap();
    Registry& r = Resources();
    std::lock_guard lock(r.mutex);
    auto it = r.tables.find(key);
    return it == r.tables.end() ? nullptr : it->second;
}

// A name as resources compare it: a number, or an upper-case string ("#12" is the number 12).
struct Name {
    bool numeric = false;
    WORD id = 0;
    std::string text;
};

Name ParseName(LPCSTR name)
{
    Name n;
    if (IS_INTRESOURCE(name)) {
        n.numeric = true;
        n.id = static_cast<WORD>(reinterpret_cast<uintptr_t>(name));
    } else if (name[0] == '#') {
        n.numeric = true;
        n.id = static_cast<WORD>(std::strtoul(name + 1, nullptr, 10));
    } else {
        n.text = win::detail::FoldCase(name);
    }
    return n;
}

bool Matches(const Name& n, const char* entryName, WORD entryId)
{
    if (n.numeric)
        return !entryName && entryId == n.id;
    return entryName && n.text == entryName;
}

const win::ResourceEntry* Lookup(HMODULE module, LPCSTR name, LPCSTR type)
{
    if (!name || !type) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    const win::ResourceTable* table = TableOf(module);
    if (!table) {
        SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
        return nullptr;
    }
    const Name n = ParseName(name);
    const Name t = ParseName(type);
    bool typeFound = false;
    for (size_t i = 0; i < table->count; ++i) {
        const win::ResourceEntry& e = table->entries[i];
        if (!Matches(t, e.typeName, e.typeId))
            continue;
        typeFound = true;
        if (Matches(n, e.name, e.id))
            return &e;
    }
    SetLastError(typeFound ? ERROR_RESOURCE_NAME_NOT_FOUND : ERROR_RESOURCE_TYPE_NOT_FOUND);
    return nullptr;
}

const win::ResourceEntry* EntryOf(HRSRC resource)
{
    auto* entry = reinterpret_cast<const win::ResourceEntry*>(resource);
    Registry& r = Resources();
    std::lock_guard lock(r.mutex);
    return r.entries.count(entry) ? entry : nullptr;
}

uint16_t Read16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t Read32(const unsigned char* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

// ---- icons and cursors ----

struct IconObject {
    std::shared_ptr<win::IconImage> image;
    bool shared = false;
};

std::map<uintptr_t, IconObject>& Icons()
{
    static std::map<uintptr_t, IconObject> icons;
    return icons;
}

HICON RegisterIcon(std::shared_ptr<win::IconImage> image, bool shared)
{
    const uintptr_t value = win::detail::NewHandleValue();
    Icons()[value] = IconObject{std::move(image), shared};
    return reinterpret_cast<HICON>(value);
}

// Decodes the packed DIB of one icon or cursor image (colour rows, then the 1-bit AND mask).
std::shared_ptr<win::IconImage> DecodeIconDib(const unsigned char* data, size_t size)
{
    if (size < 40 || Read32(data) < 40)
        return nullptr;
    const uint32_t headerSize = Read32(data);
    const int width = static_cast<int32_t>(Read32(data + 4));
    const int doubledHeight = static_cast<int32_t>(Read32(data + 8));
    const int bits = Read16(data + 14);
    const uint32_t compression = Read32(data + 16);
    uint32_t colours = Read32(data + 32);
    if (width <= 0 || width > 1024 || doubledHeight <= 0 || doubledHeight > 2048 || compression != 0 ||
        (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32))
        return nullptr;
    const int height = doubledHeight / 2;
    if (bits <= 8 && colours == 0)
        colours = 1u << bits;
    if (bits > 8)
        colours = 0;
    const size_t paletteOffset = headerSize;
    const size_t xorOffset = paletteOffset + 4 * static_cast<size_t>(colours);
    const size_t xorStride = ((static_cast<size_t>(width) * bits + 31) / 32) * 4;
    const size_t andStride = ((static_cast<size_t>(width) + 31) / 32) * 4;
    const size_t andOffset = xorOffset + xorStride * height;
    if (xorOffset > size || andOffset > size)
        return nullptr;
    const bool hasMask = andOffset + andStride * height <= size;
    auto image = std::make_shared<win::IconImage>();
    image->width = width;
    image->height = height;
    image->pixels.resize(static_cast<size_t>(width) * height);
    bool anyAlpha = false;
    for (int row = 0; row < height; ++row) {
        const unsigned char* src = data + xorOffset + xorStride * (height - 1 - row);  // rows bottom-up
        for (int x = 0; x < width; ++x) {
            uint32_t argb = 0;
            if (bits == 32) {
                argb = Read32(src + 4 * x);
                anyAlpha = anyAlpha || (argb >> 24) != 0;
            } else if (bits == 24) {
                argb = 0xFF000000u | (src[3 * x + 2] << 16) | (src[3 * x + 1] << 8) | src[3 * x];
            } else {
                const int perByte = 8 / bits;
                const int index = (src[x / perByte] >> ((perByte - 1 - x % perByte) * bits)) & ((1 << bits) - 1);
                if (static_cast<uint32_t>(index) < colours) {
                    const unsigned char* c = data + paletteOffset + 4 * index;
                    argb = 0xFF000000u | (c[2] << 16) | (c[1] << 8) | c[0];
                }
            }
            image->pixels[static_cast<size_t>(row) * width + x] = argb;
        }
    }
    for (int row = 0; row < height; ++row)
        for (int x = 0; x < width; ++x) {
            uint32_t& p = image->pixels[static_cast<size_t>(row) * width + x];
            if (bits == 32 && anyAlpha)
                continue;
            bool transparent = false;
            if (hasMask) {
                const unsigned char* mask = data + andOffset + andStride * (height - 1 - row);
                transparent = (mask[x / 8] >> (7 - x % 8)) & 1;
            }
            p = transparent ? 0 : (p | 0xFF000000u);
        }
    return image;
}

std::shared_ptr<win::IconImage> Scaled(const std::shared_ptr<win::IconImage>& source, int cx, int cy)
{
    if (!source || cx <= 0 || cy <= 0 || (cx == source->width && cy == source->height))
        return source;
    auto image = std::make_shared<win::IconImage>(*source);
    image->width = cx;
    image->height = cy;
    image->hotSpot = POINT{source->hotSpot.x * cx / source->width, source->hotSpot.y * cy / source->height};
    image->pixels.assign(static_cast<size_t>(cx) * cy, 0);
    for (int y = 0; y < cy; ++y)
        for (int x = 0; x < cx; ++x)
            image->pixels[static_cast<size_t>(y) * cx + x] =
                source->pixels[static_cast<size_t>(y * source->height / cy) * source->width + x * source->width / cx];
    return image;
}

// Picks the directory entry nearest the wanted size (most colours among equals).
template <class Entry>
int BestEntry(const std::vector<Entry>& entries, int cx, int cy)
{
    int best = -1;
    long bestScore = 0;
    for (size_t i = 0; i < entries.size(); ++i) {
        const long score = std::labs(entries[i].width - cx) + std::labs(entries[i].height - cy);
        if (best < 0 || score < bestScore ||
            (score == bestScore && entries[i].bits > entries[static_cast<size_t>(best)].bits)) {
            best = static_cast<int>(i);
            bestScore = score;
        }
    }
    return best;
}

struct DirectoryEntry {
    int width, height, bits;
    POINT hotSpot;
    uint32_t size, offsetOrId;
};

// An .ico/.cur file held in memory.
std::shared_ptr<win::IconImage> DecodeIconFile(const std::string& bytes, bool cursor, int cx, int cy)
{
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    if (bytes.size() < 6 || Read16(data) != 0 || (Read16(data + 2) != 1 && Read16(data + 2) != 2))
        return nullptr;
    const bool fileIsCursor = Read16(data + 2) == 2;
    const int count = Read16(data + 4);
    if (count == 0 || bytes.size() < 6 + 16u * count)
        return nullptr;
    std::vector<DirectoryEntry> entries;
    for (int i = 0; i < count; ++i) {
        const unsigned char* e = data + 6 + 16 * i;
        DirectoryEntry d{e[0] ? e[0] : 256, e[1] ? e[1] : 256, fileIsCursor ? 32 : Read16(e + 6),
                         POINT{fileIsCursor ? Read16(e + 4) : 0, fileIsCursor ? Read16(e + 6) : 0}, Read32(e + 8),
                         Read32(e + 12)};
        if (d.offsetOrId > bytes.size() || d.size > bytes.size() - d.offsetOrId || d.size < 4 ||
            std::memcmp(data + d.offsetOrId, "\x89PNG", 4) == 0)
            continue;  // out of the file, or a PNG image, which this layer does not decode
        entries.push_back(d);
    }
    if (entries.empty())
        return nullptr;
    const DirectoryEntry& d = entries[static_cast<size_t>(BestEntry(entries, cx, cy))];
    auto image = DecodeIconDib(data + d.offsetOrId, d.size);
    if (!image)
        return nullptr;
    image->isCursor = cursor;
    image->hotSpot = d.hotSpot;
    return image;
}

std::shared_ptr<win::IconImage> DecodeIconResource(HMODULE module, LPCSTR name, bool cursor, int cx, int cy)
{
    const win::ResourceEntry* group = Lookup(module, name, cursor ? RT_GROUP_CURSOR : RT_GROUP_ICON);
    if (!group || group->size < 6)
        return nullptr;
    const unsigned char* data = group->data;
    const int count = Read16(data + 4);
    if (group->size < 6 + 14u * count)
        return nullptr;
    std::vector<DirectoryEntry> entries;
    for (int i = 0; i < count; ++i) {
        const unsigned char* e = data + 6 + 14 * i;
        // Icons: width, height (bytes); cursors: width, height (words, height doubled).
        DirectoryEntry d{cursor ? Read16(e) : (e[0] ? e[0] : 256), cursor ? Read16(e + 2) / 2 : (e[1] ? e[1] : 256),
                         Read16(e + 6), POINT{0, 0}, Read32(e + 8), Read16(e + 12)};
        entries.push_back(d);
    }
    if (entries.empty())
        return nullptr;
    const DirectoryEntry& d = entries[static_cast<size_t>(BestEntry(entries, cx, cy))];
    const win::ResourceEntry* one =
        Lookup(module, MAKEINTRESOURCEA(d.offsetOrId), cursor ? RT_CURSOR : RT_ICON);
    if (!one)
        return nullptr;
    const unsigned char* bits = one->data;
    size_t size = one->size;
    POINT hot{0, 0};
    if (cursor) {  // a cursor image starts with its hot spot
        if (size < 4)
            return nullptr;
        hot = POINT{Read16(bits), Read16(bits + 2)};
        bits += 4;
        size -= 4;
    }
    auto image = DecodeIconDib(bits, size);
    if (!image)
        return nullptr;
    image->isCursor = cursor;
    image->hotSpot = hot;
    return image;
}

// The standard pictures: simple shapes in the classic colours, 32 x 32.
std::shared_ptr<win::IconImage> StandardImage(int id, bool cursor)
{
    auto image = std::make_shared<win::IconImage>();
    image->width = image->height = 32;
    image->isCursor = cursor;
    image->standardId = id;
    image->pixels.assign(32 * 32, 0);
    auto put = [&](int x, int y, uint32_t argb) {
        if (x >= 0 && x < 32 && y >= 0 && y < 32)
            image->pixels[static_cast<size_t>(y) * 32 + x] = argb;
    };
    if (cursor) {
        if (id == 32512 || id == 32650 || id == 32651 || id == 32649) {  // arrows: a filled triangle
            for (int y = 0; y < 17; ++y)
                for (int x = 0; x <= y / 2 + 1 && x < 12; ++x)
                    put(x, y, x == 0 || x == y / 2 + 1 || y == 16 ? 0xFF000000u : 0xFFFFFFFFu);
        } else {  // the others: a cross around their centre
            image->hotSpot = POINT{15, 15};
            for (int i = 4; i < 27; ++i) {
                put(15, i, 0xFF000000u);
                put(i, 15, 0xFF000000u);
            }
        }
        return image;
    }
    uint32_t colour = 0xFF0000FFu;
    switch (id) {
    case 32513: colour = 0xFFFF0000u; break;  // hand (error): red
    case 32514: colour = 0xFF0000FFu; break;  // question: blue
    case 32515: colour = 0xFFFFFF00u; break;  // exclamation: yellow
    case 32516: colour = 0xFFFFFFFFu; break;  // asterisk (information): white
    default: colour = 0xFF008080u; break;
    }
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const int dx = x - 15, dy = y - 15;
            const int d2 = dx * dx + dy * dy;
            if (d2 <= 15 * 15)
                put(x, y, d2 >= 14 * 14 ? 0xFF000000u : colour);
        }
    return image;
}

HICON StandardIcon(int id, bool cursor)
{
    static std::map<int, HICON> made;
    const int key = cursor ? -id : id;
    auto it = made.find(key);
    if (it != made.end() && Icons().count(reinterpret_cast<uintptr_t>(it->second)))
        return it->second;
    HICON icon = RegisterIcon(StandardImage(id, cursor), true);
    made[key] = icon;
    return icon;
}

bool IsStandardCursor(int id) { return (id >= 32512 && id <= 32516) || (id >= 32640 && id <= 32651); }
bool IsStandardIcon(int id) { return id >= 32512 && id <= 32517; }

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
    std::shared_ptr<win::IconImage> image;
    if (flags & LR_LOADFROMFILE) {
        if (IS_INTRESOURCE(name)) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return nullptr;
        }
        FILE* file = win::OpenStdioFile(name, "rb");
        if (!file)
            return nullptr;
        std::string bytes;
        char chunk[4096];
        for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, file)) > 0;)
            bytes.append(chunk, n);
        std::fclose(file);
        image = DecodeIconFile(bytes, cursor, cx ? cx : 32, cy ? cy : 32);
    } else {
        image = DecodeIconResource(module, name, cursor, cx ? cx : 32, cy ? cy : 32);
    }
    if (!image) {
        if (GetLastError() == ERROR_SUCCESS)
            SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return RegisterIcon(Scaled(image, cx, cy), (flags & LR_SHARED) != 0);
}

}  // namespace

namespace win {

bool RegisterModuleResources(const ResourceTable* table, const void* addressInModule)
{
    Dl_info info;
    void* linkMap = nullptr;
    if (!table || !dladdr1(addressInModule, &info, &linkMap, RTLD_DL_LINKMAP) || !linkMap)
        return false;
    Registry& r = Resources();
    std::lock_guard lock(r.mutex);
    r.tables[linkMap] = table;
    for (size_t i = 0; i < table->count; ++i)
        r.entries.insert(&table->entries[i]);
    return true;
}

std::shared_ptr<const IconImage> LookupIcon(HICON icon)
{
    auto it = Icons().find(reinterpret_cast<uintptr_t>(icon));
    return it == Icons().end() ? nullptr : it->second.image;
}

}  // namespace win

HRSRC FindResourceA(HMODULE module, LPCSTR name, LPCSTR type)
{
    return reinterpret_cast<HRSRC>(const_cast<win::ResourceEntry*>(Lookup(module, name, type)));
}

HRSRC FindResourceExA(HMODULE module, LPCSTR type, LPCSTR name, WORD) { return FindResourceA(module, name, type); }

HGLOBAL LoadResource(HMODULE, HRSRC resource)
{
    const win::ResourceEntry* entry = EntryOf(resource);
    if (!entry) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return const_cast<unsigned char*>(entry->data);
}

LPVOID LockResource(HGLOBAL data) { return data; }

DWORD SizeofResource(HMODULE, HRSRC resource)
{
    const win::ResourceEntry* entry = EntryOf(resource);
    if (!entry) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    return entry->size;
}

BOOL FreeResource(HGLOBAL) { return FALSE; }  // resources stay for the life of their module

int LoadStringA(HINSTANCE module, UINT id, LPSTR buffer, int bufferMax)
{
    if (!buffer || bufferMax <= 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    buffer[0] = '\0';
    // Strings live in blocks of 16: block id/16 + 1 holds 16 length-prefixed UTF-16 strings.
    const win::ResourceEntry* block = Lookup(module, MAKEINTRESOURCEA((id >> 4) + 1), RT_STRING);
    if (!block)
        return 0;
    size_t offset = 0;
    for (UINT i = 0; i < 16; ++i) {
        if (offset + 2 > block->size)
            return 0;
        const size_t length = Read16(block->data + offset);
        offset += 2;
        if (offset + 2 * length > block->size)
            return 0;
        if (i == (id & 15)) {
            if (length == 0) {
                SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
                return 0;
            }
            std::u16string text(length, u'\0');
            for (size_t c = 0; c < length; ++c)
                text[c] = static_cast<char16_t>(Read16(block->data + offset + 2 * c));
            const std::string utf8 = win::Utf16ToUtf8(text);
            size_t n = std::min(utf8.size(), static_cast<size_t>(bufferMax - 1));
            while (n > 0 && n < utf8.size() && (static_cast<unsigned char>(utf8[n]) & 0xC0) == 0x80)
                --n;  // never cut a character in two
            std::memcpy(buffer, utf8.data(), n);
            buffer[n] = '\0';
            return static_cast<int>(n);
        }
        offset += 2 * length;
    }
    return 0;
}

HCURSOR LoadCursorA(HINSTANCE module, LPCSTR name)
{
    return static_cast<HCURSOR>(LoadIconOrCursor(module, name, true, 0, 0, LR_SHARED | LR_DEFAULTSIZE));
}

HICON LoadIconA(HINSTANCE module, LPCSTR name)
{
    return static_cast<HICON>(LoadIconOrCursor(module, name, false, 0, 0, LR_SHARED | LR_DEFAULTSIZE));
}

HANDLE LoadImageA(HINSTANCE module, LPCSTR name, UINT type, int cx, int cy, UINT flags)
{
    if (type != IMAGE_ICON && type != IMAGE_CURSOR) {
        SetLastError(ERROR_INVALID_PARAMETER);  // bitmaps are the GDI layer's
        return nullptr;
    }
    return LoadIconOrCursor(module, name, type == IMAGE_CURSOR, cx, cy, flags);
}

BOOL DestroyIcon(HICON icon)
{
    auto& icons = Icons();
    auto it = icons.find(reinterpret_cast<uintptr_t>(icon));
    if (it == icons.end()) {
        SetLastError(ERROR_INVALID_ICON_HANDLE);
        return FALSE;
    }
    if (!it->second.shared)
        icons.erase(it);
    return TRUE;
}

BOOL DestroyCursor(HCURSOR cursor) { return DestroyIcon(cursor); }

HICON CopyIcon(HICON icon)
{
    auto image = win::LookupIcon(icon);
    if (!image) {
        SetLastError(ERROR_INVALID_ICON_HANDLE);
        return nullptr;
    }
    return RegisterIcon(std::make_shared<win::IconImage>(*image), false);
}
