/*
 * Makes, loads and compares pictures for the image tests. External tools run through a pipe and
 * our own loaders through CtvImageLoaderList; both results are brought to the same plain byte
 * order, so that one string comparison can judge them. Damaged or unusual files are built byte by
 * byte or cut short, and each load of a cut file must give either a reason or a proper image. Many
 * helpers report through GoogleTest and then carry on, so a caller can still receive an empty
 * result after a failure.
 */
#include "ImageTestSupport.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include "image/CptvLoader.h"
#include "image/CtvImageLoaderList.h"
#include "image/CtvImageSaver.h"
#include "core/CtvString.h"
#include "testsupport/EveryPrefix.h"
#include "win/TemporaryFolder.h"
#include "win/WinPath.h"

namespace image_test {

// Gives the 8-bit gray, RGB and RGBA images first, then the same three with 16 bits. The caller
// owns them.
std::vector<std::unique_ptr<CtvImage>> RandomImagesOfEveryIntegerType(int width, int height)
{
    std::vector<std::unique_ptr<CtvImage>> images;
    images.emplace_back(RandomImage<Gray8>(width, height, 1));
    images.emplace_back(RandomImage<CtvColor>(width, height, 2));
    images.emplace_back(RandomImage<CtvRGBA>(width, height, 3));
    images.emplace_back(RandomImage<Gray16>(width, height, 4));
    images.emplace_back(RandomImage<CtvColor16>(width, height, 5));
    images.emplace_back(RandomImage<CtvRGBA16>(width, height, 6));
    return images;
}

// The loader list lives for this one call and its error text goes with it. A test that needs the
// reason for a null result has to keep a list of its own, as LoadEveryPrefix does.
std::unique_ptr<CtvImage> LoadImageFile(const std::string& windowsPath)
{
    CtvImageLoaderList loaders;
    return std::unique_ptr<CtvImage>(loaders.LoadImage(CtvString(windowsPath)));
}

std::unique_ptr<CtvImage> LoadImageFileRegion(const std::string& windowsPath, int x, int y, int width, int height)
{
    CtvImageLoaderList loaders;
    return std::unique_ptr<CtvImage>(loaders.LoadImageRegion(CtvString(windowsPath), x, y, width, height));
}

// Loads each rectangle from the file and compares it with the same cut from the image loaded
// whole. Cases marked as not inside must give null.
void ExpectRegionsAreCutsOf(const std::string& windowsPath, const CtvImage& whole, const std::vector<RegionCase>& cases)
{
    for (const RegionCase& c : cases) {
        const auto region = LoadImageFileRegion(windowsPath, c.x, c.y, c.width, c.height);
        const std::string where = windowsPath + " at " + std::to_string(c.x) + ", " + std::to_string(c.y) + ", " +
                                  std::to_string(c.width) + " x " + std::to_string(c.height);
        if (!c.inside) {
            EXPECT_EQ(region, nullptr) << where;
        } else if (!region) {
            // A missing region is reported here instead of being dereferenced, and the remaining
            // cases still run.
            ADD_FAILURE() << where << " did not load";
        } else {
            std::unique_ptr<CtvImage> cut(whole.GetSubImage(c.x, c.y, c.width, c.height));
            EXPECT_TRUE(SameImage(*region, *cut)) << where;
        }
    }
}

// A saver that cannot store this type must say so and must not leave any bytes under the name.
void ExpectRefuses(CtvImageSaver& saver, const CtvImage& image)
{
    win::TemporaryFolder folder;
    EXPECT_FALSE(saver.Save(&image, CtvString(folder.Windows("refused")))) << "type " << image.GetPixelType();
    EXPECT_EQ(ReadWholeFile(folder.Posix("refused")), "") << "type " << image.GetPixelType();
}

// Returns what the command writes to standard output; error text is included if the command
// redirects it. The status may be null, and is -1 when the pipe could not be opened or the shell
// did not exit normally.
std::string RunCommand(const std::string& command, int* status)
{
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
        if (status)
            *status = -1;
        return output;
    }
    char buffer[65536];
    size_t count;
    // Appends by count and not as a C string, because the output is often raw pixels with zero
    // bytes in it.
    while ((count = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        output.append(buffer, count);
    // The pipe is read to its end first: closing it earlier could cut off a command that is still
    // writing. pclose then waits for the exit status.
    const int result = pclose(pipe);
    if (status)
        *status = WIFEXITED(result) ? WEXITSTATUS(result) : -1;
    return output;
}

// For commands that have to succeed. A failure marks the test as failed but does not stop it, and
// the output gathered so far is still returned.
std::string RunTool(const std::string& command)
{
    int status = 0;
    std::string output = RunCommand(command, &status);
    EXPECT_EQ(status, 0) << command << "\n" << output;
    return output;
}

// Error text joins the output, so that RunTool can show it when the conversion fails.
void Convert(const std::string& arguments) { RunTool("convert " + arguments + " 2>&1"); }

// Returns the raw pixels of one frame, counted from 0, or an empty string when ffmpeg fails. The
// backslash before the comma keeps ffmpeg from taking it as the start of another filter.
std::string DecodeMovieFrame(const std::string& posixPath, int stream, int frame, const char* pixelFormat)
{
    int status = 0;
    const std::string output = RunCommand("ffmpeg -v error -i '" + posixPath + "' -map 0:" + std::to_string(stream) +
                                              " -vf 'select=eq(n\\," + std::to_string(frame) +
                                              ")' -frames:v 1 -f rawvideo -pix_fmt " + pixelFormat + " - 2>/dev/null",
                                          &status);
    return status == 0 ? output : std::string();
}

// The pipe carries standard output alone, so the error text takes a detour through a file and the
// two stay separate. The caller may pass null for either pointer.
std::string ProbeMovie(const std::string& posixPath, std::string* errors, int* status)
{
    const win::TemporaryFolder folder;
    const std::string errorFile = folder.Posix("errors.txt");
    const std::string output =
        RunCommand("ffprobe -v error -show_streams -show_format '" + posixPath + "' 2>'" + errorFile + "'", status);
    if (errors)
        *errors = ReadWholeFile(errorFile);
    return output;
}

// Peak signal-to-noise ratio in decibels for 8-bit samples; higher means closer. Strings of
// different length, or empty ones, score 0.
double Psnr(const std::string& a, const std::string& b)
{
    if (a.size() != b.size() || a.empty())
        return 0;
    double squares = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        // Without the casts a byte such as 0xFF could count as -1 where char is signed.
        const double d = static_cast<unsigned char>(a[i]) - static_cast<unsigned char>(b[i]);
        squares += d * d;
    }
    // Equal input would divide by zero below, so it gets a value far above any real ratio.
    if (squares == 0)
        return 1000;
    // If each sample is off by 1, the squares add up to the size and the result is 10 *
    // log10(65025), about 48.1.
    return 10 * std::log10(255.0 * 255.0 * static_cast<double>(a.size()) / squares);
}

// Writes a smooth test picture as binary PPM, or as PAM when it has alpha, and returns its Posix
// path. The samples come from formulas, so the same arguments give the same file.
std::string MakePatternPicture(const win::TemporaryFolder& folder, const std::string& name, int width, int height,
                               bool deep, bool alpha)
{
    const std::string w = std::to_string(width);
    const std::string h = std::to_string(height);
    const std::string maximum = deep ? "65535" : "255";
    std::string picture = alpha ? "P7\nWIDTH " + w + "\nHEIGHT " + h + "\nDEPTH 4\nMAXVAL " + maximum +
                                      "\nTUPLTYPE RGB_ALPHA\nENDHDR\n"
                                : "P6\n" + w + " " + h + "\n" + maximum + "\n";
    const double scale = deep ? 65535.0 : 255.0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const double u = static_cast<double>(x) / width;
            const double v = static_cast<double>(y) / height;
            // Opacity falls from 1 in the top row to 0 in the bottom one: five rows get 1, 0.75,
            // 0.5, 0.25 and 0. A single row is opaque, which avoids dividing by zero.
            const double opacity = height > 1 ? 1.0 - static_cast<double>(y) / (height - 1) : 1.0;
            // Each formula stays within 0 to 1, so the scaled values fit the sample size without
            // clamping.
            const double samples[4] = {u, 0.5 + 0.5 * std::sin(9.0 * u + 5.0 * v), v * (1.0 - 0.5 * u), opacity};
            for (int s = 0; s < (alpha ? 4 : 3); ++s) {
                const unsigned value = static_cast<unsigned>(std::lround(samples[s] * scale));
                // These formats store 16-bit samples with the high byte first: 0.5 scales to
                // 32767.5, rounds to 32768 and is written as 80 00.
                if (deep)
                    picture += static_cast<char>(value >> 8);
                picture += static_cast<char>(value & 0xFF);
            }
        }
    WriteWholeFile(folder.Posix(name), picture);
    return folder.Posix(name);
}

