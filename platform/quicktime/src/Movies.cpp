// Movies, tracks, media and user data in memory.
#include <algorithm>
#include <cstring>
#include <new>

#include "MovieModel.h"
#include "ToolboxState.h"
#include "quicktime/Memory.h"
#include "quicktime/Script.h"
#include "quicktime/TestHooks.h"
#include "win/ByteOrder.h"

using namespace quicktime_layer;

namespace {

// Zero or less means no failure is due; NewMovieTrack lowers it by one a call and fails on
// reaching zero.
int failingTrackCall = 0;

// ISO 639-2 codes packed into 15 bits, five bits a letter less 0x60.
constexpr uint16_t kPackedEnglish = (('e' - 0x60) << 10) | (('n' - 0x60) << 5) | ('g' - 0x60);
// Comes to 0x55C4 (u is 21, n 14, d 4), as the English value above comes to 0x15C7 (5, 14, 7).
constexpr uint16_t kPackedUndetermined = (('u' - 0x60) << 10) | (('n' - 0x60) << 5) | ('d' - 0x60);  // counts down to the NewMovieTrack that a test makes fail

// Multiplies before dividing, in 64 bits, so the fraction is lost only once, toward zero: media
// time 1001 at scale 30000 in a movie of scale 600 gives 600600 / 30000 = 20.
int64_t ToMovieTime(int64_t mediaTime, const TrackRecord& track)
{
    // A track without media has no scale of its own, so its times pass through unchanged.
    const TimeScale mediaScale = track.media ? track.media->timeScale : track.movie->timeScale;
    return mediaScale > 0 ? mediaTime * track.movie->timeScale / mediaScale : 0;
}

}  // namespace

TimeValue MediaRecord::Duration() const
{
    // Summed in 64 bits and capped at the end, so a very long media reports INT32_MAX rather than
    // a wrapped, negative length.
    int64_t total = 0;
    for (const Sample& sample : samples)
        total += sample.duration;
    return static_cast<TimeValue>(std::min<int64_t>(total, INT32_MAX));
}

// The end of the edit that finishes last, not the sum of the edits: one edit over [0, 100) and
// another over [300, 400) give 400, gap included. Without edits the length is 0, however many
// samples the media has.
int64_t TrackRecord::DurationInMovieTime() const
{
    int64_t end = 0;
    for (const Edit& edit : edits)
        end = std::max(end, edit.trackStart + edit.mediaDuration);
    return ToMovieTime(end, *this);
}

int64_t MovieRecord::Duration() const
{
    int64_t longest = 0;
    for (const auto& track : tracks)
        longest = std::max(longest, track->DurationInMovieTime());
    return longest;
}

// With 3, the next two NewMovieTrack calls that get a movie go ahead, the third returns null with
// memFullErr, and later ones work again.
void QTFailNewMovieTrackForTesting(int call) { failingTrackCall = call; }

// Lengths and interesting times are worked out when asked for, so they come out in the new scale
// from here on. Movie times a caller obtained earlier are still in the old one.
void SetMovieTimeScale(Movie theMovie, TimeScale timeScale)
{
    if (!theMovie || timeScale <= 0) {
        SetMoviesError(theMovie ? paramErr : invalidMovie);
        return;
    }
    theMovie->timeScale = timeScale;
    SetMoviesError(noErr);
}

void SetMoviePlayHints(Movie theMovie, int32_t flags, int32_t flagsMask)
{
    if (!theMovie) {
        SetMoviesError(invalidMovie);
        return;
    }
    // Only bits in the mask change: hints 0101 with flags 0010 and mask 0011 become 0110.
    theMovie->playHints = (theMovie->playHints & ~flagsMask) | (flags & flagsMask);
    SetMoviesError(noErr);
}

void SetMovieProgressProc(Movie theMovie, MovieProgressUPP p, int32_t refcon)
{
    if (!theMovie) {
        SetMoviesError(invalidMovie);
        return;
    }
    theMovie->progress = p;
    theMovie->progressRefcon = refcon;
    SetMoviesError(noErr);
}

