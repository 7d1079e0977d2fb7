// The buffered streams the program's own codecs read and write: exact reads and writes, forward
// skips and the size of the file, so that a reader can test every length and offset against what
// the file holds before trusting it. Numbers inside the blocks go through win/ByteOrder.h.
// Included only by this folder's sources.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <cstdio>

#include "win/ByteOrder.h"

namespace codec_stream {

inline bool ReadExactly(FILE* file, void* bytes, size_t count)
{
    return std::fread(bytes, 1, count, file) == count;
}

inline bool WriteExactly(FILE* file, const void* bytes, size_t count)
{
    return std::fwrite(bytes, 1, count, file) == count;
}

// One byte, or EOF; without the stream lock, as the run-length decoders call it per packet.
inline int ReadByte(FILE* file) { return getc_unlocked(file); }

inline bool SeekTo(FILE* file, uint64_t offset)
{
    return offset <= uint64_t{INT64_MAX} && fseeko(file, static_cast<off_t>(offset), SEEK_SET) == 0;
}

inline bool SkipForward(FILE* file, uint64_t count)
{
    return count == 0 || (count <= uint64_t{INT64_MAX} && fseeko(file, static_cast<off_t>(count), SEEK_CUR) == 0);
}

// The size of the file under the stream, in bytes.
inline bool FileSize(FILE* file, uint64_t& size)
{
    struct stat info;
    if (fstat(fileno(file), &info) != 0 || info.st_size < 0)
        return false;
    size = static_cast<uint64_t>(info.st_size);
    return true;
}

// a × b × c, false when the product passes 64 bits.
inline bool Multiply(uint64_t a, uint64_t b, uint64_t c, uint64_t& product)
{
    uint64_t ab = 0;
    return !__builtin_mul_overflow(a, b, &ab) && !__builtin_mul_overflow(ab, c, &product);
}

}  // namespace codec_stream
