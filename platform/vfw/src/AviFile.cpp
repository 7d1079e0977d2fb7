/*
 * Implements the AVIFile calls as thin wrappers that turn handles into objects and pass the work
 * to AviMovie when reading, AviFilmWriter when writing and FrameDecompressor when showing frames.
 * Handles resolve through a lookup by object class, so a reading handle, a writing handle and a
 * decompressor handle are told apart by type. Objects share the movie or the writer through
 * shared_ptr, and a new film is finished by the writer's destructor once the last such object has
 * gone. Calls that allocate new objects or frame data turn bad_alloc into an error code or null.
 * AVIFileInit must come before AVIFileOpenA; the other calls check only their handle.
 */
#include "vfw/AviFile.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <new>

#include "AviFilmWriter.h"
#include "AviReader.h"
#include "FrameDecompressor.h"
#include "win/HandleTable.h"
#include "win/WinPath.h"

namespace {

// Atomic because init, exit and open may come from different threads; opening merely tests that it
// is above 0.
std::atomic<int> g_initCount{0};

// The objects behind the handles. They keep the movie alive while any of them is held; a stream
// or decompressor outlives the release of the file it came from, as callers release in any order.
// A film being written is finished when the last of its objects goes.
class AviObject : public win::KernelObject {
public:
    bool ClosesWithCloseHandle() const override { return false; }  // released through the AVI calls
    // Counts the uses of this one handle and starts at 1 for the caller who receives it. It is
    // separate from the shared_ptr count that keeps the movie or writer alive.
    int uses = 1;
};

// These two bases let one release call serve reading and writing handles alike, while a stream
// handle given to AVIFileRelease still fails the lookup.
class FileHandleObject : public AviObject {};
class StreamHandleObject : public AviObject {};

class FileObject : public FileHandleObject {
public:
    explicit FileObject(std::shared_ptr<vfw::AviMovie> m) : movie(std::move(m)) {}
    std::shared_ptr<vfw::AviMovie> movie;
};

class StreamObject : public StreamHandleObject {
public:
    StreamObject(std::shared_ptr<vfw::AviMovie> m, int n) : movie(std::move(m)), number(n) {}
    // The reference points into the movie, so it is good only while this object, or another owner
    // of the movie, is held.
    const vfw::AviStream& Stream() const { return movie->Streams()[static_cast<size_t>(number)]; }
    std::shared_ptr<vfw::AviMovie> movie;
    int number;
};

class WritingFileObject : public FileHandleObject {
public:
    explicit WritingFileObject(std::shared_ptr<vfw::AviFilmWriter> w) : writer(std::move(w)) {}
    std::shared_ptr<vfw::AviFilmWriter> writer;
};

// Several of these may name the same stream of one writer: AVIFileGetStream and
// AVIMakeCompressedStream each make a new one. Frames written through either extend the same
// stream.
class WritingStreamObject : public StreamHandleObject {
public:
    WritingStreamObject(std::shared_ptr<vfw::AviFilmWriter> w, int n) : writer(std::move(w)), number(n) {}
    std::shared_ptr<vfw::AviFilmWriter> writer;
    int number;
};

class GetFrameObject : public AviObject {
public:
    GetFrameObject(std::shared_ptr<StreamObject> s, std::unique_ptr<vfw::FrameDecompressor> d)
        : stream(std::move(s)), decompressor(std::move(d))
    {
    }
    // Holds the stream object itself, not its handle, so frames can still be read after the caller
    // has released the stream and the file.
    std::shared_ptr<StreamObject> stream;
    std::unique_ptr<vfw::FrameDecompressor> decompressor;
    // Carries the frame's stored bytes from ReadChunk to Decompress and is kept between calls.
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
    // This local pointer keeps the object alive past ReleaseHandle below. The destructor, and with
    // it the writing of a film, may therefore run as this function returns.
    const auto object = Lookup<Object>(handle);
    if (!object)
        return 0;
    if (--object->uses > 0)
        return static_cast<ULONG>(object->uses);
    // Reached when the last use is dropped. With a film's file handle and one stream handle open,
    // releasing the file first writes nothing, as the stream object still holds the writer;
    // releasing the stream then finishes the film.
    win::ReleaseHandle(reinterpret_cast<HANDLE>(handle));
    return 0;
}

// A smaller size gives the caller the leading part of the record, and a larger one leaves the
// bytes beyond the record untouched. Callers must refuse a negative size first, since the cast
// would turn it into a huge count and the whole record would be copied.
void CopyRecord(void* target, const void* source, size_t recordSize, LONG size)
{
    std::memcpy(target, source, std::min(recordSize, static_cast<size_t>(size)));
}

// The stream of a film being written; `refusal` tells why another handle is not one: a stream
// being read cannot take what writing gives it.
std::shared_ptr<WritingStreamObject> LookupWritingStream(PAVISTREAM stream, HRESULT& refusal)
{
    auto object = Lookup<WritingStreamObject>(stream);
    // refusal is set only when null is returned; on success it keeps the caller's value.
    if (!object)
        refusal = Lookup<StreamObject>(stream) ? AVIERR_READONLY : AVIERR_BADHANDLE;
    return object;
}

// Lets bad_alloc through to AVIFileOpenA, which turns it into AVIERR_MEMORY. *file is set only
// once the writer exists.
HRESULT CreateFilm(PAVIFILE* file, LPCSTR fileName)
{
    std::string posixPath;
    if (!win::ToPosixPath(fileName, posixPath))
        return AVIERR_FILEOPEN;
    std::shared_ptr<vfw::AviFilmWriter> writer = vfw::AviFilmWriter::Create(posixPath);
    if (!writer)
        return AVIERR_FILEOPEN;
    *file = Register<PAVIFILE>(std::make_shared<WritingFileObject>(std::move(writer)));
    return AVIERR_OK;
}

}  // namespace

