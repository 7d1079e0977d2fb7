// The final QuickTime VR movie: a QTVR track (the world and the node), a panorama track (the
// panorama sample), the disabled video tracks copied from the intermediate movies, and the movie's
// user data. Every atom payload is built big-endian here, floats as IEEE single precision.
#include "QTVRMovieBuilder.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <string>

#include "detail/CopyTextToHandle.h"
#include "detail/QTVRMovieBuilderSteps.h"
#include "quicktime/FixMath.h"
#include "quicktime/Memory.h"
#include "quicktime/QTAtoms.h"
#include "quicktime/Script.h"
#include "win/ByteOrder.h"

namespace {

// Ticks per second for the movie and for the media created here. One scale throughout lets a
// single duration serve tracks and media unconverted: the default 7200 is two seconds.
constexpr TimeScale kVRTimeScale = 3600;
constexpr double kDegreesPerRadian = 57.29578;
constexpr OSType kQTVRMovieBuilderCreator = FourCharCode("TVOD");
constexpr int32_t kQTVRMovieBuilderMovieFileFlags = createMovieFileDeleteCurFile | createMovieFileDontCreateResFile;
constexpr int kSampleDescriptionHeaderSize = 16;
// Eight 4-byte floats, the values QTVRFillCubicFaces writes for one tile. The buffer is sized from
// this constant, so the two must change together.
constexpr int kCubeFaceRecordSize = 32;
constexpr int16_t kPreviewResolution = static_cast<int16_t>(0x8000);  // 'tref' resolution of a preview
constexpr uint16_t kLongestString = UINT16_MAX;  // a string atom's length has 16 bits

// An atom's payload, field by field, big-endian.
class Payload {
public:
    // Keeps the low 16 bits, high byte first, whatever the machine's order: 0x1234 becomes the
    // bytes 12 34. Returning the object lets a payload be written as one chain in field order.
    Payload& U16(unsigned value)
    {
        m_bytes.push_back(static_cast<char>(value >> 8));
        m_bytes.push_back(static_cast<char>(value));
        return *this;
    }
    Payload& U32(uint32_t value)
    {
        U16(value >> 16);
        return U16(value & 0xFFFF);
    }
    // The bit pattern is copied rather than the number converted, so 1.0 goes out as 3F 80 00 00.
    Payload& Float(float value)
    {
        uint32_t bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        return U32(bits);
    }
    Payload& Bytes(const char* bytes, size_t count)
    {
        m_bytes.append(bytes, count);
        return *this;
    }
    const std::string& Get() const { return m_bytes; }

private:
    std::string m_bytes;
};

// The array reference of five characters makes the compiler reject a type that is not a
// four-letter literal. A null payload makes an empty atom, used here as a parent for children. An
// id of 0 lets the toolbox choose a free one, and an index of 0 puts the atom after its siblings.
OSErr Insert(QTAtomContainer container, QTAtom parent, const char (&type)[5], QTAtomID id, int16_t index,
             const Payload* payload, QTAtom* atom = nullptr)
{
    return QTInsertChild(container, parent, FourCharCode(type), id, index,
                         payload ? static_cast<int32_t>(payload->Get().size()) : 0,
                         payload ? payload->Get().data() : nullptr, atom);
}

// The name is a Pascal string with its length in the first byte, so an optional file can be left
// out either by a null pointer or by an empty name.
bool IsGiven(const FSSpec* fileSpec) { return fileSpec && fileSpec->name[0] != 0; }

// Allocations from the toolbox's temporary memory first, then from the application's.
Handle QTVRNewHandle(int32_t size)
{
    OSErr result = noErr;
    Handle handle = TempNewHandle(size, &result);
    return handle && result == noErr ? handle : NewHandle(size);
}

// Temporary memory comes with arbitrary contents and has to be zeroed by hand, while
// NewHandleClear does that itself. Callers rely on the zeros for the description fields they leave
// unset.
Handle QTVRNewClearHandle(int32_t size)
{
    OSErr result = noErr;
    Handle handle = TempNewHandle(size, &result);
    if (handle && result == noErr) {
        std::memset(*handle, 0, static_cast<size_t>(size));
        return handle;
    }
    return NewHandleClear(size);
}

// The track's media takes the data as its one sample, lasting the whole movie.
OSErr AddTheOneSample(Track track, Media media, Handle data, Handle description, TimeValue duration)
{
    OSErr result = BeginMediaEdits(media);
    if (result == noErr)
        result = AddMediaSample(media, data, 0, static_cast<uint32_t>(GetHandleSize(data)), duration,
                                reinterpret_cast<SampleDescriptionHandle>(description), 1, 0, nullptr);
    if (result == noErr)
        result = EndMediaEdits(media);
    if (result == noErr)
        result = InsertMediaIntoTrack(track, 0, 0, duration, fixed1);
    return result;
}

// A 'vrsg' child of the parent holding the text; its id goes to *id (0 when it could not be made).
OSErr QTVRAddStringAtom(QTAtomContainer container, QTAtom parent, Handle text, QTAtomID* id)
{
    *id = 0;
    // A parent of 0 is valid: it is the container itself.
    if (!container || parent < 0)
        return paramErr;
    const int32_t size = text ? GetHandleSize(text) : 0;
    // Longer text is cut to 65535 bytes, since the length field could not describe more. Missing
    // text gives a valid atom of length 0.
    const uint16_t length = static_cast<uint16_t>(std::min<int32_t>(size, kLongestString));
    // Two bytes of usage and two of length precede the characters, so a five-letter text takes
    // nine bytes: 00 01 00 05 and the letters.
    Ptr block = NewPtr(4 + length);
    if (!block)
        return memFullErr;
    win::WriteBigEndian16(reinterpret_cast<unsigned char*>(block), 1);  // usage
    win::WriteBigEndian16(reinterpret_cast<unsigned char*>(block) + 2, length);
    if (length > 0)
        std::memcpy(block + 4, *text, length);
    QTAtom atom = 0;
    const OSErr result = QTInsertChild(container, parent, FourCharCode("vrsg"), 0, 0, 4 + length, block, &atom);
    DisposePtr(block);
    if (result != noErr)
        return result;
    // The atom was inserted with id 0, so the id the toolbox chose has to be asked for. The hot
    // spot's information refers to its name by that id, not by the atom's offset.
    QTAtomType type = 0;
    return QTGetAtomTypeAndID(container, atom, &type, id);
}

// Each hot spot on its own: one that cannot be added (two of the same number, say) leaves the
// others in; the first failure is the answer.
OSErr QTVRAddHotSpots(const QTVRPanoramaRecord& record, QTAtomContainer nodeInfo)
{
    if (!record.hotSpots)
        return noErr;
    QTAtom parent = 0;
    OSErr first = Insert(nodeInfo, kParentAtomIsContainer, "hspa", 1, 1, nullptr, &parent);
    // The handle is a packed array of entries, and its byte size is the sole record of how many
    // there are.
    const auto count = static_cast<size_t>(GetHandleSize(record.hotSpots)) / sizeof(QTVRHotSpotEntry);
    // A parent of 0 means the 'hspa' atom could not be made. Going on would hang the hot spots on
    // the container's root, so the loop is skipped and the insertion's error is returned.
    for (size_t i = 0; i < count && parent != 0; ++i) {
        QTVRHotSpotEntry entry;
        // The handle is dereferenced anew in each pass and the entry copied out, so no pointer
        // into the relocatable block is held across the toolbox calls below.
        std::memcpy(&entry, *record.hotSpots + i * sizeof entry, sizeof entry);
        QTAtom hotSpot = 0;
        // The entry's number becomes the atom's id, which must be unique among its siblings; that
        // is why a second hot spot with the same number is refused.
        OSErr result = QTInsertChild(nodeInfo, parent, FourCharCode("hots"), entry.id, 0, 0, nullptr, &hotSpot);
        QTAtomID nameId = 0;
        if (result == noErr)
            result = QTVRAddStringAtom(nodeInfo, hotSpot, entry.name, &nameId);
        // Filled in after the name atom is made, because it stores that atom's id. The order and
        // widths of the fields are the layout of the 'hsin' atom, so unused fields still have to
        // be written as zeros.
        Payload info;
        info.U16(2).U16(0).U32(entry.link ? FourCharCode("url ") : FourCharCode("undf"));
        info.U32(static_cast<uint32_t>(nameId)).U32(0);  // name and comment atoms
        info.U32(0).U32(0).U32(0);  // cursors
        info.Float(0).Float(0).Float(0);  // best pan, tilt, field of view
        info.Float(0).Float(0);  // best view centre
        info.U16(0).U16(0).U16(0).U16(0);  // the hot spot's rectangle
        info.U32(0).U32(0).U32(0);  // flags, reserved
        if (result == noErr)
            result = Insert(nodeInfo, hotSpot, "hsin", 1, 0, &info);
        // The link's bytes go in as they are, without a length or terminator; the atom's own size
        // delimits them. This atom goes with the 'url ' type written above, and an entry without a
        // link is 'undf' and has none.
        if (result == noErr && entry.link)
            result = QTInsertChild(nodeInfo, hotSpot, FourCharCode("url "), 1, 0, GetHandleSize(entry.link), *entry.link,
                                   nullptr);
        first = first == noErr ? result : first;
    }
    return first;
}

// The VR world (the sample description's atoms) and the node information (the sample).
OSErr QTVRMakeWorldAndNodeInfo(const QTVRPanoramaRecord& record, QTAtomContainer& world, QTAtomContainer& nodeInfo)
{
    OSErr result = QTNewAtomContainer(&world);
    if (result == noErr)
        result = QTNewAtomContainer(&nodeInfo);
    if (result != noErr)
        return result;

    Payload header;
    header.U16(2).U16(0).U32(0).U32(1).U32(0).U32(0).U32(0);  // name atom 0, default node 1
    result = Insert(world, kParentAtomIsContainer, "vrsc", 1, 1, &header);
    QTAtom imaging = 0;
    if (result == noErr)
        result = Insert(world, kParentAtomIsContainer, "imgp", 1, 1, nullptr, &imaging);
    // Motion, then static imaging: mode, valid flags, full correction, quality, direct draw, six
    // imaging properties and two reserved words.
    const struct {
        uint32_t mode;
        int32_t quality;
        uint32_t directDraw;
    } modes[] = {{2, record.motionQuality, 1}, {1, record.staticQuality, 0}};
    // Both settings share the type 'impn', so they are inserted with id 0 to get distinct ids, and
    // index 0 keeps them in the order of the table.
    for (const auto& mode : modes) {
        Payload imagingAtom;
        imagingAtom.U16(2).U16(0).U32(mode.mode).U32(7).U32(2).U32(static_cast<uint32_t>(mode.quality)).U32(mode.directDraw);
        for (int i = 0; i < 8; ++i)
            imagingAtom.U32(0);
        if (result == noErr)
            result = Insert(world, imaging, "impn", 0, 0, &imagingAtom);
    }
    QTAtom nodes = 0, node = 0;
    if (result == noErr)
        result = Insert(world, kParentAtomIsContainer, "vrnp", 1, 1, nullptr, &nodes);
    if (result == noErr)
        result = Insert(world, nodes, "vrni", 1, 0, nullptr, &node);
    Payload location;
    location.U16(2).U16(0).U32(FourCharCode("pano")).U32(0).U32(0).U32(0).U32(0);  // in this file
    if (result == noErr)
        result = Insert(world, node, "nloc", 1, 1, &location);

    Payload nodeHeader;
    nodeHeader.U16(2).U16(0).U32(FourCharCode("pano")).U32(1).U32(0).U32(0).U32(0).U32(0);
    if (result == noErr)
        result = Insert(nodeInfo, kParentAtomIsContainer, "ndhd", 1, 1, &nodeHeader);
    return result;
}

// Window sizes are shifted into 16.16 fixed point, so 640 becomes 0x02800000. On failure the track
// stays in the movie and goes when the caller disposes of that.
OSErr QTVRMakeVRTrack(const QTVRPanoramaRecord& record, TimeValue duration, Movie movie, Track& track)
{
    track = NewMovieTrack(movie, record.windowWidth << 16, record.windowHeight << 16, kFullVolume);
    Media media = track ? NewTrackMedia(track, FourCharCode("qtvr"), kVRTimeScale, nullptr, 0) : nullptr;
    if (!media)
        return GetMoviesError();
    // Sets the movie to the scale of its media, so that the track lasts as many movie ticks as the
    // sample has media ticks.
    SetMovieTimeScale(movie, kVRTimeScale);
    QTAtomContainer world = nullptr, nodeInfo = nullptr;
    OSErr result = QTVRMakeWorldAndNodeInfo(record, world, nodeInfo);
    Handle description = nullptr;
    if (result == noErr) {
        // This has to come before the sample is added, since the sample is taken from the
        // container as it stands at that moment.
        QTVRAddHotSpots(record, nodeInfo);  // a hot spot that cannot be added leaves the movie without it
        const int32_t worldSize = GetHandleSize(world);
        description = QTVRNewClearHandle(kSampleDescriptionHeaderSize + worldSize);
        if (!description) {
            result = memFullErr;
        } else {
            // The header in the machine's order, as the toolbox takes descriptions; the world after it.
            auto& header = **reinterpret_cast<SampleDescriptionHandle>(description);
            // The size covers the header and the world together: a world of 300 bytes gives 316.
            // The fields not set here keep the zeros of the cleared handle.
            header.descSize = kSampleDescriptionHeaderSize + worldSize;
            header.dataFormat = FourCharCode("qtvr");
            std::memcpy(*description + kSampleDescriptionHeaderSize, *world, static_cast<size_t>(worldSize));
        }
    }
    if (result == noErr)
        result = AddTheOneSample(track, media, nodeInfo, description, duration);
    // AddMediaSample has stored its own copies of the description and the data, so these are
    // released on success and failure alike.
    DisposeHandle(description);
    if (world)
        QTDisposeAtomContainer(world);
    if (nodeInfo)
        QTDisposeAtomContainer(nodeInfo);
    return result;
}

// Copies the first video track of an intermediate movie, sample by sample and still compressed,
// into a new disabled track of the movie; its tile size goes to width and height.
OSErr QTVRCopyImageTrack(const FSSpec* fileSpec, Movie movie, TimeValue duration, int32_t& width, int32_t& height,
                         Track& copy)
{
    // Cleared first so that a caller can tell from the pointer whether a track was made. It can be
    // set even when an error is returned; the track then belongs to the movie.
    copy = nullptr;
    int16_t file = 0;
    Movie source = nullptr;
    OSErr result = OpenMovieFile(fileSpec, &file, fsRdPerm);
    if (result == noErr)
        result = NewMovieFromFile(&source, file, nullptr, nullptr, 0, nullptr);
    Handle data = nullptr, description = nullptr;
    if (result == noErr) {
        SetMoviePlayHints(source, hintsHighQuality, hintsHighQuality);
        // The sticky error keeps the first failure until it is cleared. Clearing it here means
        // that the value read after the copying speaks for this copy and not for earlier work.
        ClearMoviesStickyError();
        Track sourceTrack = GetMovieIndTrackType(source, 1, VideoMediaType, movieTrackMediaType);
        Media sourceMedia = sourceTrack ? GetTrackMedia(sourceTrack) : nullptr;
        Fixed fixedWidth = 0, fixedHeight = 0;
        if (sourceMedia)
            GetTrackDimensions(sourceTrack, &fixedWidth, &fixedHeight);
        copy = sourceMedia ? NewMovieTrack(movie, fixedWidth, fixedHeight, GetTrackVolume(sourceTrack)) : nullptr;
        // Fixed point to whole pixels, dropping the fraction: 0x01000000 becomes 256. These tile
        // sizes later decide the panorama's dimensions and angles.
        width = fixedWidth >> 16;
        height = fixedHeight >> 16;
        OSType mediaType = 0;
        if (copy)
            GetMediaHandlerDescription(sourceMedia, &mediaType, nullptr, nullptr);
        Media media = copy ? NewTrackMedia(copy, mediaType, kVRTimeScale, nullptr, 0) : nullptr;
        // Both handles start empty because GetMediaSample resizes them to fit the sample and
        // description it reads.
        data = QTVRNewHandle(0);
        description = QTVRNewHandle(0);
        if (!sourceTrack) {
            result = paramErr;
        } else if (!media) {
            // A missing media without a recorded toolbox error must still be reported as a
            // failure, hence the fallback to paramErr.
            result = GetMoviesError() != noErr ? GetMoviesError() : paramErr;
        } else if (!data || !description) {
            result = memFullErr;
        } else {
            const int32_t count = QTVRCountSamples(sourceTrack);
            // The source's own timing is dropped and the movie's duration shared out equally: 24
            // tiles in 7200 ticks get 300 each. The division rounds down, so 7 tiles get 1028 each
            // and end at 7196.
            const TimeValue each = duration / count;
            BeginMediaEdits(media);
            TimeValue time = 0;
            for (int32_t i = 0; i < count; ++i) {
                int32_t size = 0;
                TimeValue start = 0, length = 0;
                // A sample that cannot be read or added ends up in the sticky error.
                if (GetMediaSample(sourceMedia, data, 0, &size, time, &start, &length,
                                   reinterpret_cast<SampleDescriptionHandle>(description), nullptr, 1, nullptr,
                                   nullptr) == noErr)
                    AddMediaSample(media, data, 0, static_cast<uint32_t>(size), each,
                                   reinterpret_cast<SampleDescriptionHandle>(description), 1, 0, nullptr);
                // Moves to the next sample in the source's media time. After a failed read the
                // length is still 0, and the step of 1 keeps the position moving.
                time += length > 0 ? length : 1;
            }
            EndMediaEdits(media);
            // Uses the media's real duration rather than the one asked for, since rounding can
            // leave the samples a few ticks short of it.
            InsertMediaIntoTrack(copy, 0, 0, GetMediaDuration(media), fixed1);
            // The tiles are raw material that the panorama track reaches through its references;
            // enabled, they would play as ordinary video.
            SetTrackEnabled(copy, false);
            result = GetMoviesStickyError();
        }
    }
    DisposeHandle(data);
    DisposeHandle(description);
    // The movie is disposed of while its file is still open, and the file closed after that. A
    // file number of 0 means that the open did not succeed.
    DisposeMovie(source);
    if (file != 0)
        CloseMovieFile(file);
    return result;
}

// The order of the calls is the layout of the 'pdat' atom, so a field cannot be moved or left out.
// The track info must already hold the reference indexes and tile sizes, and the record its
// completed angles.
void QTVRFillPanoSampleAtom(const QTVRPanoramaRecord& record, const QTVRTrackInfo& info, Payload& sample)
{
    const bool cube = info.panoramaType == kQTVRCube;
    const int32_t across = cube ? 4 : 1;  // a cube's faces lie side by side
    // A cube's limits are narrowed here to tilts within 45 degrees and a field of view of at most
    // 90: tilts of -90 to 90 become -45 to 45. The full values are kept in the 'cuvw' atom.
    const float minimumTilt = cube ? std::max(record.tiltMinimum, -45.0f) : record.tiltMinimum;
    const float maximumTilt = cube ? std::min(record.tiltMaximum, 45.0f) : record.tiltMaximum;
    const float maximumFov = cube ? std::min(record.fovMaximum, 90.0f) : record.fovMaximum;
    sample.U16(2).U16(0);
    sample.U32(static_cast<uint32_t>(info.imageIndex)).U32(static_cast<uint32_t>(info.hotSpotIndex));
    sample.Float(record.panMinimum).Float(record.panMaximum).Float(minimumTilt).Float(maximumTilt);
    sample.Float(record.fovMinimum).Float(maximumFov);
    sample.Float(record.defaultPan).Float(record.defaultTilt).Float(record.defaultFov);
    // Whole image size in pixels. A cube with two columns of 256-pixel tiles to a face is 4 * 256
    // * 2 = 2048 wide and has 8 tile columns; a cylinder with the same tiles is 512 wide.
    sample.U32(static_cast<uint32_t>(across * info.imageTileWidth * record.columns));
    sample.U32(static_cast<uint32_t>(info.imageTileHeight * record.rows));
    sample.U16(static_cast<uint16_t>(across * record.columns)).U16(static_cast<uint16_t>(record.rows));
    sample.U32(static_cast<uint32_t>(across * info.hotSpotTileWidth * record.columns));
    sample.U32(static_cast<uint32_t>(info.hotSpotTileHeight * record.rows));
    sample.U16(static_cast<uint16_t>(across * record.columns)).U16(static_cast<uint16_t>(record.rows));
    sample.U32(cube ? 1 : 0);
    sample.U32(cube ? FourCharCode("cube") : FourCharCode("vcyl"));
    sample.U32(0);
}

// The container is handed over only when complete, and the caller then disposes of it. On failure
// the partial one is released here and the caller's stays null.
OSErr QTVRMakePanoSample(const QTVRPanoramaRecord& record, const QTVRTrackInfo& info, QTAtomContainer& container)
{
    container = nullptr;
    QTAtomContainer sample = nullptr;
    OSErr result = QTNewAtomContainer(&sample);
    Payload panorama;
    QTVRFillPanoSampleAtom(record, info, panorama);
    if (result == noErr)
        result = Insert(sample, kParentAtomIsContainer, "pdat", 1, 1, &panorama);
    // The tiles and the preview are both 'imgt' references of the panorama track, so the index is
    // what tells them apart.
    if (result == noErr && info.previewIndex != 0) {
        Payload reference;
        reference.U32(FourCharCode("imgt")).U16(static_cast<uint16_t>(kPreviewResolution)).U32(
            static_cast<uint32_t>(info.previewIndex));
        Insert(sample, kParentAtomIsContainer, "tref", 1, 1, &reference);  // a movie without it still plays
    }
    if (result == noErr && info.panoramaType == kQTVRCube) {
        // A cube carries its view limits a second time, here without the narrowing applied in
        // 'pdat'.
        Payload view;
        view.Float(record.panMinimum).Float(record.panMaximum).Float(record.tiltMinimum).Float(record.tiltMaximum);
        view.Float(record.fovMinimum).Float(record.fovMaximum);
        view.Float(record.defaultPan).Float(record.defaultTilt).Float(record.defaultFov);
        result = Insert(sample, kParentAtomIsContainer, "cuvw", 1, 1, &view);
        // Computed in 64 bits so that a large grid cannot wrap around before the check below. Two
        // rows and two columns need 6 * 2 * 2 * 32 = 768 bytes. A size beyond 32 bits is reported
        // as memFullErr, like a failed allocation.
        const int64_t size = int64_t{6} * record.rows * record.columns * kCubeFaceRecordSize;
        Ptr faces = result == noErr && size <= INT32_MAX ? NewPtr(static_cast<int32_t>(size)) : nullptr;
        if (result == noErr && !faces)
            result = memFullErr;
        if (result == noErr) {
            QTVRFillCubicFaces(record, faces);
            result = QTInsertChild(sample, kParentAtomIsContainer, FourCharCode("cufa"), 1, 1, static_cast<int32_t>(size),
                                   faces, nullptr);
        }
        DisposePtr(faces);
    }
    // Pan and tilt have constraints of their own in the record, while the field of view reuses its
    // limits. Each pair becomes an atom of two floats, 8 bytes.
    const float constraints[3][2] = {{record.panConstraintMinimum, record.panConstraintMaximum},
                                     {record.tiltConstraintMinimum, record.tiltConstraintMaximum},
                                     {record.fovMinimum, record.fovMaximum}};
    const OSType types[3] = {FourCharCode("pcon"), FourCharCode("tcon"), FourCharCode("fcon")};
    for (int i = 0; i < 3 && result == noErr; ++i) {
        Payload pair;
        pair.Float(constraints[i][0]).Float(constraints[i][1]);
        result = QTInsertChild(sample, kParentAtomIsContainer, types[i], 1, 1, static_cast<int32_t>(pair.Get().size()),
                               pair.Get().data(), nullptr);
    }
    if (result != noErr) {
        if (sample)
            QTDisposeAtomContainer(sample);
        return result;
    }
    container = sample;
    return noErr;
}

// The order of work matters: the image tracks give the tile sizes needed for the angles, and the
// references give the indexes stored in the sample, so the sample is built last. Returning early
// leaks nothing, because the tracks made so far belong to the movie.
OSErr QTVRMakePanoTrack(const FSSpec* tiles, const FSSpec* hotSpots, const FSSpec* preview,
                        const QTVRPanoramaRecord& original, int32_t type, TimeValue duration, Movie movie,
                        Track vrTrack)
{
    // A copy, because the angles are completed in place below and the caller's record must stay as
    // it was given.
    QTVRPanoramaRecord record = original;
    QTVRTrackInfo info;
    info.panoramaType = type;
    Track track = NewMovieTrack(movie, record.windowWidth << 16, record.windowHeight << 16, 0);
    Media media = track ? NewTrackMedia(track, FourCharCode("pano"), kVRTimeScale, nullptr, 0) : nullptr;
    if (!media)
        return GetMoviesError();

    Track previewTrack = nullptr, imageTrack = nullptr, hotSpotTrack = nullptr;
    OSErr result = noErr;
    if (IsGiven(preview))
        result = QTVRCopyImageTrack(preview, movie, duration, info.previewTileWidth, info.previewTileHeight,
                                    previewTrack);
    if (result == noErr)
        result = QTVRCopyImageTrack(tiles, movie, duration, info.imageTileWidth, info.imageTileHeight, imageTrack);
    if (result == noErr && IsGiven(hotSpots))
        result = QTVRCopyImageTrack(hotSpots, movie, duration, info.hotSpotTileWidth, info.hotSpotTileHeight,
                                    hotSpotTrack);
    if (result == noErr)
        result = AddTrackReference(vrTrack, track, FourCharCode("pano"), nullptr);
    // Tiles are referenced before the preview. References of one type are numbered from 1 in the
    // order they are added, so the tiles get 1 and the preview 2, whatever order their tracks were
    // created in.
    if (result == noErr)
        result = AddTrackReference(track, imageTrack, FourCharCode("imgt"), &info.imageIndex);
    if (result == noErr && hotSpotTrack)
        result = AddTrackReference(track, hotSpotTrack, FourCharCode("hott"), &info.hotSpotIndex);
    if (result == noErr && previewTrack)
        result = AddTrackReference(track, previewTrack, FourCharCode("imgt"), &info.previewIndex);
    if (result != noErr)
        return result;

    // Has to wait until the tiles are copied, since the focal length is worked out from the tile
    // size, and must precede the sample, which stores the results.
    QTVRCompleteAngles(record, info);
    QTAtomContainer sample = nullptr;
    result = QTVRMakePanoSample(record, info, sample);
    Handle description = result == noErr ? QTVRNewClearHandle(kSampleDescriptionHeaderSize) : nullptr;
    if (result == noErr && !description)
        result = memFullErr;
    if (result == noErr)
        result = AddTheOneSample(track, media, sample, description, duration);
    if (sample)
        QTDisposeAtomContainer(sample);
    DisposeHandle(description);
    return result;
}

// The 'ctyp' user data item tells a player which movie controller to use, and the value is stored
// big-endian like the rest of the file.
OSErr QTVRSetControllerType(Movie movie, OSType type)
{
    UserData userData = movie ? GetMovieUserData(movie) : nullptr;
    if (!userData)
        return paramErr;
    unsigned char bytes[4];
    win::WriteBigEndian32(bytes, type);
    return SetUserDataItem(userData, bytes, 4, FourCharCode("ctyp"), 0);
}

OSErr QTVRAddAnnotations(const QTVRPanoramaRecord& record, Movie movie)
{
    // Indexed in step with the record's annotations, so the order must not change. The literals
    // are split after \xA9 because a hexadecimal escape takes in each hex digit that follows: in
    // "\xA9" "aut" the letter a would become part of the number.
    static const OSType types[kQTVRAnnotationCount] = {
        FourCharCode("\xA9" "ART"), FourCharCode("\xA9" "aut"), FourCharCode("\xA9" "cpy"), FourCharCode("\xA9" "day"),
        FourCharCode("\xA9" "des"), FourCharCode("\xA9" "nam"), FourCharCode("\xA9" "swr"), FourCharCode("\xA9" "url")};
    UserData userData = GetMovieUserData(movie);
    if (!userData)
        return paramErr;
    OSErr result = noErr;
    for (int i = 0; i < kQTVRAnnotationCount; ++i) {
        // The length is bounded by the array's size, so a text that fills its slot without a
        // terminator is not read past its end. Empty texts get no item.
        const size_t length = strnlen(record.annotations[i], kQTVRAnnotationSize);
        if (length == 0)
            continue;
        Handle text = CopyTextToHandle(record.annotations[i], length);
        const OSErr added = text ? AddUserDataText(userData, text, types[i], 1,
                                                   static_cast<int16_t>(GetScriptManagerVariable(smRegionCode)))
                                 : memFullErr;
        DisposeHandle(text);
        // Remembers the first failure but carries on, so one text that cannot be added does not
        // cost the rest.
        result = result == noErr ? added : result;
    }
    return result;
}

// The output, flattened: self-contained, the movie atom first. (A QTVR flattener component, which
// would also make its own preview, is never installed here, nor any movie exporter to drive one.)
// A flatten that fails, or reports that a file was not open, is tried once more into a fresh file.
OSErr QTVRExportMovie(Movie movie, const FSSpec* output)
{
    SetMovieProgressProc(movie, kStandardMovieProgress, 0);
    constexpr int32_t kFlattenFlags =
        flattenAddMovieToDataFork | flattenDontInterleaveFlatten | flattenForceMovieResourceBeforeMovieData;
    Movie flattened = FlattenMovieData(movie, kFlattenFlags, output, kQTVRMovieBuilderCreator, smSystemScript, kQTVRMovieBuilderMovieFileFlags);
    // Fetched before the flattened movie is disposed of, since that is another toolbox call and
    // could replace the error.
    OSErr result = GetMoviesError();
    // A movie that came back with an error other than fnOpnErr is not retried; that error is
    // returned. The second attempt is for a null movie or for fnOpnErr.
    if (flattened && result != fnOpnErr) {
        DisposeMovie(flattened);
        return result;
    }
    // Once more, into a fresh file.
    DisposeMovie(flattened);
    // Removes whatever the first attempt left behind, so that the retry does not start from a
    // partial file.
    DeleteMovieFile(output);
    flattened = FlattenMovieData(movie, kFlattenFlags, output, kQTVRMovieBuilderCreator, smSystemScript, kQTVRMovieBuilderMovieFileFlags);
    if (flattened) {
        DisposeMovie(flattened);
        return noErr;
    }
    result = GetMoviesError();
    // Without a flattened movie the export has failed even if no error was recorded, so writErr
    // stands in and noErr cannot be returned.
    return result != noErr ? result : writErr;
}

}  // namespace