// Lets ImageMagick decode a file to bare samples. With the high byte first at 16 bits, the result
// has the same layout as FileOrderSamples and can be compared with it.
std::string Dump(const std::string& posixPath, const char* format, int depth)
{
    int status = 0;
    // Upright: ImageMagick keeps the row order of a TGA file and notes the origin as its orientation.
    const std::string bytes = RunCommand("convert '" + posixPath + "' -auto-orient -depth " + std::to_string(depth) +
                                         " -endian MSB " + format + ":- 2>/dev/null", &status);
    EXPECT_EQ(status, 0) << "convert could not read " << posixPath;
    return bytes;
}

::testing::AssertionResult SameBytes(const std::string& a, const std::string& b)
{
    if (a == b)
        return ::testing::AssertionSuccess();
    // Reports a position instead of the contents, which may be long and binary. If one string is
    // the start of the other, the position is the length of the shorter one.
    size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i])
        ++i;
    return ::testing::AssertionFailure() << "sizes " << a.size() << " and " << b.size() << ", first difference at byte "
                                         << i;
}

namespace {

// P must be the real pixel type of the image, because the cast is not checked; FileOrderSamples
// picks it from GetPixelType.
template <class P>
void PutSamples(const CtvImage& image, std::string& out)
{
    using S = typename SampleOf<P>::Type;
    const auto& typed = static_cast<const CtvImageT<P>&>(image);
    // Counts the samples in a pixel by size, which needs pixel structs without padding: the
    // three-byte CtvColor gives 3.
    constexpr int kChannels = sizeof(P) / sizeof(S);
    // File order red, green, blue, alpha from memory order blue, green, red, alpha.
    constexpr int kOrder[4] = {2, 1, 0, 3};
    for (int r = 0; r < image.GetHeight(); ++r) {
        const auto* samples = reinterpret_cast<const S*>(typed.Row(r));
        for (int x = 0; x < image.GetWidth(); ++x, samples += kChannels)
            for (int c = 0; c < kChannels; ++c) {
                // Gray has a single sample, so it must not go through kOrder, whose first entry
                // would read two samples ahead.
                const unsigned value = samples[kChannels == 1 ? 0 : kOrder[c]];
                if (sizeof(S) == 2)
                    out += static_cast<char>(value >> 8);
                out += static_cast<char>(value & 0xFF);
            }
    }
}

}  // namespace

