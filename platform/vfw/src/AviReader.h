// The structure of a RIFF AVI file: headers, stream formats and where each data chunk lies.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#include "vfw/AviFile.h"

namespace vfw {

// A data chunk of a stream: where its bytes start in the file, and how many there are.
struct ChunkPlace {
    uint64_t offset;
    uint32_t size;
    bool valid;  // false for an index entry that points outside the file: its frame cannot be read
};

struct AviStream {
    AVISTREAMINFOA info{};
    std::vector<unsigned char> format;  // the strf chunk
    std::vector<ChunkPlace> samples;  // in stream order, sample 0 at position info.dwStart
    bool hasPaletteChanges = false;
};

// Reads the headers and the index once; frames are read on demand from the file, which it keeps
// open. Every size and offset is checked against the file: a damaged file fails to open or gives
// chunks marked invalid, never a read outside what it holds.
class AviMovie {
public:
    // windowsPath: through the layer's path mapping. Null when the file cannot be opened, is not
    // an AVI file or its headers are damaged.
    static std::unique_ptr<AviMovie> Open(const char* windowsPath);
    ~AviMovie();
    AviMovie(const AviMovie&) = delete;
    AviMovie& operator=(const AviMovie&) = delete;

    const AVIFILEINFOA& Info() const { return m_info; }
    const std::vector<AviStream>& Streams() const { return m_streams; }
    // The first `limit` bytes (at most) of a data chunk whose header must carry `streamNumber`;
    // false when they cannot be read or the chunk's header does not match the index.
    bool ReadChunk(const ChunkPlace& place, int streamNumber, size_t limit, std::vector<unsigned char>& bytes) const;

private:
    explicit AviMovie(FILE* file, uint64_t fileSize);
    bool ReadHeaders();
    // Data chunks from idx1; false when it names none, and the movi list is walked instead.
    bool ReadIndex(uint64_t start, uint64_t bytes, uint64_t movieStart, uint64_t movieEnd);
    void WalkMovieList(uint64_t movieStart, uint64_t movieEnd);

    FILE* m_file;
    uint64_t m_fileSize;
    AVIFILEINFOA m_info{};
    std::vector<AviStream> m_streams;
};

}  // namespace vfw