// Counts only tracks whose media has the wanted type, from 1, in the order the tracks were added.
// With tracks video, sound, video, index 2 for video gives the third track. Running past the last
// match is not an error: the result is null and the error noErr, which lets a caller loop until
// null.
Track GetMovieIndTrackType(Movie theMovie, int32_t index, OSType trackType, int32_t flags)
{
    if (!theMovie || !(flags & movieTrackMediaType)) {
        SetMoviesError(theMovie ? paramErr : invalidMovie);
        return nullptr;
    }
    // The order of the tests matters: index goes down only after the type has matched.
    for (const auto& track : theMovie->tracks)
        if (track->media && track->media->type == trackType && --index == 0) {
            SetMoviesError(noErr);
            return track.get();
        }
    SetMoviesError(noErr);
    return nullptr;
}

Track NewMovieTrack(Movie theMovie, Fixed width, Fixed height, int16_t trackVolume)
{
    if (!theMovie) {
        SetMoviesError(invalidMovie);
        return nullptr;
    }
    // Tested before anything is allocated or numbered, so a forced failure leaves the movie as it
    // was and uses up no track id.
    if (failingTrackCall > 0 && --failingTrackCall == 0) {
        SetMoviesError(memFullErr);
        return nullptr;
    }
    auto* track = new (std::nothrow) TrackRecord;
    if (!track) {
        SetMoviesError(memFullErr);
        return nullptr;
    }
    track->movie = theMovie;
    track->id = theMovie->nextTrackId++;
    track->width = width;
    track->height = height;
    track->volume = trackVolume;
    // The movie owns the track from here; the pointer returned to the caller is only borrowed.
    theMovie->tracks.emplace_back(track);
    SetMoviesError(noErr);
    return track;
}

// A track takes one media only; a second call is refused with paramErr, since replacing the first
// would leave pointers to it dangling. The data reference arguments are ignored: samples go to the
// movie's own file, which AddMediaSample picks.
Media NewTrackMedia(Track theTrack, OSType mediaType, TimeScale timeScale, Handle, OSType)
{
    if (!theTrack || timeScale <= 0 || theTrack->media) {
        SetMoviesError(theTrack ? paramErr : invalidTrack);
        return nullptr;
    }
    auto* media = new (std::nothrow) MediaRecord;
    if (!media) {
        SetMoviesError(memFullErr);
        return nullptr;
    }
    media->track = theTrack;
    media->type = mediaType;
    media->timeScale = timeScale;
    theTrack->media.reset(media);
    SetMoviesError(noErr);
    return media;
}

// A track that has no media yet gives null with noErr; only a null track is an error.
Media GetTrackMedia(Track theTrack)
{
    SetMoviesError(theTrack ? noErr : invalidTrack);
    return theTrack ? theTrack->media.get() : nullptr;
}

void GetTrackDimensions(Track theTrack, Fixed* width, Fixed* height)
{
    SetMoviesError(theTrack ? noErr : invalidTrack);
    if (width)
        *width = theTrack ? theTrack->width : 0;
    if (height)
        *height = theTrack ? theTrack->height : 0;
}

int16_t GetTrackVolume(Track theTrack)
{
    SetMoviesError(theTrack ? noErr : invalidTrack);
    return theTrack ? theTrack->volume : 0;
}

void SetTrackEnabled(Track theTrack, Boolean isEnabled)
{
    SetMoviesError(theTrack ? noErr : invalidTrack);
    if (theTrack)
        theTrack->enabled = isEnabled != 0;
}

// Files the other track's id under the reference type and returns its place there, from 1. Both
// tracks must belong to the same movie, because ids mean nothing outside it. Repeats are kept:
// referring twice to one track under the same type gives indexes 1 and 2.
OSErr AddTrackReference(Track theTrack, Track refTrack, OSType refType, int32_t* addedIndex)
{
    if (addedIndex)
        *addedIndex = 0;
    if (!theTrack || !refTrack || refTrack->movie != theTrack->movie || refTrack == theTrack)
        return SetMoviesError(theTrack && refTrack ? paramErr : invalidTrack);
    auto kind = std::find_if(theTrack->references.begin(), theTrack->references.end(),
                             [refType](const auto& entry) { return entry.first == refType; });
    if (kind == theTrack->references.end()) {
        theTrack->references.push_back({refType, {}});
        // Looked up again because push_back may have moved the entries and made the old iterator
        // invalid.
        kind = theTrack->references.end() - 1;
    }
    kind->second.push_back(refTrack->id);
    if (addedIndex)
        *addedIndex = static_cast<int32_t>(kind->second.size());
    return SetMoviesError(noErr);
}