// Twice the angle whose tangent is half the window over the focal length in pixels. With a window
// 481 high and a focal length of 240, zoom 1 gives 2 * atan(240 / 240) = 90 degrees, and zoom 2
// about 53. The focal length and the zoom must be positive.
double QTVRFieldOfViewForZoom(double focal, int32_t windowHeight, double zoom)
{
    return 2 * std::atan(((windowHeight - 1) * 0.5) / (focal * zoom)) * kDegreesPerRadian;
}

// Fills in what the record leaves open and fits the fields of view to the image. Equal minimum and
// maximum count as not given for pan and tilt. Tile sizes must be known first. In both branches
// the maximum field of view is settled before the minimum, which is capped by it, and the default
// comes last because it is held between the two.
void QTVRCompleteAngles(QTVRPanoramaRecord& record, const QTVRTrackInfo& info)
{
    if (record.duration <= 0)
        record.duration = 7200;
    if (record.panMaximum == record.panMinimum) {
        record.panMinimum = 0;
        record.panMaximum = 360;
        record.fullCircle = 1;
    }
    if (info.panoramaType == kQTVRCube) {
        if (record.tiltMaximum == record.tiltMinimum) {
            record.tiltMinimum = -90;
            record.tiltMaximum = 90;
        }
        // A cube face spans 90 degrees, so the focal length is half its edge: two rows of 256
        // pixels give (512 - 1) / 2 = 255.5.
        const double focal = (record.rows * info.imageTileHeight - 1) * 0.5;
        // Caps the span, since a flat projection stretches without bound towards 180 degrees.
        // Tilts of -90 to 90 give 170.1, and a maximum field of view that was not given then
        // becomes 120.
        const float span = std::min(record.tiltMaximum - record.tiltMinimum, 170.1f);
        record.fovMaximum = record.fovMaximum > 0 ? std::min(record.fovMaximum, span) : std::min(span, 120.0f);
        if (record.fovMinimum <= 0)
            record.fovMinimum =
                static_cast<float>(QTVRFieldOfViewForZoom(focal, record.windowHeight, record.minimumZoom));
        record.fovMinimum = std::min(record.fovMinimum, record.fovMaximum);
        if (record.defaultFov <= 0)
            record.defaultFov =
                static_cast<float>(QTVRFieldOfViewForZoom(focal, record.windowHeight, record.defaultZoom));
        record.defaultFov = std::max(std::min(record.defaultFov, record.fovMaximum), record.fovMinimum);
        return;
    }
    // A vertical cylinder: the image's height runs around the circle, its width spans the tilt.
    const double around = record.rows * info.imageTileHeight - (record.fullCircle == 0 ? 1 : 0);
    const double across = record.columns * info.imageTileWidth;
    double focal = 0;
    if (record.tiltMaximum == record.tiltMinimum) {
        // Pixels per radian around the circle, which is the cylinder's radius. A full circle of
        // 2496 pixels gives 2496 / 360 * 57.29578, about 397; an image 768 wide then reaches about
        // 44 degrees up and down.
        focal = around / (record.panMaximum - record.panMinimum) * kDegreesPerRadian;
        const auto tilt = static_cast<float>(std::atan((across - 1) / (2 * focal)) * kDegreesPerRadian);
        record.tiltMinimum = -tilt;
        record.tiltMaximum = tilt;
    } else {
        // With the tilts given, the focal length follows from the width instead: 513 pixels
        // between -45 and 45 degrees give 512 / 2 = 256. Limits that are not symmetric work too,
        // because the tangents are subtracted.
        focal = (across - 1) / (std::tan(record.tiltMaximum / kDegreesPerRadian) -
                                std::tan(record.tiltMinimum / kDegreesPerRadian));
    }
    const float span = record.tiltMaximum - record.tiltMinimum;
    // The view cannot be taller than the image, so a maximum that is missing or too large becomes
    // the whole tilt span.
    if (record.fovMaximum <= 0 || record.fovMaximum > span)
        record.fovMaximum = span;
    if (record.fovMinimum <= 0)
        record.fovMinimum = static_cast<float>(QTVRFieldOfViewForZoom(focal, record.windowHeight, record.minimumZoom));
    record.fovMinimum = std::min(record.fovMinimum, record.fovMaximum);
    if (record.defaultFov == 0)
        record.defaultFov = static_cast<float>(QTVRFieldOfViewForZoom(focal, record.windowHeight, record.defaultZoom));
    record.defaultFov = std::max(std::min(record.defaultFov, record.fovMaximum), record.fovMinimum);
}

