#include "CtvTiffTagList.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "detail/CodecStream.h"
#include "CtvImageLoaderList.h"
#include "CtvImageT.h"
#include "win/AtomicFile.h"
#include "win/WinFile.h"
#include "win/WinPath.h"

using namespace codec_stream;

namespace {

using TagVector = std::vector<std::unique_ptr<CtvTiffTag>>;

constexpr uint32_t kRecordMagic = 0x504B5453;  // "PKTS"
constexpr size_t kRecordHeaderBytes = 52;
constexpr size_t kRecordNameBytes = 32;
constexpr uint64_t kRecordsFixedBytes = 4 * kRecordHeaderBytes + 3 * 4;  // 220: headers and the three numbers
constexpr uint64_t kEntryBytes = 12;
constexpr uint64_t kLowResDirectoryBytes = 2 + 2 * kEntryBytes;  // 26: no next-directory offset follows
constexpr int kLowResMaxWidth = 800;
constexpr int kLowResMaxHeight = 600;
constexpr size_t kCopyPiece = 65536;

// Entries of another file that describe its own pixels or hold offsets into it: merged into this
// file they would describe pixels it does not have or point at unrelated bytes.
constexpr int kOwnLayoutTags[] = {
    254, 255,  // subfile type
    263,  // thresholding
    273, 279, 288, 289,  // strip and free-space offsets and sizes
    317, 320,  // predictor, colour map
    322, 323, 324, 325,  // tiles
    330,  // sub-directories
    338, 339, 340, 341,  // extra samples, sample format and range
    347, 512, 513, 514, 515, 517, 518, 519, 520, 521,  // JPEG tables and interchange format
    529, 530, 531, 532,  // YCbCr coding
    34665, 34853, 40965,  // Exif, GPS and interoperability directories
    CtvTiffTagList::kMakerNoteTag,
};

bool IsOwnLayoutTag(int tag)
{
    return std::find(std::begin(kOwnLayoutTags), std::end(kOwnLayoutTags), tag) != std::end(kOwnLayoutTags);
}

uint64_t DecodeInt(const unsigned char* bytes, int n, bool littleEndian)
{
    uint64_t value = 0;
    for (int i = 0; i < n; ++i)
        value = (value << 8) | bytes[littleEndian ? n - 1 - i : i];
    return value;
}

void EncodeInt(unsigned char* buffer, int n, bool littleEndian, uint64_t value)
{
    for (int i = 0; i < n; ++i)
        buffer[littleEndian ? i : n - 1 - i] = static_cast<unsigned char>(value >> (8 * i));
}

bool ReadInt(FILE* file, int n, bool littleEndian, uint64_t& value)
{
    unsigned char bytes[8];
    if (!ReadExactly(file, bytes, static_cast<size_t>(n)))
        return false;
    value = DecodeInt(bytes, n, littleEndian);
    return true;
}

bool WriteInt(FILE* file, int n, bool littleEndian, uint64_t value)
{
    unsigned char bytes[8];
    EncodeInt(bytes, n, littleEndian, value);
    return WriteExactly(file, bytes, static_cast<size_t>(n));
}

// Reads "II" or "MM", the version 42 and the first directory's offset, and seeks there.
bool TiffTagListReadHeader(FILE* file, uint64_t& base, bool& littleEndian)
{
    unsigned char order[2];
    if (!ReadExactly(file, order, 2) || order[0] != order[1] || (order[0] != 'I' && order[0] != 'M'))
        return false;
    littleEndian = order[0] == 'I';
    base = 0;
    uint64_t version = 0;
    uint64_t offset = 0;
    if (!ReadInt(file, 2, littleEndian, version) || version != 42 || !ReadInt(file, 4, littleEndian, offset))
        return false;
    return SeekTo(file, base + offset);
}

// Appends the entries of the directory at the stream's position to `tags`. Every value must lie
// inside the file: sizes and offsets are checked against its size before anything is read.
bool ReadDirectory(FILE* file, uint64_t base, bool littleEndian, TagVector& tags)
{
    uint64_t fileSize = 0;
    uint64_t entries = 0;
    if (!FileSize(file, fileSize) || !ReadInt(file, 2, littleEndian, entries))
        return false;
    for (uint64_t i = 0; i < entries; ++i) {
        auto entry = std::make_unique<CtvTiffTag>();
        uint64_t tag = 0;
        uint64_t type = 0;
        uint64_t count = 0;
        if (!ReadInt(file, 2, littleEndian, tag) || !ReadInt(file, 2, littleEndian, type) ||
            !ReadInt(file, 4, littleEndian, count) || !ReadExactly(file, entry->valueBytes, 4))
            return false;
        entry->tag = static_cast<int32_t>(tag);
        entry->type = static_cast<int32_t>(type);
        entry->count = static_cast<uint32_t>(count);
        entry->littleEndian = littleEndian;
        if (CtvTiffTag::TypeSize(entry->type) == 0)
            return false;
        const uint64_t size = entry->ValueSize();
        if (size > fileSize)
            return false;
        if (size > 4 && entry->tag != CtvTiffTagList::kMakerNoteTag) {
            const uint64_t offset = base + DecodeInt(entry->valueBytes, 4, littleEndian);
            if (offset > fileSize || size > fileSize - offset)
                return false;
            const off_t position = ftello(file);
            entry->data.resize(size);
            if (position < 0 || !SeekTo(file, offset) || !ReadExactly(file, entry->data.data(), size) ||
                !SeekTo(file, static_cast<uint64_t>(position)))
                return false;
        } else {
            entry->data.assign(entry->valueBytes, entry->valueBytes + 4);
        }
        tags.push_back(std::move(entry));
    }
    return true;
}

// The first directory and, when it has entry 34954, the directory that entry points to.
bool ReadFileTags(const CtvString& fileName, TagVector& tags)
{
    win::UniqueFile file(win::OpenStdioFile(fileName.ToStdString().c_str(), "rb"));
    uint64_t base = 0;
    bool littleEndian = true;
    const size_t first = tags.size();
    if (!file || !TiffTagListReadHeader(file.get(), base, littleEndian) || !ReadDirectory(file.get(), base, littleEndian, tags))
        return false;
    const CtvTiffTag* pointer = nullptr;
    for (size_t i = tags.size(); i > first && !pointer; --i)
        if (tags[i - 1]->tag == CtvTiffTagList::kLowResDirectoryTag)
            pointer = tags[i - 1].get();
    uint64_t next = 0;
    if (!ReadInt(file.get(), 4, littleEndian, next))
        return false;
    if (!pointer)
        return true;
    const uint64_t offset = base + DecodeInt(pointer->valueBytes, 4, littleEndian);
    return SeekTo(file.get(), offset) && ReadDirectory(file.get(), base, littleEndian, tags);
}

// Value bytes turned into the other byte order, value by value; bytes past the value (the padding
// of a short value in an entry) stay.
void SwapValueBytes(unsigned char* bytes, size_t size, int type)
{
    int unit = CtvTiffTag::TypeSize(type);
    if (type == 5 || type == 10)
        unit = 4;  // a rational is two 32-bit numbers
    if (unit < 2)
        return;
    for (size_t at = 0; at + unit <= size; at += unit)
        std::reverse(bytes + at, bytes + at + unit);
}

// An entry as it goes into the new file: values in the file's byte order, and where they go.
struct OutgoingEntry {
    const CtvTiffTag* tag;
    std::vector<unsigned char> data;
    unsigned char valueBytes[4];
    bool outOfLine;  // the value field holds an offset to `data`
};

OutgoingEntry Outgoing(const CtvTiffTag& tag, bool littleEndian)
{
    OutgoingEntry entry{&tag, tag.data, {}, false};
    std::memcpy(entry.valueBytes, tag.valueBytes, 4);
    const uint64_t size = tag.ValueSize();
    entry.outOfLine = size > 4 && tag.tag != CtvTiffTagList::kMakerNoteTag;
    if (tag.littleEndian != littleEndian && tag.tag != CtvTiffTagList::kMakerNoteTag) {
        if (entry.outOfLine)
            SwapValueBytes(entry.data.data(), entry.data.size(), tag.type);
        else
            SwapValueBytes(entry.valueBytes, static_cast<size_t>(size), tag.type);
    }
    return entry;
}

bool WriteEntry(FILE* file, bool littleEndian, int tag, int type, uint32_t count, const unsigned char valueBytes[4])
{
    return WriteInt(file, 2, littleEndian, static_cast<uint16_t>(tag)) &&
           WriteInt(file, 2, littleEndian, static_cast<uint16_t>(type)) && WriteInt(file, 4, littleEndian, count) &&
           WriteExactly(file, valueBytes, 4);
}

bool WriteOffsetEntry(FILE* file, bool littleEndian, int tag, int type, uint32_t count, uint64_t offset)
{
    unsigned char value[4];
    EncodeInt(value, 4, littleEndian, offset);
    return WriteEntry(file, littleEndian, tag, type, count, value);
}

// Every field big-endian, whatever the file's order.
bool WriteRecordHeader(FILE* file, const char* name, uint32_t valueLength)
{
    unsigned char header[kRecordHeaderBytes] = {};
    win::WriteBigEndian32(header, kRecordMagic);
    win::WriteBigEndian32(header + 4, 1);
    std::strncpy(reinterpret_cast<char*>(header + 8), name, kRecordNameBytes);
    win::WriteBigEndian32(header + 48, valueLength);
    return WriteExactly(file, header, sizeof header);
}

// The four records of a reduced picture: its byte size, lines and pixels per line, then the lines,
// each its red, then its green, then its blue samples, 16-bit big-endian.
bool WriteRecords(FILE* file, bool littleEndian, const CtvImageT<CtvColor16>& picture)
{
    const uint32_t width = static_cast<uint32_t>(picture.GetWidth());
    const uint32_t height = static_cast<uint32_t>(picture.GetHeight());
    const uint32_t dataBytes = 6 * width * height;
    if (!WriteRecordHeader(file, "low_res_size_in_bytes", 4) || !WriteInt(file, 4, littleEndian, dataBytes) ||
        !WriteRecordHeader(file, "low_res_num_of_lines", 4) || !WriteInt(file, 4, littleEndian, height) ||
        !WriteRecordHeader(file, "low_res_num_of_pixels_in_line", 4) || !WriteInt(file, 4, littleEndian, width) ||
        !WriteRecordHeader(file, "low_res_data", dataBytes))
        return false;
    std::vector<unsigned char> line(6 * static_cast<size_t>(width));
    for (uint32_t r = 0; r < height; ++r) {
        const CtvColor16* pixels = picture.Row(static_cast<int>(r));
        for (uint32_t x = 0; x < width; ++x) {
            win::WriteBigEndian16(&line[2 * x], pixels[x].r);
            win::WriteBigEndian16(&line[2 * (width + x)], pixels[x].g);
            win::WriteBigEndian16(&line[2 * (2 * width + x)], pixels[x].b);
        }
        if (!WriteExactly(file, line.data(), line.size()))
            return false;
    }
    return true;
}

// Copies `bytes` bytes of `in` from its position, or to its end when `bytes` is negative.
bool CopyBytes(FILE* in, FILE* out, int64_t bytes)
{
    std::vector<unsigned char> piece(kCopyPiece);
    while (bytes != 0) {
        const size_t want = bytes < 0 ? piece.size() : static_cast<size_t>(std::min<int64_t>(bytes, kCopyPiece));
        const size_t got = std::fread(piece.data(), 1, want, in);
        if (got == 0)
            return bytes < 0 && !std::ferror(in);
        if (!WriteExactly(out, piece.data(), got))
            return false;
        if (bytes > 0)
            bytes -= static_cast<int64_t>(got);
    }
    return true;
}

// The size of the reduced copy: at most 800 wide for a landscape picture, at most 600 high for any
// other, the other side in proportion (truncated).
void ReducedSize(int width, int height, int& reducedWidth, int& reducedHeight)
{
    if (height < width) {
        reducedWidth = std::min(width, kLowResMaxWidth);
        reducedHeight = static_cast<int>(int64_t{reducedWidth} * height / width);
    } else {
        reducedHeight = std::min(height, kLowResMaxHeight);
        reducedWidth = static_cast<int>(int64_t{reducedHeight} * width / height);
    }
}

}  // namespace

