// Images made at test time, pixel comparisons and the outside tools the tests check against.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "image/CtvImageT.h"
#include "testsupport/WholeFile.h"
#include "win/TemporaryFolder.h"

class CptvLoader;
class CtvImageSaver;

namespace image_test {

using test_support::ReadWholeFile;
using test_support::WriteWholeFile;

using Gray8 = CtvGrayT<unsigned char>;
using Gray16 = CtvGrayT<unsigned short>;
using GrayFloat = CtvGrayT<float>;

// The sample type of a pixel type.
template <class P>
struct SampleOf {
    using Type = unsigned char;
};
template <>
struct SampleOf<Gray16> {
    using Type = unsigned short;
};
template <>
struct SampleOf<CtvColor16> {
    using Type = unsigned short;
};
template <>
struct SampleOf<CtvRGBA16> {
    using Type = unsigned short;
};
template <>
struct SampleOf<GrayFloat> {
    using Type = float;
};

using AllPixelTypes = ::testing::Types<Gray8, CtvColor, CtvRGBA, Gray16, CtvColor16, CtvRGBA16, GrayFloat>;

// An image of random samples (floats from 0 to 255).
template <class P>
CtvImageT<P>* RandomImage(int width, int height, unsigned seed)
{
    auto* image = new CtvImageT<P>(width, height, true);
    std::mt19937 random(seed);
    for (int r = 0; r < height; ++r) {
        auto* bytes = reinterpret_cast<unsigned char*>(image->Row(r));
        if constexpr (CtvImageT<P>::kIsFloat) {
            for (int x = 0; x < width; ++x)
                image->Row(r)[x].value = static_cast<float>(random() % 25600) / 100.0f;
        } else {
            for (size_t i = 0; i < sizeof(P) * static_cast<size_t>(width); ++i)
                bytes[i] = static_cast<unsigned char>(random());
        }
    }
    return image;
}

template <class P>
bool SamePixel(const P& a, const P& b)
{
    return std::memcmp(&a, &b, sizeof(P)) == 0;
}

// The same size and the same pixels (padding aside).
template <class P>
::testing::AssertionResult SamePixels(const CtvImageT<P>& a, const CtvImageT<P>& b)
{
    if (a.GetWidth() != b.GetWidth() || a.GetHeight() != b.GetHeight())
        return ::testing::AssertionFailure() << "sizes " << a.GetWidth() << "x" << a.GetHeight() << " and "
                                             << b.GetWidth() << "x" << b.GetHeight();
    for (int r = 0; r < a.GetHeight(); ++r)
        for (int x = 0; x < a.GetWidth(); ++x)
            if (!SamePixel(a.Row(r)[x], b.Row(r)[x]))
                return ::testing::AssertionFailure() << "pixel (" << x << ", " << r << ") differs";
    return ::testing::AssertionSuccess();
}

// A random image of each of the six integer pixel types, gray8 to RGBA16.
std::vector<std::unique_ptr<CtvImage>> RandomImagesOfEveryIntegerType(int width, int height);

// Loads a file (a Windows path) through a loader list of every format, whole or a rectangle of it.
std::unique_ptr<CtvImage> LoadImageFile(const std::string& windowsPath);
std::unique_ptr<CtvImage> LoadImageFileRegion(const std::string& windowsPath, int x, int y, int width, int height);

struct RegionCase {
    int x, y, width, height;
    bool inside;  // the rectangle lies inside the image
};
// Reads each rectangle of the file through a loader list: one inside the image must equal the cut
// of `whole` (the file's own pixels, loaded whole or known otherwise), one outside must give null.
void ExpectRegionsAreCutsOf(const std::string& windowsPath, const CtvImage& whole,
                            const std::vector<RegionCase>& cases);

// The saver refuses a float image, an empty image and one of `wide` x 1 pixels (0: not tried),
// and writes no file for them; its clone is of its class.
template <class Saver>
void ExpectRefusesImagesItCannotWrite(Saver& saver, int wide = 0);
void ExpectRefuses(CtvImageSaver& saver, const CtvImage& image);

template <class Saver>
void ExpectRefusesImagesItCannotWrite(Saver& saver, int wide)
{
    ExpectRefuses(saver, CtvImageT<GrayFloat>(5, 4));
    ExpectRefuses(saver, CtvImageT<Gray8>(0, 0));
    if (wide > 0)
        ExpectRefuses(saver, CtvImageT<Gray8>(wide, 1));
    std::unique_ptr<CtvClonable> clone(saver.Clone());
    EXPECT_NE(dynamic_cast<Saver*>(clone.get()), nullptr);
}

// Standard output of a shell command; the exit status goes to *status.
std::string RunCommand(const std::string& command, int* status = nullptr);
// The same, adding a test failure when the command does not succeed.
std::string RunTool(const std::string& command);

// ffmpeg's decoding of one frame (from 0) of a stream (from 0) of a movie into raw pixels of the
// format ("bgra", "gray", "rgb24"); empty when ffmpeg fails.
std::string DecodeMovieFrame(const std::string& posixPath, int stream, int frame, const char* pixelFormat);
// What "ffprobe -show_streams -show_format" writes about a movie; what it says on its error
// output (nothing when it is content) goes to *errors, its exit status to *status.
std::string ProbeMovie(const std::string& posixPath, std::string* errors, int* status);
// The peak signal-to-noise ratio of two byte strings of equal length, in dB; 1000 when they are
// equal, 0 when their lengths differ.
double Psnr(const std::string& a, const std::string& b);

// ImageMagick's convert with these arguments (file names quoted by the caller); a failure fails
// the test and shows what convert said.
void Convert(const std::string& arguments);

// Writes into the folder, under `name`, the picture with some texture that fixtures are made from:
// red grows to the right, green waves, blue fades downwards and to the right. A binary PPM,
// maximum value 255 or 65535; with `alpha`, a PAM (RGB_ALPHA) whose alpha falls from opaque at the
// top row to transparent at the bottom one. Returns its POSIX path.
std::string MakePatternPicture(const win::TemporaryFolder& folder, const std::string& name, int width, int height,
                               bool deep = false, bool alpha = false);

// ImageMagick's raw dump of a file, upright: "gray", "rgb" or "rgba", 8 or 16 bits a sample
// (big-endian).
std::string Dump(const std::string& posixPath, const char* format, int depth = 8);
// Equal byte strings, or where they part.
::testing::AssertionResult SameBytes(const std::string& a, const std::string& b);
// The samples of an image in file order (red, green, blue, alpha; rows from the top), each as
// wide as the image's samples: 1 or 2 bytes, big-endian. Integer types only.
std::string FileOrderSamples(const CtvImage& image);
// Equal pixel types, sizes and samples.
::testing::AssertionResult SameImage(const CtvImage& a, const CtvImage& b);

// True when the loader takes the file, asked as the loader list asks: the file's first bytes and
// its open stream.
bool Claims(CptvLoader& loader, const std::string& posixPath);
template <class Loader>
bool Claims(const std::string& posixPath)
{
    Loader loader;
    return Claims(loader, posixPath);
}

// Loads every prefix of `bytes` (every `step`-th length, and the whole) as a file through a loader
// list, whole and as the rectangle at (1, 1) of 2 x 2 pixels. The whole file must load, and so must
// its rectangle, the cut of it; each prefix must give null with a reason or an image of the whole
// file's type and size (the rectangle: of its type and 2 x 2), whose every row the sanitizers see
// read.
void LoadEveryPrefix(const std::string& bytes, size_t step = 1);

// The bytes of a file built field by field.
class ByteBuilder {
public:
    ByteBuilder& Bytes(std::initializer_list<int> values);
    ByteBuilder& Text(const std::string& text);
    ByteBuilder& Zeros(size_t count);
    ByteBuilder& BigEndian16(unsigned value);
    ByteBuilder& BigEndian32(uint32_t value);
    ByteBuilder& LittleEndian16(unsigned value);
    ByteBuilder& LittleEndian32(uint32_t value);
    ByteBuilder& Append(const std::string& bytes);
    // Overwrites 4 bytes at `offset` (a size known only later).
    void PutBigEndian32(size_t offset, uint32_t value);

    size_t Size() const { return m_bytes.size(); }
    const std::string& Str() const { return m_bytes; }

private:
    std::string m_bytes;
};

// Collects what is written to the standard error stream (descriptor 2) while it lives.
class StderrCapture {
public:
    StderrCapture();
    ~StderrCapture();
    StderrCapture(const StderrCapture&) = delete;
    StderrCapture& operator=(const StderrCapture&) = delete;

    std::string Text() const;  // what was written so far

private:
    int m_saved;
    std::FILE* m_file;
};

}  // namespace image_test