// Writes 32 bytes for a tile, face by face, then row by row from the top and column by column. The
// buffer must hold 6 * rows * columns such records; nothing here checks its size.
void QTVRFillCubicFaces(const QTVRPanoramaRecord& record, Ptr faces)
{
    // Each face turned about its axis from the front: front, right, back, left, top, bottom.
    static const struct {
        double axis[3];
        double angle;
    } kFaces[6] = {{{0, 1, 0}, 0}, {{0, 1, 0}, -90}, {{0, 1, 0}, -180}, {{0, 1, 0}, -270}, {{1, 0, 0}, 90}, {{1, 0, 0}, -90}};
    // Half turns leave remainders such as 6e-17 where the cosine should be 0; these are flattened
    // to an exact zero before being stored.
    auto nearZero = [](double value) { return std::fabs(value) < 1e-8 ? 0.0 : value; };
    // The quaternion's squared length comes to the number of rows, which carries the tile's scale
    // along with the rotation. The centres below are in matching units, where one tile is 2 high.
    const double scale = std::sqrt(static_cast<double>(record.rows));
    auto* out = reinterpret_cast<unsigned char*>(faces);
    auto put = [&out](double value) {
        const auto single = static_cast<float>(value);
        uint32_t bits = 0;
        std::memcpy(&bits, &single, sizeof bits);
        win::WriteBigEndian32(out, bits);
        out += 4;
    };
    for (const auto& face : kFaces) {
        // A quaternion holds the cosine and sine of half the angle. The right face, at -90
        // degrees, has 0.7071 and -0.7071; with two rows the scale of 1.4142 makes them 1 and -1.
        const double half = face.angle * std::numbers::pi / 180 / 2;
        const double cosine = nearZero(std::cos(half));
        const double sine = nearZero(std::sin(half));
        for (int i = 0; i < record.rows; ++i)
            for (int j = 0; j < record.columns; ++j) {
                put(scale * cosine);
                for (double component : face.axis)
                    put(scale * sine * component);
                // The tile's centre, measured from the middle of the face. Two rows and two
                // columns give -1 and 1 across, and 1 then -1 down; the factor rows / columns
                // keeps the face square when the counts differ, so four columns and two rows give
                // -1.5, -0.5, 0.5 and 1.5.
                put(static_cast<double>(2 * j - record.columns + 1) * record.rows / record.columns);
                put(record.rows - 2 * i - 1);
                put(1.0);  // aspect
                put(0.0);  // skew
            }
    }
}

