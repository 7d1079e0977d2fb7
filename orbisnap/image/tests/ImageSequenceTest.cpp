/*
 * Checks how CtvImageSequence names, opens, decodes, caches and crops frames, using real files
 * that ImageMagick and ffmpeg write into a temporary folder. The fixtures make the files, the
 * sequence reads them through Windows paths, and the pixels are compared with a known colour, a
 * separate load or ffmpeg's own decode. Frames land in the process-wide CtvCacheManager, so the
 * cache tests shrink its budget through a guard object and count its objects. The last tests call
 * the static name functions, which need no open sequence.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/CtvCacheManager.h"
#include "image/CtvImageSequence.h"
#include "image/CtvImageT.h"
#include "ImageTestSupport.h"
#include "image/RebuildField.h"
#include "win/TemporaryFolder.h"
#include "win/WinSystem.h"

namespace {

using namespace image_test;

// Width and height differ, so a sequence that swapped them would fail the size checks.
constexpr int kFrameWidth = 40;
constexpr int kFrameHeight = 30;

// The colour that numbered frame k is filled with.
CtvColor FrameColour(int k) { return CtvColor(static_cast<unsigned char>(20 * k), static_cast<unsigned char>(255 - 20 * k), 77); }

// The command goes through a shell, so the single quotes are needed to keep it from reading the
// parentheses as its own syntax.
std::string MagickColour(const CtvColor& c)
{
    return "'rgb(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + ")'";
}

// img_000.png to img_009.png of plain colours, a JPEG with rows that differ, made by ImageMagick.
void MakeFrames(const win::TemporaryFolder& folder)
{
    // One chain joined by && stops at the first conversion that fails, and RunTool then sees a
    // status other than 0.
    std::string command;
    // Red rises by 20 and green falls by 20 per frame, so neighbours are easy to tell apart. Frame
    // 9 gets 180, 75, 77; from k = 13 on the red value would no longer fit a byte.
    for (int k = 0; k < 10; ++k)
        command += "convert -size " + std::to_string(kFrameWidth) + "x" + std::to_string(kFrameHeight) + " xc:" +
                   MagickColour(FrameColour(k)) + " '" + folder.Posix("img_00" + std::to_string(k) + ".png") + "' && ";
    command += "convert -size 64x48 gradient:red-blue -quality 95 '" + folder.Posix("still.jpg") + "'";
    RunTool(command);
}

// Accepts null and answers false for it, so a test can pass the result of GetFrame straight in.
bool HasColour(const CtvImage* image, const CtvColor& colour)
{
    // The type is tested before the cast below, which is valid for kRGB8 images and no others.
    if (!image || image->GetPixelType() != CtvImage::kRGB8)
        return false;
    // One pixel stands for the whole frame because the frames are of one colour. The image must be
    // at least four pixels wide; the smallest used here is 16 x 16.
    const CtvColor pixel = static_cast<const CtvImageT<CtvColor>*>(image)->Row(image->GetHeight() / 2)[3];
    return SamePixel(pixel, colour);
}

// GoogleTest builds a new fixture for each test, so each has its own folder and may delete or
// damage files without disturbing the others.
class ImageSequenceTest : public ::testing::Test {
protected:
    void SetUp() override { MakeFrames(folder); }
    // The sequence takes Windows paths, while the tools and std::filesystem take the Posix path of
    // the same file.
    CtvString Pattern(const char* name) const { return CtvString(folder.Windows(name)); }

    win::TemporaryFolder folder;
};

TEST_F(ImageSequenceTest, NumberedFramesReadTheirOwnFiles)
{
    // The numbers are first frame 0, last frame 9, step 1 and field mode 0; the last argument is
    // the accepted pixel type.
    CtvImageSequence sequence(Pattern("img_###.png"), 0, 9, 1, 0, CtvImage::kRGB8);
    ASSERT_TRUE(sequence.IsOpen());
    EXPECT_EQ(sequence.GetWidth(), kFrameWidth);
    EXPECT_EQ(sequence.GetHeight(), kFrameHeight);
    EXPECT_EQ(sequence.GetName(), Pattern("img_###.png"));
    EXPECT_TRUE(HasColour(sequence.GetFrame(7), FrameColour(7)));
    EXPECT_TRUE(HasColour(sequence.GetFrame(0), FrameColour(0)));
    // Frames outside the range from first to last give null and are no error for the sequence.
    EXPECT_EQ(sequence.GetFrame(10), nullptr);
    EXPECT_EQ(sequence.GetFrame(-1), nullptr);

    // A step of 2 from 0 leaves frames 0, 2, 4, 6 and 8. Frame 7 is refused although img_007.png
    // exists, for whole frames and for regions alike.
    CtvImageSequence everyOther(Pattern("img_###.png"), 0, 9, 2, 0, CtvImage::kRGB8);
    EXPECT_EQ(everyOther.GetFrame(7), nullptr);
    EXPECT_TRUE(HasColour(everyOther.GetFrame(6), FrameColour(6)));
    EXPECT_EQ(everyOther.GetFrameRegion(7, 0, 0, 4, 4), nullptr);
}

TEST_F(ImageSequenceTest, DecodedFramesComeFromTheCacheAndMissingOnesAreNull)
{
    CtvImageSequence sequence(Pattern("img_###.png"), 0, 9, 1, 0, CtvImage::kRGB8);
    // The pointer is kept because getting the same address back later shows that nothing was
    // decoded a second time.
    CtvImage* three = sequence.GetFrame(3);
    ASSERT_TRUE(HasColour(three, FrameColour(3)));
    // Without its file the frame can only come from the cache.
    std::filesystem::remove(folder.Posix("img_003.png"));
    // Frame 4 has not been asked for yet, so its file vanishes before the first decode; frame 3 is
    // already cached.
    std::filesystem::remove(folder.Posix("img_004.png"));
    EXPECT_TRUE(sequence.IsFrameCached(3));
    EXPECT_EQ(sequence.GetFrame(3), three);

    EXPECT_EQ(sequence.GetFrame(4), nullptr);
    // A failed decode leaves no entry behind, and the sequence stays open for the frames that
    // still have files.
    EXPECT_FALSE(sequence.IsFrameCached(4));
    EXPECT_TRUE(sequence.IsOpen());
    EXPECT_TRUE(HasColour(sequence.GetFrame(5), FrameColour(5)));

    EXPECT_TRUE(sequence.ReleaseFrame(3));
    EXPECT_FALSE(sequence.IsFrameCached(3));
    EXPECT_EQ(sequence.GetFrame(3), nullptr);  // decoded again: the file is gone
    // Frame 8 was not requested, so there is nothing to release and the answer is false.
    EXPECT_FALSE(sequence.ReleaseFrame(8));
}

// One object goes through several failed opens and then a good one, so state left over from a
// failure would show up in a later check.
TEST_F(ImageSequenceTest, OpeningFailsWithoutAFirstFrameOrAPatternThatNumbers)
{
    CtvImageSequence sequence;
    EXPECT_EQ(sequence.OpenNumbered(Pattern("none_###.png"), 0, 9, 1, 0), -1);
    EXPECT_FALSE(sequence.IsOpen());
    // The failed open stores neither the pattern nor the range: the last frame reads 0, not the 9
    // that was passed.
    EXPECT_TRUE(sequence.GetPattern().IsEmpty());
    EXPECT_EQ(sequence.GetLastFrame(), 0);
    // Without '#', '*' or '[' a range names no file.
    EXPECT_EQ(sequence.OpenNumbered(Pattern("img_000.png"), 0, 9, 1, 0), -1);
    EXPECT_EQ(sequence.OpenNumbered(CtvString(), 0, 0, 1, 0), -1);
    EXPECT_EQ(sequence.GetFrame(0), nullptr);
    // Close answers -1 when nothing is open and 0, further down, when it closes an open sequence.
    EXPECT_EQ(sequence.Close(), -1);

    // A star writes the number without leading zeros, so the padded img_000.png does not match.
    EXPECT_EQ(sequence.OpenNumbered(Pattern("img_*.png"), 0, 0, 1, 0), -1);  // "img_0.png"
    // A single file that does not decode leaves no trace on the next open.
    WriteWholeFile(folder.Posix("broken.png"), "not an image");
    // A plain name is accepted as a single file when first and last are equal, here 3 and 3, so
    // this open fails on the content and not on the name.
    EXPECT_EQ(sequence.OpenNumbered(Pattern("broken.png"), 3, 3, 1, 0), -1);
    EXPECT_FALSE(sequence.IsSingleFile());
    EXPECT_EQ(sequence.OpenNumbered(Pattern("img_###.png"), 2, 4, 1, 0), 0);
    EXPECT_EQ(sequence.GetFirstFrame(), 2);
    // Frames keep the numbers of their files: in the range 2 to 4, frame 4 is img_004.png and not
    // the fifth file of the range.
    EXPECT_TRUE(HasColour(sequence.GetFrame(4), FrameColour(4)));
    EXPECT_EQ(sequence.Close(), 0);
    EXPECT_FALSE(sequence.IsOpen());
    EXPECT_TRUE(sequence.GetName().IsEmpty());
}

TEST_F(ImageSequenceTest, OneFileServesAsASequenceOfOneFrame)
{
    // The one file takes the frame number given as first and last, 5, and the frames on either
    // side of it are null.
    CtvImageSequence sequence(Pattern("still.jpg"), 5, 5, 1, 0, CtvImage::kRGB8);
    ASSERT_TRUE(sequence.IsOpen());
    EXPECT_TRUE(sequence.IsSingleFile());
    EXPECT_EQ(sequence.GetFrameName(5), Pattern("still.jpg"));
    // JPEG is lossy, so the expected pixels come from a separate load of the same file and not
    // from computed colours.
    const auto expected = LoadImageFile(folder.Windows("still.jpg"));
    CtvImage* frame = sequence.GetFrame(5);
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(SamePixels(*static_cast<CtvImageT<CtvColor>*>(frame), *static_cast<CtvImageT<CtvColor>*>(expected.get())));
    EXPECT_EQ(sequence.GetFrame(4), nullptr);
    EXPECT_EQ(sequence.GetFrame(6), nullptr);
}

// The field is chosen by the row numbers of the frame, not of the rectangle. Since y is the odd
// number 3, the two numberings disagree, and a mix-up would keep the wrong rows.
TEST_F(ImageSequenceTest, FieldOfARectangleAtAnOddRowKeepsTheFramesEvenRows)
{
    CtvImageSequence sequence(Pattern("still.jpg"), 5, 5, 1, 1, CtvImage::kRGB8);
    ASSERT_TRUE(sequence.IsOpen());
    const auto whole = LoadImageFile(folder.Windows("still.jpg"));
    const auto& frame = *static_cast<CtvImageT<CtvColor>*>(whole.get());
    // The rectangle lies well inside the 64 x 48 frame.
    constexpr int x = 5, y = 3, w = 20, h = 12;

    // From the file (the frame not in the cache), and from the cached whole frame.
    ASSERT_TRUE(sequence.ReleaseFrame(5));
    // The uncached pass has to come first, because the GetFrame call of the second pass puts the
    // whole frame into the cache.
    for (const bool cached : {false, true}) {
        if (cached) {
            ASSERT_NE(sequence.GetFrame(5), nullptr);
        }
        auto* region = static_cast<CtvImageT<CtvColor>*>(sequence.GetFrameRegion(5, x, y, w, h));
        ASSERT_NE(region, nullptr);
        ASSERT_EQ(region->GetWidth(), w);
        ASSERT_EQ(region->GetHeight(), h);
        // Rows 1, 3, 5... of the rectangle are rows 4, 6, 8... of the frame, kept as they are.
        for (int r = 1; r < h; r += 2)
            for (int c = 0; c < w; ++c)
                ASSERT_TRUE(SamePixel(region->Row(r)[c], frame.Row(y + r)[x + c])) << "row " << r << " cached " << cached;
        // The rebuilt rows are compared on the uncached pass, where the expected result comes from
        // rebuilding the cut rectangle by itself.
        if (!cached) {
            // GetSubImage hands over a new image, which the unique_ptr deletes. Frames and regions
            // returned by the sequence are not deleted by the caller.
            std::unique_ptr<CtvImage> expected(frame.GetSubImage(x, y, w, h));
            // In the cut's own numbering the kept rows are the odd ones, because its row 0 is row
            // 3 of the frame.
            RebuildField(expected.get(), false, true);
            EXPECT_TRUE(SamePixels(*region, *static_cast<CtvImageT<CtvColor>*>(expected.get())));
        }
    }
    // Column 100 and row 100 both lie beyond the 64 x 48 frame, so no region comes back.
    EXPECT_EQ(sequence.GetFrameRegion(5, 100, 100, 4, 4), nullptr);
}

TEST_F(ImageSequenceTest, ChangingFieldModeOrAcceptedTypesEmptiesTheCacheOnlyOnAChange)
{
    CtvImageSequence sequence(Pattern("img_###.png"), 0, 9, 1, 0, CtvImage::kRGB8);
    ASSERT_NE(sequence.GetFrame(2), nullptr);
    // Setting the mode it already has succeeds without dropping frame 2; the change to 2 below
    // drops it, as the cached pixels belong to the old mode.
    EXPECT_TRUE(sequence.SetFieldMode(0));
    EXPECT_TRUE(sequence.IsFrameCached(2));
    EXPECT_TRUE(sequence.SetFieldMode(2));
    EXPECT_FALSE(sequence.IsFrameCached(2));

    // The mode change emptied the cache, so the frame is decoded again before the accepted types
    // are tested.
    ASSERT_NE(sequence.GetFrame(2), nullptr);
    EXPECT_TRUE(sequence.SetAcceptedTypes(CtvImage::kRGB8));
    EXPECT_TRUE(sequence.IsFrameCached(2));
    EXPECT_TRUE(sequence.SetAcceptedTypes(CtvImage::kGray8));
    EXPECT_FALSE(sequence.IsFrameCached(2));
    // The files hold colour, so a kGray8 result shows that the frame is converted to the accepted
    // type.
    CtvImage* grey = sequence.GetFrame(2);
    ASSERT_NE(grey, nullptr);
    EXPECT_EQ(grey->GetPixelType(), CtvImage::kGray8);
}

TEST_F(ImageSequenceTest, CubeFaceLettersNameFramesZeroToFive)
{
    // The position of a letter is its frame number: f is 0, l is 1, b is 2, r is 3, u is 4 and d
    // is 5. The pattern below must list them in the same order.
    const char faces[] = "flbrud";
    std::string command;
    for (int k = 0; k < 6; ++k)
        command += std::string(k ? " && " : "") + "convert -size 16x16 xc:" + MagickColour(FrameColour(k)) + " '" +
                   folder.Posix(std::string("base_") + faces[k] + ".tif") + "'";
    RunTool(command);
    // The brackets stand for one character, picked by the frame number: frame 3 reads base_r.tif.
    CtvImageSequence sequence(Pattern("base_[flbrud].tif"), 0, 5, 1, 0, CtvImage::kRGB8);
    ASSERT_TRUE(sequence.IsOpen());
    for (int k = 0; k < 6; ++k) {
        EXPECT_EQ(sequence.GetFrameName(k), Pattern((std::string("base_") + faces[k] + ".tif").c_str()));
        EXPECT_TRUE(HasColour(sequence.GetFrame(k), FrameColour(k))) << faces[k];
    }
}

// The program's cache with a budget of `bytes`, for as long as it lives.
class SmallProgramCache {
public:
    // The budget is a percentage of physical memory, so memory is set to 100 times the wish and
    // the share to 1 percent: 5000 bytes become a memory of 500000 and a budget of 5000. The
    // memory comes first so that the budget is set with the override in place.
    explicit SmallProgramCache(uint64_t bytes)
    {
        win::SetTotalPhysicalMemoryOverride(bytes * 100);
        CtvCacheManager::GetInstance().SetBudgetPercent(1);
    }
    // Undoes both settings in the same order. As a destructor it also runs when an ASSERT leaves
    // the test early, so later tests do not inherit the tiny budget.
    ~SmallProgramCache()
    {
        win::SetTotalPhysicalMemoryOverride(std::nullopt);
        CtvCacheManager::GetInstance().SetBudgetPercent(CtvCacheManager::kDefaultPercent);
    }
};

TEST_F(ImageSequenceTest, TheLatestFrameStaysWhileOtherSequencesFillTheCache)
{
    // Both sequences read the same files, but each caches its own frames, so they compete for one
    // budget.
    CtvImageSequence mine(Pattern("img_###.png"), 0, 9, 1, 0, CtvImage::kRGB8);
    CtvImageSequence other(Pattern("img_###.png"), 0, 9, 1, 0, CtvImage::kRGB8);
    CtvCacheManager& cache = CtvCacheManager::GetInstance();
    CtvImage* kept = mine.GetFrame(1);
    ASSERT_NE(kept, nullptr);
    // With room for one frame and one byte more, any second frame goes over the budget.
    SmallProgramCache small(static_cast<uint64_t>(kept->GetMemorySize()) + 1);  // about one frame

    for (int k = 2; k < 10; ++k)
        ASSERT_NE(other.GetFrame(k), nullptr);
    EXPECT_TRUE(mine.IsFrameCached(1));
    EXPECT_TRUE(HasColour(kept, FrameColour(1)));  // still alive (ASan)
    // The other sequence protects its latest frame, 9, and its older ones are evicted.
    EXPECT_FALSE(other.IsFrameCached(2));

    // The next frame takes the lock over; the one before may go.
    ASSERT_NE(mine.GetFrame(3), nullptr);
    // Some other frame has to be registered now, since that is what pushes out frame 1 once it is
    // unlocked.
    other.GetFrame(4);
    EXPECT_FALSE(mine.IsFrameCached(1));
    EXPECT_TRUE(mine.IsFrameCached(3));

    // Releasing, clearing and closing unlock before they unregister: nothing of either stays.
    const size_t before = cache.GetObjectCount();
    EXPECT_TRUE(mine.ReleaseFrame(3));
    EXPECT_FALSE(mine.IsFrameCached(3));
    EXPECT_EQ(cache.GetObjectCount(), before - 1);
    ASSERT_NE(mine.GetFrameRegion(5, 0, 0, 8, 8), nullptr);
    EXPECT_TRUE(mine.ClearCache());
    ASSERT_NE(other.GetFrame(6), nullptr);
    EXPECT_EQ(other.Close(), 0);
    // The count covers the whole process, so 0 also requires that earlier tests left nothing in
    // the cache.
    EXPECT_EQ(cache.GetObjectCount(), 0u);
}

// Many threads decode frames at once into a cache that holds about two of them, so that every
// registration evicts what another thread registered a moment before: each thread's latest frame
// must stay alive and right while it reads it (ASan), and the cache's count must end where it began.
TEST_F(ImageSequenceTest, SequencesOnManyThreadsShareTheCache)
{
    CtvCacheManager& cache = CtvCacheManager::GetInstance();
    const size_t before = cache.GetObjectCount();
    int64_t frameBytes = 0;
    {
        // Measures one frame. The inner scope destroys the probe, and with it its cached frames,
        // before the threads start.
        CtvImageSequence probe(Pattern("img_###.png"), 0, 9, 1, 0, CtvImage::kRGB8);
        ASSERT_NE(probe.GetFrame(0), nullptr);
        frameBytes = probe.GetFrame(0)->GetMemorySize();
    }
    SmallProgramCache small(static_cast<uint64_t>(2 * frameBytes));

    constexpr int kThreads = 8;
    constexpr int kRounds = 30;
    // Each thread writes to its own element, so no lock is needed; the assertions wait until the
    // threads have joined.
    std::vector<int> wrong(kThreads, 0);
    std::vector<std::thread> threads;
    // The thread number is captured by value because the loop changes it while the threads run;
    // the rest is shared by reference and outlives them.
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            // Each thread has a sequence of its own and shares just the cache. Its destruction at
            // the end of the thread takes its frames out, which the final count relies on.
            CtvImageSequence sequence(Pattern("img_###.png"), 0, 9, 1, 0, CtvImage::kRGB8);
            for (int round = 0; round < kRounds; ++round) {
                // Thread 3 in round 9 gets (3 + 9) % 10 = 2 and reads frames 2, 2 and 3; its next
                // round starts with 3 again.
                const int k = (t + round) % 10;
                // A frame just decoded, and one that may be found in the cache.
                for (const int frame : {k, k, (k + 1) % 10})
                    if (!HasColour(sequence.GetFrame(frame), FrameColour(frame)))
                        ++wrong[t];
            }
        });
    // Joining comes before the counters are read and before the small budget is undone.
    for (std::thread& thread : threads)
        thread.join();
    for (int t = 0; t < kThreads; ++t)
        EXPECT_EQ(wrong[t], 0) << "thread " << t;
    EXPECT_EQ(cache.GetObjectCount(), before);
}

// Films made by ffmpeg, read through the AVI layer.
class AviSequenceTest : public ::testing::Test {
protected:
    // Writes ten frames of 34 x 22 pixels. At three bytes a pixel a row takes 102 bytes, which a
    // bitmap pads to 104, so a reader that ignored the padding would give skewed pictures.
    void Make(const std::string& pixelFormat, const std::string& codec, const std::string& name)
    {
        RunTool("ffmpeg -v error -y -f lavfi -i testsrc=size=34x22:rate=10 -frames:v 10 -c:v " + codec + " -pix_fmt " +
                pixelFormat + " '" + folder.Posix(name) + "'");
    }
    win::TemporaryFolder folder;
};

TEST_F(AviSequenceTest, FramesOfUncompressedFilmsEqualTheDecodeOfAnotherProgram)
{
    for (const char* format : {"bgr24", "bgra", "pal8"}) {
        const std::string name = std::string(format) + ".avi";
        Make(format, "rawvideo", name);
        // No range is passed for a film: first frame, last frame and step come from the file.
        CtvImageSequence sequence(CtvString(folder.Windows(name)), 0, CtvImage::kRGB8);
        ASSERT_TRUE(sequence.IsOpen()) << format;
        EXPECT_TRUE(sequence.IsAvi());
        EXPECT_EQ(sequence.GetWidth(), 34);
        EXPECT_EQ(sequence.GetHeight(), 22);
        EXPECT_EQ(sequence.GetFirstFrame(), 0);
        EXPECT_EQ(sequence.GetLastFrame(), 9);
        EXPECT_EQ(sequence.GetStep(), 1);
        // ffmpeg writes the ten frames one after another, top row first, in blue, green, red order
        // and without padding: 34 * 22 * 3 = 2244 bytes a frame.
        const std::string reference =
            RunTool("ffmpeg -v error -i '" + folder.Posix(name) + "' -f rawvideo -pix_fmt bgr24 -");
        // Collects our rows in the same layout, leaving out any padding, so that the two strings
        // can be compared whole.
        std::string ours;
        for (int k = 0; k < 10; ++k) {
            auto* frame = static_cast<CtvImageT<CtvColor>*>(sequence.GetFrame(k));
            ASSERT_NE(frame, nullptr) << format << " frame " << k;
            for (int r = 0; r < 22; ++r)
                ours.append(reinterpret_cast<const char*>(frame->Row(r)), 34 * 3);
        }
        // Compared inside EXPECT_TRUE so that a mismatch does not print thousands of raw bytes.
        EXPECT_TRUE(ours == reference) << format;
        EXPECT_EQ(sequence.GetFrame(10), nullptr);
        auto* region = static_cast<CtvImageT<CtvColor>*>(sequence.GetFrameRegion(4, 3, 5, 10, 7));
        ASSERT_NE(region, nullptr);
        // The region starts at column 3, row 5 of frame 4, so its first byte in the reference is
        // (4 * 22 + 5) * 102 + 9 = 9495. Its row of 10 pixels is 30 bytes long.
        EXPECT_EQ(std::memcmp(region->Row(0), reference.data() + (4 * 22 + 5) * 34 * 3 + 3 * 3, 30), 0);
        EXPECT_EQ(sequence.Close(), 0);
        EXPECT_EQ(sequence.GetFrame(0), nullptr);
    }
}

TEST_F(AviSequenceTest, FilmsOfOtherCodecsAndOtherFilesDoNotOpen)
{
    Make("yuv420p", "mpeg4", "mpeg4.avi");
    CtvImageSequence sequence;
    EXPECT_EQ(sequence.OpenAvi(CtvString(folder.Windows("mpeg4.avi")), 0), -1);
    EXPECT_FALSE(sequence.IsOpen());
    EXPECT_EQ(sequence.GetWidth(), 0);
    EXPECT_EQ(sequence.OpenAvi(CtvString(folder.Windows("missing.avi")), 0), -1);
    EXPECT_EQ(sequence.OpenAvi(CtvString(), 0), -1);

    // The length 16 is passed because the literal contains zero bytes, at which a plain conversion
    // would stop. The size field holds 0x24 = 36, the 44 bytes of the file less the first 8.
    WriteWholeFile(folder.Posix("sound.wav"), std::string("RIFF\x24\0\0\0WAVEfmt ", 16) + std::string(28, '\0'));
    WriteWholeFile(folder.Posix("short.avi"), "RIFF");
    RunTool("convert -size 4x4 xc:red '" + folder.Posix("red.png") + "'");
    struct Case {
        const char* name;
        bool avi;
    };
    // The content decides, not the extension or the codec: the mpeg4 film counts as an AVI file
    // although it does not open, and short.avi ends before its form type.
    const Case cases[] = {{"mpeg4.avi", true}, {"sound.wav", false}, {"short.avi", false}, {"red.png", false}, {"missing.avi", false}};
    for (const Case& c : cases)
        EXPECT_EQ(CtvImageSequence::IsAviFile(CtvString(folder.Windows(c.name))), c.avi) << c.name;
}

TEST(ImageSequenceNames, FormatConvertAndParseFollowTheirPatterns)
{
    struct FormatCase {
        int frame;
        const char* pattern;
        int first, last, step;
        const char* expected;
    };
    // Hashes give a zero-padded width, stars the bare number, and brackets one character by
    // position. An empty result means that the frame is outside the range, off the step or without
    // a pattern.
    const FormatCase formats[] = {
        {7, "img_###.tif", 0, 10, 1, "img_007.tif"},
        {7, "img_*.tif", 0, 10, 1, "img_7.tif"},
        {7, "img_###.tif", 0, 10, 2, ""},  // off the step
        {11, "img_###.tif", 0, 10, 1, ""},
        {-1, "img_###.tif", 0, 10, 1, ""},
        {7, "", 0, 10, 1, ""},
        {7, "img_%03d.tif", 0, 10, 1, "img_007.tif"},  // converted already
        {7, "a%02db**", 0, 10, 1, "a07b%d"},  // a later run is converted but stays literal
        {3, "base_[flbrud].tif", 0, 5, 1, "base_r.tif"},
        {0, "base_[flbrud].tif", 0, 5, 1, "base_f.tif"},
        {5, "base_[flbrud].tif", 0, 9, 1, "base_d.tif"},
        {9, "x[ab]", 0, 9, 1, "x"},  // past the end of the pattern
        {2, "x[abc", 0, 9, 1, "xc"},  // no closing bracket
        {4, "plain.tif", 0, 9, 1, "plain.tif"},
        // A '%' of the name itself is an ordinary character.
        {7, "100%\\img_##.jpg", 0, 9, 1, "100%\\img_07.jpg"},
        {7, "%s%n_##.jpg", 0, 9, 1, "%s%n_07.jpg"},
        {7, "50%%_*.jpg", 0, 9, 1, "50%%_7.jpg"},
        {7, "%x%", 0, 9, 1, "%x%"},
    };
    for (const FormatCase& c : formats)
        EXPECT_EQ(CtvImageSequence::FormatFrameName(c.frame, CtvString(c.pattern), c.first, c.last, c.step).ToStdString(),
                  c.expected)
            << c.pattern << " frame " << c.frame;

    struct ConvertCase {
        const char* pattern;
        const char* expected;
    };
    // Just the first run is converted. The number of hashes becomes the width, whereas a run of
    // stars of any length becomes a plain %d.
    const ConvertCase conversions[] = {
        {"a##b**", "a%02db**"}, {"a**b##", "a%db##"}, {"#", "%01d"}, {"img.tif", "img.tif"},
        {"", ""},     {"x_[fl].tif", "x_[fl].tif"}, {"100%\\####", "100%\\%04d"},
    };
    for (const ConvertCase& c : conversions)
        EXPECT_EQ(CtvImageSequence::ConvertWildcards(CtvString(c.pattern)).ToStdString(), c.expected) << c.pattern;

    struct ParseCase {
        const char* name;
        const char* expected;
        int number;
    };
    // The last run of digits in the file name is replaced, and digits in the folder stay. With a
    // leading zero it becomes one hash per digit, so 0012 gives ####; otherwise, and for a lone 0,
    // it becomes a star.
    const ParseCase parses[] = {
        {"C:\\pics\\shot0012.jpg", "C:\\pics\\shot####.jpg", 12},
        {"shot12.jpg", "shot*.jpg", 12},
        {"C:\\take2\\shot.jpg", "C:\\take2\\shot.jpg", 0},
        {"shot0.jpg", "shot*.jpg", 0},
        {"a1b22c.jpg", "a1b*c.jpg", 22},
        {"00.jpg", "##.jpg", 0},
    };
    for (const ParseCase& c : parses) {
        // Starting from -5 shows that both numbers are written even for a name without digits,
        // which gives 0.
        int first = -5, last = -5;
        // With false the folder is not searched, so first and last are both the number in the
        // name.
        EXPECT_EQ(CtvImageSequence::ParseNumberedName(CtvString(c.name), first, last, false).ToStdString(), c.expected);
        EXPECT_EQ(first, c.number) << c.name;
        EXPECT_EQ(last, c.number) << c.name;
    }

    // A name that does not fit the 2048-byte buffer.
    const std::string longName = std::string(2040, 'x') + "_####.jpg";
    // The long name has 2040 + 9 = 2049 characters. Without its first 20 it has 2029 and fits.
    EXPECT_TRUE(CtvImageSequence::FormatFrameName(1, CtvString(longName), 0, 9, 1).IsEmpty());
    EXPECT_FALSE(CtvImageSequence::FormatFrameName(1, CtvString(longName.substr(20)), 0, 9, 1).IsEmpty());
}

TEST(ImageSequenceNames, ScanningTheFolderFindsTheFramesThePatternNames)
{
    win::TemporaryFolder folder;
    for (const char* name : {"shot0008.jpg", "shot0011.jpg", "shot0012.jpg", "shot012.jpg", "Shot0001.jpg", "shot0013.png"})
        WriteWholeFile(folder.Posix(name), "x");
    // Frames 8, 11 and 12 match shot####.jpg; the gap at 9 and 10 does not end the range. The
    // others differ in digit count, case or extension, and would move the limits to 1 or 13 if
    // they counted.
    int first = 0, last = 0;
    EXPECT_EQ(CtvImageSequence::ParseNumberedName(CtvString(folder.Windows("shot0012.jpg")), first, last, true),
              CtvString(folder.Windows("shot####.jpg")));
    EXPECT_EQ(first, 8);
    EXPECT_EQ(last, 12);

    for (const char* name : {"take7.jpg", "take10.jpg", "take007.jpg"})
        WriteWholeFile(folder.Posix(name), "x");
    EXPECT_EQ(CtvImageSequence::ParseNumberedName(CtvString(folder.Windows("take10.jpg")), first, last, true),
              CtvString(folder.Windows("take*.jpg")));
    // The limits are compared as numbers: as text, take10 would sort before take7.
    EXPECT_EQ(first, 7);
    EXPECT_EQ(last, 10);
}

}  // namespace
