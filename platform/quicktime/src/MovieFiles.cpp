// Movie files: making them, reading them back, and the self-contained copy.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <new>

#include "FileSpecs.h"
#include "MovieModel.h"
#include "ToolboxState.h"
#include "quicktime/MovieFileAtoms.h"
#include "quicktime/TestHooks.h"
#include "win/AtomicFile.h"
#include "win/ByteOrder.h"

namespace quicktime_layer {

namespace {

constexpr uint64_t kWideMediaDataHeader = 16;  // size 1, 'mdat', then the 64-bit size

}  // namespace

// Starts an empty movie file, truncating one already there. On failure the file may be left on
// disk, which is why CreateMovieFile unlinks the path.
std::shared_ptr<DataFile> DataFile::Create(const std::string& posixPath, OSErr& result)
{
    const int descriptor = open(posixPath.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (descriptor < 0) {
        result = ResultOfErrno(errno, posixPath);
        return nullptr;
    }
    std::shared_ptr<DataFile> file(new (std::nothrow) DataFile(descriptor, posixPath, true));
    // No DataFile exists yet to close the descriptor in its destructor, so it is closed by hand.
    if (!file) {
        close(descriptor);
        result = memFullErr;
        return nullptr;
    }
    // The media data atom, with room for a 64-bit size, filled in once the samples are all there.
    unsigned char header[kWideMediaDataHeader] = {};
    // A 32-bit size of 1 announces the 64-bit size at offset 8, which stays 0 until
    // AppendMovieAtom knows where the samples end.
    win::WriteBigEndian32(header, 1);
    win::WriteBigEndian32(header + 4, FourCharCode("mdat"));
    result = file->WriteAt(0, reinterpret_cast<const char*>(header), sizeof header);
    if (result != noErr)
        return nullptr;
    // The first sample goes right behind the header.
    file->m_end = kWideMediaDataHeader;
    return file;
}

// Opens for reading only; the samples of a movie read back come through this descriptor.
std::shared_ptr<DataFile> DataFile::Open(const std::string& posixPath, OSErr& result)
{
    const int descriptor = open(posixPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) {
        result = ResultOfErrno(errno, posixPath);
        return nullptr;
    }
    std::shared_ptr<DataFile> file(new (std::nothrow) DataFile(descriptor, posixPath, false));
    if (!file) {
        close(descriptor);
        result = memFullErr;
        return nullptr;
    }
    result = noErr;
    return file;
}

DataFile::~DataFile() { close(m_descriptor); }

// Goes on after partial writes and interrupted calls until all bytes are out. A write of 0 bytes
// sets no errno, so it is reported as writErr. On failure part of the bytes may already be in the
// file.
OSErr DataFile::WriteAt(uint64_t offset, const char* bytes, size_t count)
{
    while (count > 0) {
        const ssize_t written = pwrite(m_descriptor, bytes, count, static_cast<off_t>(offset));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return written < 0 ? ResultOfErrno(errno, m_path) : writErr;
        bytes += written;
        offset += static_cast<uint64_t>(written);
        count -= static_cast<size_t>(written);
    }
    return noErr;
}

// Hands back the sample's absolute offset in the file, which is what the chunk offset tables
// store. Refused once AppendMovieAtom has finished the file.
OSErr DataFile::AppendSample(const char* bytes, size_t count, uint64_t& offset)
{
    if (!m_growing)
        return paramErr;
    const OSErr result = WriteAt(m_end, bytes, count);
    if (result != noErr)
        return result;
    // The end moves only after a complete write, so after a failure the next sample starts at the
    // same place and overwrites the partial one.
    offset = m_end;
    m_end += count;
    return noErr;
}

// Completes the file: fills in the size of the media data, then puts the movie atom behind it.
OSErr DataFile::AppendMovieAtom(const std::string& atom)
{
    if (!m_growing)
        return paramErr;
    unsigned char size[8];
    // The media data atom starts at offset 0, so m_end is also its full size, header included:
    // 1000 bytes of samples give 1016.
    win::WriteBigEndian32(size, static_cast<uint32_t>(m_end >> 32));
    win::WriteBigEndian32(size + 4, static_cast<uint32_t>(m_end));
    OSErr result = WriteAt(8, reinterpret_cast<const char*>(size), sizeof size);
    if (result == noErr)
        result = WriteAt(m_end, atom.data(), atom.size());
    if (result != noErr)
        return result;
    // Reached only when both writes worked. After a failure the file still counts as growing with
    // its old end, so the call can be repeated; after success, further appends get paramErr.
    m_end += atom.size();
    m_growing = false;
    return noErr;
}

// Fills the whole buffer or fails. Reaching the end of the file early sets no errno and is
// reported as ioErr.
OSErr DataFile::Read(uint64_t offset, char* bytes, size_t count) const
{
    while (count > 0) {
        const ssize_t got = pread(m_descriptor, bytes, count, static_cast<off_t>(offset));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return got < 0 ? ResultOfErrno(errno, m_path) : ioErr;
        bytes += got;
        offset += static_cast<uint64_t>(got);
        count -= static_cast<size_t>(got);
    }
    return noErr;
}

}  // namespace quicktime_layer

using namespace quicktime_layer;

namespace {

// Used up by the next FlattenMovieData, which resets it to noErr, so one setting fails one call.
OSErr nextFlattenFailure = noErr;

// Maps reference numbers to open files. Each entry is one share among several: movies hold the
// same DataFile, which closes its descriptor when the last share goes.
std::map<int16_t, std::shared_ptr<DataFile>>& OpenFiles()
{
    static std::map<int16_t, std::shared_ptr<DataFile>> files;
    return files;
}

// Numbers run from 1 to 32766 and then start over, skipping those in use. 0 is never handed out,
// as callers get it when opening fails.
int16_t AddOpenFile(std::shared_ptr<DataFile> file)
{
    static int16_t last = 0;
    do
        last = static_cast<int16_t>(last >= INT16_MAX - 1 ? 1 : last + 1);
    while (OpenFiles().count(last) != 0);
    OpenFiles()[last] = std::move(file);
    return last;
}

// Returns a share, not a bare pointer, so the file stays open for the caller even if its number is
// closed meanwhile.
std::shared_ptr<DataFile> OpenFile(int16_t resRefNum)
{
    const auto found = OpenFiles().find(resRefNum);
    return found == OpenFiles().end() ? nullptr : found->second;
}

// Big-endian fields of an atom's payload, read only where the payload has them.
class Fields {
public:
    // Keeps a view only, so the bytes must outlive this object; here they belong to the
    // MovieFileAtoms being read.
    explicit Fields(std::string_view bytes) : m_bytes(bytes) {}
    // Subtracting instead of adding at + count keeps large values from wrapping. The readers below
    // do no check of their own, so Has must have covered their range first.
    bool Has(size_t at, size_t count) const { return at <= m_bytes.size() && count <= m_bytes.size() - at; }
    uint32_t U32(size_t at) const { return win::ReadBigEndian32(Data() + at); }
    uint16_t U16(size_t at) const { return win::ReadBigEndian16(Data() + at); }
    uint64_t U64(size_t at) const { return (uint64_t{U32(at)} << 32) | U32(at + 4); }
    // An empty payload counts as version 0; the Has check that follows the choice of layout then
    // turns it away.
    uint8_t Version() const { return m_bytes.empty() ? 0 : static_cast<uint8_t>(m_bytes[0]); }

private:
    const unsigned char* Data() const { return reinterpret_cast<const unsigned char*>(m_bytes.data()); }
    std::string_view m_bytes;
};

// One track of a movie read from a file; false when its atoms do not fit together.
bool ReadTrack(const MovieFileAtoms& atoms, const MovieFileAtoms::Atom& trak, const std::shared_ptr<DataFile>& file,
               MovieRecord& movie, std::string& error)
{
    const MovieFileAtoms::Atom* tkhd = MovieFileAtoms::FindIn(trak, "tkhd");
    const MovieFileAtoms::Atom* mdhd = MovieFileAtoms::FindIn(trak, "mdia/mdhd");
    const MovieFileAtoms::Atom* hdlr = MovieFileAtoms::FindIn(trak, "mdia/hdlr");
    if (!tkhd || !mdhd || !hdlr)
        return false;
    const Fields header(atoms.Payload(*tkhd));
    // Version 1 widens the two times before the track id and the duration after it from 4 to 8
    // bytes each. The payload grows from 84 to 96 bytes, the id moves from 12 to 20, and the
    // fields after the duration start at 36 instead of 24.
    const bool longHeader = header.Version() == 1;
    const size_t afterTimes = longHeader ? 8 : 0;
    if (!header.Has(0, 84 + afterTimes + (longHeader ? 4 : 0)))
        return false;
    auto track = std::make_unique<TrackRecord>();
    track->movie = &movie;
    track->enabled = (header.U32(0) & 1) != 0;
    track->id = static_cast<int32_t>(header.U32(12 + afterTimes));
    const size_t afterDuration = longHeader ? 36 : 24;
    track->volume = static_cast<int16_t>(header.U16(afterDuration + 12));
    track->width = static_cast<Fixed>(header.U32(afterDuration + 52));
    track->height = static_cast<Fixed>(header.U32(afterDuration + 56));

    const Fields mediaHeader(atoms.Payload(*mdhd));
    // The time scale follows 4 bytes of version and flags and two times: 4 + 4 + 4 = 12, or 4 + 8
    // + 8 = 20 with 64-bit times.
    const size_t scaleAt = mediaHeader.Version() == 1 ? 20 : 12;
    const Fields handler(atoms.Payload(*hdlr));
    if (!mediaHeader.Has(scaleAt, 4) || !handler.Has(8, 4) || static_cast<int32_t>(mediaHeader.U32(scaleAt)) <= 0)
        return false;
    auto media = std::make_unique<MediaRecord>();
    // A plain back pointer; it stays valid because later moves pass on the unique_ptr and leave
    // the track record where it is.
    media->track = track.get();
    media->timeScale = static_cast<TimeScale>(mediaHeader.U32(scaleAt));
    media->type = handler.U32(8);
    media->data = file;

    std::vector<MovieFileAtoms::Sample> samples;
    // The descriptions go straight into the media, and each sample keeps its 1-based number into
    // them.
    if (!atoms.ReadSampleTable(trak, samples, media->descriptions, &error))
        return false;
    for (const MovieFileAtoms::Sample& sample : samples)
        media->samples.push_back({sample.offset, sample.size, sample.duration, sample.description});

    // Each child of 'tref' is one kind of reference, and its payload is a plain list of 32-bit
    // track ids. Fewer than 4 bytes at the end are ignored.
    if (const MovieFileAtoms::Atom* tref = MovieFileAtoms::FindIn(trak, "tref"))
        for (const MovieFileAtoms::Atom& kind : tref->children) {
            const Fields ids(atoms.Payload(kind));
            std::vector<int32_t> list;
            for (size_t at = 0; ids.Has(at, 4); at += 4)
                list.push_back(static_cast<int32_t>(ids.U32(at)));
            track->references.push_back({kind.type, std::move(list)});
        }

    if (const MovieFileAtoms::Atom* elst = MovieFileAtoms::FindIn(trak, "edts/elst")) {
        const Fields list(atoms.Payload(*elst));
        const bool wide = list.Version() == 1;
        // An entry is a duration, a media time and a 32-bit rate; version 1 widens the first two
        // to 64 bits, giving 20 bytes instead of 12.
        const size_t entrySize = wide ? 20 : 12;
        if (!list.Has(4, 4))
            return false;
        const uint32_t count = list.U32(4);
        int64_t trackTime = 0;  // in media time
        for (uint32_t i = 0; i < count; ++i) {
            const size_t at = 8 + entrySize * i;
            // Checked entry by entry, so a count larger than the payload fails at the first
            // missing entry.
            if (!list.Has(at, entrySize))
                return false;
            const int64_t duration = wide ? static_cast<int64_t>(list.U64(at)) : list.U32(at);
            // The 32-bit time is taken as signed before widening, so that 0xFFFFFFFF becomes -1,
            // the mark of an empty edit, and not 4294967295, which the range check would refuse.
            const int64_t mediaTime = wide ? static_cast<int64_t>(list.U64(at + 8)) : static_cast<int32_t>(list.U32(at + 4));
            const int64_t inMedia = duration * media->timeScale / movie.timeScale;
            if (inMedia < 0 || inMedia > INT32_MAX || mediaTime < -1 || mediaTime > INT32_MAX)
                return false;
            // An empty edit adds no record but still moves the track time on, leaving a gap. With
            // a movie scale of 600 and a media scale of 44100, an empty edit of 300 makes the next
            // edit start at 300 * 44100 / 600 = 22050.
            if (mediaTime >= 0)
                track->edits.push_back({trackTime, static_cast<TimeValue>(mediaTime), static_cast<TimeValue>(inMedia),
                                        static_cast<Fixed>(list.U32(at + (wide ? 16 : 8)))});
            trackTime += inMedia;
        }
    }
    track->media = std::move(media);
    movie.nextTrackId = std::max(movie.nextTrackId, track->id + 1);
    // The track joins the movie only when all of it has been read, so a failure above frees it and
    // leaves the list as it was.
    movie.tracks.push_back(std::move(track));
    return true;
}

// Builds the movie record from the file's atoms. Sample data is not loaded: each media keeps a
// share of the file and reads from it later. *theMovie is set only on success, and the caller then
// owns the record.
OSErr ReadMovie(const std::shared_ptr<DataFile>& file, Movie* theMovie)
{
    MovieFileAtoms atoms;
    std::string error;
    // A missing movie atom is recognised by the words "movie atom" in the message from
    // MovieFileAtoms::Read, so rewording that message changes the result here. Other messages
    // contain these words too, but by then 'moov' has been found, which makes the result
    // badPublicMovieAtom.
    if (!atoms.Read(file->Descriptor(), &error))
        return atoms.Find("moov") || error.find("movie atom") == std::string::npos ? badPublicMovieAtom : noMovieFound;
    const MovieFileAtoms::Atom* moov = atoms.Find("moov");
    const MovieFileAtoms::Atom* mvhd = atoms.Find("moov/mvhd");
    // Finding 'mvhd' under 'moov' also proves that moov is not null.
    if (!mvhd)
        return badPublicMovieAtom;
    const Fields header(atoms.Payload(*mvhd));
    const size_t scaleAt = header.Version() == 1 ? 20 : 12;
    if (!header.Has(scaleAt, 4) || static_cast<int32_t>(header.U32(scaleAt)) <= 0)
        return badPublicMovieAtom;
    auto movie = std::make_unique<MovieRecord>();
    // Must be set, and positive, before any track is read, because ReadTrack divides edit
    // durations by it.
    movie->timeScale = static_cast<TimeScale>(header.U32(scaleAt));
    for (const MovieFileAtoms::Atom& child : moov->children) {
        if (child.type == FourCharCode("trak") && !ReadTrack(atoms, child, file, *movie, error))
            return badPublicMovieAtom;
        // User data items are copied into strings, since their payloads are views into `atoms`,
        // which ends with this function.
        if (child.type == FourCharCode("udta"))
            for (const MovieFileAtoms::Atom& item : child.children)
                movie->userData.items.push_back({item.type, std::string(atoms.Payload(item))});
    }
    *theMovie = movie.release();
    return noErr;
}

// A 32-bit chunk offset reaches up to UINT32_MAX; a file ending beyond that needs the 64-bit
// table.
bool HasWideOffsets(uint64_t end) { return end > UINT32_MAX; }

}  // namespace

void QTFailNextFlattenForTesting(OSErr error) { nextFlattenFailure = error; }

// Creates the file, registers it under a new number and, if asked, makes an empty movie attached
// to it. The caller owns that movie and frees it with DisposeMovie.
OSErr CreateMovieFile(const FSSpec* fileSpec, OSType, int16_t, int32_t createMovieFileFlags, int16_t* resRefNum,
                      Movie* newmovie)
{
    // Outputs are cleared before any check, so after an error the caller finds 0 and null in place
    // of old values.
    if (resRefNum)
        *resRefNum = 0;
    if (newmovie)
        *newmovie = nullptr;
    std::string path;
    if (!fileSpec || !resRefNum)
        return SetMoviesError(paramErr);
    if (!PosixPathOf(*fileSpec, path))
        return SetMoviesError(bdNamErr);
    struct stat status{};
    if (stat(path.c_str(), &status) == 0) {
        if (!(createMovieFileFlags & createMovieFileDeleteCurFile))
            return SetMoviesError(dupFNErr);
        // The old file is unlinked, not just truncated by Create, so a movie that still has it
        // open can go on reading its samples.
        if (unlink(path.c_str()) != 0)
            return SetMoviesError(ResultOfErrno(errno, path));
    }
    OSErr result = noErr;
    std::shared_ptr<DataFile> file = DataFile::Create(path, result);
    if (!file) {
        // Create can fail after the file has come into being, for instance while writing the
        // header, so the path is removed again.
        unlink(path.c_str());
        return SetMoviesError(result);
    }
    if (newmovie && !(createMovieFileFlags & createMovieFileDontCreateMovie)) {
        auto* movie = new (std::nothrow) MovieRecord;
        if (!movie) {
            unlink(path.c_str());
            return SetMoviesError(memFullErr);
        }
        // The movie takes its own share of the file, separate from the one the table of open files
        // gets below.
        movie->file = file;
        *newmovie = movie;
    }
    *resRefNum = AddOpenFile(std::move(file));
    return SetMoviesError(noErr);
}

// Opens an existing file for reading, whatever the last argument asks. The contents are not looked
// at until NewMovieFromFile.
OSErr OpenMovieFile(const FSSpec* fileSpec, int16_t* resRefNum, int8_t)
{
    if (resRefNum)
        *resRefNum = 0;
    std::string path;
    if (!fileSpec || !resRefNum)
        return SetMoviesError(paramErr);
    if (!PosixPathOf(*fileSpec, path))
        return SetMoviesError(bdNamErr);
    OSErr result = noErr;
    std::shared_ptr<DataFile> file = DataFile::Open(path, result);
    if (!file)
        return SetMoviesError(result);
    *resRefNum = AddOpenFile(std::move(file));
    return SetMoviesError(noErr);
}

// Gives up only the table's share of the file. A number that is not open, or was closed before,
// gives fnOpnErr.
OSErr CloseMovieFile(int16_t resRefNum)
{
    // A movie keeps reading its samples from the file after this.
    return SetMoviesError(OpenFiles().erase(resRefNum) ? noErr : fnOpnErr);
}

// Removes the name only: the table of open files is not consulted, and descriptors already open on
// the file can still read it.
OSErr DeleteMovieFile(const FSSpec* fileSpec)
{
    std::string path;
    if (!fileSpec)
        return SetMoviesError(paramErr);
    if (!PosixPathOf(*fileSpec, path))
        return SetMoviesError(bdNamErr);
    return SetMoviesError(unlink(path.c_str()) == 0 ? noErr : ResultOfErrno(errno, path));
}

// Reads the movie of a file opened earlier under resRefNum. The movie holds its own share of the
// file, so the number may be closed afterwards.
OSErr NewMovieFromFile(Movie* theMovie, int16_t resRefNum, int16_t* resId, unsigned char* resName, int16_t,
                       Boolean* dataRefWasChanged)
{
    if (theMovie)
        *theMovie = nullptr;
    if (resId)
        *resId = movieInDataForkResID;
    if (resName)
        resName[0] = 0;
    if (dataRefWasChanged)
        *dataRefWasChanged = false;
    const std::shared_ptr<DataFile> file = OpenFile(resRefNum);
    if (!theMovie)
        return SetMoviesError(paramErr);
    if (!file)
        return SetMoviesError(fnOpnErr);
    // The atom trees and tables are held in standard containers, which throw when memory runs out.
    // ReadMovie sets *theMovie as its last step, so it is still null when the exception arrives
    // here.
    try {
        return SetMoviesError(ReadMovie(file, theMovie));
    } catch (const std::bad_alloc&) {
        return SetMoviesError(memFullErr);
    }
}

// Finishes a file made by CreateMovieFile by putting the movie atom behind its samples. It
// succeeds once per file, since AppendMovieAtom accepts nothing more afterwards.
OSErr AddMovieResource(Movie theMovie, int16_t resRefNum, int16_t* resId, const unsigned char*)
{
    if (resId)
        *resId = movieInDataForkResID;
    const std::shared_ptr<DataFile> file = OpenFile(resRefNum);
    if (!theMovie)
        return SetMoviesError(invalidMovie);
    if (!file)
        return SetMoviesError(fnOpnErr);
    uint64_t end = 0;
    // Finds how far the sample data reaches, to choose the width of the offsets. Looking at the
    // last sample of each track is enough as long as samples are listed in file order.
    for (const auto& track : theMovie->tracks) {
        const MediaRecord* media = track->media.get();
        if (!media || media->samples.empty())
            continue;
        if (media->data != file)
            return SetMoviesError(paramErr);  // samples of another file would need a data reference
        end = std::max(end, media->samples.back().offset + media->samples.back().size);
    }
    // The samples already lie in this file, so their recorded offsets go into the tables
    // unchanged.
    const std::string atom = BuildMovieAtom(*theMovie, HasWideOffsets(end),
                                            [](const MediaRecord& media, size_t i) { return media.samples[i].offset; });
    if (atom.empty())
        return SetMoviesError(memFullErr);
    return SetMoviesError(file->AppendMovieAtom(atom));
}

// A null movie is ignored. The record's shares of its data files go with it, and a file no longer
// shared by anyone is closed.
void DisposeMovie(Movie theMovie) { delete theMovie; }

// Writes a new file holding the movie atom, one media data atom and a copy of every sample,
// whichever file it came from. Then it opens the result and returns a second movie read from it,
// which the caller owns; theMovie itself keeps its old offsets and files.
Movie FlattenMovieData(Movie theMovie, int32_t, const FSSpec* theFile, OSType, int16_t, int32_t createMovieFileFlags)
{
    // Comes before the argument checks, so a failure set for testing is used up even by a call
    // with bad arguments.
    if (nextFlattenFailure != noErr) {
        SetMoviesError(std::exchange(nextFlattenFailure, noErr));
        return nullptr;
    }
    std::string path;
    if (!theMovie || !theFile) {
        SetMoviesError(theMovie ? paramErr : invalidMovie);
        return nullptr;
    }
    if (!PosixPathOf(*theFile, path)) {
        SetMoviesError(bdNamErr);
        return nullptr;
    }
    struct stat status{};
    if (!(createMovieFileFlags & createMovieFileDeleteCurFile) && stat(path.c_str(), &status) == 0) {
        SetMoviesError(dupFNErr);
        return nullptr;
    }

    try {
        // The samples follow the movie atom track after track, in their order.
        std::map<const MediaRecord*, uint64_t> firstOffset;
        uint64_t dataSize = 0;
        size_t largestSample = 0;
        for (const auto& track : theMovie->tracks)
            if (const MediaRecord* media = track->media.get()) {
                // Offsets are counted from the start of the sample data for now; where that data
                // begins in the file is known only once the movie atom has been measured.
                firstOffset[media] = dataSize;
                for (const Sample& sample : media->samples) {
                    dataSize += sample.size;
                    largestSample = std::max<size_t>(largestSample, sample.size);
                }
            }
        // The short header can state a total of up to UINT32_MAX, header included: 4294967287
        // bytes of samples still fit in the 8-byte form, one more takes 16.
        const uint64_t dataHeader = dataSize + 8 > UINT32_MAX ? 16 : 8;
        // Each table's offsets, worked out once for both builds of the movie atom.
        std::map<const MediaRecord*, std::vector<uint64_t>> offsets;
        // The map runs in order of address, not of tracks, but each list starts from its own
        // stored offset, so the order does not matter.
        for (const auto& [media, first] : firstOffset) {
            std::vector<uint64_t>& list = offsets[media];
            uint64_t offset = first;
            for (const Sample& sample : media->samples) {
                list.push_back(offset);
                offset += sample.size;
            }
        }
        bool wide = false;
        // The movie atom comes first in the file, yet holds offsets that depend on its own length.
        // This build, with offsets from 0, serves only to measure it.
        std::string atom = BuildMovieAtom(*theMovie, wide, [&](const MediaRecord& m, size_t i) { return offsets[&m][i]; });
        // The test uses the end of the whole file. Wider entries make the atom longer, so it is
        // built and measured again before base is worked out.
        if (HasWideOffsets(atom.size() + dataHeader + dataSize)) {
            wide = true;
            atom = BuildMovieAtom(*theMovie, wide, [&](const MediaRecord& m, size_t i) { return offsets[&m][i]; });
        }
        // With an atom of 1000 bytes and a header of 8, base is 1008, and a track starting 5000
        // bytes into the data gets 6008. This holds only if the final atom is as long as the
        // measured one, so nothing but the offset values may differ between the two builds.
        const uint64_t base = atom.size() + dataHeader;
        atom = BuildMovieAtom(*theMovie, wide, [&](const MediaRecord& m, size_t i) { return base + offsets[&m][i]; });
        if (atom.empty()) {
            SetMoviesError(memFullErr);
            return nullptr;
        }

        // One buffer serves all samples, so it is sized for the largest of them.
        std::vector<char> buffer(largestSample);
        OSErr result = noErr;
        uint64_t copied = 0;
        // Cleared so that a value left from an earlier call is not taken for the cause of a failed
        // write below.
        errno = 0;
        const bool written = win::WriteFileAtomically(path, [&](FILE* out) {
            unsigned char header[16];
            if (dataHeader == 16) {
                win::WriteBigEndian32(header, 1);
                win::WriteBigEndian32(header + 4, FourCharCode("mdat"));
                win::WriteBigEndian32(header + 8, static_cast<uint32_t>((dataSize + 16) >> 32));
                win::WriteBigEndian32(header + 12, static_cast<uint32_t>(dataSize + 16));
            } else {
                win::WriteBigEndian32(header, static_cast<uint32_t>(dataSize + 8));
                win::WriteBigEndian32(header + 4, FourCharCode("mdat"));
            }
            // Atom, header and samples must follow each other without a gap, as base was computed
            // from exactly these lengths.
            if (fwrite(atom.data(), 1, atom.size(), out) != atom.size() || fwrite(header, 1, dataHeader, out) != dataHeader)
                return false;
            // Must visit tracks and samples in the same order as the loop that filled firstOffset,
            // or the tables would point at the wrong data.
            for (const auto& track : theMovie->tracks) {
                const MediaRecord* media = track->media.get();
                if (!media)
                    continue;
                for (const Sample& sample : media->samples) {
                    // Each sample is read through its own media's file. The error is kept in
                    // `result` because the callback can only report true or false.
                    result = media->data->Read(sample.offset, buffer.data(), sample.size);
                    if (result != noErr || fwrite(buffer.data(), 1, sample.size, out) != sample.size)
                        return false;
                    copied += sample.size;
                    // Progress is a Fixed fraction: half of the data gives fixed1 / 2, and the
                    // last byte exactly fixed1. Samples that are all empty make dataSize 0, which
                    // the test keeps out of the division. kStandardMovieProgress is a marker here
                    // and is not called.
                    if (theMovie->progress && theMovie->progress != kStandardMovieProgress && dataSize > 0)
                        theMovie->progress(theMovie, 0, 0, static_cast<Fixed>(copied * fixed1 / dataSize),
                                           theMovie->progressRefcon);
                }
            }
            return true;
        });
        if (!written) {
            // A read error from a sample comes first as the most exact cause, then errno, and
            // writErr when neither says anything.
            SetMoviesError(result != noErr ? result : errno != 0 ? ResultOfErrno(errno, path) : writErr);
            return nullptr;
        }

        OSErr opened = noErr;
        std::shared_ptr<DataFile> file = DataFile::Open(path, opened);
        Movie flattened = nullptr;
        // `opened` carries the reason in both cases: from Open when there is no file, otherwise
        // from ReadMovie.
        if (!file || (opened = ReadMovie(file, &flattened)) != noErr) {
            SetMoviesError(opened);
            return nullptr;
        }
        SetMoviesError(noErr);
        return flattened;
    } catch (const std::bad_alloc&) {
        SetMoviesError(memFullErr);
        return nullptr;
    }
}
