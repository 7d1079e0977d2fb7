#include "vfw/AviFile.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <new>

#include "AviReader.h"
#include "FrameDecompressor.h"
#include "win/HandleTable.h"

namespace {

std::atomic<int> g_initCount{0};

// The objects behind the handles. They keep the movie alive while any of them is held; a stream
// or decompressor outlives the release of the file it came from, as callers release in any order.
class AviObject : public win::KernelObject {
public:
    bool ClosesWithCloseHandle() const override { return false; }  // released through the AVI calls
    int uses = 1;
};

class FileObject : public AviObject {
public:
    explicit FileObject(std::shared_ptr<vfw::AviMovie> m) : movie(std::move(m)) {}
    std::shared_ptr<vfw::AviMovie> movie;
};

class StreamObject : public AviObject {
public:
    StreamObject(std::shared_ptr<vfw::AviMovie> m, int n) : movie(std::move(m)), number(n) {}
    const vfw::AviStream& Stream() const { return movie->Streams()[static_cast<size_t>(number)]; }
    std::shared_ptr<vfw::AviMovie> movie;
    int number;
};

class GetFrameObject : public AviObject {
public:
    GetFrameObject(std::shared_ptr<StreamObject> s, std::unique_ptr<vfw::FrameDecompressor> d)
        : stream(std::move(s)), decompressor(std::move(d))
    {
    }
    std::shared_ptr<StreamObject> stream;
    std::unique_ptr<vfw::FrameDecompressor> decompressor;
    std::vector<unsigned char> chunk;
};

template <class Object, class Handle>
std::shared_ptr<Object> Lookup(Handle handle)
{
    return win::LookupHandleAs<Object>(reinterpret_cast<HANDLE>(handle));
}

template <class Handle>
Handle Register(std::shared_ptr<win::KernelObject> object)
{
    return reinterpret_cast<Handle>(win::RegisterHandle(std::move(object)));
}

template <class Object, class Handle>
ULONG Release(Handle handle)
{
    const auto object = Lookup<Object>(handle);
    if (!object)
        return 0;
    if (--object->uses > 0)
        return static_cast<ULONG>(object->uses);
    win::ReleaseHandle(reinterpret_cast<HANDLE>(handle));
    return 0;
}

void CopyRecord(void* target, const void* source, size_t recordSize, LONG size)
{
    std::memcpy(target, source, std::min(recordSize, static_cast<size_t>(size)));
}

}  // namespace

void AVIFileInit() { ++g_initCount; }

void AVIFileExit()
{
    int count = g_initCount.load();
    while (count > 0 && !g_initCount.compare_exchange_weak(count, count - 1)) {
    }
}

HRESULT AVIFileOpenA(PAVIFILE* file, LPCSTR fileName, UINT mode, const void* handler)
{
    if (!file)
        return AVIERR_BADPARAM;
    *file = nullptr;
    if (!fileName || handler)
        return AVIERR_BADPARAM;
    if ((mode & (OF_WRITE | OF_READWRITE | OF_CREATE)) != 0)
        return AVIERR_READONLY;
    if (g_initCount.load() <= 0)
        return AVIERR_UNSUPPORTED;
    try {
        std::shared_ptr<vfw::AviMovie> movie = vfw::AviMovie::Open(fileName);
        if (!movie)
            return AVIERR_FILEOPEN;
        *file = Register<PAVIFILE>(std::make_shared<FileObject>(std::move(movie)));
    } catch (const std::bad_alloc&) {
        return AVIERR_MEMORY;
    }
    return AVIERR_OK;
}

HRESULT AVIFileInfoA(PAVIFILE file, AVIFILEINFOA* info, LONG size)
{
    const auto object = Lookup<FileObject>(file);
    if (!object)
        return AVIERR_BADHANDLE;
    if (!info || size < 0)
        return AVIERR_BADPARAM;
    CopyRecord(info, &object->movie->Info(), sizeof(AVIFILEINFOA), size);
    return AVIERR_OK;
}

HRESULT AVIFileGetStream(PAVIFILE file, PAVISTREAM* stream, FOURCC type, LONG index)
{
    if (!stream)
        return AVIERR_BADPARAM;
    *stream = nullptr;
    const auto object = Lookup<FileObject>(file);
    if (!object)
        return AVIERR_BADHANDLE;
    const auto& streams = object->movie->Streams();
    LONG seen = 0;
    for (size_t number = 0; number < streams.size(); ++number) {
        if (type != 0 && streams[number].info.fccType != type)
            continue;
        if (seen++ == index) {
            *stream = Register<PAVISTREAM>(std::make_shared<StreamObject>(object->movie, static_cast<int>(number)));
            return AVIERR_OK;
        }
    }
    return AVIERR_NODATA;
}

HRESULT AVIStreamInfoA(PAVISTREAM stream, AVISTREAMINFOA* info, LONG size)
{
    const auto object = Lookup<StreamObject>(stream);
    if (!object)
        return AVIERR_BADHANDLE;
    if (!info || size < 0)
        return AVIERR_BADPARAM;
    CopyRecord(info, &object->Stream().info, sizeof(AVISTREAMINFOA), size);
    return AVIERR_OK;
}

ULONG AVIFileRelease(PAVIFILE file) { return Release<FileObject>(file); }

ULONG AVIStreamRelease(PAVISTREAM stream) { return Release<StreamObject>(stream); }

PGETFRAME AVIStreamGetFrameOpen(PAVISTREAM stream, const BITMAPINFOHEADER* wanted)
{
    const auto object = Lookup<StreamObject>(stream);
    if (!object)
        return nullptr;
    const vfw::AviStream& data = object->Stream();
    // A palette that changes within the stream would need every change before a frame applied
    // in order; such streams are refused rather than shown in the wrong colours.
    if (data.info.fccType != streamtypeVIDEO || data.hasPaletteChanges)
        return nullptr;
    try {
        auto decompressor = vfw::FrameDecompressor::Create(data.format, wanted);
        if (!decompressor)
            return nullptr;
        return Register<PGETFRAME>(std::make_shared<GetFrameObject>(object, std::move(decompressor)));
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void* AVIStreamGetFrame(PGETFRAME frames, LONG position)
{
    const auto object = Lookup<GetFrameObject>(frames);
    if (!object)
        return nullptr;
    const vfw::AviStream& stream = object->stream->Stream();
    const int64_t index = int64_t{position} - int64_t{stream.info.dwStart};
    if (index < 0 || index >= static_cast<int64_t>(stream.samples.size()) || index >= int64_t{stream.info.dwLength})
        return nullptr;
    try {
        if (!object->stream->movie->ReadChunk(stream.samples[static_cast<size_t>(index)], object->stream->number,
                                              object->decompressor->SourceBytes(), object->chunk))
            return nullptr;
        return object->decompressor->Decompress(object->chunk);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

HRESULT AVIStreamGetFrameClose(PGETFRAME frames)
{
    if (!Lookup<GetFrameObject>(frames))
        return AVIERR_BADHANDLE;
    Release<GetFrameObject>(frames);
    return AVIERR_OK;
}