// Writes rows from top to bottom without padding, 16-bit samples with the high byte first.
std::string FileOrderSamples(const CtvImage& image)
{
    std::string out;
    switch (image.GetPixelType()) {
    case CtvImage::kGray8:
        PutSamples<Gray8>(image, out);
        break;
    case CtvImage::kRGB8:
        PutSamples<CtvColor>(image, out);
        break;
    case CtvImage::kRGBA8:
        PutSamples<CtvRGBA>(image, out);
        break;
    case CtvImage::kGray16:
        PutSamples<Gray16>(image, out);
        break;
    case CtvImage::kRGB16:
        PutSamples<CtvColor16>(image, out);
        break;
    case CtvImage::kRGBA16:
        PutSamples<CtvRGBA16>(image, out);
        break;
    default:
        // Two images of an unexpected type would both give an empty string and compare as equal,
        // so the failure is recorded here.
        ADD_FAILURE() << "unexpected type " << image.GetPixelType();
    }
    return out;
}

::testing::AssertionResult SameImage(const CtvImage& a, const CtvImage& b)
{
    if (a.GetPixelType() != b.GetPixelType())
        return ::testing::AssertionFailure() << "types " << a.GetPixelType() << " and " << b.GetPixelType();
    // Sizes are compared before samples because a 2 x 8 and a 4 x 4 image can hold the very same
    // bytes.
    if (a.GetWidth() != b.GetWidth() || a.GetHeight() != b.GetHeight())
        return ::testing::AssertionFailure() << "sizes " << a.GetWidth() << "x" << a.GetHeight() << " and "
                                             << b.GetWidth() << "x" << b.GetHeight();
    return SameBytes(FileOrderSamples(a), FileOrderSamples(b));
}

