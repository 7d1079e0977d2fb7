// The harnesses of the image loaders. An input is four bytes of a rectangle (x, y, width, height,
// each a signed byte, so that empty and inverted ones come up too) and then the file.
#pragma once

#include <cstddef>
#include <cstdint>

class CptvLoader;

namespace fuzz {

// The most pixels a fuzzed file may declare: low, so that a run stays fast and small.
constexpr uint64_t kFuzzPixelLimit = uint64_t{1} << 20;

// Through a loader list of every format, whole and as the rectangle.
void LoadThroughList(const uint8_t* data, size_t size);
// Through one loader, as the list asks it: the probe first, then the whole file and the rectangle.
void LoadAlone(CptvLoader& loader, const uint8_t* data, size_t size);

}  // namespace fuzz
