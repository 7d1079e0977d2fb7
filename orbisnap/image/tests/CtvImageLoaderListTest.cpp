/*
 * Checks how CtvImageLoaderList picks a loader, reports refusals and limits sizes. The list offers
 * the first 256 bytes of a file to its loaders in order through Probe and hands the file to the
 * first that claims it; if that loader fails, no other is tried and GetError tells why.
 * CountingLoader is used where a test must see who was asked, and the default list gets files
 * built by hand, written by the savers or converted by ImageMagick. WriteEveryFormat supplies the
 * last two tests with one small file of each format. The caller owns the images that LoadImage and
 * LoadImageRegion return.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "image/CptvLoader.h"
#include "image/CtvImageLoaderList.h"
#include "image/CtvBMPSaver.h"
#include "image/CtvJPGSaver.h"
#include "image/CtvPICTSaver.h"
#include "image/CtvPNGSaver.h"
#include "image/CtvPNMSaver.h"
#include "image/CtvSGISaver.h"
#include "image/CtvTDISaver.h"
#include "image/CtvTGASaver.h"
#include "image/CtvTIFFSaver.h"
#include "ImageTestSupport.h"
#include "testsupport/OpenDescriptors.h"
#include "image/TGALoader.h"
#include "win/TemporaryFolder.h"

namespace {

using namespace image_test;

// Claims files whose first bytes are its tag; its loads fail or give a 1 x 1 image.
class CountingLoader : public CptvLoader {
public:
    CountingLoader(std::string tag, bool loads) : m_tag(std::move(tag)), m_loads(loads) {}

    bool Probe(FILE*, const unsigned char* header, CtvString) override
    {
        ++probes;
        lastHeader.assign(header, header + kHeaderBytes);
        // Compares by length, since the header is raw bytes and may hold zeros. An empty tag
        // compares nothing and so matches any file.
        return m_tag.compare(0, m_tag.size(), reinterpret_cast<const char*>(header), m_tag.size()) == 0;
    }
    CtvImage* Load(FILE*) override
    {
        // Counted before the outcome is known, so failed loads show up too.
        ++loads;
        return m_loads ? new CtvImageT<Gray8>(1, 1) : nullptr;
    }

    int probes = 0;
    int loads = 0;
    std::vector<unsigned char> lastHeader;

private:
    std::string m_tag;
    bool m_loads;
};

struct Counted {
    // Borrowed from `list`, which owns both loaders; the two pointers are valid only while it
    // lives.
    CountingLoader* first;
    CountingLoader* second;
    std::unique_ptr<CtvImageLoaderList> list;
};

// A list of a failing loader of "XX" files followed by one that takes everything.
Counted CountedList()
{
    std::vector<std::unique_ptr<CptvLoader>> loaders;
    auto first = std::make_unique<CountingLoader>("XX", false);
    auto second = std::make_unique<CountingLoader>("", true);
    // The plain pointers are taken before the moves below, which empty `first` and `second` but
    // leave the loaders where they are.
    Counted counted{first.get(), second.get(), nullptr};
    loaders.push_back(std::move(first));
    loaders.push_back(std::move(second));
    counted.list = std::make_unique<CtvImageLoaderList>(std::move(loaders));
    return counted;
}

TEST(CtvImageLoaderList, EmptyNamesGiveNullWithoutAskingAnyLoader)
{
    Counted counted = CountedList();
    EXPECT_EQ(counted.list->LoadImage(CtvString("")), nullptr);
    // Four characters, the first of them a zero: a name that starts with a terminator counts as
    // empty.
    EXPECT_EQ(counted.list->LoadImage(CtvString(std::u16string(u"\0abc", 4))), nullptr);
    EXPECT_EQ(counted.list->LoadImageRegion(CtvString(""), 0, 0, 1, 1), nullptr);
    EXPECT_EQ(counted.first->probes + counted.second->probes, 0);
    EXPECT_EQ(counted.list->GetError(), "no file name");
}

TEST(CtvImageLoaderList, TheFirstLoaderToClaimAFileIsTheOnlyOneAsked)
{
    win::TemporaryFolder folder;
    WriteWholeFile(folder.Posix("tagged"), "XX and more");
    Counted counted = CountedList();
    // The first loader claims the file and fails on it. The second would take anything, so its
    // zero probes show that a failure does not pass the file on.
    EXPECT_EQ(counted.list->LoadImage(CtvString(folder.Windows("tagged"))), nullptr);
    EXPECT_EQ(counted.first->loads, 1);
    EXPECT_EQ(counted.second->probes, 0);
    EXPECT_EQ(counted.list->GetError(), "the file could not be decoded") << "the loader said nothing";

    WriteWholeFile(folder.Posix("other"), "abc");
    std::unique_ptr<CtvImage> image(counted.list->LoadImage(CtvString(folder.Windows("other"))));
    EXPECT_NE(image, nullptr);
    EXPECT_EQ(counted.second->loads, 1);
    // A short file: every header byte past its end is zero.
    ASSERT_EQ(counted.second->lastHeader.size(), 256u);
    EXPECT_EQ(std::string(counted.second->lastHeader.begin(), counted.second->lastHeader.begin() + 3), "abc");
    for (size_t i = 3; i < 256; ++i)
        ASSERT_EQ(counted.second->lastHeader[i], 0) << "byte " << i;

    // The default region of a loader cuts what Load gave.
    std::unique_ptr<CtvImage> region(counted.list->LoadImageRegion(CtvString(folder.Windows("other")), 0, 0, 1, 1));
    ASSERT_NE(region, nullptr);
    EXPECT_EQ(region->GetWidth(), 1);
}

TEST(CtvImageLoaderList, UnclaimedAndMissingFilesGiveNullAndLeaveNoDescriptorOpen)
{
    win::TemporaryFolder folder;
    WriteWholeFile(folder.Posix("notes.txt"), "plain words, no image here\n");
    CtvImageLoaderList loaders;
    // Counted after the list exists, so that anything its construction opened is not taken for a
    // leak.
    const int before = test_support::OpenDescriptors();
    EXPECT_EQ(loaders.LoadImage(CtvString(folder.Windows("notes.txt"))), nullptr);
    EXPECT_EQ(loaders.LoadImage(CtvString(folder.Windows("missing.ppm"))), nullptr);
    EXPECT_EQ(loaders.LoadImageRegion(CtvString(folder.Windows("notes.txt")), 0, 0, 1, 1), nullptr);
    // This file is claimed by its P6 and fails while loading, so the path after a successful probe
    // must close the file as well.
    WriteWholeFile(folder.Posix("broken.ppm"), "P6\n4 4\n255\nabc");
    EXPECT_EQ(loaders.LoadImage(CtvString(folder.Windows("broken.ppm"))), nullptr);
    EXPECT_EQ(test_support::OpenDescriptors(), before);
}

// A Softimage PIC header of 104 bytes (fields 3: full frames), before its channel packets.
ByteBuilder PicHeader(int width, int height, int fields)
{
    // 4 + 4 + 80 + 4 + 12 = 104 bytes. The builder is returned, not its string, so a case can
    // append packets and pixels.
    ByteBuilder bytes;
    bytes.Bytes({0x53, 0x80, 0xF6, 0x34}).BigEndian32(0x3F800000).Zeros(80).Text("PICT");
    bytes.BigEndian16(width).BigEndian16(height).BigEndian32(0x3F800000).BigEndian16(fields).BigEndian16(0);
    return bytes;
}

// The two headers of a BMP file of 2 x 2 pixels whose 16 data bytes follow them.
ByteBuilder BmpHeaders(uint32_t infoSize, unsigned bitCount, uint32_t compression)
{
    // The file header takes 14 bytes and the info header 40, hence the data offset 54 and the file
    // size 54 + 16 = 70. The 40 bytes are written whatever `infoSize` says, so the case with 12
    // differs only in the declared size.
    ByteBuilder bytes;
    bytes.Text("BM").LittleEndian32(54 + 16).LittleEndian32(0).LittleEndian32(54).LittleEndian32(infoSize);
    bytes.LittleEndian32(2).LittleEndian32(2).LittleEndian16(1).LittleEndian16(bitCount).LittleEndian32(compression);
    return bytes.Zeros(20);
}

TEST(CtvImageLoaderList, ARefusalSaysWhyUntilTheNextLoad)
{
    win::TemporaryFolder folder;
    struct Case {
        const char* name;
        std::string bytes;  // no file when empty
        bool region;  // asked for the rectangle at (1, 1) of 2 x 2 pixels
        const char* reason;
        bool exact;  // else the reason holds this text (from a library)
    };
    // cut.ppm has an 11-byte header and needs 4 * 4 * 3 = 48 bytes of pixels, 59 in all, but holds
    // 14. deep.sgi is 12 bytes of fields filled up to a 512-byte header. In small.pgm the
    // rectangle at (1, 1) would reach 3 in an image of 2.
    const Case cases[] = {
        {"notes.txt", "plain words, no image here\n", false, "no reader knows this kind of file", true},
        {"missing.ppm", "", false, "cannot open the file: No such file or directory", true},
        {"cut.ppm", "P6\n4 4\n255\nabc", false, "file ends after 14 of 59 bytes", true},
        {"deep.sgi", ByteBuilder().BigEndian16(474).Bytes({1, 2}).BigEndian16(3).BigEndian16(4).BigEndian16(4)
                         .BigEndian16(3).Zeros(500).Str(),
         false, "16-bit run-length SGI is not supported", true},
        {"small.pgm", "P5\n2 2\n255\nabcd", true, "the rectangle does not lie inside the 2 x 2 image", true},
        {"garbage.tif", "II" + std::string(200, 'Z'), false, "TIFF: Not a TIFF file", false},
        // Kinds of a known format that are not read say what they are, not only that no reader
        // took them.
        {"pure-run-length.pic", PicHeader(2, 1, 3).Bytes({0, 8, 1, 0xE0}).Zeros(64).Str(), false,
         "Softimage PIC channels of pure run-length packets (type 1) are not read", true},
        {"one-field.pic", PicHeader(1, 1, 1).Bytes({0, 8, 0, 0xE0, 1, 2, 3}).Str(), false,
         "Softimage PIC files of a single video field (fields 1) are not read, only full frames", true},
        {"deep.pic", PicHeader(1, 1, 3).Bytes({0, 16, 0, 0xE0}).Zeros(6).Str(), false,
         "Softimage PIC channels of 16 bits are not read, only 8-bit ones", true},
        {"plain.ppm", "P3\n1 1\n255\n1 2 3\n", false,
         "plain (text) PGM and PPM files (P2, P3) are not read, only binary ones (P5, P6)", true},
        {"plain.pgm", "P2\n2 1\n255\n1 2\n", false,
         "plain (text) PGM and PPM files (P2, P3) are not read, only binary ones (P5, P6)", true},
        {"run-length.bmp", BmpHeaders(40, 8, 1).Zeros(16).Str(), false,
         "8-bit run-length BMP files are not read, only uncompressed ones", true},
        {"bit-fields.bmp", BmpHeaders(40, 16, 3).Zeros(16).Str(), false,
         "bit-field BMP files are not read, only uncompressed ones", true},
        {"16-bit.bmp", BmpHeaders(40, 16, 0).Zeros(16).Str(), false,
         "BMP files of 16 bits a pixel are not read, only 1, 4, 8, 24 and 32", true},
        {"core.bmp", BmpHeaders(12, 24, 0).Zeros(16).Str(), false,
         "BMP files with a core (OS/2) header of 12 bytes are not read", true},
    };
    CtvImageLoaderList loaders;
    for (const Case& c : cases) {
        if (!c.bytes.empty())
            WriteWholeFile(folder.Posix(c.name), c.bytes);
        const CtvString name(folder.Windows(c.name));
        EXPECT_EQ(c.region ? loaders.LoadImageRegion(name, 1, 1, 2, 2) : loaders.LoadImage(name), nullptr) << c.name;
        if (c.exact)
            EXPECT_EQ(loaders.GetError(), c.reason) << c.name;
        else
            EXPECT_NE(loaders.GetError().find(c.reason), std::string::npos) << c.name << ": " << loaders.GetError();
    }
    // CMYK and Lab TIFF files, as ImageMagick writes them.
    const struct {
        const char* colourspace;
        const char* reason;
    } models[] = {{"CMYK", "TIFF colour model 5 (CMYK) is not supported"},
                  {"Lab", "TIFF colour model 8 (CIE Lab) is not supported"}};
    for (const auto& m : models) {
        const std::string name = std::string(m.colourspace) + ".tif";
        Convert("-size 2x2 xc:red -colorspace " + std::string(m.colourspace) + " '" + folder.Posix(name) + "'");
        EXPECT_EQ(loaders.LoadImage(CtvString(folder.Windows(name))), nullptr) << name;
        EXPECT_EQ(loaders.GetError(), m.reason) << name;
    }
    // small.pgm was refused above only for its rectangle. Loaded whole it succeeds, and that
    // success must clear the last reason.
    const std::unique_ptr<CtvImage> loaded(loaders.LoadImage(CtvString(folder.Windows("small.pgm"))));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaders.GetError(), "");
}

// The formats read through libraries, and PGM/PPM, whose own tests cut files at a few places only.
TEST(CtvImageLoaderList, EveryPrefixOfASavedFileGivesNullWithAReasonOrAnImage)
{
    win::TemporaryFolder folder;
    std::unique_ptr<CtvImageT<CtvColor>> image(RandomImage<CtvColor>(9, 7, 43));
    CtvPNMSaver pnm;
    CtvJPGSaver jpeg;
    CtvPNGSaver png;
    CtvTIFFSaver tiff;
    tiff.compression = 1;
    struct Case {
        const char* name;
        CtvImageSaver* saver;
        size_t step;
    };
    const Case cases[] = {{"picture.ppm", &pnm, 3}, {"picture.jpg", &jpeg, 3}, {"picture.png", &png, 2},
                          {"picture.tif", &tiff, 5}};
    // Each picture is saved once by its own saver, then LoadEveryPrefix gets its bytes and the
    // step between cuts; the trace names the format when a cut fails.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.saver->Save(image.get(), CtvString(folder.Windows(c.name))));
        LoadEveryPrefix(ReadWholeFile(folder.Posix(c.name)), c.step);
    }
}

// The last 26 bytes of a TGA 2.0 file.
std::string TgaFooter()
{
    // 4 + 4 + 17 + 1 = 26 bytes. The two zero offsets mean that the file has no extension area and
    // no developer area.
    return ByteBuilder().LittleEndian32(0).LittleEndian32(0).Text("TRUEVISION-XFILE.").Bytes({0}).Str();
}

TEST(CtvImageLoaderList, FormatsWithAMagicNumberComeBeforeTheGreedyTGAProbe)
{
    win::TemporaryFolder folder;
    // An SGI and an IFF file that end with the TGA footer: each goes to its own loader.
    std::unique_ptr<CtvImageT<Gray8>> image(RandomImage<Gray8>(5, 3, 41));
    CtvSGISaver sgi;
    CtvTDISaver iff;
    ASSERT_TRUE(sgi.Save(image.get(), CtvString(folder.Windows("picture.sgi"))));
    ASSERT_TRUE(iff.Save(image.get(), CtvString(folder.Windows("picture.iff"))));
    // The default list is used, since its order is what is tested: a TGA probe placed earlier
    // would claim both files by their footer.
    CtvImageLoaderList loaders;
    for (const char* name : {"picture.sgi", "picture.iff"}) {
        // The footer is added behind a complete file, so the picture itself is unchanged and must
        // still decode to the same pixels.
        WriteWholeFile(folder.Posix(name), ReadWholeFile(folder.Posix(name)) + TgaFooter());
        std::unique_ptr<CtvImage> loaded(loaders.LoadImage(CtvString(folder.Windows(name))));
        ASSERT_NE(loaded, nullptr) << name;
        EXPECT_TRUE(SameImage(*loaded, *image)) << name;
    }
}

TEST(CtvImageLoaderList, TheTGAProbeTakesFooterOnlyFilesAndFilesOfATGAType)
{
    win::TemporaryFolder folder;
    // Makes a fresh pair for each file, so the probe count starts at zero. `counted` points to a
    // loader the list owns and is valid as long as the list is.
    auto tgaThenAnything = [] {
        std::vector<std::unique_ptr<CptvLoader>> loaders;
        loaders.push_back(std::make_unique<TGALoader>());
        auto anything = std::make_unique<CountingLoader>("", true);
        CountingLoader* counted = anything.get();
        loaders.push_back(std::move(anything));
        return std::make_pair(std::make_unique<CtvImageLoaderList>(std::move(loaders)), counted);
    };
    // The third byte is the image type. The last entry needs its length 3 because it starts with
    // zeros; the header bytes past its end are zero, so a file this short can still be claimed.
    const std::string claimed[] = {
        "some bytes of no format" + TgaFooter(),  // the footer alone
        "ab\x02 is no image at all",  // a third byte of 2: true colour
        std::string("\0\0\x0B", 3),  // 11: run-length gray
    };
    for (const std::string& bytes : claimed) {
        WriteWholeFile(folder.Posix("claimed"), bytes);
        auto [list, next] = tgaThenAnything();
        // These are not real pictures, so a claimed file ends in null, while an unclaimed one
        // would have given the next loader's 1 x 1 image.
        EXPECT_EQ(list->LoadImage(CtvString(folder.Windows("claimed"))), nullptr) << bytes;
        EXPECT_EQ(next->probes, 0) << bytes;
    }
    // 4 is not a TGA image type and there is no footer, so the file reaches the next loader.
    WriteWholeFile(folder.Posix("unclaimed"), "ab\x04 and no footer");
    auto [list, next] = tgaThenAnything();
    std::unique_ptr<CtvImage> image(list->LoadImage(CtvString(folder.Windows("unclaimed"))));
    EXPECT_EQ(next->probes, 1);
}

}  // namespace

// Writes a 6 x 5 picture in every format this program writes, and a Cineon file built byte by
// byte; returns the files' names in the folder.
std::vector<std::string> WriteEveryFormat(const win::TemporaryFolder& folder)
{
    std::unique_ptr<CtvImageT<CtvColor>> image(RandomImage<CtvColor>(6, 5, 7));
    CtvBMPSaver bmp;
    CtvJPGSaver jpeg;
    CtvPICTSaver pict;
    CtvPNGSaver png;
    CtvPNMSaver pnm;
    CtvSGISaver sgi;
    CtvTDISaver iff;
    CtvTGASaver tga;
    CtvTIFFSaver tiff;
    const struct {
        const char* name;
        CtvImageSaver* saver;
    } saved[] = {{"a.bmp", &bmp}, {"a.jpg", &jpeg}, {"a.pic", &pict}, {"a.png", &png}, {"a.ppm", &pnm},
                 {"a.sgi", &sgi}, {"a.iff", &iff},  {"a.tga", &tga},  {"a.tif", &tiff}};
    std::vector<std::string> files;
    for (const auto& s : saved) {
        EXPECT_TRUE(s.saver->Save(image.get(), CtvString(folder.Windows(s.name)))) << s.name;
        files.push_back(s.name);
    }
    // Cineon: 6 x 5 pixels of 10-bit codes, the header's fields in big-endian order.
    ByteBuilder cineon;
    // 4 + 4 + 184 puts the eight listed bytes at offset 192: 3 channels at 193 and 10 bits at 198.
    // Width and height follow at 200 and 204, and 1024 - 208 zeros complete the header.
    cineon.BigEndian32(0x802A5FD7).BigEndian32(1024).Zeros(184).Bytes({0, 3, 0, 0, 0, 0, 10, 0})
        .BigEndian32(6).BigEndian32(5).Zeros(1024 - 208);
    std::string cin = cineon.Str();
    cin[681] = 5;  // packing: three samples to a word
    // One 4-byte word per pixel. 0x55555555 gives the code 341 in each of the three channels.
    cin.append(6 * 5 * 4, '\x55');
    WriteWholeFile(folder.Posix("a.cin"), cin);
    files.push_back("a.cin");
    return files;
}

TEST(CtvImageLoaderList, EmptyAndInvertedRectanglesGiveNullOrAnEmptyImage)
{
    win::TemporaryFolder folder;
    const std::vector<std::string> files = WriteEveryFormat(folder);
    struct Rectangle {
        int x, y, width, height;
    };
    // Zero widths and heights, an empty rectangle at the bottom right corner (6, 5), and negative
    // sizes, which would turn huge if taken as unsigned.
    const Rectangle rectangles[] = {{1, 1, 0, 3}, {1, 1, 3, 0}, {0, 0, 0, 0},  {6, 5, 0, 0},
                                    {2, 2, -1, 2}, {2, 2, 2, -1}, {3, 3, -2, -2}};
    for (const std::string& name : files) {
        CtvImageLoaderList loaders;
        for (const Rectangle& r : rectangles) {
            SCOPED_TRACE(name + " at " + std::to_string(r.x) + ", " + std::to_string(r.y) + " of " +
                         std::to_string(r.width) + " x " + std::to_string(r.height));
            std::unique_ptr<CtvImage> cut(loaders.LoadImageRegion(CtvString(folder.Windows(name)), r.x, r.y, r.width, r.height));
            if (cut) {
                // Even for a request of 0 x 3, an image that comes back must be 0 x 0, not 0 wide
                // and 3 high.
                EXPECT_EQ(cut->GetWidth(), 0);
                EXPECT_EQ(cut->GetHeight(), 0);
            } else {
                EXPECT_NE(loaders.GetError(), "");
            }
        }
    }
}

TEST(CtvImageLoaderList, EveryLoaderRefusesADeclaredSizeBeyondThePixelLimit)
{
    win::TemporaryFolder folder;
    for (const std::string& name : WriteEveryFormat(folder)) {
        SCOPED_TRACE(name);
        CtvImageLoaderList loaders;
        EXPECT_EQ(loaders.GetPixelLimit(), uint64_t{1} << 28);
        // 29 is one less than the 30 pixels of the picture, so the refusal shows that the limit is
        // compared with width times height.
        loaders.SetPixelLimit(6 * 5 - 1);
        EXPECT_EQ(loaders.LoadImage(CtvString(folder.Windows(name))), nullptr);
        EXPECT_EQ(loaders.GetError(), "the image is too large (6 x 5 pixels; at most 29 are read)");
        // A rectangle is refused too when it is all that is allocated, and the whole file when it is not.
        EXPECT_EQ(loaders.LoadImageRegion(CtvString(folder.Windows(name)), 0, 0, 6, 5), nullptr);
        // 30 pixels against a limit of 30 must pass: the limit itself is allowed.
        loaders.SetPixelLimit(6 * 5);
        std::unique_ptr<CtvImage> whole(loaders.LoadImage(CtvString(folder.Windows(name))));
        ASSERT_NE(whole, nullptr) << loaders.GetError();
        // JPEG is lossy and the Cineon file holds another picture, so the size is what all the
        // files have in common.
        EXPECT_EQ(whole->GetWidth() * whole->GetHeight(), 30);
    }
}