int CtvTiffTag::TypeSize(int type)
{
    static constexpr int kTypeSize[14] = {0, 1, 1, 2, 4, 8, 1, 1, 2, 4, 8, 4, 8, 1};
    return type >= 1 && type <= 13 ? kTypeSize[type] : 0;
}

CtvTiffTagList::CtvTiffTagList() = default;

CtvTiffTagList::~CtvTiffTagList() = default;

bool CtvTiffTagList::ReadTags(const CtvString& fileName)
{
    if (ReadFileTags(fileName, m_tags))
        return true;
    Clear();
    return false;
}

bool CtvTiffTagList::MergeTags(const CtvString& fileName)
{
    TagVector other;
    if (!ReadFileTags(fileName, other))
        return false;
    for (auto& entry : other)
        if (!HasTag(entry->tag) && !IsOwnLayoutTag(entry->tag))
            m_tags.push_back(std::move(entry));
    return true;
}

bool CtvTiffTagList::HasTag(int tag) const { return FindTag(tag) != nullptr; }

CtvTiffTag* CtvTiffTagList::FindTag(int tag) const
{
    for (const auto& entry : m_tags)
        if (entry->tag == tag)
            return entry.get();
    return nullptr;
}

void CtvTiffTagList::RemoveTag(int tag)
{
    const auto found = std::find_if(m_tags.begin(), m_tags.end(), [&](const auto& entry) { return entry->tag == tag; });
    if (found != m_tags.end())
        m_tags.erase(found);
}

