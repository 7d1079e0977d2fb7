/*
 * Lists the codecs, bounds the size of a compressed image and compresses a rectangle of a pixel
 * map into the caller's buffer. GetMaxCompressionSize and FCompressImage follow the same steps:
 * find the codec, check the source with SourceOf, settle the depth, then ask for MaxSize, so equal
 * arguments give equal bounds. Codec names come from the installed codecs unless a test has set
 * its own. The settings calls accept open compressor instances only and treat settings as an empty
 * handle.
 */
#include "quicktime/ImageCompression.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "Codecs.h"
#include "ComponentRecords.h"
#include "quicktime/Memory.h"
#include "quicktime/TestHooks.h"

using namespace quicktime_layer;

namespace {

struct NameEntry {
    CodecType type;
    std::string name;
};

// Kept apart from the vector, so that a test can set an empty list: a count of 0 with a non-null
// array gives no names at all, not the installed ones.
bool testNamesSet = false;
std::vector<NameEntry>& TestNames()
{
    static std::vector<NameEntry> names;
    return names;
}

// Writes a length byte and then the text, cut to what the field can hold: a 32-byte field takes 31
// characters. Bytes after the text are left as they were.
void PutPascal(unsigned char* field, size_t fieldSize, const std::string& text)
{
    const size_t length = std::min(text.size(), fieldSize - 1);
    field[0] = static_cast<unsigned char>(length);
    std::memcpy(field + 1, text.data(), length);
}

// The rectangle of the pixel map as a compressor reads it, or false when the map cannot be read
// there.
bool SourceOf(PixMapHandle src, const Rect* rect, PixelSource& source)
{
    if (!src || !*src || !rect)
        return false;
    const PixMap& map = **src;
    // The format must be set before the source is asked for its bits per pixel.
    source.pixelFormat = map.pixelFormat;
    const int bits = source.BitsPerPixel();
    if (!map.baseAddr || bits == 0 || rect->left < map.bounds.left || rect->top < map.bounds.top ||
        rect->right > map.bounds.right || rect->bottom > map.bounds.bottom || rect->right <= rect->left ||
        rect->bottom <= rect->top)
        return false;
    source.rowBytes = map.rowBytes;
    source.width = rect->right - rect->left;
    source.height = rect->bottom - rect->top;
    // The base address is the pixel at the top left of bounds, not at (0, 0). With bounds starting
    // at (10, 10), a rectangle at left 12, top 11 in a 24-bit map starts one row and 2 * 3 = 6
    // bytes in.
    source.first = reinterpret_cast<const unsigned char*>(map.baseAddr) +
                   static_cast<ptrdiff_t>(rect->top - map.bounds.top) * map.rowBytes +
                   static_cast<ptrdiff_t>(rect->left - map.bounds.left) * (bits / 8);
    return true;
}

}  // namespace

// Null names or a negative count bring the installed codecs back. The names are copied, so the
// caller's array need not outlive the call.
void QTSetCodecNameListForTesting(const QTTestCodecName* names, int count)
{
    TestNames().clear();
    testNamesSet = names && count >= 0;
    for (int i = 0; testNamesSet && i < count; ++i)
        TestNames().push_back({names[i].type, names[i].name ? names[i].name : ""});
}

// The caller owns the result and releases it with DisposeCodecNameList: the list, its array and
// one handle for each name.
OSErr GetCodecNameList(CodecNameSpecListPtr* list, int16_t)
{
    if (!list)
        return paramErr;
    *list = nullptr;
    std::vector<NameEntry> names;
    if (testNamesSet) {
        names = TestNames();
    } else {
        int count = 0;
        const Codec* const* codecs = InstalledCodecs(count);
        for (int i = 0; i < count; ++i)
            names.push_back({codecs[i]->type, codecs[i]->typeName});
    }
    auto* result = new (std::nothrow) CodecNameSpecList{static_cast<int16_t>(names.size()), nullptr};
    if (!result)
        return memFullErr;
    // One entry at least, so the array pointer is not null even for an empty list. The entries
    // start zeroed.
    result->list = new (std::nothrow) CodecNameSpec[names.empty() ? 1 : names.size()]();
    if (!result->list) {
        delete result;
        return memFullErr;
    }
    for (size_t i = 0; i < names.size(); ++i) {
        CodecNameSpec& entry = result->list[i];
        const ComponentDescription wanted{compressorComponentType, names[i].type, 0, 0, 0};
        // Null when no installed component has this type, as can happen with a test's names.
        entry.codec = FindNextComponent(nullptr, &wanted);
        entry.cType = names[i].type;
        PutPascal(entry.typeName, sizeof entry.typeName, names[i].name);
        // The handle holds the full name with no length byte, while typeName may be cut. If the
        // handle cannot be made, the entry keeps a null name, which DisposeHandle accepts.
        entry.name = NewHandle(static_cast<int32_t>(names[i].name.size()));
        if (entry.name)
            std::memcpy(*entry.name, names[i].name.data(), names[i].name.size());
    }
    *list = result;
    return noErr;
}

