// What a movie, its tracks and media are in memory, and the files their samples live in.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "quicktime/Movies.h"

namespace quicktime_layer {

// A file that holds samples: a movie file being made (its 'mdat' grows as samples are added,
// until the movie atom is written after it) or one opened for reading.
class DataFile {
public:
    static std::shared_ptr<DataFile> Create(const std::string& posixPath, OSErr& result);
    static std::shared_ptr<DataFile> Open(const std::string& posixPath, OSErr& result);
    ~DataFile();
    DataFile(const DataFile&) = delete;
    DataFile& operator=(const DataFile&) = delete;

    // Appends sample bytes to the 'mdat'; their offset in the file goes to `offset`.
    OSErr AppendSample(const char* bytes, size_t count, uint64_t& offset);
    // Closes the 'mdat' and writes the movie atom after it; the file takes no samples after.
    OSErr AppendMovieAtom(const std::string& atom);
    OSErr Read(uint64_t offset, char* bytes, size_t count) const;

    int Descriptor() const { return m_descriptor; }
    const std::string& Path() const { return m_path; }

private:
    DataFile(int descriptor, std::string path, bool growing) : m_descriptor(descriptor), m_path(std::move(path)), m_growing(growing) {}
    OSErr WriteAt(uint64_t offset, const char* bytes, size_t count);

    int m_descriptor;
    std::string m_path;
    bool m_growing;  // made here, its movie atom not yet written
    uint64_t m_end = 0;
};

struct Sample {
    uint64_t offset;  // in the media's data file
    uint32_t size;
    TimeValue duration;  // media time
    uint32_t description;  // index (from 1) into the media's descriptions
};

// Media time [mediaTime, mediaTime + mediaDuration) shown from trackStart; both starts and the
// duration in media time, so that a change of the movie's time scale leaves the edit as it was.
struct Edit {
    int64_t trackStart;
    TimeValue mediaTime;
    TimeValue mediaDuration;
    Fixed rate;
};

// Sample descriptions are kept as stored in a file: big-endian.
struct MediaRecordData {
    OSType type = 0;
    TimeScale timeScale = kDefaultMovieTimeScale;
    std::vector<std::string> descriptions;
    std::vector<Sample> samples;
    std::shared_ptr<DataFile> data;  // where the samples are; none until the first is added
    bool editing = false;
};

struct UserDataItem {
    OSType type;
    std::string bytes;
};

}  // namespace quicktime_layer

struct MediaRecord : quicktime_layer::MediaRecordData {
    TrackRecord* track = nullptr;
    TimeValue Duration() const;
};

struct TrackRecord {
    MovieRecord* movie = nullptr;
    int32_t id = 0;
    Fixed width = 0;
    Fixed height = 0;
    int16_t volume = 0;
    bool enabled = true;
    // Per type, the ids of the tracks referred to, in index order.
    std::vector<std::pair<OSType, std::vector<int32_t>>> references;
    std::vector<quicktime_layer::Edit> edits;
    std::unique_ptr<MediaRecord> media;

    // The track's length in movie time.
    int64_t DurationInMovieTime() const;
};

struct UserDataRecord {
    std::vector<quicktime_layer::UserDataItem> items;  // in the order they were added
};

struct MovieRecord {
    TimeScale timeScale = kDefaultMovieTimeScale;
    std::vector<std::unique_ptr<TrackRecord>> tracks;
    int32_t nextTrackId = 1;
    UserDataRecord userData;
    std::shared_ptr<quicktime_layer::DataFile> file;  // where new samples go: the file it was made in
    MovieProgressUPP progress = nullptr;
    int32_t progressRefcon = 0;
    int32_t playHints = 0;

    int64_t Duration() const;  // of the longest track, in movie time
};

namespace quicktime_layer {

// The movie atom of the movie, with each sample's offset given by offsetOf (co64 tables when
// `wideOffsets`). Empty when memory runs out.
std::string BuildMovieAtom(const MovieRecord& movie, bool wideOffsets,
                           const std::function<uint64_t(const MediaRecord&, size_t sample)>& offsetOf);
// A video description handle (machine order) as stored, and back; other media keep the bytes after
// the 16-byte header as they are.
std::string StoredDescription(OSType mediaType, const char* bytes, size_t size);
std::string MemoryDescription(OSType mediaType, const std::string& stored);

}  // namespace quicktime_layer
