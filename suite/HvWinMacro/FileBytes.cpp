#include "FileBytes.h"

#include <algorithm>
#include <fstream>

std::optional<std::string> ReadFileBytes(const std::string& posixPath, size_t limit, bool whole)
{
    constexpr size_t kChunk = 64 * 1024;
    std::ifstream in(posixPath, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::string bytes;
    // One byte past the limit tells a file of exactly `limit` bytes from a longer one.
    while (in && bytes.size() <= limit) {
        const size_t at = bytes.size();
        bytes.resize(at + std::min(kChunk, limit + 1 - at));
        in.read(bytes.data() + at, static_cast<std::streamsize>(bytes.size() - at));
        bytes.resize(at + static_cast<size_t>(in.gcount()));
    }
    if (in.bad())
        return std::nullopt;
    if (bytes.size() > limit) {
        if (whole)
            return std::nullopt;
        bytes.resize(limit);
    }
    return bytes;
}