// The temporary file sits in the folder of the output, since everything but the name is copied.
// "Tour.mov" becomes "Tour.mov.MV~".
void QTVRMakeTempSpec(const FSSpec& fileSpec, FSSpec& temporary)
{
    static const char kEnding[] = ".MV~";
    temporary = fileSpec;
    // A Pascal string holds at most 255 characters, so a long name loses its tail to make room: of
    // 255, 251 are kept and the ending brings it back to 255.
    const int kept = std::min<int>(fileSpec.name[0], 255 - 4);
    std::memcpy(temporary.name + 1 + kept, kEnding, 4);
    temporary.name[0] = static_cast<unsigned char>(kept + 4);
}

// Steps from one sample time to the next and counts the steps until the time no longer changes.
// The walk begins at 1, just past a sample that starts at 0.
int32_t QTVRCountSamples(Track track)
{
    const bool stickyWasClear = GetMoviesStickyError() == noErr;
    int32_t count = 0;
    TimeValue time = 1;
    while (true) {
        // Preset to the current time, so a call that leaves it untouched ends the loop.
        TimeValue next = time;
        GetTrackNextInterestingTime(track, nextTimeMediaSample, time, fixed1, &next, nullptr);
        if (next == time)
            break;
        ++count;
        time = next;
    }
    // An error raised by the walk itself is wiped, but one that was there before is kept, because
    // QTVRCopyImageTrack judges its copy by the sticky error.
    if (stickyWasClear)
        ClearMoviesStickyError();
    return count;
}

