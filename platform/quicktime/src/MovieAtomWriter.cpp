// The movie atom of a movie: everything but the samples.
#include <algorithm>
#include <cstring>
#include <new>

#include "MovieModel.h"
#include "quicktime/ImageCompression.h"
#include "win/ByteOrder.h"

namespace quicktime_layer {
namespace {

// The part that all sample descriptions share: size (4), format (4), reserved bytes (6) and data
// reference index (2).
constexpr int kDescriptionHeaderSize = 16;

// Atoms built big-endian, each with its size filled in when it is closed.
class AtomBuilder {
public:
    // Writes a zero in place of the size and remembers where it stands. Atoms nest, so each Begin
    // needs its own End, innermost first.
    void Begin(OSType type)
    {
        m_open.push_back(m_bytes.size());
        U32(0);
        U32(type);
    }
    void End()
    {
        // The size runs from the size field itself to the end of the bytes so far, so it counts
        // the 8-byte header and all nested atoms. An atom with no content gets 8.
        const size_t start = m_open.back();
        m_open.pop_back();
        win::WriteBigEndian32(reinterpret_cast<unsigned char*>(&m_bytes[start]),
                              static_cast<uint32_t>(m_bytes.size() - start));
    }
    // Keeps the low 8 bits, which the wider writers rely on: U16(0x1234) writes 0x12, then 0x34.
    void U8(unsigned value) { m_bytes.push_back(static_cast<char>(value)); }
    void U16(unsigned value)
    {
        U8(value >> 8);
        U8(value);
    }
    void U32(uint32_t value)
    {
        U16(value >> 16);
        U16(value & 0xFFFF);
    }
    void U64(uint64_t value)
    {
        U32(static_cast<uint32_t>(value >> 32));
        U32(static_cast<uint32_t>(value));
    }
    void Zeros(size_t count) { m_bytes.append(count, '\0'); }
    void Bytes(const std::string& bytes) { m_bytes += bytes; }
    void IdentityMatrix()
    {
        // The first two columns are 16.16 fixed point, where 0x00010000 is 1. The last column has
        // 30 fraction bits, so its 1 is 0x40000000.
        const uint32_t matrix[9] = {0x00010000, 0, 0, 0, 0x00010000, 0, 0, 0, 0x40000000};
        for (uint32_t value : matrix)
            U32(value);
    }
    // Complete only once every Begin has been closed; until then the open atoms still have a size
    // of 0.
    std::string& Result() { return m_bytes; }

private:
    std::string m_bytes;
    // Start offsets of the open atoms, innermost last. Offsets are kept, not pointers, because the
    // string may move as it grows.
    std::vector<size_t> m_open;
};

// Converts a time between scales, rounding towards zero and clamping to what 32 bits hold: 1001 at
// scale 30000 becomes 1001 * 600 / 30000 = 20 at scale 600. A source scale of 0 or less gives 0
// and avoids the division.
uint32_t Scaled(int64_t value, TimeScale from, TimeScale to)
{
    if (from <= 0)
        return 0;
    const int64_t scaled = value * to / from;
    return scaled > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(scaled < 0 ? 0 : scaled);
}

// Writes the tables that let a reader find each sample: its description, duration, chunk, size and
// file offset. Narrow offsets keep only their low 32 bits, so the caller must ask for wide ones
// when any offset passes 0xFFFFFFFF.
void WriteSampleTable(AtomBuilder& out, const MediaRecord& media, bool wideOffsets,
                      const std::function<uint64_t(const MediaRecord&, size_t)>& offsetOf)
{
    const std::vector<Sample>& samples = media.samples;
    out.Begin(FourCharCode("stbl"));

    out.Begin(FourCharCode("stsd"));
    out.U32(0);
    out.U32(static_cast<uint32_t>(media.descriptions.size()));
    for (const std::string& description : media.descriptions)
        out.Bytes(description);
    out.End();

    // Durations, run by run.
    std::vector<std::pair<uint32_t, TimeValue>> times;
    // Neighbours of equal duration share an entry: 100, 100, 50 becomes (2, 100), (1, 50).
    for (const Sample& sample : samples) {
        if (times.empty() || times.back().second != sample.duration)
            times.push_back({0, sample.duration});
        ++times.back().first;
    }
    out.Begin(FourCharCode("stts"));
    out.U32(0);
    out.U32(static_cast<uint32_t>(times.size()));
    for (const auto& [count, duration] : times) {
        out.U32(count);
        out.U32(static_cast<uint32_t>(duration));
    }
    out.End();

    // One sample a chunk; a new run wherever the description changes.
    out.Begin(FourCharCode("stsc"));
    std::vector<std::pair<uint32_t, uint32_t>> runs;  // first chunk, description
    // Chunks count from 1, and a run lasts until the first chunk of the next. Samples with
    // descriptions 1, 1, 2 give the runs (1, 1) and (3, 2).
    for (size_t i = 0; i < samples.size(); ++i)
        if (runs.empty() || runs.back().second != samples[i].description)
            runs.push_back({static_cast<uint32_t>(i + 1), samples[i].description});
    out.U32(0);
    out.U32(static_cast<uint32_t>(runs.size()));
    for (const auto& [first, description] : runs) {
        out.U32(first);
        out.U32(1);
        out.U32(description);
    }
    out.End();

    // When all samples have one size, it goes in the header and the table is left out; a 0 there
    // says that a table follows. Sizes 500, 500 write 500 and a count of 2, while 500, 300 write
    // 0, 2, 500, 300. An empty media counts as not the same, so front() is not called on it.
    bool sameSize = !samples.empty();
    for (const Sample& sample : samples)
        sameSize = sameSize && sample.size == samples.front().size;
    out.Begin(FourCharCode("stsz"));
    out.U32(0);
    out.U32(sameSize ? samples.front().size : 0);
    out.U32(static_cast<uint32_t>(samples.size()));
    if (!sameSize)
        for (const Sample& sample : samples)
            out.U32(sample.size);
    out.End();

    out.Begin(wideOffsets ? FourCharCode("co64") : FourCharCode("stco"));
    out.U32(0);
    out.U32(static_cast<uint32_t>(samples.size()));
    // With one sample a chunk, the chunk offsets are simply the sample offsets, in sample order.
    for (size_t i = 0; i < samples.size(); ++i) {
        const uint64_t offset = offsetOf(media, i);
        if (wideOffsets)
            out.U64(offset);
        else
            out.U32(static_cast<uint32_t>(offset));
    }
    out.End();

    out.End();
}

// Writes one track: the header, then the edit list, references and media, each only if the track
// has it.
void WriteTrack(AtomBuilder& out, const MovieRecord& movie, const TrackRecord& track, bool wideOffsets,
                const std::function<uint64_t(const MediaRecord&, size_t)>& offsetOf)
{
    const MediaRecord* media = track.media.get();
    // Without media the movie's scale stands in, so edit lengths pass through Scaled unchanged.
    const TimeScale mediaScale = media ? media->timeScale : movie.timeScale;
    out.Begin(FourCharCode("trak"));

    out.Begin(FourCharCode("tkhd"));
    out.U32(track.enabled ? 0x0F : 0x0E);  // version 0; flags: enabled, in movie, in preview, in poster
    out.U32(0);  // created
    out.U32(0);  // modified
    out.U32(static_cast<uint32_t>(track.id));
    out.U32(0);
    // This duration is in movie time, while the one in the media header below is in the media's
    // own scale.
    out.U32(static_cast<uint32_t>(std::min<int64_t>(track.DurationInMovieTime(), UINT32_MAX)));
    out.Zeros(8);
    out.U16(0);  // layer
    out.U16(0);  // alternate group
    out.U16(static_cast<uint16_t>(track.volume));
    out.U16(0);
    out.IdentityMatrix();
    out.U32(static_cast<uint32_t>(track.width));
    out.U32(static_cast<uint32_t>(track.height));
    out.End();

    if (!track.edits.empty()) {
        out.Begin(FourCharCode("edts"));
        out.Begin(FourCharCode("elst"));
        // Entries hold a length but no start, so they have to cover the track without gaps, and a
        // gap becomes an entry of its own with media time -1. Edits of length 50 at 100 and at 200
        // become empty 100, edit 50, empty 50, edit 50. This relies on the edits being in order of
        // trackStart.
        std::vector<Edit> entries;
        int64_t end = 0;
        for (const Edit& edit : track.edits) {
            if (edit.trackStart > end)
                entries.push_back({end, -1, static_cast<TimeValue>(edit.trackStart - end), fixed1});  // an empty stretch
            entries.push_back(edit);
            // The maximum keeps the end from moving back when an edit finishes inside an earlier
            // one.
            end = std::max<int64_t>(end, edit.trackStart + edit.mediaDuration);
        }
        out.U32(0);
        out.U32(static_cast<uint32_t>(entries.size()));
        for (const Edit& entry : entries) {
            // Only the length is converted to movie time; the media time stays in the media's
            // scale.
            out.U32(Scaled(entry.mediaDuration, mediaScale, movie.timeScale));
            out.U32(static_cast<uint32_t>(entry.mediaTime));
            out.U32(static_cast<uint32_t>(entry.rate));
        }
        out.End();
        out.End();
    }

    if (!track.references.empty()) {
        out.Begin(FourCharCode("tref"));
        // Each kind of reference is an atom named by its type, holding nothing but track ids.
        for (const auto& [type, ids] : track.references) {
            out.Begin(type);
            for (int32_t id : ids)
                out.U32(static_cast<uint32_t>(id));
            out.End();
        }
        out.End();
    }

    if (media) {
        out.Begin(FourCharCode("mdia"));
        out.Begin(FourCharCode("mdhd"));
        out.U32(0);
        out.U32(0);
        out.U32(0);
        out.U32(static_cast<uint32_t>(media->timeScale));
        out.U32(static_cast<uint32_t>(media->Duration()));
        out.U16(0);  // language
        out.U16(0);  // quality
        out.End();

        out.Begin(FourCharCode("hdlr"));
        out.U32(0);
        out.U32(FourCharCode("mhlr"));
        out.U32(media->type);
        out.Zeros(12);  // manufacturer, flags, mask
        out.U8(0);  // an empty name
        out.End();

        // Stays open until after the sample table, which has to lie inside it.
        out.Begin(FourCharCode("minf"));
        if (media->type == VideoMediaType) {
            out.Begin(FourCharCode("vmhd"));
            out.U32(1);  // version 0, flags 1
            out.U16(0x40);  // graphics mode: dither copy
            out.U16(0x8000);
            out.U16(0x8000);
            out.U16(0x8000);
            out.End();
        } else {
            // Media other than video gets the generic header, with the same graphics mode and
            // colour as the video one.
            out.Begin(FourCharCode("gmhd"));
            out.Begin(FourCharCode("gmin"));
            out.U32(0);
            out.U16(0x40);
            out.U16(0x8000);
            out.U16(0x8000);
            out.U16(0x8000);
            out.U16(0);  // balance
            out.U16(0);
            out.End();
            out.End();
        }
        // The second handler names how the data is reached, where the first one named the media
        // type.
        out.Begin(FourCharCode("hdlr"));
        out.U32(0);
        out.U32(FourCharCode("dhlr"));
        out.U32(FourCharCode("alis"));
        out.Zeros(12);
        out.U8(0);
        out.End();
        out.Begin(FourCharCode("dinf"));
        out.Begin(FourCharCode("dref"));
        out.U32(0);
        // One data reference, the entry that index 1 in each stored description points to.
        out.U32(1);
        out.Begin(FourCharCode("alis"));
        out.U32(1);  // flags 1: the data is in this file
        out.End();
        out.End();
        out.End();
        WriteSampleTable(out, *media, wideOffsets, offsetOf);
        out.End();  // minf
        out.End();  // mdia
    }
    out.End();  // trak
}

}  // namespace

// Builds the whole movie atom. Each offset takes a fixed 4 or 8 bytes, so the length depends on
// wideOffsets but not on the offsets' values; a caller can build once to measure and again with
// the final offsets. An empty string means that memory ran out, since a finished atom has at least
// its header.
std::string BuildMovieAtom(const MovieRecord& movie, bool wideOffsets,
                           const std::function<uint64_t(const MediaRecord&, size_t)>& offsetOf)
{
    try {
        AtomBuilder out;
        out.Begin(FourCharCode("moov"));
        out.Begin(FourCharCode("mvhd"));
        out.U32(0);
        out.U32(0);  // created
        out.U32(0);  // modified
        out.U32(static_cast<uint32_t>(movie.timeScale));
        out.U32(static_cast<uint32_t>(std::min<int64_t>(movie.Duration(), UINT32_MAX)));
        out.U32(0x00010000);  // preferred rate
        out.U16(0x0100);  // preferred volume
        out.Zeros(10);
        out.IdentityMatrix();
        out.Zeros(24);  // preview, poster, selection and current times
        out.U32(static_cast<uint32_t>(movie.nextTrackId));
        out.End();
        for (const auto& track : movie.tracks)
            WriteTrack(out, movie, *track, wideOffsets, offsetOf);
        if (!movie.userData.items.empty()) {
            out.Begin(FourCharCode("udta"));
            for (const UserDataItem& item : movie.userData.items) {
                out.Begin(item.type);
                out.Bytes(item.bytes);
                out.End();
            }
            out.End();
        }
        out.End();
        // Result returns a reference, so the move hands the bytes over without a copy; the builder
        // is not used again.
        return std::move(out.Result());
    } catch (const std::bad_alloc&) {
        return {};
    }
}

// Turns a description from its layout in memory into the big-endian form that goes into the file.
// Input under 16 bytes is padded with zeros, and the size field is set from the actual length,
// whatever the input said. Bytes not rewritten here, such as those from 50 to 81 and any after the
// image fields, are kept as given.
std::string StoredDescription(OSType mediaType, const char* bytes, size_t size)
{
    std::string stored(bytes, size);
    if (stored.size() < kDescriptionHeaderSize)
        stored.resize(kDescriptionHeaderSize, '\0');
    // Copied out first, because the writes below go over the same bytes. The copy also avoids
    // reading the struct from an address that may not be aligned for it.
    SampleDescription header;
    std::memcpy(&header, stored.data(), sizeof header);
    auto* out = reinterpret_cast<unsigned char*>(stored.data());
    win::WriteBigEndian32(out, static_cast<uint32_t>(stored.size()));
    win::WriteBigEndian32(out + 4, header.dataFormat);
    std::memset(out + 8, 0, 6);
    win::WriteBigEndian16(out + 14, 1);  // the media's one data reference
    // A video description too short for the image fields has only its common header converted.
    if (mediaType == VideoMediaType && stored.size() >= sizeof(ImageDescription)) {
        ImageDescription image;
        // The first 16 bytes are big-endian by now, but only later fields are used from this copy,
        // and those are still in memory order.
        std::memcpy(&image, stored.data(), sizeof image);
        win::WriteBigEndian16(out + 16, static_cast<uint16_t>(image.version));
        win::WriteBigEndian16(out + 18, static_cast<uint16_t>(image.revisionLevel));
        win::WriteBigEndian32(out + 20, static_cast<uint32_t>(image.vendor));
        win::WriteBigEndian32(out + 24, image.temporalQuality);
        win::WriteBigEndian32(out + 28, image.spatialQuality);
        win::WriteBigEndian16(out + 32, static_cast<uint16_t>(image.width));
        win::WriteBigEndian16(out + 34, static_cast<uint16_t>(image.height));
        win::WriteBigEndian32(out + 36, static_cast<uint32_t>(image.hRes));
        win::WriteBigEndian32(out + 40, static_cast<uint32_t>(image.vRes));
        // The size of one sample's data is no part of what samples share.
        win::WriteBigEndian32(out + 44, 0);
        win::WriteBigEndian16(out + 48, static_cast<uint16_t>(image.frameCount));
        win::WriteBigEndian16(out + 82, static_cast<uint16_t>(image.depth));
        win::WriteBigEndian16(out + 84, static_cast<uint16_t>(image.clutID));
    }
    return stored;
}

// The reverse of StoredDescription, whose output it expects: it reads the first 16 bytes without
// checking the length. The data size comes back as 0, because that is what was stored.
std::string MemoryDescription(OSType mediaType, const std::string& stored)
{
    std::string memory = stored;
    const auto* in = reinterpret_cast<const unsigned char*>(stored.data());
    SampleDescription header{static_cast<int32_t>(stored.size()), win::ReadBigEndian32(in + 4), 0, 0,
                             static_cast<int16_t>(win::ReadBigEndian16(in + 14))};
    std::memcpy(memory.data(), &header, sizeof header);
    // The same test as in StoredDescription, so exactly the descriptions whose image fields were
    // converted there are converted back.
    if (mediaType == VideoMediaType && stored.size() >= sizeof(ImageDescription)) {
        ImageDescription image;
        // Starts from the copy whose header is already in memory order, so writing the struct back
        // keeps that header and the fields not read here.
        std::memcpy(&image, memory.data(), sizeof image);
        image.version = static_cast<int16_t>(win::ReadBigEndian16(in + 16));
        image.revisionLevel = static_cast<int16_t>(win::ReadBigEndian16(in + 18));
        image.vendor = static_cast<int32_t>(win::ReadBigEndian32(in + 20));
        image.temporalQuality = win::ReadBigEndian32(in + 24);
        image.spatialQuality = win::ReadBigEndian32(in + 28);
        image.width = static_cast<int16_t>(win::ReadBigEndian16(in + 32));
        image.height = static_cast<int16_t>(win::ReadBigEndian16(in + 34));
        image.hRes = static_cast<Fixed>(win::ReadBigEndian32(in + 36));
        image.vRes = static_cast<Fixed>(win::ReadBigEndian32(in + 40));
        image.dataSize = static_cast<int32_t>(win::ReadBigEndian32(in + 44));
        image.frameCount = static_cast<int16_t>(win::ReadBigEndian16(in + 48));
        image.depth = static_cast<int16_t>(win::ReadBigEndian16(in + 82));
        image.clutID = static_cast<int16_t>(win::ReadBigEndian16(in + 84));
        std::memcpy(memory.data(), &image, sizeof image);
    }
    return memory;
}

}  // namespace quicktime_layer
