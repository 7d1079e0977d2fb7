/*
 * Tests reading and writing of tiled images made of nested, tagged chunks. Small builders wrap
 * each other: fields and pixels become chunks, chunks become forms, and the outermost form is the
 * whole file. Two more helpers derive a tile's bytes from an image, plain or as run-length planes,
 * so that a loaded file can be compared with the image it was built from. The malformed cases use
 * the same builders with one value or size made wrong. The saver is checked by loading its files
 * again and by comparing one with the builders' bytes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "image/CtvImageLoaderList.h"
#include "image/CtvTDISaver.h"
#include "ImageTestSupport.h"
#include "image/TDILoader.h"
#include "win/TemporaryFolder.h"

namespace {

using namespace image_test;

// A chunk: tag, big-endian size, contents, zeros up to a multiple of 4.
std::string Chunk(const std::string& tag, const std::string& contents)
{
    // The size counts the contents alone, without the 8 bytes of tag and size or the padding. Five
    // bytes are followed by three zeros; the outer remainder keeps a multiple of 4 from getting
    // four more.
    ByteBuilder bytes;
    bytes.Text(tag).BigEndian32(uint32_t(contents.size())).Append(contents).Zeros((4 - contents.size() % 4) % 4);
    return bytes.Str();
}

// The type is the first part of the contents, so a form's size includes its 4 bytes.
std::string Form(const std::string& type, const std::string& children) { return Chunk("FOR4", type + children); }

std::string TDIHeader(uint32_t width, uint32_t height, uint32_t flags, int bytes, int tiles, uint32_t compression = 0)
{
    // The fields make 32 bytes. In these tests flags 1 goes with RGB, 3 with RGBA, and 0 or 2 with
    // one gray channel; bytes is 0 for 8-bit samples and 1 for 16-bit ones.
    ByteBuilder fields;
    fields.BigEndian32(width).BigEndian32(height).BigEndian16(1).BigEndian16(1).BigEndian32(flags);
    fields.BigEndian16(bytes).BigEndian16(tiles).BigEndian32(compression).BigEndian32(0).BigEndian32(0);
    return Chunk("TBHD", fields.Str());
}

// A tile chunk: inclusive bounds with rows counted from the image's bottom, then its data.
std::string Tile(int x1, int y1, int x2, int y2, const std::string& data)
{
    // The tag is the same for every pixel type; what the data holds follows from the header. The
    // bounds take 8 bytes ahead of it.
    ByteBuilder bounds;
    bounds.BigEndian16(x1).BigEndian16(y1).BigEndian16(x2).BigEndian16(y2);
    return Chunk("RGBA", bounds.Str() + data);
}

std::string TDIImage(const std::string& header, const std::string& tiles, const std::string& extra = "")
{
    // The tiles sit in a form of their own after the header, and extra chunks go between the two.
    return Form("CIMG", Chunk("FVER", std::string("\0\x01\0\x01", 4)) + header + extra + Form("TBMP", tiles));
}

// One plane run-length encoded: a run for a plane of one value, else literal packets.
std::string Encode(const std::string& plane)
{
    std::string out;
    if (plane.find_first_not_of(plane[0]) == std::string::npos) {
        // A run packet is 0x80 plus the count less one, then the value, for at most 128 samples:
        // 130 equal bytes become FF v 81 v.
        for (size_t at = 0; at < plane.size(); at += 128)
            out += char(0x80 | (std::min<size_t>(128, plane.size() - at) - 1)), out += plane[0];
        return out;
    }
    // A literal packet is the count less one, then the bytes themselves. It saves nothing: 24
    // mixed bytes become 25, so a tile shrinks only through its runs.
    for (size_t at = 0; at < plane.size(); at += 128) {
        const size_t n = std::min<size_t>(128, plane.size() - at);
        out += char(n - 1);
        out += plane.substr(at, n);
    }
    return out;
}

// The bytes of a tile of `image` in the file's order: pixels of `p` bytes, rows from the tile's
// bottom (`y1` counted from the image's bottom).
template <class P>
std::string TilePixels(const CtvImageT<P>& image, int x1, int y1, int x2, int y2)
{
    const std::string samples = FileOrderSamples(image);  // red first, rows from the top
    const int channels = image.GetChannels();
    const int sampleBytes = image.GetBitsPerChannel() / 8;
    const int p = channels * sampleBytes;
    // File order per pixel: gray; blue, green, red; alpha, blue, green, red.
    const std::vector<int> order = channels == 1 ? std::vector<int>{0}
                                   : channels == 3 ? std::vector<int>{2, 1, 0}
                                                   : std::vector<int>{3, 2, 1, 0};
    std::string out;
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x) {
            // Tile rows count from the bottom but the samples start at the top. In an image of 8 x
            // 6 RGB pixels, y = 0 is row 5 and begins at byte 5 x 8 x 3 = 120.
            const size_t pixel = (size_t(image.GetHeight() - 1 - y) * image.GetWidth() + x) * p;
            for (int c : order)
                out += samples.substr(pixel + size_t(c) * sampleBytes, sampleBytes);
        }
    return out;
}

// The same tile as planes, each run-length encoded: channel by channel in the pixel's order, for
// 16 bits the high bytes of every channel first.
std::string CompressedTile(const std::string& pixels, int channels, int sampleBytes)
{
    const int p = channels * sampleBytes;
    std::string out;
    for (int byte = 0; byte < sampleBytes; ++byte)
        for (int c = 0; c < channels; ++c) {
            std::string plane;
            // Picks one byte of each pixel. For four 16-bit channels a pixel has 8 bytes, and the
            // planes start at bytes 0, 2, 4, 6 and then 1, 3, 5, 7; the second plane takes bytes
            // 2, 10, 18 and so on.
            for (size_t i = size_t(c) * sampleBytes + byte; i < pixels.size(); i += p)
                plane += pixels[i];
            out += Encode(plane);
        }
    return out;
}

TEST(TDILoader, TilesInAnyOrderPlainOrCompressedFillTheImage)
{
    win::TemporaryFolder folder;
    // 8 x 6 RGB whose left half has one blue and one green, so that its planes compress.
    std::unique_ptr<CtvImageT<CtvColor>> image(RandomImage<CtvColor>(8, 6, 31));
    for (int r = 0; r < 6; ++r)
        for (int x = 0; x < 4; ++x)
            image->Row(r)[x].b = 40, image->Row(r)[x].g = 50;
    const std::string left = CompressedTile(TilePixels(*image, 0, 0, 3, 5), 3, 1);
    // Nothing in the built file marks a tile as compressed; only data shorter than the plain 4 x 6
    // x 3 = 72 bytes tells it apart. Here blue and green take 2 bytes each and red at most 25,
    // together 29.
    ASSERT_LT(left.size(), 4u * 6 * 3);
    // The upper right tile comes first, then the left half and the lower right. The header's count
    // of 3 leaves out the foreign chunk between them.
    const std::string tiles = Tile(4, 3, 7, 5, TilePixels(*image, 4, 3, 7, 5)) + Chunk("NOTE", "not a tile") +
                              Tile(0, 0, 3, 5, left) + Tile(4, 0, 7, 2, TilePixels(*image, 4, 0, 7, 2));
    WriteWholeFile(folder.Posix("tiles.iff"), TDIImage(TDIHeader(8, 6, 1, 0, 3), tiles));
    const auto loaded = LoadImageFile(folder.Windows("tiles.iff"));
    ASSERT_NE(loaded, nullptr);
    EXPECT_TRUE(SameImage(*loaded, *image));
}

TEST(TDILoader, CompressedSixteenBitPlanesJoinInTheirSamples)
{
    win::TemporaryFolder folder;
    // High bytes of one value per channel (runs), low bytes random (literals).
    std::unique_ptr<CtvImageT<CtvRGBA16>> image(RandomImage<CtvRGBA16>(4, 2, 32));
    for (int r = 0; r < 2; ++r)
        for (int x = 0; x < 4; ++x) {
            CtvRGBA16& p = image->Row(r)[x];
            p.r = 0x1100 | (p.r & 0xFF), p.g = 0x2200 | (p.g & 0xFF), p.b = 0x3300 | (p.b & 0xFF);
            p.a = 0x4400 | (p.a & 0xFF);
        }
    // The four high planes take 2 bytes each and the four low ones at most 9, so 44 bytes stand
    // for 64.
    const std::string planes = CompressedTile(TilePixels(*image, 0, 0, 3, 1), 4, 2);
    ASSERT_LT(planes.size(), 4u * 2 * 8);
    WriteWholeFile(folder.Posix("deep.iff"), TDIImage(TDIHeader(4, 2, 3, 1, 1), Tile(0, 0, 3, 1, planes)));
    const auto loaded = LoadImageFile(folder.Windows("deep.iff"));
    ASSERT_NE(loaded, nullptr);
    EXPECT_TRUE(SameImage(*loaded, *image));
}

TEST(TDILoader, OtherChunksArePassedAndAlphaAloneIsGray)
{
    win::TemporaryFolder folder;
    // The foreign form holds a header chunk full of 0x7F bytes. If the loader searched inside it,
    // those values would replace the real size of 2 x 1.
    const std::string extra = Chunk("ANOT", "odd") + Form("XXXX", Chunk("TBHD", std::string(24, '\x7F')));
    WriteWholeFile(folder.Posix("gray.iff"),
               Form("CIMG", Chunk("DATE", "12345") + TDIHeader(2, 1, 2, 0, 1) + extra +
                                Form("TBMP", Tile(0, 0, 1, 0, "\x05\x06"))));
    const auto loaded = LoadImageFile(folder.Windows("gray.iff"));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetPixelType(), CtvImage::kGray8);
    EXPECT_EQ(FileOrderSamples(*loaded), "\x05\x06");

    // Any "FOR4" file is claimed; one whose form is no "CIMG" is then refused.
    WriteWholeFile(folder.Posix("other.iff"), Form("ILBM", Chunk("BMHD", std::string(20, '\0'))));
    TDILoader loader;
    // Probe is given no open file here, so these four letters must be enough for it to claim the
    // file.
    const unsigned char header[CptvLoader::kHeaderBytes] = {'F', 'O', 'R', '4'};
    EXPECT_TRUE(loader.Probe(nullptr, header, CtvString("other.iff")));
    EXPECT_EQ(LoadImageFile(folder.Windows("other.iff")), nullptr);
}

TEST(TDILoader, MalformedFilesGiveNull)
{
    win::TemporaryFolder folder;
    const std::string gray4(4, '\x09');
    struct Case {
        const char* what;
        std::string bytes;
    };
    // Most cases use a 2 x 2 gray image, whose tile is 4 bytes when plain, so shorter data is read
    // as packets: 84 announces a run of 5, and 04 a literal of 5. In the case of a chunk past its
    // form, the tile claims 0x3E8 = 1000 bytes; the 2000 bytes of padding after it keep that
    // within the file, so only the end of the form can refuse it.
    const Case cases[] = {
        {"a tile past the right edge", TDIImage(TDIHeader(2, 2, 0, 0, 1), Tile(1, 0, 2, 1, gray4))},
        {"a tile past the top", TDIImage(TDIHeader(2, 2, 0, 0, 1), Tile(0, 1, 1, 2, gray4))},
        {"a tile of reversed bounds", TDIImage(TDIHeader(2, 2, 0, 0, 1), Tile(1, 0, 0, 1, gray4))},
        {"a run past the plane's end", TDIImage(TDIHeader(2, 2, 0, 0, 1), Tile(0, 0, 1, 1, "\x84\x01"))},
        {"literals past the plane's end", TDIImage(TDIHeader(2, 2, 0, 0, 1), Tile(0, 0, 1, 1, "\x04\x01\x02"))},
        {"compressed data that ends early", TDIImage(TDIHeader(4, 1, 0, 0, 1), Tile(0, 0, 3, 0, "\x81\x01"))},
        {"fewer tiles than the header says", TDIImage(TDIHeader(2, 2, 0, 0, 2), Tile(0, 0, 1, 1, gray4))},
        {"16-bit samples of 3 bytes", TDIImage(TDIHeader(2, 2, 0, 2, 1), Tile(0, 0, 1, 1, gray4))},
        {"compression 2", TDIImage(TDIHeader(2, 2, 0, 0, 1, 2), Tile(0, 0, 1, 1, gray4))},
        {"a short header", Form("CIMG", Chunk("TBHD", std::string(20, '\x01')) + Form("TBMP", ""))},
        {"no header", Form("CIMG", Form("TBMP", Tile(0, 0, 1, 1, gray4)))},
        {"no tile form", Form("CIMG", TDIHeader(2, 2, 0, 0, 1) + Tile(0, 0, 1, 1, gray4))},
        {"a size the file cannot hold", TDIImage(TDIHeader(100000, 100000, 3, 1, 1), Tile(0, 0, 1, 1, gray4))},
        {"no pixels", TDIImage(TDIHeader(0, 2, 0, 0, 0), "")},
        // A chunk that claims more than its form, or the file, holds.
        {"a chunk past its form", Form("CIMG", TDIHeader(2, 2, 0, 0, 1) + Form("TBMP", std::string("RGBA\0\0\x03\xE8", 8)) +
                                               Chunk("PADS", std::string(2000, '\0')))},
        {"a file cut inside its form", TDIImage(TDIHeader(2, 2, 0, 0, 1), Tile(0, 0, 1, 1, gray4)).substr(0, 60)},
        {"a form too short for its type", Form("CIMG", std::string("FOR4\0\0\0\0", 8) + TDIHeader(2, 2, 0, 0, 0))},
        // Chunks of size 0 still move on, up to the end of the form.
        {"empty chunks only", Form("CIMG", std::string(400, '\0'))},
    };
    for (const Case& c : cases) {
        WriteWholeFile(folder.Posix("bad.iff"), c.bytes);
        EXPECT_EQ(LoadImageFile(folder.Windows("bad.iff")), nullptr) << c.what;
    }
    // The same small image without a defect must load, which shows that the nulls above come from
    // the changes and not from the builders.
    WriteWholeFile(folder.Posix("good.iff"), TDIImage(TDIHeader(2, 2, 0, 0, 1), Tile(0, 0, 1, 1, gray4)));
    EXPECT_NE(LoadImageFile(folder.Windows("good.iff")), nullptr);
}

TEST(CtvTDISaver, EveryTypeRoundTripsAsOnePlainTile)
{
    win::TemporaryFolder folder;
    const auto images = RandomImagesOfEveryIntegerType(3, 2);
    CtvTDISaver saver;
    for (const auto& image : images) {
        ASSERT_TRUE(saver.Save(image.get(), CtvString(folder.Windows("ours.iff")))) << image->GetPixelType();
        const auto back = LoadImageFile(folder.Windows("ours.iff"));
        ASSERT_NE(back, nullptr);
        EXPECT_TRUE(SameImage(*back, *image));
    }
    // The last one, RGBA16: byte for byte as built by the test.
    const std::string expected = TDIImage(TDIHeader(3, 2, 3, 1, 1), Tile(0, 0, 2, 1, TilePixels(
        static_cast<const CtvImageT<CtvRGBA16>&>(*images.back()), 0, 0, 2, 1)));
    EXPECT_TRUE(SameBytes(ReadWholeFile(folder.Posix("ours.iff")), expected));

    // Tile bounds are inclusive 16-bit numbers, so a side of 65536 still ends at 65535 and 65537
    // is the first that does not fit.
    ExpectRefusesImagesItCannotWrite(saver, 65537);
}

TEST(TDILoader, EveryPrefixOfAFileGivesNullOrAnImage)
{
    win::TemporaryFolder folder;
    std::unique_ptr<CtvImageT<CtvRGBA>> image(RandomImage<CtvRGBA>(9, 5, 8));
    CtvTDISaver saver;
    ASSERT_TRUE(saver.Save(image.get(), CtvString(folder.Windows("plain.iff"))));
    LoadEveryPrefix(ReadWholeFile(folder.Posix("plain.iff")), 3);
    std::string pixels;
    // In file order these are alpha 1, blue 2, a changing green and red 4. Three planes become
    // runs of 2 bytes and green a literal of 13, so 19 bytes replace 48 and the prefixes below cut
    // through both kinds of packet.
    for (char i = 0; i < 12; ++i)
        pixels += std::string{1, 2, i, 4};
    const std::string compressed = CompressedTile(pixels, 4, 1);
    ASSERT_LT(compressed.size(), pixels.size());
    LoadEveryPrefix(TDIImage(TDIHeader(4, 3, 3, 0, 1), Tile(0, 0, 3, 2, compressed)));
}

}  // namespace
