/*
 * Checks that saving an image replaces the target file only when the whole write succeeds. Each
 * scenario puts an old picture into a temporary folder, makes a save fail through the codec, a
 * file size limit or a missing folder, and then compares both the file's content and the folder
 * listing. Every test also ends with saves that must succeed, which shows that the failures came
 * from the imposed conditions.
 */
#include <gtest/gtest.h>

#include <dirent.h>

#include <memory>
#include <string>
#include <vector>

#include "image/CtvBMPSaver.h"
#include "image/CtvJPGSaver.h"
#include "image/CtvPICTSaver.h"
#include "image/CtvPNGSaver.h"
#include "image/CtvPNMSaver.h"
#include "image/CtvSGISaver.h"
#include "image/CtvTDISaver.h"
#include "image/CtvTGASaver.h"
#include "image/CtvTIFFSaver.h"
#include "core/CtvString.h"
#include "ImageTestSupport.h"
#include "testsupport/FileSizeLimit.h"
#include "win/TemporaryFolder.h"

namespace {

using namespace image_test;
using test_support::FileSizeLimit;

// Only "." and ".." are skipped, so a leftover temporary file with a leading dot still shows up.
// Names come in directory order, unsorted, which suffices because the tests expect a single name.
// A folder that cannot be opened gives an empty list and so fails those comparisons.
std::vector<std::string> Names(const std::string& folder)
{
    std::vector<std::string> names;
    if (DIR* listing = opendir(folder.c_str())) {
        while (dirent* entry = readdir(listing))
            if (entry->d_name[0] != '.' || (std::string(entry->d_name) != "." && std::string(entry->d_name) != ".."))
                names.emplace_back(entry->d_name);
        closedir(listing);
    }
    return names;
}

// A saver that writes some bytes and then fails, as a codec does on a bad image.
class FailingSaver : public CtvImageSaver {
public:
    FailingSaver* Clone() const override { return new FailingSaver; }
    bool Save(const CtvImage*, const CtvString& fileName) override
    {
        // The callback writes first and then returns false, so there are bytes on the way to the
        // file that must not reach the target.
        return WriteImageFile(fileName, [](FILE* out) {
            std::fputs("partial", out);
            return false;
        });
    }
};

TEST(CtvImageSaver, AFailedSaveLeavesTheOldFileAndNoTemporaryFile)
{
    win::TemporaryFolder folder;
    const std::string target = folder.Posix("picture.pgm");
    WriteWholeFile(target, "the old picture");
    std::unique_ptr<CtvImageT<Gray8>> image(RandomImage<Gray8>(100, 100, 4));

    FailingSaver failing;
    EXPECT_FALSE(failing.Save(image.get(), CtvString(folder.Windows("picture.pgm"))));
    EXPECT_EQ(ReadWholeFile(target), "the old picture");
    EXPECT_EQ(Names(folder.PosixPath()), std::vector<std::string>{"picture.pgm"});

    CtvPNMSaver saver;
    {
        // The limit is confined to this block, because the final save of the same 10,000 pixel
        // bytes has to go through.
        FileSizeLimit limit(1000);  // the 10 kB of pixels cannot be written
        EXPECT_FALSE(saver.Save(image.get(), CtvString(folder.Windows("picture.pgm"))));
    }
    EXPECT_EQ(ReadWholeFile(target), "the old picture");
    EXPECT_EQ(Names(folder.PosixPath()), std::vector<std::string>{"picture.pgm"});

    // The folder does not exist and must not be created either, which the listing would show.
    EXPECT_FALSE(saver.Save(image.get(), CtvString(folder.Windows("no folder\\picture.pgm"))));
    EXPECT_EQ(Names(folder.PosixPath()), std::vector<std::string>{"picture.pgm"});

    ASSERT_TRUE(saver.Save(image.get(), CtvString(folder.Windows("picture.pgm"))));
    // The 14 characters are "P5" and its newline (3), "100 100" and its newline (8) and "255" (3).
    EXPECT_EQ(ReadWholeFile(target).substr(0, 14), "P5\n100 100\n255");
}

TEST(CtvImageSaver, EveryCodecReportsAFailedWriteSilentlyAndKeepsTheOldFile)
{
    win::TemporaryFolder folder;
    const std::string target = folder.Posix("picture");
    const CtvString name(folder.Windows("picture"));
    // 100 x 100 pixels of four bytes make 40,000 bytes of random content, which stays well above
    // the 1000-byte limit even in the compressed formats.
    std::unique_ptr<CtvImageT<CtvRGBA>> image(RandomImage<CtvRGBA>(100, 100, 5));
    CtvBMPSaver bmp;
    CtvTGASaver tga;
    CtvTGASaver runLengthTga;
    runLengthTga.runLength = true;
    CtvSGISaver sgi;
    CtvPICTSaver pic;
    CtvTDISaver iff;
    CtvJPGSaver jpeg;
    CtvPNGSaver png;
    CtvTIFFSaver tiff;
    // Capturing begins before the first save and covers the whole loop, so a message printed to
    // stderr by any codec fails the final check.
    StderrCapture errors;
    for (CtvImageSaver* saver :
         std::vector<CtvImageSaver*>{&bmp, &tga, &runLengthTga, &sgi, &pic, &iff, &jpeg, &png, &tiff}) {
        // The successful save at the end of each pass replaces the file, so the old content has to
        // be put back for the next saver.
        WriteWholeFile(target, "the old picture");
        {
            FileSizeLimit limit(1000);  // the codec's writes fail part-way
            EXPECT_FALSE(saver->Save(image.get(), name));
        }
        ExpectRefuses(*saver, CtvImageT<GrayFloat>(4, 4));
        ExpectRefuses(*saver, CtvImageT<CtvColor>(0, 0));
        EXPECT_FALSE(saver->Save(image.get(), CtvString(folder.Windows("no folder\\picture"))));
        EXPECT_EQ(ReadWholeFile(target), "the old picture");
        EXPECT_EQ(Names(folder.PosixPath()), std::vector<std::string>{"picture"});
        EXPECT_TRUE(saver->Save(image.get(), name));
        EXPECT_GT(ReadWholeFile(target).size(), 1000u);  // so the limit alone made the first save fail
    }
    EXPECT_EQ(errors.Text(), "");
}

}  // namespace