// Asks one loader whether it recognises a file, without decoding it. A file that cannot be opened
// counts as not claimed.
bool Claims(CptvLoader& loader, const std::string& posixPath)
{
    unsigned char header[CptvLoader::kHeaderBytes] = {};
    // Copies at most the size of the header; for a shorter file the rest keeps the zeros it was
    // initialised with.
    ReadWholeFile(posixPath).copy(reinterpret_cast<char*>(header), sizeof header);
    FILE* file = std::fopen(posixPath.c_str(), "rb");
    const bool claimed = file && loader.Probe(file, header, CtvString(win::ToWindowsPath(posixPath)));
    if (file)
        std::fclose(file);
    return claimed;
}

namespace {

// Null with a reason, or an image like `like` (its type, and `width` x `height`).
::testing::AssertionResult RefusedWithAReasonOrLike(const CtvImage* image, const std::string& reason,
                                                    const CtvImage& like, int width, int height)
{
    // An image and a reason exclude each other: null needs a reason of the loader's own, and an
    // image must come with an empty one.
    if (!image) {
        // The list's own words for a loader that gave none.
        if (reason.empty() || reason == "the file could not be decoded")
            return ::testing::AssertionFailure() << "refused without a reason";
        return ::testing::AssertionSuccess();
    }
    if (!reason.empty())
        return ::testing::AssertionFailure() << "an image comes with the reason \"" << reason << "\"";
    if (image->GetPixelType() != like.GetPixelType() || image->GetWidth() != width || image->GetHeight() != height)
        return ::testing::AssertionFailure() << "type " << image->GetPixelType() << ", " << image->GetWidth() << " x "
                                             << image->GetHeight() << " where the whole file gives type "
                                             << like.GetPixelType() << ", " << width << " x " << height;
    FileOrderSamples(*image);  // every sample read, under the sanitizers' eyes
    return ::testing::AssertionSuccess();
}

}  // namespace

// Loads the whole file first as the reference and then each prefix, both in full and as a
// rectangle. The ASSERTs return from this function alone, so the calling test goes on after one
// fails.
void LoadEveryPrefix(const std::string& bytes, size_t step)
{
    win::TemporaryFolder folder;
    const CtvString name(folder.Windows("prefix"));
    // One list serves all loads, so a reason left over from an earlier prefix would be noticed
    // beside a later image.
    CtvImageLoaderList loaders;
    WriteWholeFile(folder.Posix("prefix"), bytes);
    const std::unique_ptr<CtvImage> whole(loaders.LoadImage(name));
    ASSERT_NE(whole, nullptr) << "the whole file of " << bytes.size() << " bytes: " << loaders.GetError();
    // The rectangle at 1, 1 of size 2 x 2 reaches to column 2 and row 2, so the image needs at
    // least three of each.
    ASSERT_GE(whole->GetWidth(), 3) << "too narrow for the rectangle";
    ASSERT_GE(whole->GetHeight(), 3) << "too low for the rectangle";
    const std::unique_ptr<CtvImage> cut(whole->GetSubImage(1, 1, 2, 2));
    const std::unique_ptr<CtvImage> region(loaders.LoadImageRegion(name, 1, 1, 2, 2));
    ASSERT_NE(region, nullptr) << "the rectangle of the whole file: " << loaders.GetError();
    EXPECT_TRUE(SameImage(*region, *cut)) << "the rectangle of the whole file";

    test_support::ForEveryPrefix(folder.Posix("prefix"), bytes, step, [&](size_t length) {
        const std::unique_ptr<CtvImage> image(loaders.LoadImage(name));
        // The error text is fetched before the next load, since it belongs to the latest one.
        EXPECT_TRUE(RefusedWithAReasonOrLike(image.get(), loaders.GetError(), *whole, whole->GetWidth(),
                                             whole->GetHeight()))
            << length << " of " << bytes.size() << " bytes";
        const std::unique_ptr<CtvImage> part(loaders.LoadImageRegion(name, 1, 1, 2, 2));
        EXPECT_TRUE(RefusedWithAReasonOrLike(part.get(), loaders.GetError(), *whole, 2, 2))
            << "the rectangle of " << length << " of " << bytes.size() << " bytes";
    });
}