// A flag and not a count: one EndMediaEdits ends the editing, however many times it was begun.
OSErr BeginMediaEdits(Media theMedia)
{
    if (!theMedia)
        return SetMoviesError(invalidMedia);
    theMedia->editing = true;
    return SetMoviesError(noErr);
}

OSErr EndMediaEdits(Media theMedia)
{
    if (!theMedia)
        return SetMoviesError(invalidMedia);
    theMedia->editing = false;
    return SetMoviesError(noErr);
}

// Appends the bytes to the movie's file once, then records numberOfSamples equal samples over
// them, all with the same duration and description. The samples become visible in a track only
// when InsertMediaIntoTrack adds an edit that covers them.
OSErr AddMediaSample(Media theMedia, Handle dataIn, int32_t inOffset, uint32_t size, TimeValue durationPerSample,
                     SampleDescriptionHandle sampleDescriptionH, int32_t numberOfSamples, int16_t,
                     TimeValue* sampleTime)
{
    if (sampleTime)
        *sampleTime = -1;
    if (!theMedia)
        return SetMoviesError(invalidMedia);
    const int32_t available = GetHandleSize(dataIn);
    // The offset is compared with the handle's size before the subtraction, so the difference
    // cannot go negative and turn into a huge unsigned number. With 100 bytes and offset 40, size
    // 60 passes and 61 fails. The size must also divide evenly among the samples.
    if (!dataIn || !sampleDescriptionH || inOffset < 0 || numberOfSamples < 1 || durationPerSample < 0 ||
        inOffset > available || size > static_cast<uint32_t>(available - inOffset) || size % numberOfSamples != 0)
        return SetMoviesError(paramErr);
    MovieRecord* movie = theMedia->track->movie;
    if (!movie->file)
        return SetMoviesError(paramErr);  // a movie read from a file takes no new samples here
    // Shares ownership of the file, so the media can still read its samples after the movie lets
    // go of it.
    if (!theMedia->data)
        theMedia->data = movie->file;
    try {
        // Converted first because the media keeps its descriptions in stored form; comparing the
        // handle's bytes directly would miss matches and pile up duplicates.
        const std::string description =
            StoredDescription(theMedia->type, reinterpret_cast<const char*>(*sampleDescriptionH),
                              static_cast<size_t>(GetHandleSize(reinterpret_cast<Handle>(sampleDescriptionH))));
        auto known = std::find(theMedia->descriptions.begin(), theMedia->descriptions.end(), description);
        // When nothing matched, `known` is the end, so this is the count plus one: the place the
        // new description will take. It has to be worked out before push_back, which can
        // invalidate `known`.
        const auto index = static_cast<uint32_t>(known - theMedia->descriptions.begin()) + 1;
        uint64_t offset = 0;
        // Written before any description or sample is recorded, so a failed write leaves no entry
        // pointing at bytes that are not there.
        const OSErr written = theMedia->data->AppendSample(*dataIn + inOffset, size, offset);
        if (written != noErr)
            return SetMoviesError(written);
        if (known == theMedia->descriptions.end())
            theMedia->descriptions.push_back(description);
        // Read before the new samples are added, so it is the start of the first of them: after
        // two samples of 100 it gives 200.
        if (sampleTime)
            *sampleTime = theMedia->Duration();
        // For example, 1200 bytes in 3 samples at file offset 5000 become 400 bytes each at 5000,
        // 5400 and 5800.
        const uint32_t each = size / static_cast<uint32_t>(numberOfSamples);
        for (int32_t i = 0; i < numberOfSamples; ++i)
            theMedia->samples.push_back({offset + uint64_t{each} * i, each, durationPerSample, index});
    } catch (const std::bad_alloc&) {
        return SetMoviesError(memFullErr);
    }
    return SetMoviesError(noErr);
}