// Builds the movie in a temporary file and flattens it into the output at the end, so the output
// is not touched if building fails. Tiles and output are required; hot spots and preview may be
// null or have an empty name.
OSErr QTVRMakeMovie(const QTVRPanoramaRecord& record, int32_t panoramaType, const FSSpec* tiles,
                    const FSSpec* hotSpots, const FSSpec* preview, const FSSpec* movie)
{
    if (!tiles || !movie)
        return paramErr;
    FSSpec temporary{};
    QTVRMakeTempSpec(*movie, temporary);
    int16_t file = 0;
    Movie built = nullptr;
    // The same default as in QTVRCompleteAngles, needed here because the record is const and the
    // tracks are made before that runs on its copy.
    const TimeValue duration = record.duration > 0 ? record.duration : 7200;
    OSErr result = CreateMovieFile(&temporary, kQTVRMovieBuilderCreator, smCurrentScript, kQTVRMovieBuilderMovieFileFlags, &file, &built);
    Track vrTrack = nullptr;
    if (result == noErr)
        result = QTVRMakeVRTrack(record, duration, built, vrTrack);
    // Comes after the VR track because it adds a reference from that track to the panorama track.
    if (result == noErr)
        result = QTVRMakePanoTrack(tiles, hotSpots, preview, record, panoramaType, duration, built, vrTrack);
    if (result == noErr)
        result = QTVRSetControllerType(built, FourCharCode("qtvr"));
    if (result == noErr) {
        QTVRAddAnnotations(record, built);  // a movie without its texts is still the movie
        result = QTVRExportMovie(built, movie);
    }
    // Reached after success and failure alike. The file is closed and the movie released before
    // the temporary file is deleted, as both still refer to it.
    if (file != 0)
        CloseMovieFile(file);
    DisposeMovie(built);
    DeleteMovieFile(&temporary);
    return result;
}

OSErr QTVRMakeCylinderMovie(const QTVRPanoramaRecord& record, const FSSpec* tiles, const FSSpec* hotSpots,
                            const FSSpec* preview, const FSSpec* movie)
{
    return QTVRMakeMovie(record, kQTVRVerticalCylinder, tiles, hotSpots, preview, movie);
}

// The type decides more than a label: a cube gets the 'cuvw' and 'cufa' atoms, narrowed limits in
// 'pdat', four faces side by side in its image size, and its own way of completing the angles.
OSErr QTVRMakeCubeMovie(const QTVRPanoramaRecord& record, const FSSpec* tiles, const FSSpec* hotSpots,
                        const FSSpec* preview, const FSSpec* movie)
{
    return QTVRMakeMovie(record, kQTVRCube, tiles, hotSpots, preview, movie);
}