void CtvTiffTagList::Clear() { m_tags.clear(); }

bool CtvTiffTagList::WriteLowResCopy(const CtvString& source, const CtvString& destination)
{
    // Everything that can fail before writing is checked before the destination exists.
    win::UniqueFile in(win::OpenStdioFile(source.ToStdString().c_str(), "rb"));
    uint64_t base = 0;
    bool littleEndian = true;
    if (!in || !TiffTagListReadHeader(in.get(), base, littleEndian))
        return false;
    const off_t directoryStart = ftello(in.get());
    const CtvTiffTag* lowResData = FindTag(kLowResDataTag);
    std::string destinationPath;
    if (directoryStart < 0 || !HasTag(kLowResDirectoryTag) || !lowResData ||
        !win::ToPosixPath(destination.ToStdString(), destinationPath))
        return false;

    std::unique_ptr<CtvImageT<CtvColor16>> reduced;
    try {
        std::unique_ptr<CtvImage> picture(CtvImageLoaderList().LoadImage(source));
        if (!picture || picture->GetPixelType() != CtvImage::kRGB16)
            return false;
        int width = 0;
        int height = 0;
        ReducedSize(picture->GetWidth(), picture->GetHeight(), width, height);
        reduced.reset(static_cast<CtvImageT<CtvColor16>*>(picture->Resize(width, height)));
    } catch (const std::bad_alloc&) {
        return false;
    }
    RemoveTag(kLowResDirectoryTag);
    RemoveTag(kLowResRecordsTag);

    // The first directory: the entries in ascending order, the new 34954 among them, then a zero
    // next-directory offset, then the values that do not fit in their entries, in entry order.
    std::vector<OutgoingEntry> entries;
    for (const auto& tag : m_tags)
        if (tag->tag != kLowResDataTag)
            entries.push_back(Outgoing(*tag, littleEndian));
    CtvTiffTag pointer;
    pointer.tag = kLowResDirectoryTag;
    pointer.type = 13;
    pointer.count = 1;
    pointer.littleEndian = littleEndian;
    entries.push_back(OutgoingEntry{&pointer, {}, {}, false});
    std::stable_sort(entries.begin(), entries.end(),
                     [](const OutgoingEntry& a, const OutgoingEntry& b) { return a.tag->tag < b.tag->tag; });
    const uint64_t firstValue = static_cast<uint64_t>(directoryStart) + 2 + kEntryBytes * entries.size() + 4;
    uint64_t lowResDirectory = firstValue;
    for (const OutgoingEntry& entry : entries)
        if (entry.outOfLine)
            lowResDirectory += entry.data.size();
    const OutgoingEntry lowRes = Outgoing(*lowResData, littleEndian);
    const uint64_t lowResValue = lowResDirectory + kLowResDirectoryBytes;
    const uint64_t records = lowResValue + (lowRes.outOfLine ? lowRes.data.size() : 0);
    const uint64_t recordBytes = kRecordsFixedBytes + 6 * uint64_t(reduced->GetWidth()) * uint64_t(reduced->GetHeight());
    // Offsets are 32-bit in the file.
    if (entries.size() > UINT16_MAX || records + recordBytes > UINT32_MAX)
        return false;
    for (OutgoingEntry& entry : entries)
        if (entry.tag == &pointer)
            EncodeInt(entry.valueBytes, 4, littleEndian, lowResDirectory);

    return win::WriteFileAtomically(destinationPath, [&](FILE* out) {
        // The bytes before the old directory (the strips among them) keep their offsets.
        if (!SeekTo(in.get(), 0) || !CopyBytes(in.get(), out, directoryStart) ||
            !WriteInt(out, 2, littleEndian, entries.size()))
            return false;
        uint64_t value = firstValue;
        for (const OutgoingEntry& entry : entries) {
            const CtvTiffTag& tag = *entry.tag;
            if (entry.outOfLine) {
                if (!WriteOffsetEntry(out, littleEndian, tag.tag, tag.type, tag.count, value))
                    return false;
                value += entry.data.size();
            } else if (!WriteEntry(out, littleEndian, tag.tag, tag.type, tag.count, entry.valueBytes)) {
                return false;
            }
        }
        if (!WriteInt(out, 4, littleEndian, 0))
            return false;
        for (const OutgoingEntry& entry : entries)
            if (entry.outOfLine && !WriteExactly(out, entry.data.data(), entry.data.size()))
                return false;
        if (ftello(out) != static_cast<off_t>(lowResDirectory))
            return false;

        // The preview directory keeps its layout: two entries and no next-directory offset.
        const CtvTiffTag& data = *lowRes.tag;
        const uint32_t recordCount = static_cast<uint32_t>(recordBytes);
        if (!WriteInt(out, 2, littleEndian, 2) ||
            !(lowRes.outOfLine ? WriteOffsetEntry(out, littleEndian, data.tag, data.type, data.count, lowResValue)
                               : WriteEntry(out, littleEndian, data.tag, data.type, data.count, lowRes.valueBytes)) ||
            !WriteOffsetEntry(out, littleEndian, kLowResRecordsTag, 1, recordCount, records) ||
            (lowRes.outOfLine && !WriteExactly(out, lowRes.data.data(), lowRes.data.size())) ||
            !WriteRecords(out, littleEndian, *reduced))
            return false;
        // The old directory and what followed it stay at the end, referenced by nothing.
        return SeekTo(in.get(), static_cast<uint64_t>(directoryStart)) && CopyBytes(in.get(), out, -1);
    });
}
