// The movie toolbox: movie files, movies, their tracks and media, and user data.
//
// Files are classic movie files: a 'moov' atom (the movie, its tracks, their media and sample
// tables, user data) and an 'mdat' atom holding the samples, big-endian on disk. A movie made by
// CreateMovieFile keeps its samples in that file's 'mdat' as they are added; AddMovieResource puts
// the movie atom after them. FlattenMovieData writes a self-contained copy, movie atom first.
// NewMovieFromFile reads what these calls write. No movie is ever played, and no exporter is
// installed.
#pragma once

#include "quicktime/Files.h"
#include "quicktime/QTTypes.h"

struct MovieRecord;
struct TrackRecord;
struct MediaRecord;
struct UserDataRecord;
using Movie = MovieRecord*;
using Track = TrackRecord*;
using Media = MediaRecord*;
using UserData = UserDataRecord*;

// The start of every sample description; the bytes of its media's kind follow in its handle. In
// memory the header is in the machine's order; the layer stores it big-endian, and the bytes that
// follow as they are (video descriptions, quicktime/ImageCompression.h, have all their fields
// converted).
struct SampleDescription {
    int32_t descSize;
    OSType dataFormat;
    int32_t resvd1;
    int16_t resvd2;
    int16_t dataRefIndex;
};
using SampleDescriptionPtr = SampleDescription*;
using SampleDescriptionHandle = SampleDescription**;

using MovieProgressUPP = OSErr (*)(Movie movie, int16_t message, int16_t whatOperation, Fixed percentDone,
                                   int32_t refcon);
// SetMovieProgressProc's "the toolbox's standard progress": no window here, so nothing is shown.
inline const MovieProgressUPP kStandardMovieProgress = reinterpret_cast<MovieProgressUPP>(-1);

constexpr OSType VideoMediaType = FourCharCode("vide");
constexpr TimeScale kDefaultMovieTimeScale = 600;
constexpr int16_t kFullVolume = 0x0100;  // 8.8 fixed point
constexpr Fixed fixed1 = 0x00010000;

// CreateMovieFile flags.
constexpr int32_t createMovieFileDeleteCurFile = static_cast<int32_t>(1u << 31);
constexpr int32_t createMovieFileDontCreateMovie = 1 << 30;
constexpr int32_t createMovieFileDontOpenFile = 1 << 29;
constexpr int32_t createMovieFileDontCreateResFile = 1 << 28;
// FlattenMovieData flags.
constexpr int32_t flattenAddMovieToDataFork = 1 << 0;
constexpr int32_t flattenActiveTracksOnly = 1 << 2;
constexpr int32_t flattenDontInterleaveFlatten = 1 << 3;
constexpr int32_t flattenForceMovieResourceBeforeMovieData = 1 << 6;
// OpenMovieFile permissions.
constexpr int8_t fsRdPerm = 1;
constexpr int8_t fsRdWrPerm = 3;
constexpr int16_t newMovieActive = 1 << 0;
constexpr int16_t movieInDataForkResID = -1;
// GetTrackNextInterestingTime and GetMovieIndTrackType flags.
constexpr int16_t nextTimeMediaSample = 1 << 0;
constexpr int32_t movieTrackMediaType = 1 << 0;
constexpr int32_t hintsHighQuality = 1 << 8;
constexpr int16_t smSystemScript = -1;
constexpr int16_t smCurrentScript = -2;

OSErr GetMoviesError();  // the result of the last movie call
OSErr GetMoviesStickyError();  // the first failure since it was last cleared
void ClearMoviesStickyError();

// Files. A reference number names an open movie file until CloseMovieFile.
OSErr CreateMovieFile(const FSSpec* fileSpec, OSType creator, int16_t scriptTag, int32_t createMovieFileFlags,
                      int16_t* resRefNum, Movie* newmovie);
OSErr OpenMovieFile(const FSSpec* fileSpec, int16_t* resRefNum, int8_t permission);
OSErr CloseMovieFile(int16_t resRefNum);
OSErr DeleteMovieFile(const FSSpec* fileSpec);
// Reads the movie of an open file. badPublicMovieAtom for a file whose atoms do not fit together
// (sizes that pass their parent, tables that disagree, samples outside the file), noMovieFound
// for one without a movie atom.
OSErr NewMovieFromFile(Movie* theMovie, int16_t resRefNum, int16_t* resId, unsigned char* resName,
                       int16_t newMovieFlags, Boolean* dataRefWasChanged);
