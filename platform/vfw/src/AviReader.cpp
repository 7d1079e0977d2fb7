/*
 * Turns an AVI file into stream headers, format blocks and the place of each data chunk, leaving
 * the frame data on disk. Open hands the file to a new movie and runs ReadHeaders, which walks the
 * top-level chunks, passes each strl list to ReadStreamList, then fills the sample lists through
 * ReadIndex or, failing that, WalkMovieList. Those two run last because they test chunk ids
 * against the finished stream list. ReadChunk later fetches data by the places they stored. Reads
 * share the one file position, so each seeks first and calls on one movie must not overlap.
 */
#include "AviReader.h"

#include <algorithm>
#include <cstring>

#include "AviLayout.h"
#include "win/ByteOrder.h"
#include "win/WinFile.h"

namespace vfw {

namespace {

// mmioFOURCC puts the first letter in the lowest byte, so these compare directly with four file
// bytes taken by ReadLittleEndian32.
constexpr FOURCC kRiff = mmioFOURCC('R', 'I', 'F', 'F');
constexpr FOURCC kList = mmioFOURCC('L', 'I', 'S', 'T');
constexpr FOURCC kAvi = mmioFOURCC('A', 'V', 'I', ' ');
constexpr FOURCC kHeaderList = mmioFOURCC('h', 'd', 'r', 'l');
constexpr FOURCC kStreamList = mmioFOURCC('s', 't', 'r', 'l');
constexpr FOURCC kMovieList = mmioFOURCC('m', 'o', 'v', 'i');
constexpr FOURCC kMainHeader = mmioFOURCC('a', 'v', 'i', 'h');
constexpr FOURCC kStreamHeader = mmioFOURCC('s', 't', 'r', 'h');
constexpr FOURCC kStreamFormat = mmioFOURCC('s', 't', 'r', 'f');
constexpr FOURCC kStreamName = mmioFOURCC('s', 't', 'r', 'n');
constexpr FOURCC kIndex = mmioFOURCC('i', 'd', 'x', '1');

constexpr uint32_t kMainHeaderBytes = 40;  // the fields read, up to the frame height
// Enough for the field at byte 44; the frame rectangle behind it is optional.
constexpr uint32_t kStreamHeaderBytes = 48;  // the fields read, up to the sample size
constexpr uint32_t kLargestFormat = 1 << 20;  // far above any real format block
constexpr DWORD kCanRead = 0x1;

using win::ReadLittleEndian16;
using win::ReadLittleEndian32;

// The stream number of a data chunk id ("00dc", "01wb"...), -1 for other ids.
int StreamNumberOf(FOURCC id)
{
    // The first character sits in the low byte and is the high digit. Digits are hexadecimal:
    // "01wb" gives 1, "10dc" gives 16.
    const int high = win::HexDigitValue(static_cast<char>(id & 0xFF));
    const int low = win::HexDigitValue(static_cast<char>((id >> 8) & 0xFF));
    return high < 0 || low < 0 ? -1 : high * 16 + low;
}

// The two letters after the stream number: 'db', 'dc', 'pc', 'wb'.
uint16_t ChunkKindOf(FOURCC id) { return static_cast<uint16_t>(id >> 16); }
// The shift in ChunkKindOf leaves the third letter in the low byte, hence 'p' below 'c'.
constexpr uint16_t kPaletteChange = static_cast<uint16_t>('p' | ('c' << 8));

// Data of odd size is followed by a pad byte that the size leaves out: position 100, size 5 gives
// 100 + 8 + 5 + 1 = 114. The sum is 64-bit, so a size near 4 GiB does not wrap, and it grows by at
// least 8, so the walks built on it end.
uint64_t PaddedEnd(uint64_t position, uint32_t size) { return position + kChunkHeaderBytes + size + (size & 1); }

}  // namespace

std::unique_ptr<AviMovie> AviMovie::Open(const char* windowsPath)
{
    FILE* file = win::OpenStdioFile(windowsPath, "rb");
    if (!file)
        return nullptr;
    if (fseeko(file, 0, SEEK_END) != 0) {
        std::fclose(file);
        return nullptr;
    }
    // A failed ftello counts as an empty file; ReadHeaders then finds no chunk before the end and
    // Open gives null.
    const off_t size = ftello(file);
    // From here the movie owns the file, so a failure in ReadHeaders closes it through the
    // destructor; the earlier exits close it by hand.
    std::unique_ptr<AviMovie> movie(new AviMovie(file, size > 0 ? static_cast<uint64_t>(size) : 0));
    if (!movie->ReadHeaders())
        return nullptr;
    return movie;
}

AviMovie::AviMovie(FILE* file, uint64_t fileSize) : m_file(file), m_fileSize(fileSize) {}

AviMovie::~AviMovie() { std::fclose(m_file); }

namespace {

// Reads the whole of [offset, offset + count) or nothing.
bool ReadAt(FILE* file, uint64_t offset, void* buffer, size_t count)
{
    // A short read counts as failure, though part of the buffer may already be overwritten.
    return fseeko(file, static_cast<off_t>(offset), SEEK_SET) == 0 && std::fread(buffer, 1, count, file) == count;
}

struct ChunkHeader {
    FOURCC id;
    uint32_t size;
};

// The header of the chunk at `position`, when it lies before `end`.
bool ReadChunkHeader(FILE* file, uint64_t position, uint64_t end, ChunkHeader& header)
{
    unsigned char bytes[kChunkHeaderBytes];
    // This also ends the chunk walks: fewer than 8 bytes left before `end` means no further chunk.
    if (position + kChunkHeaderBytes > end || !ReadAt(file, position, bytes, sizeof bytes))
        return false;
    header.id = ReadLittleEndian32(bytes);
    header.size = ReadLittleEndian32(bytes + 4);
    return true;
}

// The chunk's data, when it lies whole before `end`.
bool ReadChunkData(FILE* file, uint64_t position, const ChunkHeader& header, uint64_t end,
                   std::vector<unsigned char>& data)
{
    // Tested before the resize, so a damaged size cannot ask for more memory than the enclosing
    // list could hold.
    if (position + kChunkHeaderBytes + header.size > end)
        return false;
    data.resize(header.size);
    return header.size == 0 || ReadAt(file, position + kChunkHeaderBytes, data.data(), header.size);
}

// Collects one strl list into `stream`. The strh chunk is required, strf and strn are not: without
// strf the format stays empty. A damaged chunk among the three fails the list, and with it the
// whole opening.
bool ReadStreamList(FILE* file, uint64_t position, uint64_t end, AviStream& stream)
{
    bool hasHeader = false;
    ChunkHeader chunk;
    for (; ReadChunkHeader(file, position, end, chunk); position = PaddedEnd(position, chunk.size)) {
        std::vector<unsigned char> data;
        // Other chunks are passed over unread; `continue` still runs the loop's step to the next
        // one.
        if (chunk.id != kStreamHeader && chunk.id != kStreamFormat && chunk.id != kStreamName)
            continue;
        if (chunk.id == kStreamFormat && chunk.size > kLargestFormat)
            return false;
        if (!ReadChunkData(file, position, chunk, end, data))
            return false;
        if (chunk.id == kStreamHeader) {
            if (data.size() < kStreamHeaderBytes)
                return false;
            AVISTREAMINFOA& info = stream.info;
            info.fccType = ReadLittleEndian32(&data[0]);
            info.fccHandler = ReadLittleEndian32(&data[4]);
            info.dwFlags = ReadLittleEndian32(&data[8]);
            info.wPriority = ReadLittleEndian16(&data[12]);
            info.wLanguage = ReadLittleEndian16(&data[14]);
            info.dwInitialFrames = ReadLittleEndian32(&data[16]);
            info.dwScale = ReadLittleEndian32(&data[20]);
            info.dwRate = ReadLittleEndian32(&data[24]);
            info.dwStart = ReadLittleEndian32(&data[28]);
            info.dwLength = ReadLittleEndian32(&data[32]);
            info.dwSuggestedBufferSize = ReadLittleEndian32(&data[36]);
            info.dwQuality = ReadLittleEndian32(&data[40]);
            info.dwSampleSize = ReadLittleEndian32(&data[44]);
            // The edges take bytes 48 to 55; with a shorter header the rectangle stays zero.
            if (data.size() >= kStreamHeaderBytes + 8) {
                // Four 16-bit signed edges.
                const auto edge = [&](int i) {
                    // The cast through int16_t keeps the sign: 0xFFFF becomes -1, not 65535.
                    return static_cast<LONG>(static_cast<int16_t>(ReadLittleEndian16(&data[48 + 2 * i])));
                };
                info.rcFrame = RECT{edge(0), edge(1), edge(2), edge(3)};
            }
            hasHeader = true;
        } else if (chunk.id == kStreamFormat) {
            stream.format = std::move(data);
        } else {
            // An empty name chunk holds no bytes to copy, and no buffer.
            const size_t length = std::min(data.size(), sizeof stream.info.szName - 1);
            if (length > 0)
                std::memcpy(stream.info.szName, data.data(), length);
            stream.info.szName[length] = '\0';
        }
    }
    return hasHeader;
}

}  // namespace

bool AviMovie::ReadHeaders()
{
    unsigned char riff[12];
    if (!ReadAt(m_file, 0, riff, sizeof riff) || ReadLittleEndian32(riff) != kRiff ||
        ReadLittleEndian32(riff + 8) != kAvi)
        return false;
    // The RIFF size leaves out its own 8-byte header. A size of 1000 ends at 1008, or at 600 when
    // the file holds only 600 bytes.
    const uint64_t riffEnd = std::min<uint64_t>(kChunkHeaderBytes + uint64_t{ReadLittleEndian32(riff + 4)}, m_fileSize);

    bool hasMainHeader = false;
    uint64_t movieStart = 0;  // the position of the movi list's type, which index offsets count from
    uint64_t movieEnd = 0;
    uint64_t indexStart = 0;
    uint64_t indexBytes = 0;
    ChunkHeader chunk;
    // Starts behind the 12 bytes of RIFF id, size and form type. The walk goes on past the movi
    // list, since the index normally follows it.
    for (uint64_t position = 12; ReadChunkHeader(m_file, position, riffEnd, chunk);
         position = PaddedEnd(position, chunk.size)) {
        const uint64_t declaredEnd = position + kChunkHeaderBytes + chunk.size;
        if (chunk.id == kIndex) {
            indexStart = position + kChunkHeaderBytes;
            // Cannot go below zero: ReadChunkHeader has already found the 8 header bytes before
            // riffEnd.
            indexBytes = std::min(declaredEnd, riffEnd) - indexStart;  // a cut index keeps its whole entries
            continue;
        }
        unsigned char type[4];
        if (chunk.id != kList || chunk.size < 4 || !ReadAt(m_file, position + kChunkHeaderBytes, type, 4))
            continue;
        if (ReadLittleEndian32(type) == kMovieList) {
            movieStart = position + kChunkHeaderBytes;
            movieEnd = std::min(declaredEnd, riffEnd);  // a cut file keeps the chunks it holds whole
            continue;
        }
        if (ReadLittleEndian32(type) != kHeaderList)
            continue;
        // Unlike the index and the movi list, a header list cut short is refused.
        if (declaredEnd > riffEnd)
            return false;
        ChunkHeader inner;
        // Skips the list's 8-byte header and its 4-byte type to reach the first inner chunk.
        for (uint64_t at = position + 12; ReadChunkHeader(m_file, at, declaredEnd, inner); at = PaddedEnd(at, inner.size)) {
            const uint64_t innerEnd = at + kChunkHeaderBytes + inner.size;
            if (innerEnd > declaredEnd)
                return false;
            if (inner.id == kMainHeader) {
                std::vector<unsigned char> data;
                if (!ReadChunkData(m_file, at, inner, declaredEnd, data) || data.size() < kMainHeaderBytes)
                    return false;
                // Rate over scale is frames a second: 40000 microseconds give 1000000 / 40000 =
                // 25.
                m_info.dwScale = ReadLittleEndian32(&data[0]);  // microseconds a frame
                m_info.dwRate = 1000000;
                m_info.dwMaxBytesPerSec = ReadLittleEndian32(&data[4]);
                m_info.dwFlags = ReadLittleEndian32(&data[12]);
                m_info.dwLength = ReadLittleEndian32(&data[16]);
                m_info.dwSuggestedBufferSize = ReadLittleEndian32(&data[28]);
                m_info.dwWidth = ReadLittleEndian32(&data[32]);
                m_info.dwHeight = ReadLittleEndian32(&data[36]);
                hasMainHeader = true;
            } else if (inner.id == kList && inner.size >= 4 && ReadAt(m_file, at + kChunkHeaderBytes, type, 4) &&
                       ReadLittleEndian32(type) == kStreamList) {
                AviStream stream;
                if (!ReadStreamList(m_file, at + 12, innerEnd, stream))
                    return false;
                // The order of the strl lists sets the stream numbers that chunk ids refer to.
                m_streams.push_back(std::move(stream));
            }
        }
    }
    // Zero can stand for "no movi list", as a real one has its type at byte 20 or later.
    if (!hasMainHeader || m_streams.empty() || movieStart == 0)
        return false;
    m_info.dwStreams = static_cast<DWORD>(m_streams.size());
    m_info.dwCaps = kCanRead;
    std::strcpy(m_info.szFileType, "AVI");

    // A false result means that ReadIndex stored no sample, so the walk cannot add one twice.
    if (!ReadIndex(indexStart, indexBytes, movieStart, movieEnd))
        WalkMovieList(movieStart, movieEnd);
    return true;
}

bool AviMovie::ReadIndex(uint64_t start, uint64_t bytes, uint64_t movieStart, uint64_t movieEnd)
{
    // Only whole entries count: 40 bytes hold 2. A file without an index arrives here with zero
    // bytes.
    const size_t count = static_cast<size_t>(bytes / kIndexEntryBytes);
    if (count == 0)
        return false;
    std::vector<unsigned char> entries(count * kIndexEntryBytes);
    if (!ReadAt(m_file, start, entries.data(), entries.size()))
        return false;

    // Offsets count from the movi list's type as a rule, from the file's start for some writers:
    // the first entry tells which, by the chunk id found where it points.
    uint64_t base = movieStart;
    {
        // With the movi type at 2048, a first chunk at 2052 is listed as 4 or as 2052. Reading the
        // id at the file's byte 2052 finds a match and sets the base to 0; at byte 4 lies the RIFF
        // size, so the base stays.
        const uint64_t offset = ReadLittleEndian32(&entries[8]);
        unsigned char id[4];
        if (ReadAt(m_file, offset, id, 4) && ReadLittleEndian32(id) == ReadLittleEndian32(&entries[0]))
            base = 0;
    }
    bool any = false;
    for (size_t i = 0; i < count; ++i) {
        const unsigned char* entry = &entries[i * kIndexEntryBytes];
        const FOURCC id = ReadLittleEndian32(entry);
        const int number = StreamNumberOf(id);
        // Passes over entries that name no known stream, such as those of 'rec ' lists.
        if (number < 0 || number >= static_cast<int>(m_streams.size()))
            continue;
        AviStream& stream = m_streams[static_cast<size_t>(number)];
        // Palette changes are noted but not stored as samples; counting them would shift the
        // number of each later frame.
        if (ChunkKindOf(id) == kPaletteChange) {
            stream.hasPaletteChanges = true;
            continue;
        }
        const uint64_t header = base + ReadLittleEndian32(entry + 8);
        const uint32_t size = ReadLittleEndian32(entry + 12);
        // The header must lie behind the list's 4-byte type and the data must end within the list.
        const bool inside = header >= movieStart + 4 && header + kChunkHeaderBytes + size <= movieEnd;
        // A bad entry is still stored, marked invalid, so the samples after it keep their numbers.
        stream.samples.push_back(ChunkPlace{header + kChunkHeaderBytes, size, inside});
        any = true;
    }
    return any;
}

// Rebuilds the sample lists from the chunk headers alone, in file order, seeking past the data.
void AviMovie::WalkMovieList(uint64_t movieStart, uint64_t movieEnd)
{
    ChunkHeader chunk;
    uint64_t position = movieStart + 4;
    while (ReadChunkHeader(m_file, position, movieEnd, chunk)) {
        if (chunk.id == kList) {
            // Only the list's header and type are skipped, so its chunks are met as if they stood
            // in the movi list itself, and what follows the list comes next.
            position += 12;  // into the list ('rec ' groups of interleaved chunks)
            continue;
        }
        const uint64_t end = position + kChunkHeaderBytes + chunk.size;
        if (end > movieEnd)
            break;  // cut short: the chunk is not whole
        const int number = StreamNumberOf(chunk.id);
        if (number >= 0 && number < static_cast<int>(m_streams.size())) {
            AviStream& stream = m_streams[static_cast<size_t>(number)];
            if (ChunkKindOf(chunk.id) == kPaletteChange)
                stream.hasPaletteChanges = true;
            else
                stream.samples.push_back(ChunkPlace{position + kChunkHeaderBytes, chunk.size, true});
        }
        position = PaddedEnd(position, chunk.size);
    }
}

bool AviMovie::ReadChunk(const ChunkPlace& place, int streamNumber, size_t limit, std::vector<unsigned char>& bytes) const
{
    if (!place.valid)
        return false;
    ChunkHeader header;
    // The place points at the data, so the header is 8 bytes before it. A valid place lies inside
    // the movi list, so the subtraction cannot wrap.
    if (!ReadChunkHeader(m_file, place.offset - kChunkHeaderBytes, m_fileSize, header) ||
        StreamNumberOf(header.id) != streamNumber || header.size != place.size)
        return false;
    // With a limit of 40, a chunk of 10000 bytes costs a 40-byte read. An empty chunk succeeds
    // with no bytes.
    bytes.resize(std::min<size_t>(place.size, limit));
    return bytes.empty() || ReadAt(m_file, place.offset, bytes.data(), bytes.size());
}

}  // namespace vfw
