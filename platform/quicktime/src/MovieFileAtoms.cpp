/*
 * Reads the atom tree of a movie file and turns a track's sample tables into a flat list of
 * samples with offset, size, duration and description number. Read walks the top-level headers
 * straight from the descriptor, then loads the payload of the first 'moov' and parses it
 * recursively. Atoms keep offsets into the file, and Payload maps these back to the loaded bytes,
 * so atom pointers and payload views last only until the next Read. A second parser handles QT
 * atom containers, whose headers carry an id and a child count, and shares the path lookup.
 * Failures return false and put a reason in the optional error string.
 */
#include "quicktime/MovieFileAtoms.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>

#include "win/ByteOrder.h"

namespace {

// A movie atom larger than this is taken for a damaged size rather than read into memory.
constexpr uint64_t kLargestMovieAtom = uint64_t{1} << 30;
// Both recursive parsers stop at this depth, so deeply nested input cannot use up the stack.
constexpr int kDeepestNesting = 16;
// More samples than this in one track is taken for a damaged count rather than held in memory.
constexpr uint32_t kMostSamples = 1u << 24;

// Returns false in every case, so a caller can store the reason and leave in one statement; a null
// error drops the text.
bool Fail(std::string* error, const std::string& reason)
{
    if (error)
        *error = reason;
    return false;
}

// Only these types are parsed into children; the rest stay leaves whose payload is read through
// Payload. 'stsd' is left out because a count precedes its entries, and ReadSampleTable walks them
// itself.
bool IsContainer(OSType type)
{
    static const OSType containers[] = {FourCharCode("moov"), FourCharCode("trak"), FourCharCode("mdia"),
                                        FourCharCode("minf"), FourCharCode("stbl"), FourCharCode("dinf"),
                                        FourCharCode("edts"), FourCharCode("udta"), FourCharCode("tref"),
                                        FourCharCode("gmhd")};
    return std::find(std::begin(containers), std::end(containers), type) != std::end(containers);
}

// Bytes outside printable ASCII become '?', so a damaged type cannot put control characters into
// an error message.
std::string TypeText(OSType type)
{
    std::string text(4, ' ');
    for (int i = 0; i < 4; ++i) {
        const auto c = static_cast<char>(type >> (24 - 8 * i));
        text[i] = c >= 32 && c < 127 ? c : '?';
    }
    return text;
}

const unsigned char* Data(std::string_view bytes) { return reinterpret_cast<const unsigned char*>(bytes.data()); }

// The children of bytes[begin, end), whose first byte lies at fileOffset + begin in the file.
// User data may end with four zero bytes.
bool ParseChildren(std::string_view bytes, size_t begin, size_t end, uint64_t fileOffset, bool userData, int depth,
                   std::vector<MovieFileAtoms::Atom>& children, std::string* error)
{
    if (depth > kDeepestNesting)
        return Fail(error, "atoms nested too deeply");
    // Each atom found is at least as long as its header and no longer than what is left, so `at`
    // moves forward every time and lands on end at the furthest.
    size_t at = begin;
    while (at < end) {
        const size_t left = end - at;
        if (left < 8) {
            if (userData && left == 4 && win::ReadBigEndian32(Data(bytes) + at) == 0)
                return true;
            return Fail(error, "an atom header passes the end of its parent");
        }
        uint64_t size = win::ReadBigEndian32(Data(bytes) + at);
        const OSType type = win::ReadBigEndian32(Data(bytes) + at + 4);
        size_t header = 8;
        // A 32-bit size of 1 means that the real size follows the type as 64 bits, which makes the
        // header 16 bytes long.
        if (size == 1) {
            if (left < 16)
                return Fail(error, "an atom header passes the end of its parent");
            size = (uint64_t{win::ReadBigEndian32(Data(bytes) + at + 8)} << 32) |
                   win::ReadBigEndian32(Data(bytes) + at + 12);
            header = 16;
        }
        // A size of 0 is refused here too, being less than the header; only at the top level of
        // the file may it mean "to the end".
        if (size < header || size > left)
            return Fail(error, "the size of '" + TypeText(type) + "' passes its parent");
        MovieFileAtoms::Atom atom;
        atom.type = type;
        // The offset is that of the payload in the file, not in `bytes`. With fileOffset 1000, an
        // atom at 20 with a short header gets 1028.
        atom.offset = fileOffset + at + header;
        atom.size = size - header;
        if (IsContainer(type) && !ParseChildren(bytes, at + header, at + size, fileOffset,
                                                type == FourCharCode("udta"), depth + 1, atom.children, error))
            return false;
        children.push_back(std::move(atom));
        at += size;
    }
    return true;
}

// Succeeds only when all count bytes arrive: short reads go on where they stopped, and the end of
// the file counts as failure. pread leaves the descriptor's own position alone.
bool ReadAt(int descriptor, uint64_t offset, void* buffer, size_t count)
{
    auto* bytes = static_cast<char*>(buffer);
    while (count > 0) {
        const ssize_t got = pread(descriptor, bytes, count, static_cast<off_t>(offset));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        bytes += got;
        offset += static_cast<uint64_t>(got);
        count -= static_cast<size_t>(got);
    }
    return true;
}

// One step of a path: the type and the 1-based position among its siblings of that type.
bool NextStep(std::string_view& path, OSType& type, int& position)
{
    const size_t slash = path.find('/');
    std::string_view step = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    position = 1;
    // An index needs the form "trak[2]". Testing for both brackets means at least six characters,
    // so size() - 6 cannot wrap; "trak[]" gets here with no digits and is refused by from_chars.
    if (step.size() > 4 && step[4] == '[' && step.back() == ']') {
        const std::string_view digits = step.substr(5, step.size() - 6);
        if (std::from_chars(digits.data(), digits.data() + digits.size(), position).ec != std::errc() || position < 1)
            return false;
        step = step.substr(0, 4);
    }
    if (step.size() != 4)
        return false;
    type = 0;
    // Packs the four characters with the first one highest, the same order in which a big-endian
    // read yields a type from the file.
    for (char c : step)
        type = (type << 8) | static_cast<unsigned char>(c);
    return true;
}

// Works on any node with a type and children, so movie atoms and QT atoms share it. An empty path
// finds nothing, and the result points into the given tree.
template <class Node>
const Node* FindPath(const std::vector<Node>& top, std::string_view path)
{
    const std::vector<Node>* level = &top;
    const Node* found = nullptr;
    while (!path.empty()) {
        OSType type = 0;
        int position = 0;
        if (!NextStep(path, type, position))
            return nullptr;
        found = nullptr;
        // The position counts down over siblings of the same type only. For "trak[2]" among mvhd,
        // trak, udta, trak, the first trak brings it from 2 to 1 and the second to 0, which is the
        // match.
        for (const Node& node : *level)
            if (node.type == type && --position == 0) {
                found = &node;
                break;
            }
        if (!found)
            return nullptr;
        level = &found->children;
    }
    return found;
}

}  // namespace

