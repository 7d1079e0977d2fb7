/*
 * Checks how float images are stored and read back. The compressed form keeps the raw rows bit for
 * bit and goes through a stdio stream or a CArchive; the packed form keeps two decimals in two
 * byte planes and goes through a stdio stream or a CFile. Tests compare the bytes and samples of
 * these routes, and build damaged files from ImageFloatWord and Deflated to see them refused.
 * Writers sit in inner blocks so that their files are closed before anything reads them. WritePGM,
 * which scales samples to bytes, is checked as well.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "image/CtvImageFloat.h"
#include "core/CtvString.h"
#include "ImageTestSupport.h"
#include "mfc/CArchive.h"
#include "mfc/CArchiveException.h"
#include "mfc/CFile.h"
#include "win/ByteOrder.h"
#include "win/TemporaryFolder.h"

namespace {

using namespace image_test;

// A stdio stream over a file that the test wrote or will read.
struct Stream {
    // Opens here and closes in the destructor, so the end of the enclosing block is what flushes
    // written bytes to disk. `file` is null when the open failed.
    Stream(const std::string& path, const char* mode) : file(std::fopen(path.c_str(), mode)) {}
    ~Stream()
    {
        if (file)
            std::fclose(file);
    }
    FILE* file;
};

// Gives four bytes, lowest first. A negative value goes through as two's complement, so -1 is four
// bytes of 0xFF.
std::string ImageFloatWord(int32_t value)
{
    unsigned char bytes[4];
    win::WriteLittleEndian32(bytes, static_cast<uint32_t>(value));
    return std::string(reinterpret_cast<char*>(bytes), 4);
}

std::string Deflated(const std::string& raw)
{
    // compressBound gives the largest size zlib can need, and compress then sets `length` to the
    // size used, so the result carries no unused tail.
    std::vector<unsigned char> out(compressBound(raw.size()));
    uLongf length = out.size();
    compress(out.data(), &length, reinterpret_cast<const Bytef*>(raw.data()), raw.size());
    return std::string(reinterpret_cast<char*>(out.data()), length);
}

// `length` is the size the caller expects. zlib reports how much it wrote and the string is cut to
// that, so a plane that comes out short also fails a comparison.
std::string Inflated(const std::string& compressed, size_t length)
{
    std::string out(length, '\0');
    uLongf outLength = length;
    uncompress(reinterpret_cast<Bytef*>(out.data()), &outLength, reinterpret_cast<const Bytef*>(compressed.data()),
               compressed.size());
    out.resize(outLength);
    return out;
}

// A float image of width 5 (so its rows carry padding) with samples of every kind.
std::unique_ptr<CtvImageFloat> Sample()
{
    std::unique_ptr<CtvImageT<GrayFloat>> random(RandomImage<GrayFloat>(5, 3, 77));
    auto image = std::make_unique<CtvImageFloat>(*random);
    // -1e30 is far beyond the range of the packed form and 1/3 has no finite decimal form; the
    // compressed form must keep both exactly as they are.
    image->Row(0)[0].value = -1e30f;
    image->Row(1)[1].value = 1.0f / 3;
    return image;
}

TEST(CtvImageFloat, ThePackedFormKeepsTwoTruncatedDecimals)
{
    win::TemporaryFolder folder;
    CtvImageFloat image(4, 1);
    image.Row(0)[0].value = 3.25f;
    image.Row(0)[1].value = -2.5f;
    image.Row(0)[2].value = 1.239f;
    image.Row(0)[3].value = 300.0f;  // beyond what the form holds
    {
        Stream out(folder.Posix("packed.bin"), "wb");
        ASSERT_TRUE(image.SavePacked(out.file, 6));
    }
    // The planes as zlib itself reads them: integer parts, then hundredths with 128 for the sign.
    const std::string bytes = ReadWholeFile(folder.Posix("packed.bin"));
    // The header is five 32-bit words: width, height, number of samples, and the compressed length
    // of each plane. The planes follow at offset 20, so the file must be exactly 20 + first +
    // second bytes long.
    ASSERT_GE(bytes.size(), 20u);
    const auto* head = reinterpret_cast<const unsigned char*>(bytes.data());
    EXPECT_EQ(win::ReadLittleEndian32(head + 8), 4u);
    const uint32_t first = win::ReadLittleEndian32(head + 12);
    const uint32_t second = win::ReadLittleEndian32(head + 16);
    ASSERT_EQ(bytes.size(), 20 + first + second);
    // 3.25 is split into 3 and 25 (0x19). -2.5 gives 2 and 128 + 50 = 178 (0xB2). 1.239 gives 1
    // and 23 (0x17), the 9 being dropped. 300 is held at 255 and 99 (0xFF, 0x63).
    EXPECT_EQ(Inflated(bytes.substr(20, first), 4), std::string("\x03\x02\x01\xFF", 4));
    EXPECT_EQ(Inflated(bytes.substr(20 + first, second), 4), std::string("\x19\xB2\x17\x63", 4));

    CtvImageFloat loaded;
    Stream in(folder.Posix("packed.bin"), "rb");
    ASSERT_TRUE(loaded.LoadPacked(in.file));
    ASSERT_EQ(loaded.GetWidth(), 4);
    EXPECT_EQ(loaded.Row(0)[0].value, 3.25f);
    EXPECT_EQ(loaded.Row(0)[1].value, -2.5f);
    EXPECT_EQ(loaded.Row(0)[2].value, 1.23f);
    EXPECT_EQ(loaded.Row(0)[3].value, 255.99f);
}

TEST(CtvImageFloat, TheCompressedFormRoundTripsBitExactly)
{
    win::TemporaryFolder folder;
    const auto image = Sample();
    {
        Stream out(folder.Posix("c.bin"), "wb");
        ASSERT_TRUE(image->SaveCompressed(out.file, 6));  // the level the archive form uses
    }
    CtvImageFloat fromStdio;
    {
        Stream in(folder.Posix("c.bin"), "rb");
        ASSERT_TRUE(fromStdio.LoadCompressed(in.file));
    }
    EXPECT_TRUE(SamePixels<GrayFloat>(fromStdio, *image));
    // Compares the padding at the ends of the rows too, since the form stores whole rows.
    EXPECT_EQ(std::memcmp(fromStdio.GetBits(), image->GetBits(), image->GetRowBytes() * 3), 0);

    const std::string name = folder.Windows("archive.bin");
    {
        // `archive` is declared after `file`, so it is destroyed first and can flush its buffer
        // while the file is still open.
        CFile file(name.c_str(), CFile::modeCreate | CFile::modeWrite);
        CArchive archive(&file, CArchive::store);
        image->SerializeCompressed(archive);
    }
    // The archive holds the same form as the stream.
    EXPECT_EQ(ReadWholeFile(folder.Posix("archive.bin")), ReadWholeFile(folder.Posix("c.bin")));
    CtvImageFloat fromArchive(2, 2);  // loading replaces what the image held
    CFile file(name.c_str(), CFile::modeRead);
    CArchive archive(&file, CArchive::load);
    fromArchive.SerializeCompressed(archive);
    EXPECT_TRUE(SamePixels<GrayFloat>(fromArchive, *image));
}

TEST(CtvImageFloat, EmptyImagesRoundTripToo)
{
    win::TemporaryFolder folder;
    CtvImageFloat empty;
    {
        // Both forms go into one stream, one after the other. The loads below read them in the
        // same order, so the first must stop exactly where its own data ends.
        Stream out(folder.Posix("empty.bin"), "wb");
        ASSERT_TRUE(empty.SaveCompressed(out.file, 6));
        ASSERT_TRUE(empty.SavePacked(out.file, 6));
    }
    CtvImageFloat loaded(2, 2);
    Stream in(folder.Posix("empty.bin"), "rb");
    EXPECT_TRUE(loaded.LoadCompressed(in.file));
    EXPECT_EQ(loaded.GetWidth(), 0);
    CtvImageFloat packed(2, 2);
    EXPECT_TRUE(packed.LoadPacked(in.file));
    EXPECT_EQ(packed.GetHeight(), 0);
}

TEST(CtvImageFloat, AWrappedImageIsStoredAsAnImageOfItsOwnWouldBe)
{
    win::TemporaryFolder folder;
    std::vector<float> memory = {1, 2, 3, 4, 5, 6};  // two top-down rows of three, without padding
    // The row step is 12 bytes, without the padding that an image of its own can have. `memory` is
    // declared first, so it outlives the image laid over it.
    CtvImageFloat wrapped(3, 2, 3 * sizeof(float), memory.data());
    {
        Stream out(folder.Posix("w.bin"), "wb");
        ASSERT_TRUE(wrapped.SaveCompressed(out.file, 6));
    }
    CtvImageFloat loaded;
    Stream in(folder.Posix("w.bin"), "rb");
    ASSERT_TRUE(loaded.LoadCompressed(in.file));
    EXPECT_EQ(loaded.Row(0)[0].value, 1);
    EXPECT_EQ(loaded.Row(1)[2].value, 6);
}

TEST(CtvImageFloat, StdioAndCFileWriteTheSamePackedBytes)
{
    win::TemporaryFolder folder;
    const auto image = Sample();
    {
        Stream out(folder.Posix("stdio.bin"), "wb");
        ASSERT_TRUE(image->SavePacked(out.file, 6));
    }
    {
        CFile file(folder.Windows("cfile.bin").c_str(), CFile::modeCreate | CFile::modeWrite);
        ASSERT_TRUE(image->SavePacked(&file, 6));
    }
    EXPECT_EQ(ReadWholeFile(folder.Posix("stdio.bin")), ReadWholeFile(folder.Posix("cfile.bin")));
    CFile file(folder.Windows("cfile.bin").c_str(), CFile::modeRead);
    CtvImageFloat loaded;
    ASSERT_TRUE(loaded.LoadPacked(&file));
    // 1/3 in the packed form is 0 and 33 hundredths, the rest being cut off.
    EXPECT_EQ(loaded.Row(1)[1].value, 0.33f);

    CFile readOnly(folder.Windows("stdio.bin").c_str(), CFile::modeRead);
    EXPECT_FALSE(image->SavePacked(&readOnly, 6));  // the file's exception becomes false
}

TEST(CtvImageFloat, WritePgmScalesFromZeroToTheLargestSample)
{
    win::TemporaryFolder folder;
    struct Case {
        float value;
        unsigned char written;
    };
    const Case cases[] = {{7.5f, 255}, {0.0f, 0}};  // all equal: the smallest is taken as 0
    for (const Case& c : cases) {
        CtvImageFloat image(3, 2);
        image.Fill(c.value);
        image.WritePGM(CtvString(folder.Windows("scaled.pgm")));
        EXPECT_EQ(ReadWholeFile(folder.Posix("scaled.pgm")), "P5\n3 2\n255\n" + std::string(6, static_cast<char>(c.written)));
    }
    // With differing samples the smallest becomes 0 and the largest 255. The middle one is (15 -
    // 10) / (20 - 10) * 255 = 127.5, cut to 127 (0x7F).
    CtvImageFloat ramp(3, 1);
    ramp.Row(0)[0].value = 10;
    ramp.Row(0)[1].value = 15;
    ramp.Row(0)[2].value = 20;
    ramp.WritePGM(CtvString(folder.Windows("ramp.pgm")));
    // The length 14 is 11 header bytes plus 3 samples; without it the string would end at the zero
    // sample.
    EXPECT_EQ(ReadWholeFile(folder.Posix("ramp.pgm")), std::string("P5\n3 1\n255\n\x00\x7F\xFF", 14));
    CtvImageFloat empty;
    empty.WritePGM(CtvString(folder.Windows("empty.pgm")));
    EXPECT_EQ(ReadWholeFile(folder.Posix("empty.pgm")), "");
}

TEST(CtvImageFloat, SavedFormsWithLengthsThatDisagreeAreRefused)
{
    win::TemporaryFolder folder;
    const std::string raw(32 * 2, '\0');  // a 5 x 2 float image: rows of 32 bytes
    const std::string good = Deflated(raw);
    const int32_t goodLength = static_cast<int32_t>(good.size());
    const std::string plane = Deflated(std::string(10, '\1'));
    const int32_t planeLength = static_cast<int32_t>(plane.size());
    struct Case {
        const char* what;
        bool packed;
        std::string bytes;
    };
    // The compressed form starts with width, height, raw length and compressed length. 5 x 2 needs
    // 64 raw bytes, so 40, which is 5 * 2 * 4 without padding, is refused. 5 * -2 = -10 agrees
    // with the stored product, so it takes a check of the sign to catch it. 65536 * 32768 is 2^31,
    // one more than INT32_MAX, so the product does not fit a signed 32-bit number. The last case
    // asks for 12 samples from planes that inflate to 10.
    const Case cases[] = {
        {"negative width", false, ImageFloatWord(-5) + ImageFloatWord(2) + ImageFloatWord(64) + ImageFloatWord(goodLength) + good},
        {"raw length not stride x height", false, ImageFloatWord(5) + ImageFloatWord(2) + ImageFloatWord(40) + ImageFloatWord(goodLength) + good},
        {"huge compressed length", false, ImageFloatWord(5) + ImageFloatWord(2) + ImageFloatWord(64) + ImageFloatWord(INT32_MAX) + good},
        {"negative compressed length", false, ImageFloatWord(5) + ImageFloatWord(2) + ImageFloatWord(64) + ImageFloatWord(-1) + good},
        {"raw length beyond any inflation", false, ImageFloatWord(1000) + ImageFloatWord(1000) + ImageFloatWord(4000000) + ImageFloatWord(10) + good},
        {"truncated data", false, ImageFloatWord(5) + ImageFloatWord(2) + ImageFloatWord(64) + ImageFloatWord(goodLength) + good.substr(0, 5)},
        {"corrupt data", false, ImageFloatWord(5) + ImageFloatWord(2) + ImageFloatWord(64) + ImageFloatWord(goodLength) + std::string(good.size(), 'x')},
        {"short header", false, ImageFloatWord(5) + ImageFloatWord(2)},
        {"plane length not width x height", true, ImageFloatWord(5) + ImageFloatWord(2) + ImageFloatWord(9) + ImageFloatWord(planeLength) + ImageFloatWord(planeLength) + plane + plane},
        {"negative height", true, ImageFloatWord(5) + ImageFloatWord(-2) + ImageFloatWord(-10) + ImageFloatWord(planeLength) + ImageFloatWord(planeLength) + plane + plane},
        {"huge plane", true, ImageFloatWord(65536) + ImageFloatWord(32768) + ImageFloatWord(INT32_MAX) + ImageFloatWord(planeLength) + ImageFloatWord(planeLength) + plane + plane},
        {"huge compressed plane", true, ImageFloatWord(5) + ImageFloatWord(2) + ImageFloatWord(10) + ImageFloatWord(INT32_MAX) + ImageFloatWord(planeLength) + plane + plane},
        {"second plane missing", true, ImageFloatWord(5) + ImageFloatWord(2) + ImageFloatWord(10) + ImageFloatWord(planeLength) + ImageFloatWord(planeLength) + plane},
        {"plane inflating short", true, ImageFloatWord(6) + ImageFloatWord(2) + ImageFloatWord(12) + ImageFloatWord(planeLength) + ImageFloatWord(planeLength) + plane + plane},
    };
    for (const Case& c : cases) {
        WriteWholeFile(folder.Posix("bad.bin"), c.bytes);
        CtvImageFloat image(1, 1);
        image.Fill(4.0f);
        Stream in(folder.Posix("bad.bin"), "rb");
        EXPECT_FALSE(c.packed ? image.LoadPacked(in.file) : image.LoadCompressed(in.file)) << c.what;
        // The sample is looked at only while the image still holds one pixel; a failed load may
        // leave it with another size, where Row(0)[0] need not exist.
        EXPECT_EQ(image.GetWidth() * image.GetHeight() == 1 ? image.Row(0)[0].value : 4.0f, 4.0f) << c.what;
    }
}

TEST(CtvImageFloat, AStoredFormWithZeroLengthsFailsToLoadFromAnArchive)
{
    win::TemporaryFolder folder;
    // 3 x 2 samples with a raw and a compressed length of 0: the lengths contradict the size. The
    // archive route reports this by throwing, where the stdio loads return false.
    WriteWholeFile(folder.Posix("zero.bin"), ImageFloatWord(3) + ImageFloatWord(2) + ImageFloatWord(0) + ImageFloatWord(0));
    CFile file(folder.Windows("zero.bin").c_str(), CFile::modeRead);
    CArchive archive(&file, CArchive::load);
    CtvImageFloat image;
    int cause = -1;
    try {
        image.SerializeCompressed(archive);
    } catch (CArchiveException* e) {
        cause = e->m_cause;
        // MFC exceptions caught by pointer are released with Delete.
        e->Delete();
    }
    EXPECT_EQ(cause, CArchiveException::genericException);
}

}  // namespace
