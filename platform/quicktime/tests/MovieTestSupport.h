// What the tests of the movie layer share: file FSSpec records of test files, pixel maps over
// test buffers, and frames decoded by ffmpeg.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "quicktime/Files.h"
#include "quicktime/GWorld.h"
#include "quicktime/ImageCompression.h"

namespace movie_test {

// The FSSpec record of a test file, named as the program names files (a Windows path).
FSSpec SpecOf(const std::string& posixPath);

// A pixel map over pixels the test owns, rows from the first in memory.
class TestPixels {
public:
    TestPixels(int width, int height, OSType format);
    PixMapHandle Map() { return &m_master; }
    Rect Bounds() const { return m_map.bounds; }
    unsigned char* Row(int y) { return m_bytes.data() + static_cast<size_t>(y) * m_map.rowBytes; }
    int Width() const { return m_map.bounds.right; }
    int Height() const { return m_map.bounds.bottom; }
    int BytesPerPixel() const { return m_map.pixelSize / 8; }

private:
    std::vector<unsigned char> m_bytes;
    PixMap m_map{};
    PixMapPtr m_master = &m_map;
};

// Fills every sample with a smooth pattern that JPEG keeps well (blue, green, red, alpha for
// 32-bit pixels; alpha opaque).
void FillPattern(TestPixels& pixels);

// Writes a movie of one video track holding the rectangle compressed once per entry of `depths`:
// the toolbox's whole road from CreateMovieFile to AddMovieResource. Failures fail the test.
void WriteVideoMovie(const std::string& posixPath, TestPixels& pixels, CodecType codec, CodecQ quality,
                     const std::vector<int16_t>& depths);

}  // namespace movie_test