// Returns the single sample that covers the given time, whatever size or count limit the caller
// passes; those arguments are ignored. Each output may be null. The plain outputs are written only
// after the data and description have been copied, but on a failure the handles may already have
// been resized.
OSErr GetMediaSample(Media theMedia, Handle dataOut, int32_t, int32_t* size, TimeValue time, TimeValue* sampleTime,
                     TimeValue* durationPerSample, SampleDescriptionHandle sampleDescriptionH,
                     int32_t* sampleDescriptionIndex, int32_t, int32_t* numberOfSamples, int16_t* sampleFlags)
{
    if (!theMedia)
        return SetMoviesError(invalidMedia);
    // The sample whose span holds the time.
    const Sample* found = nullptr;
    // Start of the sample under test, the sum of the durations before it. With two samples of 100,
    // time 150 finds the second, starting at 100, while time 200 finds none and gives paramErr. A
    // sample of zero duration covers no time and is passed over.
    TimeValue start = 0;
    for (const Sample& sample : theMedia->samples) {
        if (time >= start && time - start < sample.duration) {
            found = &sample;
            break;
        }
        start += sample.duration;
    }
    if (!found || time < 0)
        return SetMoviesError(paramErr);
    if (dataOut) {
        SetHandleSize(dataOut, static_cast<int32_t>(found->size));
        if (MemError() != noErr)
            return SetMoviesError(MemError());
        // The handle is dereferenced only after the resize, which may have moved its block.
        const OSErr read = theMedia->data->Read(found->offset, *dataOut, found->size);
        if (read != noErr)
            return SetMoviesError(read);
    }
    if (sampleDescriptionH) {
        // Sample description numbers start at 1, the vector at 0.
        const std::string description = MemoryDescription(theMedia->type, theMedia->descriptions[found->description - 1]);
        auto* handle = reinterpret_cast<Handle>(sampleDescriptionH);
        SetHandleSize(handle, static_cast<int32_t>(description.size()));
        if (MemError() != noErr)
            return SetMoviesError(MemError());
        std::memcpy(*handle, description.data(), description.size());
    }
    if (size)
        *size = static_cast<int32_t>(found->size);
    if (sampleTime)
        *sampleTime = start;
    if (durationPerSample)
        *durationPerSample = found->duration;
    if (sampleDescriptionIndex)
        *sampleDescriptionIndex = static_cast<int32_t>(found->description);
    if (numberOfSamples)
        *numberOfSamples = 1;
    if (sampleFlags)
        *sampleFlags = 0;
    return SetMoviesError(noErr);
}

TimeValue GetMediaDuration(Media theMedia)
{
    SetMoviesError(theMedia ? noErr : invalidMedia);
    return theMedia ? theMedia->Duration() : 0;
}

// The creator is not recorded: its name comes back as an empty Pascal string, a zero length byte,
// and its manufacturer as 0.
void GetMediaHandlerDescription(Media theMedia, OSType* mediaType, unsigned char* creatorName,
                                OSType* creatorManufacturer)
{
    SetMoviesError(theMedia ? noErr : invalidMedia);
    if (mediaType)
        *mediaType = theMedia ? theMedia->type : 0;
    if (creatorName)
        creatorName[0] = 0;
    if (creatorManufacturer)
        *creatorManufacturer = 0;
}

// Adds an edit at the end of the list and does not shift or trim those already there. The start is
// given in movie time, the other two times in media time. Only normal speed is accepted.
OSErr InsertMediaIntoTrack(Track theTrack, TimeValue trackStart, TimeValue mediaTime, TimeValue mediaDuration,
                           Fixed mediaRate)
{
    if (!theTrack || !theTrack->media)
        return SetMoviesError(theTrack ? invalidMedia : invalidTrack);
    const MediaRecord& media = *theTrack->media;
    // The start is checked against the duration first, so the subtraction after it cannot go
    // negative. With a media of 1000, start 400 allows a length up to 600.
    if (trackStart < 0 || mediaTime < 0 || mediaDuration < 0 || mediaTime > media.Duration() ||
        mediaDuration > media.Duration() - mediaTime || mediaRate != fixed1)
        return SetMoviesError(paramErr);
    // Kept in media time: a start of 300 in a movie of scale 600 becomes 15000 for a media of
    // scale 30000.
    const int64_t start = int64_t{trackStart} * media.timeScale / theTrack->movie->timeScale;
    theTrack->edits.push_back({start, mediaTime, mediaDuration, mediaRate});
    return SetMoviesError(noErr);
}

