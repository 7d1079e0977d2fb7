// Writes a new RIFF AVI 1.0 film: the frames as they come, the headers and the index at the end.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "vfw/AviFile.h"
#include "win/AtomicFile.h"

namespace vfw {

// The frames go to a scratch file while the film is written, since the headers in front of them
// hold counts and sizes known only at the end; Finish puts headers, frames and index into the
// target through the atomic writer, so an earlier file of the name stays whole until then.
class AviFilmWriter {
public:
    static constexpr size_t kLargestStreamCount = 10;  // stream numbers are one digit in chunk ids

    // Null when the folder cannot take the file.
    static std::unique_ptr<AviFilmWriter> Create(const std::string& posixPath);
    ~AviFilmWriter();  // finishes the film when Finish was not called
    AviFilmWriter(const AviFilmWriter&) = delete;
    AviFilmWriter& operator=(const AviFilmWriter&) = delete;

    // The AVIERR codes of the calls of the same role (vfw/AviFile.h).
    HRESULT AddStream(const AVISTREAMINFOA& info, int& number);
    HRESULT SetFormat(int number, LONG position, const void* format, LONG size);
    HRESULT WriteFrame(int number, LONG start, LONG samples, const void* buffer, LONG size, DWORD flags);
    // Names the codec in the stream's header.
    void SetHandler(int number, FOURCC handler);

    size_t StreamCount() const { return m_streams.size(); }
    AVIFILEINFOA Info() const;
    AVISTREAMINFOA StreamInfo(int number) const;

    // Writes the film; false when it could not be written whole (the target is then untouched).
    // Later calls do nothing and give the first one's result.
    bool Finish();

private:
    struct Chunk {
        int stream;
        uint64_t offset;  // of the chunk's header in the scratch file
        uint32_t size;
        DWORD flags;
    };
    struct Stream {
        AVISTREAMINFOA info{};
        std::vector<unsigned char> format;
        size_t imageBytes = 0;  // of one frame, from the format
        uint32_t largestChunk = 0;
    };

    AviFilmWriter(std::unique_ptr<win::AtomicFileWriter> target, FILE* scratch);
    std::string HeaderList() const;
    bool WriteFilm();

    std::unique_ptr<win::AtomicFileWriter> m_target;
    FILE* m_scratch;  // anonymous: gone with its stream
    uint64_t m_scratchBytes = 0;
    std::vector<Stream> m_streams;
    std::vector<Chunk> m_chunks;  // in the order written
    bool m_lostFrame = false;  // a frame could not be stored: the film is not written
    bool m_finished = false;
    bool m_written = false;
};

}  // namespace vfw