bool MovieFileAtoms::Read(const std::string& posixPath, std::string* error)
{
    const int descriptor = open(posixPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return Fail(error, "cannot open " + posixPath + ": " + std::strerror(errno));
    const bool read = Read(descriptor, error);
    close(descriptor);
    return read;
}

// Reads only headers at the top level, so a large 'mdat' is skipped without being loaded. A
// failure can leave the atoms found so far in m_topLevel, where Find still sees them.
bool MovieFileAtoms::Read(int descriptor, std::string* error)
{
    m_topLevel.clear();
    m_movie.clear();
    struct stat status{};
    if (fstat(descriptor, &status) != 0)
        return Fail(error, "cannot read the file");
    // Kept after reading, because ReadSampleTable checks each sample against it.
    m_fileSize = static_cast<uint64_t>(status.st_size);

    const Atom* movie = nullptr;
    uint64_t at = 0;
    while (at < m_fileSize) {
        unsigned char header[16];
        const uint64_t left = m_fileSize - at;
        if (left < 8 || !ReadAt(descriptor, at, header, 8))
            return Fail(error, "an atom header is cut short at the end of the file");
        uint64_t size = win::ReadBigEndian32(header);
        uint64_t headerSize = 8;
        if (size == 1) {
            if (left < 16 || !ReadAt(descriptor, at + 8, header + 8, 8))
                return Fail(error, "an atom header is cut short at the end of the file");
            size = (uint64_t{win::ReadBigEndian32(header + 8)} << 32) | win::ReadBigEndian32(header + 12);
            headerSize = 16;
        } else if (size == 0) {
            size = left;  // the last atom runs to the end of the file
        }
        Atom atom;
        atom.type = win::ReadBigEndian32(header + 4);
        // Comparing with what is left, not adding to `at`, keeps a huge 64-bit size from wrapping
        // round.
        if (size < headerSize || size > left)
            return Fail(error, "the size of '" + TypeText(atom.type) + "' passes the end of the file");
        atom.offset = at + headerSize;
        atom.size = size - headerSize;
        m_topLevel.push_back(std::move(atom));
        at += size;
    }
    // The pointer is taken only after the list is complete, since push_back may move the atoms. Of
    // several movie atoms the first one counts.
    for (const Atom& atom : m_topLevel)
        if (atom.type == FourCharCode("moov")) {
            movie = &atom;
            break;
        }
    if (!movie)
        return Fail(error, "the file holds no movie atom");
    // Must come before the resize, which would otherwise ask for whatever size the file claims.
    if (movie->size > kLargestMovieAtom)
        return Fail(error, "the movie atom is too large");
    m_movie.resize(movie->size);
    if (!ReadAt(descriptor, movie->offset, m_movie.data(), m_movie.size()))
        return Fail(error, "cannot read the movie atom");
    m_movieOffset = movie->offset;
    // The atom belongs to m_topLevel, which this method may change, so casting away const is well
    // defined.
    Atom& moov = const_cast<Atom&>(*movie);
    return ParseChildren(m_movie, 0, m_movie.size(), m_movieOffset, false, 1, moov.children, error);
}

const MovieFileAtoms::Atom* MovieFileAtoms::Find(std::string_view path) const { return FindPath(m_topLevel, path); }

const MovieFileAtoms::Atom* MovieFileAtoms::FindIn(const Atom& parent, std::string_view path)
{
    return FindPath(parent.children, path);
}

// Gives a view into m_movie, without a copy. An atom outside the loaded movie atom, such as a
// top-level 'mdat', gives an empty view.
std::string_view MovieFileAtoms::Payload(const Atom& atom) const
{
    if (atom.offset < m_movieOffset || atom.offset - m_movieOffset > m_movie.size() ||
        atom.size > m_movie.size() - (atom.offset - m_movieOffset))
        return {};
    return std::string_view(m_movie).substr(atom.offset - m_movieOffset, atom.size);
}

// Joins five tables: sizes and chunk offsets place the samples, the sample-to-chunk table groups
// them, and the time table gives durations. On failure the output vectors may be partly filled.
bool MovieFileAtoms::ReadSampleTable(const Atom& track, std::vector<Sample>& samples,
                                     std::vector<std::string>& descriptions, std::string* error) const
{
    samples.clear();
    descriptions.clear();
    const Atom* table = FindIn(track, "mdia/minf/stbl");
    if (!table)
        return Fail(error, "a track has no sample table");
    // The minimum sizes cover the fixed fields in front of the entries, so the counts below can be
    // read without further checks.
    auto payload = [&](const char* type, size_t least, std::string_view& bytes) {
        const Atom* atom = FindIn(*table, type);
        bytes = atom ? Payload(*atom) : std::string_view();
        return atom && bytes.size() >= least;
    };
    // A table's entry count, checked against the bytes that hold the entries.
    auto entries = [&](std::string_view bytes, size_t countAt, size_t entrySize, uint32_t& count) {
        count = win::ReadBigEndian32(Data(bytes) + countAt);
        // Dividing the remaining bytes by the entry size, in place of multiplying the count,
        // cannot overflow. A payload of 20 bytes with its count at 4 has 12 left, room for three
        // 4-byte entries.
        return (bytes.size() - countAt - 4) / entrySize >= count;
    };

    std::string_view stsd, stts, stsc, stsz, stco;
    bool wide = false;
    if (!payload("stsd", 8, stsd) || !payload("stts", 8, stts) || !payload("stsc", 8, stsc) ||
        !payload("stsz", 12, stsz))
        return Fail(error, "a sample table lacks one of its tables");
    // Chunk offsets come as 32-bit 'stco' or 64-bit 'co64'; either way the bytes land in stco and
    // `wide` tells how to read them.
    if (!payload("stco", 8, stco)) {
        if (!payload("co64", 8, stco))
            return Fail(error, "a sample table has no chunk offsets");
        wide = true;
    }

    const uint32_t descriptionCount = win::ReadBigEndian32(Data(stsd) + 4);
    size_t at = 8;
    for (uint32_t i = 0; i < descriptionCount; ++i) {
        if (stsd.size() - at < 16)
            return Fail(error, "a sample description passes its table");
        const uint32_t size = win::ReadBigEndian32(Data(stsd) + at);
        if (size < 16 || size > stsd.size() - at)
            return Fail(error, "a sample description passes its table");
        // The whole entry is kept, with its own size and format fields. Samples refer to it by a
        // number that starts at 1.
        descriptions.emplace_back(stsd.substr(at, size));
        at += size;
    }

    uint32_t sampleCount = 0, chunkCount = 0, runCount = 0, timeCount = 0;
    const uint32_t fixedSize = win::ReadBigEndian32(Data(stsz) + 4);
    if (!entries(stco, 4, wide ? 8 : 4, chunkCount) || !entries(stsc, 4, 12, runCount) ||
        !entries(stts, 4, 8, timeCount))
        return Fail(error, "a table holds fewer entries than it counts");
    sampleCount = win::ReadBigEndian32(Data(stsz) + 8);
    if (sampleCount > kMostSamples)
        return Fail(error, "a track counts more samples than a movie file holds");
    // With a nonzero common size the table has no entry per sample, so only the other case needs
    // the room checked.
    if (fixedSize == 0 && (stsz.size() - 12) / 4 < sampleCount)
        return Fail(error, "the sample sizes hold fewer entries than they count");

    samples.reserve(sampleCount);
    // Chunks take their samples from the run of the sample-to-chunk table they fall in.
    for (uint32_t run = 0; run < runCount; ++run) {
        const unsigned char* entry = Data(stsc) + 8 + 12 * run;
        const uint32_t firstChunk = win::ReadBigEndian32(entry);
        const uint32_t perChunk = win::ReadBigEndian32(entry + 4);
        const uint32_t description = win::ReadBigEndian32(entry + 8);
        // A run lasts until the next run's first chunk, and the last one until the end. With 5
        // chunks and runs (first 1, 3 per chunk) and (first 4, 2 per chunk), chunks 1 to 3 hold 9
        // samples and chunks 4 and 5 hold 4.
        const uint32_t nextFirst =
            run + 1 < runCount ? win::ReadBigEndian32(Data(stsc) + 8 + 12 * (run + 1)) : chunkCount + 1;
        if (firstChunk < 1 || nextFirst <= firstChunk || nextFirst > chunkCount + 1 || description < 1 ||
            description > descriptionCount)
            return Fail(error, "the sample-to-chunk table does not fit the chunks");
        for (uint32_t chunk = firstChunk; chunk < nextFirst; ++chunk) {
            const unsigned char* offsetEntry = Data(stco) + 8 + (wide ? 8 : 4) * static_cast<size_t>(chunk - 1);
            uint64_t offset = wide ? (uint64_t{win::ReadBigEndian32(offsetEntry)} << 32) |
                                         win::ReadBigEndian32(offsetEntry + 4)
                                   : win::ReadBigEndian32(offsetEntry);
            for (uint32_t i = 0; i < perChunk; ++i) {
                // Stops a damaged perChunk from growing the list past the count, and keeps the
                // size lookup below inside its table.
                if (samples.size() >= sampleCount)
                    return Fail(error, "the chunks hold more samples than the sizes count");
                const uint32_t size =
                    fixedSize != 0 ? fixedSize : win::ReadBigEndian32(Data(stsz) + 12 + 4 * samples.size());
                if (offset > m_fileSize || size > m_fileSize - offset)
                    return Fail(error, "a sample lies outside the file");
                // The duration stays 0 until the time table is applied below. Samples of a chunk
                // lie back to back, so the next one starts where this one ends.
                samples.push_back({offset, size, 0, description});
                offset += size;
            }
        }
    }
    if (samples.size() != sampleCount)
        return Fail(error, "the chunks hold fewer samples than the sizes count");
    // Time entries are runs too: (3, 100) and (1, 50) give four samples the durations 100, 100,
    // 100 and 50. The counts must add up to the number of samples exactly.
    size_t next = 0;
    for (uint32_t i = 0; i < timeCount; ++i) {
        const uint32_t count = win::ReadBigEndian32(Data(stts) + 8 + 8 * i);
        const auto duration = static_cast<int32_t>(win::ReadBigEndian32(Data(stts) + 12 + 8 * i));
        if (count > samples.size() - next || duration < 0)
            return Fail(error, "the sample times do not fit the samples");
        for (uint32_t j = 0; j < count; ++j)
            samples[next++].duration = duration;
    }
    if (next != samples.size())
        return Fail(error, "the sample times do not fit the samples");
    return true;
}

// Parses the root atom that follows the 12-byte container header. A container with one child of 4
// data bytes has a child of 24, a root of 44 and 56 bytes in all. On failure root may be partly
// filled.
bool ParseAtomContainer(std::string_view bytes, QTAtomNode& root, std::string* error)
{
    constexpr size_t kContainerHeader = 12;
    constexpr size_t kAtomHeader = 20;
    // One atom at `at` of at most `room` bytes, with its children.
    struct Parser {
        std::string_view bytes;
        std::string* error;

        bool Atom(size_t at, size_t room, int depth, QTAtomNode& node, size_t& size)
        {
            if (depth > kDeepestNesting)
                return Fail(error, "atoms nested too deeply");
            if (room < kAtomHeader)
                return Fail(error, "an atom header passes its parent");
            const unsigned char* header = Data(bytes) + at;
            size = win::ReadBigEndian32(header);
            // The size includes the header, so anything under 20 is damaged, and the subtraction
            // for the data below cannot wrap.
            if (size < kAtomHeader || size > room)
                return Fail(error, "an atom's size passes its parent");
            node.type = win::ReadBigEndian32(header + 4);
            node.id = static_cast<QTAtomID>(win::ReadBigEndian32(header + 8));
            const uint16_t childCount = win::ReadBigEndian16(header + 14);
            // An atom holds either children or data. The data is copied, so the tree does not
            // depend on `bytes` afterwards.
            if (childCount == 0) {
                node.data.assign(bytes.substr(at + kAtomHeader, size - kAtomHeader));
                return true;
            }
            size_t child = at + kAtomHeader;
            const size_t end = at + size;
            for (uint16_t i = 0; i < childCount; ++i) {
                QTAtomNode childNode;
                size_t childSize = 0;
                if (!Atom(child, end - child, depth + 1, childNode, childSize))
                    return false;
                node.children.push_back(std::move(childNode));
                child += childSize;
            }
            // The children must end exactly where their parent does; leftover bytes mean that the
            // count and the sizes disagree.
            if (child != end)
                return Fail(error, "an atom's children do not fill it");
            return true;
        }
    };
    root = QTAtomNode();
    if (bytes.size() < kContainerHeader)
        return Fail(error, "the container header is cut short");
    Parser parser{bytes, error};
    size_t size = 0;
    if (!parser.Atom(kContainerHeader, bytes.size() - kContainerHeader, 0, root, size))
        return false;
    if (kContainerHeader + size != bytes.size())
        return Fail(error, "bytes follow the root atom");
    return true;
}

// The search starts among the root's children, so the path does not name the root itself.
const QTAtomNode* FindAtom(const QTAtomNode& root, std::string_view path) { return FindPath(root.children, path); }
