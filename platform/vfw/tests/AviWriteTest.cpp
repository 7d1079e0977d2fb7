/*
 * Checks the writing side of the AVI calls and the compressor choice that goes with it. A film is
 * written the way a host does it: choice, stream, format, then frames in order; ffprobe, ffmpeg
 * and the library's own reader then have to find the same pixels. The frames come from a formula,
 * so writer and checker need no stored pictures. Other tests hold that a film which cannot be
 * completed leaves the earlier file alone, that refused calls give their codes and change nothing,
 * and that the choice frees only formats it allocated.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "testsupport/FileSizeLimit.h"
#include "testsupport/RunTool.h"
#include "testsupport/WholeFile.h"
#include "vfw/AviFile.h"
#include "vfw/VideoCompressor.h"
#include "vfw/testing/CompressorChoice.h"
#include "win/TemporaryFolder.h"

namespace {

using test_support::ReadWholeFile;
using test_support::RunTool;
using test_support::WriteWholeFile;

constexpr int kFilmWidth = 64;
constexpr int kFilmHeight = 48;
constexpr int kFilmFrames = 10;
constexpr int kFilmStride = kFilmWidth * 3;  // 192: already a multiple of 4

// Each test gets its own folder and its own init and exit. The scripted answers live in a queue
// shared by the whole process, so TearDown empties it; an answer left by a test that stopped early
// would otherwise steer the next one.
class AviWriteTest : public ::testing::Test {
protected:
    void SetUp() override { AVIFileInit(); }
    void TearDown() override
    {
        vfw::testing::ClearCompressorAnswers();
        AVIFileExit();
    }
    win::TemporaryFolder folder;
};

// Blue, green, red of a pixel of frame `frame`, (x, y) from the top left: every frame differs.
unsigned char Channel(int frame, int x, int y, int channel)
{
    return static_cast<unsigned char>(channel == 0 ? x * 4 + frame : channel == 1 ? y * 5 + 7 * frame : (x ^ y) + 20 * frame);
}

// A frame as bottom-up 24-bit rows.
std::vector<unsigned char> Frame(int frame)
{
    std::vector<unsigned char> rows(size_t(kFilmStride) * kFilmHeight);
    for (int y = 0; y < kFilmHeight; ++y)
        for (int x = 0; x < kFilmWidth; ++x)
            for (int c = 0; c < 3; ++c)
                rows[size_t(kFilmHeight - 1 - y) * kFilmStride + size_t(x) * 3 + size_t(c)] = Channel(frame, x, y, c);
    return rows;
}

// All frames as ffmpeg gives them in bgr24: top-down rows without padding.
std::string ExpectedBgr()
{
    std::string out;
    for (int f = 0; f < kFilmFrames; ++f)
        for (int y = 0; y < kFilmHeight; ++y)
            for (int x = 0; x < kFilmWidth; ++x)
                for (int c = 0; c < 3; ++c)
                    out.push_back(static_cast<char>(Channel(f, x, y, c)));
    return out;
}

// A positive height says the rows are bottom-up, which is how Frame() lays them out; the two have
// to stay in step.
BITMAPINFOHEADER Format(int bits = 24)
{
    BITMAPINFOHEADER header{};
    header.biSize = sizeof header;
    header.biWidth = kFilmWidth;
    header.biHeight = kFilmHeight;
    header.biPlanes = 1;
    header.biBitCount = static_cast<WORD>(bits);
    header.biCompression = BI_RGB;
    header.biSizeImage = kFilmStride * kFilmHeight;
    return header;
}

// dwRate / dwScale is the frame rate, 25 a second. A quality of -1 asks for the default.
AVISTREAMINFOA VideoStream()
{
    AVISTREAMINFOA info{};
    info.fccType = streamtypeVIDEO;
    info.dwScale = 1;
    info.dwRate = 25;
    info.dwQuality = static_cast<DWORD>(-1);
    std::strcpy(info.szName, "Animation");
    return info;
}

// The way a host writes an animation: the compressor choice, a stream compressed as chosen, the
// format of the frames, the frames.
TEST_F(AviWriteTest, AFilmWrittenAsAHostDoesIsReadByFfprobeFfmpegAndTheReader)
{
    const std::string name = folder.Windows("film.avi");
    PAVIFILE file = nullptr;
    ASSERT_EQ(AVIFileOpenA(&file, name.c_str(), OF_CREATE | OF_WRITE, nullptr), AVIERR_OK);
    AVISTREAMINFOA info = VideoStream();
    PAVISTREAM stream = nullptr;
    ASSERT_EQ(AVIFileCreateStreamA(file, &stream, &info), AVIERR_OK);

    BITMAPINFOHEADER format = Format();
    COMPVARS vars{};
    vars.cbSize = sizeof vars;
    // Nothing is scripted in this test, so the choice takes its default answer, full frames, and
    // hands out a copy of `format` that ICCompressorFree has to release.
    ASSERT_TRUE(ICCompressorChoose(nullptr, ICMF_CHOOSE_KEYFRAME, &format, nullptr, &vars, "Compression"));
    EXPECT_EQ(vars.fccHandler, kFullFramesHandler);
    ASSERT_NE(vars.lpbiOut, nullptr);
    EXPECT_EQ(vars.lpbiOut->bmiHeader.biBitCount, 24);
    AVICOMPRESSOPTIONS options{};
    options.fccType = streamtypeVIDEO;
    options.fccHandler = vars.fccHandler;
    options.dwQuality = static_cast<DWORD>(vars.lQ);
    PAVISTREAM compressed = nullptr;
    // The format and the frames go to the compressed stream from here on, but they end up in the
    // film that `stream` belongs to.
    ASSERT_EQ(AVIMakeCompressedStream(&compressed, stream, &options, nullptr), AVIERR_OK);
    ASSERT_EQ(AVIStreamSetFormat(compressed, 0, &format, sizeof format), AVIERR_OK);
    for (int f = 0; f < kFilmFrames; ++f) {
        // A new buffer for each frame, gone after the write, so the call must be done with the
        // bytes when it returns.
        std::vector<unsigned char> rows = Frame(f);
        LONG samples = 0, bytes = 0;
        ASSERT_EQ(AVIStreamWrite(compressed, f, 1, rows.data(), LONG(rows.size()), AVIIF_KEYFRAME, &samples, &bytes),
                  AVIERR_OK);
        // One frame a call, and the full 64 * 48 * 3 = 9216 bytes of it are reported as written.
        EXPECT_EQ(samples, 1);
        EXPECT_EQ(bytes, LONG(rows.size()));
    }
    ICCompressorFree(&vars);
    EXPECT_EQ(vars.lpbiOut, nullptr);

    AVIFILEINFOA fileInfo{};
    ASSERT_EQ(AVIFileInfoA(file, &fileInfo, sizeof fileInfo), AVIERR_OK);
    EXPECT_EQ(fileInfo.dwStreams, 1u);
    EXPECT_EQ(fileInfo.dwWidth, DWORD(kFilmWidth));
    EXPECT_EQ(fileInfo.dwHeight, DWORD(kFilmHeight));
    EXPECT_EQ(fileInfo.dwLength, DWORD(kFilmFrames));
    // One frame lasts 1000000 / 25 = 40000 microseconds.
    EXPECT_EQ(fileInfo.dwScale, 40000u);  // microseconds a frame at 25 a second

    // The film appears only when the last handle on it goes, whatever the order of the releases.
    EXPECT_EQ(AVIFileRelease(file), 0u);
    EXPECT_EQ(AVIStreamRelease(stream), 0u);
    EXPECT_FALSE(std::filesystem::exists(folder.Posix("film.avi")));
    EXPECT_EQ(AVIStreamRelease(compressed), 0u);
    ASSERT_TRUE(std::filesystem::exists(folder.Posix("film.avi")));

    // -count_frames makes ffprobe decode the stream and count, so the 10 at the end comes from the
    // frames found and not from a header field.
    const std::string probe = RunTool("ffprobe -v error -count_frames -select_streams v:0 -show_entries "
                                      "stream=codec_name,width,height,nb_read_frames -of csv=p=0 '" +
                                      folder.Posix("film.avi") + "'");
    EXPECT_EQ(probe, "rawvideo,64,48,10\n");
    const std::string decoded =
        RunTool("ffmpeg -v error -i '" + folder.Posix("film.avi") + "' -f rawvideo -pix_fmt bgr24 -");
    EXPECT_TRUE(decoded == ExpectedBgr()) << "ffmpeg decodes other pixels";

    // The reader gives back every byte of every frame, with the stream's header.
    ASSERT_EQ(AVIFileOpenA(&file, name.c_str(), OF_READ, nullptr), AVIERR_OK);
    ASSERT_EQ(AVIFileGetStream(file, &stream, streamtypeVIDEO, 0), AVIERR_OK);
    AVISTREAMINFOA read{};
    ASSERT_EQ(AVIStreamInfoA(stream, &read, sizeof read), AVIERR_OK);
    EXPECT_EQ(read.fccHandler, kFullFramesHandler);
    EXPECT_EQ(read.dwRate, 25u);
    EXPECT_EQ(read.dwLength, DWORD(kFilmFrames));
    // The largest chunk of the film: 192 * 48 = 9216 bytes, one uncompressed frame.
    EXPECT_EQ(read.dwSuggestedBufferSize, DWORD(kFilmStride * kFilmHeight));
    EXPECT_EQ(read.rcFrame.right, kFilmWidth);
    EXPECT_STREQ(read.szName, "Animation");
    // Null asks for the stream's own format, so the rows should come back just as they were
    // written.
    PGETFRAME frames = AVIStreamGetFrameOpen(stream, nullptr);
    ASSERT_NE(frames, nullptr);
    for (int f = 0; f < kFilmFrames; ++f) {
        const auto* packed = static_cast<const unsigned char*>(AVIStreamGetFrame(frames, f));
        ASSERT_NE(packed, nullptr) << "frame " << f;
        const std::vector<unsigned char> expected = Frame(f);
        // A 24-bit bitmap without a colour table has its rows right behind the header. They are
        // bottom-up like those of Frame(), so no reordering is needed.
        EXPECT_TRUE(std::equal(expected.begin(), expected.end(), packed + sizeof(BITMAPINFOHEADER))) << "frame " << f;
    }
    AVIStreamGetFrameClose(frames);
    AVIStreamRelease(stream);
    AVIFileRelease(file);
}

// A film of a given stream set-up, released at once.
void WriteFilm(const std::string& windowsPath, const std::function<void(PAVIFILE)>& fill)
{
    PAVIFILE file = nullptr;
    ASSERT_EQ(AVIFileOpenA(&file, windowsPath.c_str(), OF_CREATE | OF_WRITE, nullptr), AVIERR_OK);
    fill(file);
    AVIFileRelease(file);
}

// Each failing film is released over the same earlier file, which must keep its exact bytes. The
// last film succeeds and replaces it, which shows that the path itself could be written the whole
// time.
TEST_F(AviWriteTest, AFilmThatCannotBeWrittenWholeLeavesTheEarlierFile)
{
    const std::string earlier = "an earlier film";
    WriteWholeFile(folder.Posix("keep.avi"), earlier);
    const std::string name = folder.Windows("keep.avi");
    const BITMAPINFOHEADER format = Format();
    const std::vector<unsigned char> rows = Frame(0);

    WriteFilm(name, [](PAVIFILE) {});
    EXPECT_EQ(ReadWholeFile(folder.Posix("keep.avi")), earlier) << "a film without streams";

    WriteFilm(name, [](PAVIFILE file) {
        AVISTREAMINFOA info = VideoStream();
        PAVISTREAM stream = nullptr;
        ASSERT_EQ(AVIFileCreateStreamA(file, &stream, &info), AVIERR_OK);
        AVIStreamRelease(stream);
    });
    EXPECT_EQ(ReadWholeFile(folder.Posix("keep.avi")), earlier) << "a stream without a format";

    {
        // The disk fills while the frames are written: the write says so, and the film cannot be
        // put in place of the earlier one either.
        test_support::FileSizeLimit limit(rows.size() * 3);
        // The limit is 3 * 9216 = 27648 bytes, while ten frames need 92160, so the loop cannot
        // reach its end.
        WriteFilm(name, [&](PAVIFILE file) {
            AVISTREAMINFOA info = VideoStream();
            PAVISTREAM stream = nullptr;
            ASSERT_EQ(AVIFileCreateStreamA(file, &stream, &info), AVIERR_OK);
            ASSERT_EQ(AVIStreamSetFormat(stream, 0, &format, sizeof format), AVIERR_OK);
            // The loop stops at the first failure, so `last` keeps the code of the write that
            // failed and no later result covers it.
            HRESULT last = AVIERR_OK;
            for (LONG f = 0; f < kFilmFrames && last == AVIERR_OK; ++f)
                last = AVIStreamWrite(stream, f, 1, rows.data(), LONG(rows.size()), AVIIF_KEYFRAME, nullptr, nullptr);
            EXPECT_EQ(last, AVIERR_FILEWRITE);
            AVIStreamRelease(stream);
        });
    }
    EXPECT_EQ(ReadWholeFile(folder.Posix("keep.avi")), earlier) << "a full disk";
    // Looks at the whole folder, since leftovers of the three failed films could have other names.
    for (const auto& entry : std::filesystem::directory_iterator(folder.PosixPath()))
        EXPECT_EQ(entry.path().filename(), "keep.avi") << "a temporary file is left";

    // A film without frames is still a film.
    WriteFilm(name, [&](PAVIFILE file) {
        AVISTREAMINFOA info = VideoStream();
        PAVISTREAM stream = nullptr;
        ASSERT_EQ(AVIFileCreateStreamA(file, &stream, &info), AVIERR_OK);
        ASSERT_EQ(AVIStreamSetFormat(stream, 0, &format, sizeof format), AVIERR_OK);
        AVIStreamRelease(stream);
    });
    // The earlier text begins with "an e", so "RIFF" proves that the file was replaced.
    EXPECT_EQ(ReadWholeFile(folder.Posix("keep.avi")).substr(0, 4), "RIFF");
}

// Sets up one handle for each state the calls must tell apart: `written` has a format and a frame,
// `unformatted` has neither, `read` belongs to a film opened for reading, and `bad` never came
// from the library. The table then makes one call for each way to go wrong.
TEST_F(AviWriteTest, BadHandlesFormatsAndWritesGiveTheirCodes)
{
    // A film being written, with one frame, and a film being read.
    PAVIFILE writing = nullptr;
    ASSERT_EQ(AVIFileOpenA(&writing, folder.Windows("new.avi").c_str(), OF_CREATE | OF_WRITE, nullptr), AVIERR_OK);
    AVISTREAMINFOA info = VideoStream();
    PAVISTREAM written = nullptr;
    ASSERT_EQ(AVIFileCreateStreamA(writing, &written, &info), AVIERR_OK);
    PAVISTREAM unformatted = nullptr;
    ASSERT_EQ(AVIFileCreateStreamA(writing, &unformatted, &info), AVIERR_OK);
    const BITMAPINFOHEADER format = Format();
    ASSERT_EQ(AVIStreamSetFormat(written, 0, &format, sizeof format), AVIERR_OK);
    std::vector<unsigned char> rows = Frame(0);
    ASSERT_EQ(AVIStreamWrite(written, 0, 1, rows.data(), LONG(rows.size()), 0, nullptr, nullptr), AVIERR_OK);

    // A film without frames is enough here, as only its read-only handles are needed.
    WriteFilm(folder.Windows("old.avi"), [&](PAVIFILE file) {
        PAVISTREAM stream = nullptr;
        ASSERT_EQ(AVIFileCreateStreamA(file, &stream, &info), AVIERR_OK);
        ASSERT_EQ(AVIStreamSetFormat(stream, 0, &format, sizeof format), AVIERR_OK);
        AVIStreamRelease(stream);
    });
    PAVIFILE reading = nullptr;
    ASSERT_EQ(AVIFileOpenA(&reading, folder.Windows("old.avi").c_str(), OF_READ, nullptr), AVIERR_OK);
    PAVISTREAM read = nullptr;
    ASSERT_EQ(AVIFileGetStream(reading, &read, streamtypeVIDEO, 0), AVIERR_OK);

    // A value that was never handed out. The call has to recognise it as no handle of its own
    // before using it as a pointer.
    const auto bad = reinterpret_cast<PAVISTREAM>(intptr_t{12345});
    // Gives a header with one field changed, followed by 1024 zero bytes, room for 256 colours of
    // 4 bytes. The buffer is thus long enough for each variant, and a refusal comes from the
    // changed field and not from the length.
    const auto withFormat = [](auto change) {
        std::vector<unsigned char> bytes(sizeof(BITMAPINFOHEADER) + 1024);
        BITMAPINFOHEADER header = Format();
        change(header);
        std::memcpy(bytes.data(), &header, sizeof header);
        return bytes;
    };
    const std::vector<unsigned char> runLength = withFormat([](BITMAPINFOHEADER& h) { h.biCompression = BI_RLE8; });
    const std::vector<unsigned char> twelveBits = withFormat([](BITMAPINFOHEADER& h) { h.biBitCount = 12; });
    const std::vector<unsigned char> noWidth = withFormat([](BITMAPINFOHEADER& h) { h.biWidth = 0; });
    // With biClrUsed at 0, 8 bits mean a full table of 256 colours, 1024 bytes. The table below
    // passes it once as 40 + 1020 bytes, one colour short, and once whole, as a valid format that
    // differs from the one `written` has.
    const std::vector<unsigned char> palette = withFormat([](BITMAPINFOHEADER& h) { h.biBitCount = 8; });
    AVISTREAMINFOA audio = VideoStream();
    audio.fccType = streamtypeAUDIO;
    // A rate of 0 would give the film no frame duration, so the stream is to be refused when it is
    // created.
    AVISTREAMINFOA noRate = VideoStream();
    noRate.dwRate = 0;
    AVICOMPRESSOPTIONS otherCodec{};
    otherCodec.fccHandler = mmioFOURCC('M', 'S', 'V', 'C');
    // Zeroed options name no codec. They are used only with streams that are refused for other
    // reasons.
    AVICOMPRESSOPTIONS fullFrames{};
    PAVISTREAM out = nullptr;
    PAVIFILE outFile = nullptr;

    // The calls are stored and run later in the loop, one after the other. They capture by
    // reference, so they see `out` as the loop has just set it.
    struct Case {
        const char* what;
        std::function<HRESULT()> call;
        HRESULT expected;
    };
    // `written` holds frame 0 and so takes only position 1: position 0 is a frame already written
    // and 2 would leave a gap, both AVIERR_BADPARAM. A frame must also have its exact size, so
    // 9215 of 9216 bytes give AVIERR_BADSIZE. Setting the format again after a frame passes only
    // when it is the same one.
    const Case cases[] = {
        {"create in a missing folder",
         [&] { return AVIFileOpenA(&outFile, folder.Windows("none\\x.avi").c_str(), OF_CREATE, nullptr); },
         AVIERR_FILEOPEN},
        {"stream of a bad handle", [&] { return AVIFileCreateStreamA(reinterpret_cast<PAVIFILE>(bad), &out, &info); },
         AVIERR_BADHANDLE},
        {"stream of a film being read", [&] { return AVIFileCreateStreamA(reading, &out, &info); }, AVIERR_READONLY},
        {"stream without a record", [&] { return AVIFileCreateStreamA(writing, &out, nullptr); }, AVIERR_BADPARAM},
        {"audio stream", [&] { return AVIFileCreateStreamA(writing, &out, &audio); }, AVIERR_UNSUPPORTED},
        {"stream without a rate", [&] { return AVIFileCreateStreamA(writing, &out, &noRate); }, AVIERR_BADPARAM},
        {"format of a bad handle", [&] { return AVIStreamSetFormat(bad, 0, &format, sizeof format); }, AVIERR_BADHANDLE},
        {"format of a stream being read", [&] { return AVIStreamSetFormat(read, 0, &format, sizeof format); },
         AVIERR_READONLY},
        {"format cut short", [&] { return AVIStreamSetFormat(unformatted, 0, &format, 30); }, AVIERR_BADFORMAT},
        {"compressed format", [&] { return AVIStreamSetFormat(unformatted, 0, runLength.data(), LONG(runLength.size())); },
         AVIERR_BADFORMAT},
        {"12 bits", [&] { return AVIStreamSetFormat(unformatted, 0, twelveBits.data(), LONG(twelveBits.size())); },
         AVIERR_BADFORMAT},
        {"no width", [&] { return AVIStreamSetFormat(unformatted, 0, noWidth.data(), LONG(noWidth.size())); },
         AVIERR_BADFORMAT},
        {"8 bits without colour table", [&] { return AVIStreamSetFormat(unformatted, 0, palette.data(), 40 + 1020); },
         AVIERR_BADFORMAT},
        {"format at a later position", [&] { return AVIStreamSetFormat(unformatted, 3, &format, sizeof format); },
         AVIERR_BADPARAM},
        {"the same format again", [&] { return AVIStreamSetFormat(written, 1, &format, sizeof format); }, AVIERR_OK},
        {"another format after frames",
         [&] { return AVIStreamSetFormat(written, 1, palette.data(), LONG(palette.size())); }, AVIERR_UNSUPPORTED},
        {"frame before a format",
         [&] { return AVIStreamWrite(unformatted, 0, 1, rows.data(), LONG(rows.size()), 0, nullptr, nullptr); },
         AVIERR_BADFORMAT},
        {"frame of a stream being read",
         [&] { return AVIStreamWrite(read, 0, 1, rows.data(), LONG(rows.size()), 0, nullptr, nullptr); },
         AVIERR_READONLY},
        {"frame cut short",
         [&] { return AVIStreamWrite(written, 1, 1, rows.data(), LONG(rows.size()) - 1, 0, nullptr, nullptr); },
         AVIERR_BADSIZE},
        {"frame past the end",
         [&] { return AVIStreamWrite(written, 2, 1, rows.data(), LONG(rows.size()), 0, nullptr, nullptr); },
         AVIERR_BADPARAM},
        {"frame over a written one",
         [&] { return AVIStreamWrite(written, 0, 1, rows.data(), LONG(rows.size()), 0, nullptr, nullptr); },
         AVIERR_BADPARAM},
        {"two frames in one write",
         [&] { return AVIStreamWrite(written, 1, 2, rows.data(), LONG(rows.size()), 0, nullptr, nullptr); },
         AVIERR_BADPARAM},
        {"frame without data", [&] { return AVIStreamWrite(written, 1, 1, nullptr, 0, 0, nullptr, nullptr); },
         AVIERR_BADPARAM},
        {"another codec", [&] { return AVIMakeCompressedStream(&out, written, &otherCodec, nullptr); },
         AVIERR_NOCOMPRESSOR},
        {"compressing a stream being read", [&] { return AVIMakeCompressedStream(&out, read, &fullFrames, nullptr); },
         AVIERR_UNSUPPORTED},
        {"compressing a bad handle", [&] { return AVIMakeCompressedStream(&out, bad, &fullFrames, nullptr); },
         AVIERR_BADHANDLE},
        {"compressing without options", [&] { return AVIMakeCompressedStream(&out, written, nullptr, nullptr); },
         AVIERR_BADPARAM},
        {"info of a bad handle",
         [&] {
             AVIFILEINFOA fileInfo{};
             return AVIFileInfoA(reinterpret_cast<PAVIFILE>(bad), &fileInfo, sizeof fileInfo);
         },
         AVIERR_BADHANDLE},
    };
    for (const Case& c : cases) {
        // A marker that cannot be a real handle. Set before each call, it shows whether a refused
        // call wrote to `out`.
        out = reinterpret_cast<PAVISTREAM>(intptr_t{1});
        EXPECT_EQ(c.call(), c.expected) << c.what;
        // A refused call may leave `out` alone or set it to null; any other value would look to a
        // caller like a usable handle.
        if (c.expected != AVIERR_OK)
            EXPECT_EQ(out == nullptr || out == reinterpret_cast<PAVISTREAM>(intptr_t{1}), true) << c.what;
    }

    // Refused calls changed nothing: the film holds its one frame, and the stream still takes the next.
    ASSERT_EQ(AVIStreamWrite(written, 1, 1, rows.data(), LONG(rows.size()), 0, nullptr, nullptr), AVIERR_OK);
    AVISTREAMINFOA after{};
    ASSERT_EQ(AVIStreamInfoA(written, &after, sizeof after), AVIERR_OK);
    // The frame written during the set-up and the one just above.
    EXPECT_EQ(after.dwLength, 2u);

    AVIStreamRelease(read);
    AVIFileRelease(reading);
    AVIStreamRelease(unformatted);
    AVIStreamRelease(written);
    AVIFileRelease(writing);
}

// One record goes through the choices in turn, so each step starts from what the one before left
// in `vars`. The order matters: the free inside a later choice depends on the valid flag set by an
// earlier one.
TEST_F(AviWriteTest, TheCompressorChoiceAnswersFullFramesOrWhatATestScripts)
{
    BITMAPINFOHEADER format = Format();
    COMPVARS vars{};
    vars.cbSize = sizeof vars;

    // Answers are queued and taken one for each choice, first in, first out. This one is used up
    // by the next call, even though that call returns FALSE.
    vfw::testing::AnswerCompressorChoice({.chosen = false});
    EXPECT_FALSE(ICCompressorChoose(nullptr, 0, &format, nullptr, &vars, nullptr));
    EXPECT_EQ(vars.dwFlags, 0u) << "a cancelled choice leaves the record";

    // A handler other than full frames makes the choice skip the format copy, so lpbiOut ends up
    // null while quality and key frame distance are passed on.
    vfw::testing::AnswerCompressorChoice({.handler = mmioFOURCC('M', 'S', 'V', 'C'), .quality = 7500, .keyFrameEvery = 15});
    ASSERT_TRUE(ICCompressorChoose(nullptr, 0, &format, nullptr, &vars, "Codec"));
    EXPECT_EQ(vars.fccHandler, mmioFOURCC('M', 'S', 'V', 'C'));
    EXPECT_EQ(vars.lQ, 7500);
    EXPECT_EQ(vars.lKey, 15);
    EXPECT_EQ(vars.lpbiOut, nullptr) << "no codec to say what it makes";
    EXPECT_NE(vars.dwFlags & ICMF_COMPVARS_VALID, 0u);

    // Without a script: full frames, with the input's format. A second choice frees the first.
    ASSERT_TRUE(ICCompressorChoose(nullptr, 0, &format, nullptr, &vars, nullptr));
    // The new copy is allocated before the old one is freed, so `vars` is left with a live format.
    // Without the free inside the choice, the first copy would leak.
    ASSERT_TRUE(ICCompressorChoose(nullptr, 0, &format, nullptr, &vars, nullptr));
    EXPECT_EQ(vars.fccType, ICTYPE_VIDEO);
    EXPECT_EQ(vars.fccHandler, kFullFramesHandler);
    EXPECT_EQ(vars.hic, nullptr);
    ASSERT_NE(vars.lpbiOut, nullptr);
    // 24 bits with biClrUsed at 0 have no colour table, so the copy is 40 + 4 * 0 bytes and
    // comparing the header covers all of it.
    EXPECT_EQ(std::memcmp(vars.lpbiOut, &format, sizeof format), 0);
    ICCompressorFree(&vars);
    EXPECT_EQ(vars.lpbiOut, nullptr);
    ICCompressorFree(&vars);  // nothing left to free

    // A format of the caller's own in lpbiOut is not the choice's to free.
    BITMAPINFO own{};
    vars.lpbiOut = &own;
    ICCompressorFree(&vars);
    EXPECT_EQ(vars.lpbiOut, &own);

    // Refused: full frames cannot store compressed input; a record of the wrong size; none.
    BITMAPINFOHEADER runLength = Format(8);
    runLength.biCompression = BI_RLE8;
    COMPVARS fresh{};
    fresh.cbSize = sizeof fresh;
    EXPECT_FALSE(ICCompressorChoose(nullptr, 0, &runLength, nullptr, &fresh, nullptr));
    // cbSize is compared with sizeof(COMPVARS) before any other field is used, so a record of
    // another size is neither read further nor written.
    fresh.cbSize = 12;
    EXPECT_FALSE(ICCompressorChoose(nullptr, 0, &format, nullptr, &fresh, nullptr));
    EXPECT_FALSE(ICCompressorChoose(nullptr, 0, &format, nullptr, nullptr, nullptr));
    ICCompressorFree(nullptr);
}

}  // namespace