void AVIFileInit() { ++g_initCount; }

void AVIFileExit()
{
    // The loop never takes the count below 0. A failed exchange reloads count, so when two threads
    // exit at a count of 1, one brings it to 0 and the other sees 0 and stops.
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
    if (g_initCount.load() <= 0)
        return AVIERR_UNSUPPORTED;
    try {
        // Tested before the write flags, so OF_CREATE | OF_WRITE (0x1001) makes a new film while
        // OF_WRITE alone is refused below.
        if ((mode & OF_CREATE) != 0)
            return CreateFilm(file, fileName);
        if ((mode & (OF_WRITE | OF_READWRITE)) != 0)
            return AVIERR_READONLY;  // films are not edited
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
    const auto writing = Lookup<WritingFileObject>(file);
    if (!object && !writing)
        return AVIERR_BADHANDLE;
    if (!info || size < 0)
        return AVIERR_BADPARAM;
    // At most one of the two lookups succeeds, because the reading and writing classes are
    // unrelated.
    const AVIFILEINFOA record = object ? object->movie->Info() : writing->writer->Info();
    CopyRecord(info, &record, sizeof(AVIFILEINFOA), size);
    return AVIERR_OK;
}

HRESULT AVIFileCreateStreamA(PAVIFILE file, PAVISTREAM* stream, const AVISTREAMINFOA* info)
{
    if (!stream)
        return AVIERR_BADPARAM;
    *stream = nullptr;
    const auto object = Lookup<WritingFileObject>(file);
    if (!object)
        return Lookup<FileObject>(file) ? AVIERR_READONLY : AVIERR_BADHANDLE;
    if (!info)
        return AVIERR_BADPARAM;
    try {
        int number = 0;
        const HRESULT result = object->writer->AddStream(*info, number);
        if (result == AVIERR_OK)
            *stream = Register<PAVISTREAM>(std::make_shared<WritingStreamObject>(object->writer, number));
        return result;
    } catch (const std::bad_alloc&) {
        return AVIERR_MEMORY;
    }
}

HRESULT AVIFileGetStream(PAVIFILE file, PAVISTREAM* stream, FOURCC type, LONG index)
{
    if (!stream)
        return AVIERR_BADPARAM;
    *stream = nullptr;
    if (const auto writing = Lookup<WritingFileObject>(file)) {
        // Every stream of a film being written is a video stream.
        const size_t count = writing->writer->StreamCount();
        // The sign is checked before the cast, which would otherwise turn -1 into a very large
        // index.
        if ((type != 0 && type != streamtypeVIDEO) || index < 0 || static_cast<size_t>(index) >= count)
            return AVIERR_NODATA;
        *stream = Register<PAVISTREAM>(std::make_shared<WritingStreamObject>(writing->writer, index));
        return AVIERR_OK;
    }
    const auto object = Lookup<FileObject>(file);
    if (!object)
        return AVIERR_BADHANDLE;
    const auto& streams = object->movie->Streams();
    LONG seen = 0;
    for (size_t number = 0; number < streams.size(); ++number) {
        if (type != 0 && streams[number].info.fccType != type)
            continue;
        // seen counts only streams of the wanted type. For an audio stream followed by two video
        // streams, type video and index 1 give stream number 2. A negative index matches nothing
        // and ends in AVIERR_NODATA.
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
    const auto writing = Lookup<WritingStreamObject>(stream);
    if (!object && !writing)
        return AVIERR_BADHANDLE;
    if (!info || size < 0)
        return AVIERR_BADPARAM;
    const AVISTREAMINFOA record = object ? object->Stream().info : writing->writer->StreamInfo(writing->number);
    CopyRecord(info, &record, sizeof(AVISTREAMINFOA), size);
    return AVIERR_OK;
}

ULONG AVIFileRelease(PAVIFILE file) { return Release<FileHandleObject>(file); }

ULONG AVIStreamRelease(PAVISTREAM stream) { return Release<StreamHandleObject>(stream); }

HRESULT AVIStreamSetFormat(PAVISTREAM stream, LONG position, const void* format, LONG formatSize)
{
    HRESULT refusal = AVIERR_OK;
    const auto object = LookupWritingStream(stream, refusal);
    if (!object)
        return refusal;
    try {
        return object->writer->SetFormat(object->number, position, format, formatSize);
    } catch (const std::bad_alloc&) {
        return AVIERR_MEMORY;
    }
}

HRESULT AVIStreamWrite(PAVISTREAM stream, LONG start, LONG samples, const void* buffer, LONG bufferSize,
                       DWORD flags, LONG* samplesWritten, LONG* bytesWritten)
{
    // Cleared before any check, so every refusal reports zero samples and bytes.
    if (samplesWritten)
        *samplesWritten = 0;
    if (bytesWritten)
        *bytesWritten = 0;
    HRESULT refusal = AVIERR_OK;
    const auto object = LookupWritingStream(stream, refusal);
    if (!object)
        return refusal;
    HRESULT result = AVIERR_OK;
    try {
        result = object->writer->WriteFrame(object->number, start, samples, buffer, bufferSize, flags);
    } catch (const std::bad_alloc&) {
        return AVIERR_MEMORY;
    }
    if (result == AVIERR_OK) {
        if (samplesWritten)
            *samplesWritten = samples;
        // Counts the caller's bytes only, without the chunk header or pad byte the writer adds.
        if (bytesWritten)
            *bytesWritten = bufferSize;
    }
    return result;
}

HRESULT AVIMakeCompressedStream(PAVISTREAM* compressed, PAVISTREAM source, const AVICOMPRESSOPTIONS* options,
                                const void* handler)
{
    if (!compressed)
        return AVIERR_BADPARAM;
    *compressed = nullptr;
    HRESULT refusal = AVIERR_OK;
    const auto object = LookupWritingStream(source, refusal);
    if (!object)
        return refusal == AVIERR_READONLY ? AVIERR_UNSUPPORTED : refusal;  // frames read are not recompressed
    if (!options || handler || (options->fccType != 0 && options->fccType != streamtypeVIDEO))
        return AVIERR_BADPARAM;
    // Full frames are the only codec: what is written to the new stream goes to the source as it is.
    if (options->fccHandler != 0 && options->fccHandler != kFullFramesHandler)
        return AVIERR_NOCOMPRESSOR;
    try {
        // Changes the codec named in the source stream's header as well, since both handles stand
        // for one stream.
        object->writer->SetHandler(object->number, kFullFramesHandler);
        *compressed = Register<PAVISTREAM>(std::make_shared<WritingStreamObject>(object->writer, object->number));
    } catch (const std::bad_alloc&) {
        return AVIERR_MEMORY;
    }
    return AVIERR_OK;
}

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
    // Worked out in 64 bits because dwStart is unsigned: with dwStart 10, position 9 gives -1 and
    // is refused instead of wrapping round.
    const int64_t index = int64_t{position} - int64_t{stream.info.dwStart};
    // Both limits matter, as the header's length and the chunks found can differ: with dwLength 5
    // but 3 samples, only indexes 0 to 2 are served.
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
    // Looked up first because Release returns 0 both for an unknown handle and for the last use,
    // so its result cannot tell a bad handle.
    if (!Lookup<GetFrameObject>(frames))
        return AVIERR_BADHANDLE;
    Release<GetFrameObject>(frames);
    return AVIERR_OK;
}