// Finds the earliest sample start strictly after `time`, looking at every edit because they need
// not be in order. Take equal scales, samples of 100 and an edit placing media [100, 300) at track
// time 50: the starts appear at 50 and 150, so time 50 gives 150 and time 150 gives -1, with
// noErr. The duration output is always 0.
void GetTrackNextInterestingTime(Track theTrack, int16_t interestingTimeFlags, TimeValue time, Fixed,
                                 TimeValue* interestingTime, TimeValue* interestingDuration)
{
    if (interestingTime)
        *interestingTime = -1;
    if (interestingDuration)
        *interestingDuration = 0;
    if (!theTrack || !(interestingTimeFlags & nextTimeMediaSample)) {
        SetMoviesError(theTrack ? paramErr : invalidTrack);
        return;
    }
    SetMoviesError(noErr);
    // -1 is also the answer for "no more", so passing the last result back in ends the search
    // again.
    if (time == -1 || !theTrack->media)
        return;
    // Sample starts seen through the edits, in movie time: the first after `time` wins.
    int64_t best = -1;
    for (const Edit& edit : theTrack->edits) {
        int64_t start = 0;
        for (const Sample& sample : theTrack->media->samples) {
            // Only samples that start inside the edit count; one already under way where the edit
            // begins is not reported.
            if (start >= edit.mediaTime && start < int64_t{edit.mediaTime} + edit.mediaDuration) {
                const int64_t movieTime = ToMovieTime(edit.trackStart + start - edit.mediaTime, *theTrack);
                if (movieTime > time && (best < 0 || movieTime < best))
                    best = movieTime;
            }
            start += sample.duration;
        }
    }
    if (best >= 0 && best <= INT32_MAX && interestingTime)
        *interestingTime = static_cast<TimeValue>(best);
}

// Points into the movie record, so it is valid only as long as the movie and must not be freed by
// itself.
UserData GetMovieUserData(Movie theMovie)
{
    SetMoviesError(theMovie ? noErr : invalidMovie);
    return theMovie ? &theMovie->userData : nullptr;
}

namespace {

// The index-th item of the type (0 and 1: the first), or null.
UserDataItem* FindItem(UserData userData, OSType type, int32_t index)
{
    int32_t position = index < 1 ? 1 : index;
    for (UserDataItem& item : userData->items)
        if (item.type == type && --position == 0)
            return &item;
    return nullptr;
}

}  // namespace

// Replaces the index-th item of the type, or adds a new one after all the others when there is
// none. Gaps are not kept: with one item of the type, index 5 creates the second.
OSErr SetUserDataItem(UserData theUserData, void* data, int32_t size, OSType udType, int32_t index)
{
    if (!theUserData || size < 0 || (size > 0 && !data))
        return SetMoviesError(paramErr);
    try {
        std::string bytes(static_cast<const char*>(data), static_cast<size_t>(size));
        if (UserDataItem* item = FindItem(theUserData, udType, index))
            item->bytes = std::move(bytes);
        else
            theUserData->items.push_back({udType, std::move(bytes)});
    } catch (const std::bad_alloc&) {
        return SetMoviesError(memFullErr);
    }
    return SetMoviesError(noErr);
}

// The handle holds the text alone, without a length byte or terminator. The limit of 65535 bytes
// comes from the 16-bit length in front of each entry.
OSErr AddUserDataText(UserData theUserData, Handle data, OSType udType, int32_t index, int16_t itlRegionTag)
{
    const int32_t length = GetHandleSize(data);
    if (!theUserData || !data || length > UINT16_MAX)
        return SetMoviesError(paramErr);
    try {
        // A text entry: its length, its language, its bytes. The bytes are UTF-8, which a packed
        // ISO 639-2 language says (a Macintosh language code would say Mac Roman): English for the
        // United States region, "und" for the others.
        std::string entry(4, '\0');
        auto* header = reinterpret_cast<unsigned char*>(entry.data());
        win::WriteBigEndian16(header, static_cast<uint16_t>(length));
        win::WriteBigEndian16(header + 2, itlRegionTag == verUS ? kPackedEnglish : kPackedUndetermined);
        entry.append(*data, static_cast<size_t>(length));
        // Added after the item's existing entries rather than replacing them, so one item can hold
        // the text in several languages. An entry in the same language is not looked for.
        if (UserDataItem* item = FindItem(theUserData, udType, index))
            item->bytes += entry;
        else
            theUserData->items.push_back({udType, std::move(entry)});
    } catch (const std::bad_alloc&) {
        return SetMoviesError(memFullErr);
    }
    return SetMoviesError(noErr);
}