// Writes the movie atom into the file's data fork, after the samples; the movie's samples must all
// be in that file.
OSErr AddMovieResource(Movie theMovie, int16_t resRefNum, int16_t* resId, const unsigned char* resName);
void DisposeMovie(Movie theMovie);
// A self-contained copy of the movie in a new file, the movie atom before the samples, written
// whole or not at all; the movie read back from it, or null with GetMoviesError saying why.
Movie FlattenMovieData(Movie theMovie, int32_t movieFlattenFlags, const FSSpec* theFile, OSType creator,
                       int16_t scriptTag, int32_t createMovieFileFlags);

// Movies.
void SetMovieTimeScale(Movie theMovie, TimeScale timeScale);
void SetMoviePlayHints(Movie theMovie, int32_t flags, int32_t flagsMask);
// The procedure FlattenMovieData reports its progress to, or kStandardMovieProgress.
void SetMovieProgressProc(Movie theMovie, MovieProgressUPP p, int32_t refcon);
// The index-th track (from 1) whose media is of that type.
Track GetMovieIndTrackType(Movie theMovie, int32_t index, OSType trackType, int32_t flags);

// Tracks and media.
Track NewMovieTrack(Movie theMovie, Fixed width, Fixed height, int16_t trackVolume);
Media NewTrackMedia(Track theTrack, OSType mediaType, TimeScale timeScale, Handle dataRef, OSType dataRefType);
Media GetTrackMedia(Track theTrack);
void GetTrackDimensions(Track theTrack, Fixed* width, Fixed* height);
int16_t GetTrackVolume(Track theTrack);
void SetTrackEnabled(Track theTrack, Boolean isEnabled);
// Makes refTrack the next reference of that type of theTrack; its index (from 1) in *addedIndex.
OSErr AddTrackReference(Track theTrack, Track refTrack, OSType refType, int32_t* addedIndex);
OSErr BeginMediaEdits(Media theMedia);
OSErr EndMediaEdits(Media theMedia);
// Adds numberOfSamples samples of `size` bytes from dataIn at inOffset, each lasting
// durationPerSample, described by sampleDescriptionH (a description equal to one the media has
// already is shared). Their start, in media time, goes to *sampleTime.
OSErr AddMediaSample(Media theMedia, Handle dataIn, int32_t inOffset, uint32_t size, TimeValue durationPerSample,
                     SampleDescriptionHandle sampleDescriptionH, int32_t numberOfSamples, int16_t sampleFlags,
                     TimeValue* sampleTime);
// The sample at the media time: its bytes into dataOut and its description into
// sampleDescriptionH (both resized), its start and duration.
OSErr GetMediaSample(Media theMedia, Handle dataOut, int32_t maxSizeToGrow, int32_t* size, TimeValue time,
                     TimeValue* sampleTime, TimeValue* durationPerSample, SampleDescriptionHandle sampleDescriptionH,
                     int32_t* sampleDescriptionIndex, int32_t maxNumberOfSamples, int32_t* numberOfSamples,
                     int16_t* sampleFlags);
TimeValue GetMediaDuration(Media theMedia);
// The media's type; creatorName (a length-prefixed name) and creatorManufacturer may be null.
void GetMediaHandlerDescription(Media theMedia, OSType* mediaType, unsigned char* creatorName,
                                OSType* creatorManufacturer);
// Puts mediaDuration of the media from mediaTime into the track at trackStart (movie time).
OSErr InsertMediaIntoTrack(Track theTrack, TimeValue trackStart, TimeValue mediaTime, TimeValue mediaDuration,
                           Fixed mediaRate);
// The start, in movie time, of the track's first sample after `time`; -1 when there is none or
// `time` is -1.
void GetTrackNextInterestingTime(Track theTrack, int16_t interestingTimeFlags, TimeValue time, Fixed rate,
                                 TimeValue* interestingTime, TimeValue* interestingDuration);

// User data: items of a type, numbered from 1.
UserData GetMovieUserData(Movie theMovie);
// Replaces the index-th item of the type (0 and 1 both name the first), or adds it.
OSErr SetUserDataItem(UserData theUserData, void* data, int32_t size, OSType udType, int32_t index);
// Adds the handle's text (UTF-8 bytes) to the index-th item of the type, in the region's language
// (stored as an ISO 639-2 code, which marks the text as UTF-8: "eng" for verUS, else "und").
OSErr AddUserDataText(UserData theUserData, Handle data, OSType udType, int32_t index, int16_t itlRegionTag);