OSErr DisposeCodecNameList(CodecNameSpecListPtr list)
{
    if (!list)
        return paramErr;
    for (int i = 0; i < list->count; ++i)
        DisposeHandle(list->list[i].name);
    delete[] list->list;
    delete list;
    return noErr;
}

OSErr GetMaxCompressionSize(PixMapHandle src, const Rect* srcRect, int16_t colorDepth, CodecQ, CodecType cType,
                            CompressorComponent, int32_t* size)
{
    if (size)
        *size = 0;
    const Codec* codec = FindCodec(cType);
    if (!codec)
        return noCodecErr;
    PixelSource source{};
    if (!size || !SourceOf(src, srcRect, source))
        return paramErr;
    // Zero means the codec cannot write the requested depth. For JPEG, 0 on a 24-bit source gives
    // 24, while 16 gives 0 and so paramErr.
    const int16_t depth = codec->OutputDepth(colorDepth, source.BitsPerPixel());
    if (depth == 0)
        return paramErr;
    const int64_t bytes = codec->MaxSize(source.width, source.height, depth);
    // The bound is worked out in 64 bits and checked before it is narrowed. A 640 x 480 colour
    // JPEG gives 307200 * 6 + 2048 = 1845248.
    if (bytes > INT32_MAX)
        return memFullErr;
    *size = static_cast<int32_t>(bytes);
    return noErr;
}

// There is no parameter for the size of data: the codec is told it has MaxSize bytes, so the
// caller must provide what GetMaxCompressionSize gives for the same rectangle, depth and type.
OSErr FCompressImage(PixMapHandle src, const Rect* srcRect, int16_t colorDepth, CodecQ quality, CodecType cType,
                     CompressorComponent, CTabHandle, CodecFlags, int32_t, ICMFlushProcRecordPtr,
                     ICMProgressProcRecordPtr, ImageDescriptionHandle desc, Ptr data)
{
    const Codec* codec = FindCodec(cType);
    if (!codec)
        return noCodecErr;
    PixelSource source{};
    if (!desc || !data || !SourceOf(src, srcRect, source))
        return paramErr;
    const int16_t depth = codec->OutputDepth(colorDepth, source.BitsPerPixel());
    if (depth == 0)
        return paramErr;
    int32_t written = 0;
    const OSErr result = codec->Compress(source, depth, quality, reinterpret_cast<unsigned char*>(data),
                                         codec->MaxSize(source.width, source.height, depth), written);
    if (result != noErr)
        return result;

    // An 8-bit image carries its colour table after the description.
    const std::string table = depth == 8 ? GreyColorTable() : std::string();
    // The description is resized only after compression has succeeded, so an earlier failure
    // leaves the caller's handle as it was. idSize counts the colour table too.
    const auto size = static_cast<int32_t>(sizeof(ImageDescription) + table.size());
    SetHandleSize(reinterpret_cast<Handle>(desc), size);
    if (MemError() != noErr)
        return MemError();
    // Taken after the resize, which may have moved the block.
    ImageDescription& d = **desc;
    std::memset(&d, 0, sizeof d);
    d.idSize = size;
    d.cType = cType;
    d.version = 1;
    d.revisionLevel = 1;
    d.spatialQuality = quality;
    d.width = static_cast<int16_t>(source.width);
    d.height = static_cast<int16_t>(source.height);
    // 72 dots an inch as 16.16 fixed point.
    d.hRes = 72 << 16;
    d.vRes = 72 << 16;
    d.dataSize = written;
    d.frameCount = 1;
    PutPascal(d.name, sizeof d.name, codec->typeName);
    d.depth = depth;
    d.clutID = table.empty() ? -1 : 0;
    if (!table.empty())
        std::memcpy(reinterpret_cast<char*>(*desc) + sizeof(ImageDescription), table.data(), table.size());
    return noErr;
}

namespace {

// The open check comes first, because the component may be read only from a live instance.
bool IsCompressorInstance(ComponentInstance instance)
{
    return IsOpenInstance(instance) && instance->component->description.componentType == compressorComponentType;
}

}  // namespace

// An empty handle stands for the settings, and it is the one value ImageCodecSetSettings takes
// back.
ComponentResult ImageCodecGetSettings(ComponentInstance instance, Handle settings)
{
    if (!IsCompressorInstance(instance))
        return badComponentInstance;
    if (!settings)
        return paramErr;
    SetHandleSize(settings, 0);
    return MemError();
}

ComponentResult ImageCodecSetSettings(ComponentInstance instance, Handle settings)
{
    if (!IsCompressorInstance(instance))
        return badComponentInstance;
    return settings && GetHandleSize(settings) == 0 ? noErr : paramErr;
}

// No dialog is shown; the answer is that of a user who cancelled, so callers keep the settings
// they had.
ComponentResult ImageCodecRequestSettings(ComponentInstance instance, Handle, Rect*, void*)
{
    if (!IsCompressorInstance(instance))
        return badComponentInstance;
    return userCanceledErr;
}