// Returns the builder, as the other appending methods do, so that calls can be chained. Taking int
// allows values such as 0xFF, which a list of signed char would reject as narrowing.
ByteBuilder& ByteBuilder::Bytes(std::initializer_list<int> values)
{
    for (int v : values)
        m_bytes += static_cast<char>(v);
    return *this;
}

// A literal passed here ends at its first zero byte; use Zeros or Bytes for those.
ByteBuilder& ByteBuilder::Text(const std::string& text)
{
    m_bytes += text;
    return *this;
}

ByteBuilder& ByteBuilder::Zeros(size_t count)
{
    m_bytes.append(count, '\0');
    return *this;
}

// 0x1234 is appended as 12 34; bits above the lowest 16 are dropped.
ByteBuilder& ByteBuilder::BigEndian16(unsigned value) { return Bytes({int(value >> 8 & 0xFF), int(value & 0xFF)}); }

// The high half goes first: 0x01020304 becomes 01 02 03 04.
ByteBuilder& ByteBuilder::BigEndian32(uint32_t value)
{
    return BigEndian16(value >> 16).BigEndian16(value & 0xFFFF);
}

ByteBuilder& ByteBuilder::LittleEndian16(unsigned value) { return Bytes({int(value & 0xFF), int(value >> 8 & 0xFF)}); }

// The low half goes first: 0x01020304 becomes 04 03 02 01.
ByteBuilder& ByteBuilder::LittleEndian32(uint32_t value)
{
    return LittleEndian16(value & 0xFFFF).LittleEndian16(value >> 16);
}

ByteBuilder& ByteBuilder::Append(const std::string& bytes)
{
    m_bytes += bytes;
    return *this;
}

// Overwrites four bytes already in place and does not grow the string, so offset + 4 must not
// exceed its size. The shifts are 24, 16, 8 and 0.
void ByteBuilder::PutBigEndian32(size_t offset, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        m_bytes[offset + i] = static_cast<char>(value >> (24 - 8 * i));
}

// Redirects descriptor 2 itself, so output that bypasses the stderr stream is caught too. If the
// copy or the temporary file cannot be made, stderr stays where it was.
StderrCapture::StderrCapture() : m_saved(dup(2)), m_file(std::tmpfile())
{
    // Text still buffered belongs to the old destination and has to leave before the switch.
    std::fflush(stderr);
    if (m_saved >= 0 && m_file)
        dup2(fileno(m_file), 2);
}

StderrCapture::~StderrCapture()
{
    // Flushed while descriptor 2 still points to the temporary file, so that captured text does
    // not spill into the restored stderr.
    std::fflush(stderr);
    if (m_saved >= 0) {
        dup2(m_saved, 2);
        close(m_saved);
    }
    if (m_file)
        std::fclose(m_file);
}

// Returns all the text captured so far and may be called repeatedly while the capture goes on.
std::string StderrCapture::Text() const
{
    std::fflush(stderr);
    std::string text;
    if (!m_file)
        return text;
    // After dup2, descriptor 2 and this file share one position, so rewinding for the read also
    // moves the place where stderr writes.
    std::rewind(m_file);
    char buffer[4096];
    size_t count;
    while ((count = std::fread(buffer, 1, sizeof buffer, m_file)) > 0)
        text.append(buffer, count);
    // Puts the shared position back at the end; otherwise the next message could overwrite earlier
    // ones.
    std::fseek(m_file, 0, SEEK_END);
    return text;
}

}  // namespace image_test
