/*
 * Checks the reading side of the AVI calls against ffmpeg: films are made once for the suite, read
 * frame by frame through a decompressor, and compared with ffmpeg's raw decode of the same file.
 * Both sides are first brought to one shape, unpadded rows from the top, so that bottom-up,
 * top-down, padded and palette frames compare as plain strings. Further tests cover refused
 * formats, stale handles and films damaged at chosen or random places. The library is initialised
 * once for the suite, so a test that closes it has to open it again.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "testsupport/RunTool.h"
#include "testsupport/WholeFile.h"
#include "vfw/AviFile.h"
#include "win/ByteOrder.h"
#include "win/TemporaryFolder.h"

namespace {

using test_support::ReadWholeFile;
using test_support::RunTool;
using test_support::WriteWholeFile;

constexpr int kWidth = 30;  // 90 bytes a 24-bit row: stored padded to 92
constexpr int kHeight = 20;
constexpr int kFrames = 10;

// Uncompressed films of a moving pattern, made by ffmpeg, and ffmpeg's own decode of them.
class AviFileTest : public ::testing::Test {
protected:
    // Runs once, since each film costs an ffmpeg process. The tests share these films and
    // therefore write altered copies under other names.
    static void SetUpTestSuite()
    {
        folder = new win::TemporaryFolder;
        for (const char* format : {"bgr24", "bgra", "pal8"})
            Make(format, std::string(format) + ".avi", "rawvideo");
        Make("yuv420p", "mpeg4.avi", "mpeg4");
        AVIFileInit();
    }
    static void TearDownTestSuite()
    {
        AVIFileExit();
        delete folder;
    }
    // At 10 frames a second, kFrames is one second of film. The path stands in single quotes
    // because the command is one string.
    static void Make(const std::string& pixelFormat, const std::string& name, const std::string& codec)
    {
        RunTool("ffmpeg -v error -y -f lavfi -i testsrc=size=" + std::to_string(kWidth) + "x" + std::to_string(kHeight) +
            ":rate=10 -frames:v " + std::to_string(kFrames) + " -c:v " + codec + " -pix_fmt " + pixelFormat + " '" +
            folder->Posix(name) + "'");
    }
    // ffmpeg's decode: the frames one after the other, rows from the top, without padding.
    static std::string Decoded(const std::string& name, const char* pixelFormat)
    {
        // The final "-" sends the raw frames to standard output, which comes back as the string,
        // zero bytes included.
        return RunTool("ffmpeg -v error -i '" + folder->Posix(name) + "' -f rawvideo -pix_fmt " + pixelFormat + " -");
    }

    static win::TemporaryFolder* folder;
};
win::TemporaryFolder* AviFileTest::folder = nullptr;

// An open film with its first video stream.
struct OpenFilm {
    // A failed open leaves `stream` null, and so does a film without a video stream; a test has to
    // check `opened` or `stream` before going on.
    explicit OpenFilm(const std::string& windowsPath)
    {
        opened = AVIFileOpenA(&file, windowsPath.c_str(), OF_SHARE_DENY_WRITE, nullptr);
        if (opened == AVIERR_OK)
            AVIFileGetStream(file, &stream, streamtypeVIDEO, 0);
    }
    ~OpenFilm()
    {
        if (stream)
            AVIStreamRelease(stream);
        if (file)
            AVIFileRelease(file);
    }
    HRESULT opened;
    PAVIFILE file = nullptr;
    PAVISTREAM stream = nullptr;
};

// The fields left at zero, biSizeImage and biClrUsed among them, may be zero for BI_RGB. The
// height's sign chooses the row order: positive is bottom-up.
BITMAPINFOHEADER Wanted(int bits, int height = kHeight, int width = kWidth)
{
    BITMAPINFOHEADER header{};
    header.biSize = sizeof header;
    header.biWidth = width;
    header.biHeight = height;
    header.biPlanes = 1;
    header.biBitCount = static_cast<WORD>(bits);
    header.biCompression = BI_RGB;
    return header;
}

// The pixels of a packed bitmap as `bytesPerPixel` bytes a pixel, rows from the top, unpadded;
// an 8-bit bitmap is looked up in its colour table.
std::string TopDownPixels(const void* packed, int bytesPerPixel)
{
    const auto* header = static_cast<const BITMAPINFOHEADER*>(packed);
    const auto* bytes = static_cast<const unsigned char*>(packed);
    const int bits = header->biBitCount;
    const int height = std::abs(header->biHeight);
    // Rounds the row's bits up to whole 32-bit words: 30 pixels of 24 bits are 720 bits, (720 +
    // 31) / 32 = 23 words, 92 bytes.
    const size_t stride = ((size_t(header->biWidth) * bits + 31) / 32) * 4;
    const unsigned char* table = bytes + header->biSize;
    // The rows follow the colour table, so an 8-bit frame must state its number of colours in
    // biClrUsed. With 0 there, the table itself would be read as pixels.
    const unsigned char* rows = table + 4 * header->biClrUsed;
    std::string out;
    for (int y = 0; y < height; ++y) {
        // In a bottom-up bitmap of 20 rows, the top row (y = 0) is stored as row 19; in a top-down
        // one it is row 0.
        const unsigned char* row = rows + stride * size_t(header->biHeight > 0 ? height - 1 - y : y);
        for (int x = 0; x < header->biWidth; ++x) {
            // A table entry is an RGBQUAD: blue, green, red and a reserved byte. Taking 3 bytes of
            // it therefore gives the same order as a bgr24 pixel.
            const unsigned char* pixel = bits == 8 ? table + 4 * row[x] : row + x * (bits / 8);
            out.append(reinterpret_cast<const char*>(pixel), size_t(bytesPerPixel));
        }
    }
    return out;
}

// Every frame of the film through a decompressor of the wanted format, as TopDownPixels gives them.
std::string AllFrames(const std::string& windowsPath, const BITMAPINFOHEADER* wanted, int bytesPerPixel)
{
    OpenFilm film(windowsPath);
    // EXPECT and not ASSERT, because ASSERT returns without a value and this function returns a
    // string. That is why the null case is left by hand below.
    EXPECT_EQ(film.opened, AVIERR_OK) << windowsPath;
    PGETFRAME frames = AVIStreamGetFrameOpen(film.stream, wanted);
    EXPECT_NE(frames, nullptr) << windowsPath;
    if (!frames)
        return {};
    std::string all;
    for (int i = 0; i < kFrames; ++i) {
        const void* frame = AVIStreamGetFrame(frames, i);
        EXPECT_NE(frame, nullptr) << windowsPath << " frame " << i;
        if (frame)
            all += TopDownPixels(frame, bytesPerPixel);
    }
    // The positions just outside the film, 10 and -1, must give null and not the nearest frame.
    EXPECT_EQ(AVIStreamGetFrame(frames, kFrames), nullptr);
    EXPECT_EQ(AVIStreamGetFrame(frames, -1), nullptr);
    EXPECT_EQ(AVIStreamGetFrameClose(frames), AVIERR_OK);
    return all;
}

TEST_F(AviFileTest, HeadersGiveTheSizeAndTheFrameCount)
{
    OpenFilm film(folder->Windows("bgr24.avi"));
    ASSERT_EQ(film.opened, AVIERR_OK);
    ASSERT_NE(film.stream, nullptr);
    AVIFILEINFOA fileInfo{};
    ASSERT_EQ(AVIFileInfoA(film.file, &fileInfo, sizeof fileInfo), AVIERR_OK);
    EXPECT_EQ(fileInfo.dwWidth, DWORD(kWidth));
    EXPECT_EQ(fileInfo.dwHeight, DWORD(kHeight));
    EXPECT_EQ(fileInfo.dwStreams, 1u);
    AVISTREAMINFOA streamInfo{};
    ASSERT_EQ(AVIStreamInfoA(film.stream, &streamInfo, sizeof streamInfo), AVIERR_OK);
    EXPECT_EQ(streamInfo.fccType, streamtypeVIDEO);
    EXPECT_EQ(streamInfo.dwStart, 0u);
    EXPECT_EQ(streamInfo.dwLength, DWORD(kFrames));

    // The film has one stream, of video, so both another type and a second video stream must be
    // refused without storing a handle.
    PAVISTREAM none = nullptr;
    EXPECT_NE(AVIFileGetStream(film.file, &none, streamtypeAUDIO, 0), AVIERR_OK);
    EXPECT_NE(AVIFileGetStream(film.file, &none, streamtypeVIDEO, 1), AVIERR_OK);
    EXPECT_EQ(none, nullptr);
}

TEST_F(AviFileTest, FramesEqualTheDecodeOfAnotherProgram)
{
    struct Case {
        const char* film;
        int bits;  // wanted
        int height;  // wanted: positive bottom-up, negative top-down
        const char* reference;  // ffmpeg's pixel format of the same bytes
    };
    const Case cases[] = {
        {"bgr24.avi", 24, kHeight, "bgr24"},  {"bgr24.avi", 24, -kHeight, "bgr24"},
        {"bgra.avi", 24, kHeight, "bgr24"},   {"bgra.avi", 32, -kHeight, "bgra"},
        {"pal8.avi", 24, kHeight, "bgr24"},   {"pal8.avi", 8, kHeight, "bgr24"},
        {"pal8.avi", 32, kHeight, "bgra"},
    };
    // The wanted height's sign changes only how a frame is stored. TopDownPixels undoes it, so
    // both signs are held against the same reference.
    for (const Case& c : cases) {
        const BITMAPINFOHEADER wanted = Wanted(c.bits, c.height);
        // An 8-bit frame is looked up in its colour table and compared as blue, green and red,
        // hence 3 bytes a pixel and a bgr24 reference.
        const int bytes = c.bits == 8 ? 3 : c.bits / 8;
        const std::string reference = Decoded(c.film, c.reference);
        const std::string ours = AllFrames(folder->Windows(c.film), &wanted, bytes);
        // Without this, two empty strings would count as equal if ffmpeg gave nothing. Ten frames
        // of 30x20 are 18000 bytes at 3 bytes a pixel and 24000 at 4.
        ASSERT_EQ(reference.size(), size_t(kFrames) * kWidth * kHeight * bytes) << c.film;
        // Compared inside EXPECT_TRUE so that a failure prints the case and not thousands of raw
        // bytes.
        EXPECT_TRUE(ours == reference) << c.film << " as " << c.bits << " bits, height " << c.height;
    }
}

TEST_F(AviFileTest, BottomUpFilmsAndFilmsWithoutIndexReadTheSame)
{
    const std::string original = ReadWholeFile(folder->Posix("bgr24.avi"));
    // The stream format's height, positive: rows stored bottom-up. Its offset follows "strf" and
    // the chunk size.
    std::string bottomUp = original;
    const size_t format = bottomUp.find("strf") + 8;
    // The 8 is already added when the result is checked, so a failed search shows up as npos + 8,
    // which wraps round to 7.
    ASSERT_NE(format, std::string::npos + 8);
    // The height is the third 4-byte field of the header, after biSize and biWidth, hence 8 bytes
    // in. Only this field changes; the pixel bytes stay where they are.
    auto* height = reinterpret_cast<unsigned char*>(&bottomUp[format + 8]);
    win::WriteLittleEndian32(height, uint32_t{kHeight});
    WriteWholeFile(folder->Posix("bottom-up.avi"), bottomUp);

    // Cut before idx1: the movi list is walked instead.
    const std::string unindexed = original.substr(0, original.rfind("idx1"));
    WriteWholeFile(folder->Posix("unindexed.avi"), unindexed);

    const BITMAPINFOHEADER wanted = Wanted(24);
    for (const char* film : {"bottom-up.avi", "unindexed.avi"})
        EXPECT_TRUE(AllFrames(folder->Windows(film), &wanted, 3) == Decoded(film, "bgr24")) << film;
}

TEST_F(AviFileTest, OnlyFormatsThatCanBeMadeAreGranted)
{
    OpenFilm film(folder->Windows("bgr24.avi"));
    ASSERT_NE(film.stream, nullptr);
    // Nothing is scaled or cropped: 22 rows or 29 columns are refused for a film of 30x20.
    const BITMAPINFOHEADER refused[] = {
        Wanted(8),  // no palette to map 24-bit colours into
        Wanted(16),
        Wanted(24, kHeight + 2),
        Wanted(24, kHeight, kWidth - 1),
    };
    for (const BITMAPINFOHEADER& wanted : refused)
        EXPECT_EQ(AVIStreamGetFrameOpen(film.stream, &wanted), nullptr)
            << wanted.biBitCount << " bits " << wanted.biWidth << "x" << wanted.biHeight;
    BITMAPINFOHEADER compressed = Wanted(24);
    compressed.biCompression = BI_RLE8;
    EXPECT_EQ(AVIStreamGetFrameOpen(film.stream, &compressed), nullptr);

    // The stream's own format when none is asked for.
    PGETFRAME frames = AVIStreamGetFrameOpen(film.stream, nullptr);
    ASSERT_NE(frames, nullptr);
    const auto* header = static_cast<const BITMAPINFOHEADER*>(AVIStreamGetFrame(frames, 0));
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->biBitCount, 24);
    EXPECT_EQ(header->biHeight, kHeight);
    AVIStreamGetFrameClose(frames);

    // Another codec opens as a file but gets no decompressor.
    OpenFilm other(folder->Windows("mpeg4.avi"));
    ASSERT_EQ(other.opened, AVIERR_OK);
    const BITMAPINFOHEADER wanted = Wanted(24);
    EXPECT_EQ(AVIStreamGetFrameOpen(other.stream, &wanted), nullptr);
}

TEST_F(AviFileTest, OpeningRefusesWritingOtherFilesAndAClosedLibrary)
{
    // Starts as a junk pointer, so that the null below proves the refused open wrote to it.
    PAVIFILE file = reinterpret_cast<PAVIFILE>(1);
    EXPECT_EQ(AVIFileOpenA(&file, folder->Windows("bgr24.avi").c_str(), OF_WRITE, nullptr), AVIERR_READONLY);
    EXPECT_EQ(file, nullptr);
    // The explicit length 16 keeps the zero bytes that would otherwise end the literal. The sizes
    // agree, 0x24 = 36 being the 44 bytes of the file less the first 8, so the file is refused for
    // being WAVE and not for being cut.
    WriteWholeFile(folder->Posix("sound.wav"), std::string("RIFF\x24\0\0\0WAVEfmt ", 16) + std::string(28, '\0'));
    for (const char* name : {"sound.wav", "missing.avi"})
        EXPECT_NE(AVIFileOpenA(&file, folder->Windows(name).c_str(), OF_READ, nullptr), AVIERR_OK) << name;

    // Undoes the suite's own AVIFileInit. The call at the end restores it for the tests that
    // follow and for the AVIFileExit in TearDownTestSuite.
    AVIFileExit();
    EXPECT_NE(AVIFileOpenA(&file, folder->Windows("bgr24.avi").c_str(), OF_READ, nullptr), AVIERR_OK);
    AVIFileInit();
}

TEST_F(AviFileTest, HandlesLiveByUseCountsAndStaleOnesAreRefused)
{
    PAVIFILE file = nullptr;
    ASSERT_EQ(AVIFileOpenA(&file, folder->Windows("bgr24.avi").c_str(), OF_READ, nullptr), AVIERR_OK);
    PAVISTREAM stream = nullptr;
    ASSERT_EQ(AVIFileGetStream(file, &stream, streamtypeVIDEO, 0), AVIERR_OK);
    PGETFRAME frames = AVIStreamGetFrameOpen(stream, nullptr);
    ASSERT_NE(frames, nullptr);
    // Released in any order: what is still held keeps the film readable.
    EXPECT_EQ(AVIFileRelease(file), 0u);
    EXPECT_EQ(AVIStreamRelease(stream), 0u);
    EXPECT_NE(AVIStreamGetFrame(frames, 3), nullptr);
    EXPECT_EQ(AVIStreamGetFrameClose(frames), AVIERR_OK);

    AVIFILEINFOA info{};
    EXPECT_EQ(AVIFileInfoA(file, &info, sizeof info), AVIERR_BADHANDLE);
    // A stale handle gives 0, the same as a last release, so the return value cannot tell the two
    // apart.
    EXPECT_EQ(AVIFileRelease(file), 0u);
    EXPECT_EQ(AVIStreamGetFrameOpen(stream, nullptr), nullptr);
    EXPECT_EQ(AVIStreamGetFrame(frames, 0), nullptr);
    EXPECT_EQ(AVIStreamGetFrameClose(frames), AVIERR_BADHANDLE);
    // A handle of another kind is not taken for a film.
    EXPECT_EQ(AVIStreamGetFrame(reinterpret_cast<PGETFRAME>(stream), 0), nullptr);
}

// Opens a damaged film and reads each of its frames; returns how many could be read.
int ReadableFrames(const std::string& windowsPath)
{
    PAVIFILE file = nullptr;
    if (AVIFileOpenA(&file, windowsPath.c_str(), OF_READ, nullptr) != AVIERR_OK)
        return -1;
    int readable = 0;
    PAVISTREAM stream = nullptr;
    if (AVIFileGetStream(file, &stream, streamtypeVIDEO, 0) == AVIERR_OK) {
        AVISTREAMINFOA info{};
        // The result is not checked: `info` starts zeroed, so a failed call leaves dwStart at 0.
        AVIStreamInfoA(stream, &info, sizeof info);
        const BITMAPINFOHEADER wanted = Wanted(24);
        if (PGETFRAME frames = AVIStreamGetFrameOpen(stream, &wanted)) {
            // Also asks for one position before the film and one after it. A frame returned there
            // would push the count above the expected one.
            for (int i = -1; i <= kFrames; ++i)
                if (const void* frame = AVIStreamGetFrame(frames, LONG(info.dwStart) + i))
                    readable += TopDownPixels(frame, 3).size() == size_t(kWidth) * kHeight * 3;
            AVIStreamGetFrameClose(frames);
        }
        AVIStreamRelease(stream);
    }
    AVIFileRelease(file);
    return readable;
}

TEST_F(AviFileTest, DamagedFilmsFailOrLoseFramesWithoutReadingOutside)
{
    const std::string original = ReadWholeFile(folder->Posix("bgr24.avi"));
    // The list's size stands in the 4 bytes before "movi" and its first chunk comes right after
    // it. A chunk is an 8-byte head and, here, 92 * 20 = 1840 bytes of rows.
    const size_t movie = original.find("movi");
    const size_t index = original.rfind("idx1");
    const size_t firstFrame = movie + 4;
    const size_t frameBytes = 92 * kHeight;
    // Takes the bytes by value and returns the changed copy, so the cases leave `original` alone
    // and can nest two changes.
    auto setWord = [](std::string bytes, size_t at, uint32_t value) {
        win::WriteLittleEndian32(reinterpret_cast<unsigned char*>(&bytes[at]), value);
        return bytes;
    };
    struct Case {
        const char* what;
        std::string bytes;
        int readable;  // -1: the open fails
    };
    // An index entry has 16 bytes: id, flags, offset, size. So index + 8 + 16 + 8 is the second
    // entry's offset and + 12 its size. The cut after three frames leaves 20 bytes of the fourth
    // chunk, too few for a frame. Sizes passing the end of the file spoil the film only in the
    // header list; for movi and idx1 all ten frames stay readable.
    const Case cases[] = {
        {"cut inside the headers", original.substr(0, 150), -1},
        {"cut after three frames", original.substr(0, firstFrame + 3 * (8 + frameBytes) + 20), 3},
        {"hdrl passing the end", setWord(original, 16, 0x7FFFFFF0), -1},
        {"movi passing the end", setWord(original, movie - 4, 0x7FFFFFF0), kFrames},
        {"idx1 passing the end", setWord(original, index + 4, 0x7FFFFFF0), kFrames},
        {"index entry far away", setWord(original, index + 8 + 16 + 8, 0x7FFFFFF0), kFrames - 1},
        {"index entry one byte long", setWord(original, index + 8 + 16 + 12, 1), kFrames - 1},
        {"frame chunk shorter", setWord(setWord(original, firstFrame + 4, 100), index + 8 + 12, 100), kFrames - 1},
        {"format too short", setWord(original, original.find("strf") + 4, 12), 0},
        {"stream header too short", setWord(original, original.find("strh") + 4, 8), -1},
    };
    for (const Case& c : cases) {
        const std::string name = std::string(c.what) + ".avi";
        WriteWholeFile(folder->Posix(name), c.bytes);
        EXPECT_EQ(ReadableFrames(folder->Windows(name)), c.readable) << c.what;
    }

    // Random damage of the headers and the index: never a read outside the file (ASan).
    std::mt19937 random(7);
    for (int round = 0; round < 300; ++round) {
        std::string damaged = original;
        for (int i = 0; i < 4; ++i) {
            // Picks either one of the first 256 bytes or one from idx1 to the end; the stretch
            // between them is left as it is.
            const size_t at = random() % 2 ? random() % 256 : index + random() % (original.size() - index);
            damaged[at] = static_cast<char>(random());
        }
        WriteWholeFile(folder->Posix("random.avi"), damaged);
        // The count is ignored, since random damage may cost any number of frames. Only the reads
        // themselves are under test.
        ReadableFrames(folder->Windows("random.avi"));
    }
}

}  // namespace
