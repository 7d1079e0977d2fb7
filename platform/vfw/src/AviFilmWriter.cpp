/*
 * Builds a new AVI film in two stages. While frames arrive, WriteFrame appends them to a temporary
 * scratch file as ready-made chunks and notes each one in m_chunks. Finish, called at the latest
 * by the destructor, then writes the headers, copies the scratch bytes as the movi list and adds
 * the index. This order is needed because the headers hold frame counts and sizes known only at
 * the end. A stream must be added, then given its format, before it takes frames, and after Finish
 * these calls are refused.
 */
#include "AviFilmWriter.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "AviLayout.h"
#include "win/ByteOrder.h"

namespace vfw {

namespace {

constexpr size_t kLargestWrittenFormat = 4096;  // a header of any version and a full colour table fit
// A RIFF file counts its bytes in 32 bits. The headers of the largest film take well below this.
constexpr uint64_t kHeaderReserve = 64 * 1024;
constexpr uint64_t kLargestRiffBytes = 0xFFFFFFFFu;

// Main header flags.
constexpr DWORD kHasIndex = 0x10;  // AVIF_HASINDEX: idx1 follows the movi list
constexpr DWORD kCanWrite = 0x2;  // AVIFILECAPS_CANWRITE
// Stream header flag that announces 'pc' chunks; the writer makes none.
constexpr DWORD kPaletteChanges = 0x00010000;

// Puts the low byte first whatever the machine's own order, as RIFF requires: 40 becomes 28 00 00
// 00 in hex.
void AppendWord(std::string& out, uint32_t value)
{
    unsigned char bytes[4];
    win::WriteLittleEndian32(bytes, value);
    out.append(reinterpret_cast<const char*>(bytes), 4);
}

void AppendHalf(std::string& out, uint16_t value)
{
    unsigned char bytes[2];
    win::WriteLittleEndian16(bytes, value);
    out.append(reinterpret_cast<const char*>(bytes), 2);
}

// A chunk: id, size, the data, a pad byte to an even length.
std::string MakeChunk(const char* id, std::string_view data)
{
    // Takes exactly four characters, so the id needs no terminator.
    std::string out(id, 4);
    AppendWord(out, static_cast<uint32_t>(data.size()));
    out.append(data);
    // The size field above leaves the pad out: 5 bytes of data record a size of 5 but take 8 + 5 +
    // 1 = 14 bytes.
    if (data.size() % 2 != 0)
        out.push_back('\0');
    return out;
}

std::string MakeList(const char* type, std::string_view content)
{
    // The type is the first part of the list's data, so the recorded size includes its four bytes.
    return MakeChunk("LIST", std::string(type, 4) + std::string(content));
}

// The id of a stream's uncompressed frame chunks: its number in two digits, then "db".
FOURCC FrameChunkId(int number) { return mmioFOURCC('0', static_cast<char>('0' + number), 'd', 'b'); }

// The bytes of one frame of an uncompressed format; 0 when the format is not one the writer takes.
size_t ImageBytesOf(const unsigned char* format, size_t size)
{
    // Must come before the reads below, which go up to byte 35 of the caller's format.
    if (size < kInfoHeaderBytes || size > kLargestWrittenFormat)
        return 0;
    const uint32_t headerSize = win::ReadLittleEndian32(format);
    const auto width = static_cast<int32_t>(win::ReadLittleEndian32(format + 4));
    // Signed, because a negative height marks top-down rows.
    const auto height = static_cast<int32_t>(win::ReadLittleEndian32(format + 8));
    const int bits = win::ReadLittleEndian16(format + 14);
    const uint32_t compression = win::ReadLittleEndian32(format + 16);
    const uint32_t coloursUsed = win::ReadLittleEndian32(format + 32);
    // The header size comes from the data itself. Holding it to at most size keeps the subtraction
    // in the colour table check from wrapping.
    if (headerSize < kInfoHeaderBytes || headerSize > size || compression != BI_RGB)
        return 0;
    if (bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return 0;
    if (width <= 0 || width > kLargestSide || height == 0 || height < -kLargestSide || height > kLargestSide)
        return 0;
    if (bits == 8) {
        // The colour table must be there whole: a frame cannot be shown without it.
        const size_t colours = coloursUsed == 0 ? 256 : coloursUsed;
        // With a 40-byte header, 16 colours need 40 + 64 = 104 bytes, and a count of 0 means 256
        // colours and 1064 bytes.
        if (colours > 256 || size - headerSize < 4 * colours)
            return 0;
    }
    // A frame 5 pixels wide at 24 bits has rows of 15 bytes padded to 16, so a height of 4 or -4
    // gives 64 bytes.
    const size_t bytes = PaddedStride(width, bits) * static_cast<size_t>(height < 0 ? -int64_t{height} : height);
    return bytes <= kLargestFrameBytes ? bytes : 0;
}

uint32_t ClampTo32(uint64_t value) { return static_cast<uint32_t>(std::min<uint64_t>(value, 0xFFFFFFFFu)); }

// Frame edges take 16 bits in the stream header, so 40000 is stored as 32767 rather than wrapping
// to a negative number.
int16_t ClampTo16(LONG value) { return static_cast<int16_t>(std::clamp<LONG>(value, INT16_MIN, INT16_MAX)); }

}  // namespace

std::unique_ptr<AviFilmWriter> AviFilmWriter::Create(const std::string& posixPath)
{
    // Opened before any frame is taken, so a target that cannot be written is refused at once and
    // not after the whole film has been delivered.
    auto target = std::make_unique<win::AtomicFileWriter>(posixPath);
    if (!target->Open())
        return nullptr;
    // The C library deletes this file when it is closed. From here on the writer owns it and
    // closes it in its destructor.
    FILE* scratch = std::tmpfile();
    if (!scratch)
        return nullptr;
    return std::unique_ptr<AviFilmWriter>(new AviFilmWriter(std::move(target), scratch));
}

AviFilmWriter::AviFilmWriter(std::unique_ptr<win::AtomicFileWriter> target, FILE* scratch)
    : m_target(std::move(target)), m_scratch(scratch)
{
}

AviFilmWriter::~AviFilmWriter()
{
    // Must run before the scratch file is closed, since WriteFilm reads the frames back from it.
    Finish();
    std::fclose(m_scratch);
}

HRESULT AviFilmWriter::AddStream(const AVISTREAMINFOA& info, int& number)
{
    if (m_finished)
        return AVIERR_UNSUPPORTED;
    if (info.fccType != streamtypeVIDEO)
        return AVIERR_UNSUPPORTED;
    if (info.dwRate == 0 || info.dwScale == 0)
        return AVIERR_BADPARAM;  // no frame rate: the frames would have no times
    if (m_streams.size() >= kLargestStreamCount)
        return AVIERR_UNSUPPORTED;
    Stream stream;
    // The caller's record is taken whole, then the fields the writer keeps itself are reset, so a
    // record copied from another film brings no length or start with it.
    stream.info = info;
    stream.info.dwFlags &= ~kPaletteChanges;
    stream.info.dwStart = 0;
    stream.info.dwLength = 0;
    stream.info.dwInitialFrames = 0;
    stream.info.dwSuggestedBufferSize = 0;
    stream.info.dwSampleSize = 0;  // one frame a chunk
    stream.info.dwEditCount = 0;
    stream.info.dwFormatChangeCount = 0;
    // HeaderList measures the name with strlen, so it must end within its array.
    stream.info.szName[sizeof stream.info.szName - 1] = '\0';
    m_streams.push_back(stream);
    // Streams are only ever appended, so this number stays good for the writer's life.
    number = static_cast<int>(m_streams.size() - 1);
    return AVIERR_OK;
}

// Before the first frame the format may be replaced freely. Once frames exist, only a
// byte-for-byte equal format passes, at any position that is not negative.
HRESULT AviFilmWriter::SetFormat(int number, LONG position, const void* format, LONG size)
{
    Stream& stream = m_streams.at(static_cast<size_t>(number));
    if (m_finished)
        return AVIERR_UNSUPPORTED;
    if (!format || size <= 0 || position < 0)
        return AVIERR_BADPARAM;
    const auto* bytes = static_cast<const unsigned char*>(format);
    const size_t imageBytes = ImageBytesOf(bytes, static_cast<size_t>(size));
    if (imageBytes == 0)
        return AVIERR_BADFORMAT;
    std::vector<unsigned char> wanted(bytes, bytes + size);
    if (stream.info.dwLength > 0) {
        // The format of written frames cannot change: that would need palette-change chunks or a
        // second stream header.
        return wanted == stream.format ? AVIERR_OK : AVIERR_UNSUPPORTED;
    }
    if (position != 0)
        return AVIERR_BADPARAM;
    stream.format = std::move(wanted);
    stream.imageBytes = imageBytes;
    return AVIERR_OK;
}

HRESULT AviFilmWriter::WriteFrame(int number, LONG start, LONG samples, const void* buffer, LONG size, DWORD flags)
{
    Stream& stream = m_streams.at(static_cast<size_t>(number));
    if (m_finished)
        return AVIERR_UNSUPPORTED;
    if (m_lostFrame)
        return AVIERR_FILEWRITE;
    if (stream.format.empty())
        return AVIERR_BADFORMAT;
    // Frames can only be appended: after three frames, start must be 3. The sign is tested before
    // the cast to unsigned.
    if (samples != 1 || !buffer || start < 0 || static_cast<DWORD>(start) != stream.info.dwLength)
        return AVIERR_BADPARAM;
    // A larger buffer is accepted, and all its bytes go into the chunk.
    if (size < 0 || static_cast<size_t>(size) < stream.imageBytes)
        return AVIERR_BADSIZE;
    const auto dataBytes = static_cast<uint32_t>(size);
    const uint64_t chunkBytes = 8 + uint64_t{dataBytes} + (dataBytes & 1);
    // Tested before anything is stored, so a film that is full refuses this frame but keeps the
    // earlier ones and can still be finished. The + 1 is this frame's own index entry.
    const uint64_t filmBytes =
        kHeaderReserve + m_scratchBytes + chunkBytes + kIndexEntryBytes * (uint64_t{m_chunks.size()} + 1);
    if (filmBytes > kLargestRiffBytes)
        return AVIERR_FILEWRITE;

    // Room for the entry is made first, so running out of memory happens before any byte is stored
    // and the push_back below need not allocate.
    m_chunks.reserve(m_chunks.size() + 1);
    unsigned char header[8];
    win::WriteLittleEndian32(header, FrameChunkId(number));
    win::WriteLittleEndian32(header + 4, dataBytes);
    const char pad = 0;
    if (fseeko(m_scratch, static_cast<off_t>(m_scratchBytes), SEEK_SET) != 0 ||
        std::fwrite(header, 1, sizeof header, m_scratch) != sizeof header ||
        std::fwrite(buffer, 1, dataBytes, m_scratch) != dataBytes ||
        ((dataBytes & 1) != 0 && std::fwrite(&pad, 1, 1, m_scratch) != 1)) {
        // A part of the chunk may already be in the scratch file. The flag makes later writes fail
        // and keeps WriteFilm from producing a film with a frame missing.
        m_lostFrame = true;
        return AVIERR_FILEWRITE;
    }
    // The records change only after the whole chunk is stored. The offset is the chunk's place
    // before m_scratchBytes moves on, and entries of different streams stay in the order they were
    // written.
    m_chunks.push_back(Chunk{number, m_scratchBytes, dataBytes, flags & AVIIF_KEYFRAME});
    m_scratchBytes += chunkBytes;
    ++stream.info.dwLength;
    stream.largestChunk = std::max(stream.largestChunk, dataBytes);
    stream.info.dwSuggestedBufferSize = stream.largestChunk;
    return AVIERR_OK;
}

void AviFilmWriter::SetHandler(int number, FOURCC handler) { m_streams.at(static_cast<size_t>(number)).info.fccHandler = handler; }

// Computed afresh from the streams on each call, so it serves both a film in progress and the
// final main header.
AVIFILEINFOA AviFilmWriter::Info() const
{
    AVIFILEINFOA info{};
    info.dwFlags = kHasIndex;
    info.dwCaps = kCanWrite;
    info.dwStreams = static_cast<DWORD>(m_streams.size());
    info.dwRate = 1000000;  // dwScale counts microseconds a frame, as the main header does
    uint64_t bytesPerSecond = 0;
    for (const Stream& stream : m_streams) {
        info.dwSuggestedBufferSize = std::max(info.dwSuggestedBufferSize, stream.largestChunk);
        // Rounds up, so the figure is never too low: 1000-byte chunks at 30000 / 1001 frames a
        // second give 29971.
        const uint64_t rate = stream.info.dwRate, scale = stream.info.dwScale;
        // Below 2^62 before the division (a chunk is below 2^32 bytes, the rate too), and each term
        // is clamped, so the sum cannot wrap.
        bytesPerSecond += ClampTo32((uint64_t{stream.largestChunk} * rate + scale - 1) / scale);
    }
    info.dwMaxBytesPerSec = ClampTo32(bytesPerSecond);
    if (!m_streams.empty()) {
        // The first stream leads: its frame times and frame size are the film's.
        const Stream& first = m_streams.front();
        const uint64_t rate = first.info.dwRate, scale = first.info.dwScale;
        // Rounds to the nearest microsecond: rate 30000 and scale 1001 give 33367. The rate cannot
        // be 0, as AddStream refuses that.
        info.dwScale = ClampTo32((scale * 1000000 + rate / 2) / rate);
        info.dwLength = first.info.dwLength;
        if (!first.format.empty()) {
            info.dwWidth = win::ReadLittleEndian32(&first.format[4]);
            const auto height = static_cast<int32_t>(win::ReadLittleEndian32(&first.format[8]));
            info.dwHeight = static_cast<DWORD>(height < 0 ? -int64_t{height} : height);
        }
    }
    std::strcpy(info.szFileType, "AVI");
    return info;
}

AVISTREAMINFOA AviFilmWriter::StreamInfo(int number) const
{
    const Stream& stream = m_streams.at(static_cast<size_t>(number));
    AVISTREAMINFOA info = stream.info;
    // Without a frame rectangle of its own, the stream fills the frame.
    const bool empty = info.rcFrame.right <= info.rcFrame.left || info.rcFrame.bottom <= info.rcFrame.top;
    // Only the returned copy is filled in, so a format replaced before the first frame gives a new
    // rectangle.
    if (empty && !stream.format.empty()) {
        const auto height = static_cast<int32_t>(win::ReadLittleEndian32(&stream.format[8]));
        info.rcFrame = RECT{0, 0, static_cast<LONG>(win::ReadLittleEndian32(&stream.format[4])),
                            static_cast<LONG>(height < 0 ? -int64_t{height} : height)};
    }
    return info;
}

std::string AviFilmWriter::HeaderList() const
{
    // Fields must be appended in exactly this order and width, since readers find them by
    // position; the main header and each stream header come to 56 bytes.
    const AVIFILEINFOA film = Info();
    std::string main;
    AppendWord(main, film.dwScale);  // microseconds a frame
    AppendWord(main, film.dwMaxBytesPerSec);
    AppendWord(main, 0);  // padding granularity
    AppendWord(main, film.dwFlags);
    AppendWord(main, film.dwLength);  // total frames
    AppendWord(main, 0);  // initial frames
    AppendWord(main, film.dwStreams);
    AppendWord(main, film.dwSuggestedBufferSize);
    AppendWord(main, film.dwWidth);
    AppendWord(main, film.dwHeight);
    main.append(16, '\0');  // reserved
    std::string content = MakeChunk("avih", main);

    for (size_t number = 0; number < m_streams.size(); ++number) {
        const Stream& stream = m_streams[number];
        // Taken through StreamInfo, not from the stored record, so that the default frame
        // rectangle reaches the file.
        const AVISTREAMINFOA info = StreamInfo(static_cast<int>(number));
        std::string header;
        AppendWord(header, info.fccType);
        AppendWord(header, info.fccHandler);
        AppendWord(header, info.dwFlags);
        AppendHalf(header, info.wPriority);
        AppendHalf(header, info.wLanguage);
        AppendWord(header, info.dwInitialFrames);
        AppendWord(header, info.dwScale);
        AppendWord(header, info.dwRate);
        AppendWord(header, info.dwStart);
        AppendWord(header, info.dwLength);
        AppendWord(header, info.dwSuggestedBufferSize);
        AppendWord(header, info.dwQuality);
        AppendWord(header, info.dwSampleSize);
        for (LONG edge : {info.rcFrame.left, info.rcFrame.top, info.rcFrame.right, info.rcFrame.bottom})
            AppendHalf(header, static_cast<uint16_t>(ClampTo16(edge)));
        std::string list = MakeChunk("strh", header);
        list += MakeChunk("strf", std::string_view(reinterpret_cast<const char*>(stream.format.data()), stream.format.size()));
        // The terminator is part of the chunk: a name of 3 letters gives 4 bytes of data.
        if (info.szName[0] != '\0')
            list += MakeChunk("strn", std::string_view(info.szName, std::strlen(info.szName) + 1));
        content += MakeList("strl", list);
    }
    return MakeList("hdrl", content);
}

bool AviFilmWriter::Finish()
{
    if (m_finished)
        return m_written;
    // Set before the work, so a failed film is not tried again; later calls return the first
    // result.
    m_finished = true;
    try {
        // Commit runs only when every byte was written; any failure leads to Abort instead.
        m_written = WriteFilm() && m_target->Commit();
    } catch (const std::bad_alloc&) {
        m_written = false;
    }
    if (!m_written)
        m_target->Abort();
    return m_written;
}

bool AviFilmWriter::WriteFilm()
{
    // A film without streams, or with a stream whose format was never set, cannot be read, and one
    // that lost a frame is not the film asked for: none is written, and an earlier file of the
    // name stays.
    if (m_streams.empty() || m_lostFrame)
        return false;
    for (const Stream& stream : m_streams)
        if (stream.format.empty())
            return false;
    FILE* out = m_target->Stream();
    const std::string header = HeaderList();
    const uint64_t movieBytes = 4 + m_scratchBytes;
    const uint64_t indexBytes = kIndexEntryBytes * m_chunks.size();
    // Everything after RIFF's own 8 bytes: the form type, the header list and two more chunk
    // headers with their contents. A 300-byte header, 1000 scratch bytes and 2 frames give 4 + 300
    // + 8 + 1004 + 8 + 32 = 1356. No padding is added, as each part already has an even length.
    const uint64_t riffBytes = 4 + header.size() + 8 + movieBytes + 8 + indexBytes;
    if (riffBytes > kLargestRiffBytes)
        return false;

    // Ends right after the movi type, so the scratch bytes can follow unchanged as the list's
    // chunks.
    std::string start("RIFF", 4);
    AppendWord(start, static_cast<uint32_t>(riffBytes));
    start += "AVI ";
    start += header;
    start += "LIST";
    AppendWord(start, static_cast<uint32_t>(movieBytes));
    start += "movi";
    if (std::fwrite(start.data(), 1, start.size(), out) != start.size())
        return false;

    std::vector<char> block(1 << 20);
    // Besides going back to the start, the seek is what C requires between writing a stream and
    // reading it.
    if (fseeko(m_scratch, 0, SEEK_SET) != 0)
        return false;
    for (uint64_t left = m_scratchBytes; left > 0;) {
        // Copied in blocks of 1 MiB so that a long film need not fit in memory; the last block
        // takes what is left.
        const size_t count = static_cast<size_t>(std::min<uint64_t>(left, block.size()));
        if (std::fread(block.data(), 1, count, m_scratch) != count || std::fwrite(block.data(), 1, count, out) != count)
            return false;
        left -= count;
    }

    std::string index("idx1", 4);
    AppendWord(index, static_cast<uint32_t>(indexBytes));
    for (const Chunk& chunk : m_chunks) {
        AppendWord(index, FrameChunkId(chunk.stream));
        AppendWord(index, chunk.flags);
        // The first chunk is thus at 4, and if it holds 5 bytes of data, the next is at 4 + 14 =
        // 18.
        AppendWord(index, static_cast<uint32_t>(4 + chunk.offset));  // from the 'movi' type
        AppendWord(index, chunk.size);
    }
    return std::fwrite(index.data(), 1, index.size(), out) == index.size();
}

}  // namespace vfw
