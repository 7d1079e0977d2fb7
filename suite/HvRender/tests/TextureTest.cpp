/*
 * Checks how textures are made, read, written and loaded: from picture records in memory, from
 * stored pixel blocks and from BMP, JPEG and PNG files. ImageMagick's command line tools act as an
 * independent writer and reader, so they must be installed for the tests that call them. Files
 * live in temporary folders and are addressed by a POSIX path for the tools and a Windows path for
 * the library. Other tests load the library itself by name and run texture loads on several
 * threads. Damaged files must give no texture or bitmap at all.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "HvRender/HvRender.h"
#include "RenderTestSupport.h"
#include "testsupport/EveryPrefix.h"
#include "testsupport/WholeFile.h"
#include "win/ByteOrder.h"
#include "win/TemporaryFolder.h"
#include "win/WinMemory.h"
#include "win/WinModule.h"

namespace {

TEST(Texture, APictureRecordIsLimitedToTheSizeAskedFor)
{
    std::vector<uint32_t> texels(4096 * 16);
    for (size_t i = 0; i < texels.size(); ++i)
        texels[i] = (i % 4096) % 2 == 0 ? 0x0000FF : 0xFF0000;  // columns alternate
    const uint32_t table[2] = {4096, 16};
    auto record = std::make_unique<lmpicturetyp>();
    *record = lmpicturetyp{texels.data(), 4096, 16, 1, 2, table, {}};
    lmtextyp* texture = nullptr;
    ASSERT_EQ(lmMakeEmptyTex(&texture), 1);
    int32_t kept = 0;
    // Only the width exceeds the limit of 2048, so it is halved while the 16 rows stay. That
    // leaves 2048 * 16 = 32768 texels, the number reported both as the count and as kept.
    ASSERT_EQ(RamStructToTex(record.get(), 2048, 2048, 0, 0, texture, &kept), 1);
    lmtexinfotyp info{};
    uint32_t blockSize = 0, count = 0;
    ASSERT_EQ(GetTexInfo(texture, &info, &blockSize, &count), 1);
    EXPECT_EQ(info.width, 2048);
    EXPECT_EQ(info.height, 16);
    EXPECT_EQ(count, 2048u * 16u);
    EXPECT_EQ(kept, 2048 * 16);
    // The pixel block: n, a, b and m in words 1, 2, 3 and 11, the table at (n + 3) * 16, the texels.
    const uint8_t* block = texture->pixelBlock;
    ASSERT_NE(block, nullptr);
    // The variable parts of the block are located from these two counts, so the checks below hold
    // whatever their values are.
    const uint32_t n = win::ReadLittleEndian32(block + 4), m = win::ReadLittleEndian32(block + 44);
    EXPECT_EQ(win::ReadLittleEndian32(block + 8), 4u) << "1 << a = 16 rows";
    EXPECT_EQ(win::ReadLittleEndian32(block + 12), 11u) << "1 << b = 2048 columns";
    // Header and table offset, then m words, then four bytes per texel: the texels alone take 4 *
    // 2048 * 16 = 131072 bytes.
    EXPECT_EQ(blockSize, (n + 3) * 16 + 4 * m + 4 * 2048 * 16);
    EXPECT_EQ(win::ReadLittleEndian32(block + (n + 3) * 16), 2048u);

    // The block read back as a stored picture gives the same texels.
    lmtextyp* copy = nullptr;
    ASSERT_EQ(lmColBLOBtoTex(&info, block, blockSize, &copy), 1);
    EXPECT_EQ(std::memcmp(copy->pixelBlock, block, blockSize), 0);
    lmDelTex(&copy);
    // The stated size has to cover the whole block, since the same data was accepted at its full
    // size just above.
    EXPECT_EQ(lmColBLOBtoTex(&info, block, blockSize - 1, &copy), 0) << "one byte short";
    EXPECT_EQ(copy, nullptr);
    lmDelTex(&texture);
}

TEST(Texture, BitmapImagesOfATextureReadAsBmpFiles)
{
    win::TemporaryFolder folder;
    lmtextyp* texture = nullptr;
    ASSERT_EQ(lmMakeEmptyTex(&texture), 1);
    std::vector<uint32_t> texels(300 * 200, 0x208040);
    const uint32_t table[2] = {300, 200};
    auto record = std::make_unique<lmpicturetyp>();
    *record = lmpicturetyp{texels.data(), 512, 256, 1, 2, table, {}};
    // The record is 512 x 256 but its table says 300 x 200. The full bitmap below is expected in
    // the table's size, without the surplus.
    ASSERT_EQ(RamStructToTex(record.get(), 2048, 2048, 0, 0, texture, nullptr), 1);

    // Sixteen extra bytes with a known pattern follow the output area; the first of them shows
    // whether the writer ran past its end.
    std::vector<char> mini(kLmMiniDibSize + 16, '\x55');
    ASSERT_EQ(lmTexToMiniDib(texture, mini.data()), 1);
    EXPECT_EQ(mini[kLmMiniDibSize], '\x55') << "not a byte more";
    test_support::WriteWholeFile(folder.Posix("mini.bmp"), std::string(mini.data(), kLmMiniDibSize));
    EXPECT_EQ(rendertest::CommandOutput("identify -format '%w %h %z' " + folder.Posix("mini.bmp")), "64 64 8");

    void* image = nullptr;
    uint32_t size = 0;
    ASSERT_EQ(lmTexToDIB(texture, &image, &size), 1);
    // The image is copied to the file before it is freed, because the library owns that memory and
    // clears the pointer.
    test_support::WriteWholeFile(folder.Posix("full.bmp"), std::string(static_cast<char*>(image), size));
    lmFreeDIBMadeByTexToDIB(&image);
    EXPECT_EQ(image, nullptr);
    // The texel 0x208040 is red 32, green 128, blue 64. Exchanging red and blue would print
    // 64,128,32 instead.
    EXPECT_EQ(rendertest::CommandOutput("convert " + folder.Posix("full.bmp") + " -format '%w %h %[pixel:p{5,5}]' info:"),
              "300 200 srgb(32,128,64)");
    lmDelTex(&texture);
}

TEST(Texture, JpegAndPngPicturesLoadAsPackedDibsOfTheirSize)
{
    win::TemporaryFolder folder;
    ASSERT_NE(CanUseSkyDLL(0), nullptr);
    EXPECT_NE(std::string(CanUseSkyDLL(0)).find(".PNG"), std::string::npos);
    struct Case {
        const char* name;
        int width, height;
    };
    // The sizes cover padded and unpadded rows: 33 pixels take 99 bytes and are padded to 100,
    // while 20 take 60 and 8 take 24.
    for (const Case& c : {Case{"a.jpg", 33, 17}, Case{"b.png", 20, 41}, Case{"c.jpeg", 8, 8}}) {
        const std::string path = folder.Posix(c.name);
        ASSERT_EQ(std::system(("convert -size " + std::to_string(c.width) + "x" + std::to_string(c.height) +
                               " gradient:red-blue " + path)
                                  .c_str()),
                  0);
        HGLOBAL dib = nullptr;
        ASSERT_EQ(lmLoadDIB(folder.Windows(c.name).c_str(), &dib), 1) << c.name;
        // A packed DIB has no file header: the 40-byte information header comes first and the
        // pixels follow at once. For the 33 x 17 picture that makes 40 + 100 * 17 = 1740 bytes.
        const auto* header = static_cast<const unsigned char*>(GlobalLock(dib));
        EXPECT_EQ(win::ReadLittleEndian32(header), 40u);
        EXPECT_EQ(static_cast<int>(win::ReadLittleEndian32(header + 4)), c.width) << c.name;
        EXPECT_EQ(static_cast<int>(win::ReadLittleEndian32(header + 8)), c.height) << c.name;
        EXPECT_EQ(GlobalSize(dib), 40u + (static_cast<size_t>(c.width) * 3 + 3) / 4 * 4 * c.height);
        // The memory belongs to the caller, who unlocks it before freeing it.
        GlobalUnlock(dib);
        GlobalFree(dib);
    }
    // The PNG signature is correct but no valid chunk follows, so recognising the format is not
    // enough to load it.
    test_support::WriteWholeFile(folder.Posix("fake.png"), "\x89PNG\r\n\x1a\nnot really");
    HGLOBAL dib = nullptr;
    // The same JPEG declaring 30000 x 30000 pixels: refused before 2.7 GB are made for it.
    std::string huge = test_support::ReadWholeFile(folder.Posix("a.jpg"));
    // FF C0 starts the baseline frame header. Two length bytes and one precision byte follow the
    // marker, so height and width begin at offset 5, two bytes each with the high byte first;
    // 0x7530 is 30000.
    const size_t frame = huge.find("\xFF\xC0");
    ASSERT_NE(frame, std::string::npos);
    huge.replace(frame + 5, 4, "\x75\x30\x75\x30");
    test_support::WriteWholeFile(folder.Posix("huge.jpg"), huge);
    EXPECT_EQ(lmLoadDIB(folder.Windows("huge.jpg").c_str(), &dib), 0);
    EXPECT_EQ(lmLoadDIB(folder.Windows("fake.png").c_str(), &dib), 0);
    EXPECT_EQ(lmLoadDIB(folder.Windows("missing.jpg").c_str(), &dib), 0);
    EXPECT_EQ(dib, nullptr);
}

TEST(Texture, TruncatedOrLyingBitmapsLoadNothing)
{
    win::TemporaryFolder folder;
    std::vector<uint32_t> texels(7 * 5, 0x123456);
    // Seven pixels take 21 bytes, padded to 24, so the file has 54 + 24 * 5 = 174 bytes. Only that
    // full length may load; any shorter prefix must leave the texture null.
    const std::string bmp = rendertest::Bmp24(7, 5, texels);
    const std::string path = folder.Posix("t.bmp");
    test_support::ForEveryPrefix(path, bmp, 1, [&](size_t length) {
        lmtextyp* texture = nullptr;
        const int loaded = lmLoadTex(folder.Windows("t.bmp").c_str(), 1, &texture, nullptr, nullptr, nullptr);
        EXPECT_EQ(loaded, length == bmp.size() ? 1 : 0) << length;
        EXPECT_EQ(texture != nullptr, loaded == 1);
        lmDelTex(&texture);
    });
    struct Lie {
        size_t offset;
        uint32_t value;
    };
    // Each entry spoils one header field: the pixel data offset (10) points past the end, the
    // width (18) and height (22) claim far more pixels than the file holds, and 13 is not a BMP
    // bit depth (28).
    for (const Lie& lie : {Lie{10, 0xFFFFFF00}, Lie{18, 70000}, Lie{22, 0x7FFFFFFF}, Lie{28, 13}}) {
        std::string bad = bmp;
        win::WriteLittleEndian32(reinterpret_cast<unsigned char*>(bad.data()) + lie.offset, lie.value);
        if (lie.offset == 28)
            win::WriteLittleEndian16(reinterpret_cast<unsigned char*>(bad.data()) + 28, 13);
        test_support::WriteWholeFile(path, bad);
        lmtextyp* texture = nullptr;
        EXPECT_EQ(lmLoadTex(folder.Windows("t.bmp").c_str(), 1, &texture, nullptr, nullptr, nullptr), 0) << lie.offset;
    }
    lmtextyp* texture = nullptr;
    // The path is usable here, so the missing texture alone must cause the refusal, and before any
    // file is created.
    EXPECT_EQ(lmSaveTex(nullptr, 1, 1, folder.Windows("x.bmp").c_str()), 0);
    EXPECT_EQ(lmSaveTex(texture, 1, 1, nullptr), 0);
    EXPECT_FALSE(std::filesystem::exists(folder.Posix("x.bmp")));
}

TEST(Texture, OtherBitmapDepthsAndRowOrdersLoad)
{
    win::TemporaryFolder folder;
    // Blue at the top left over red to yellow from the top down; ImageMagick writes the depths.
    struct Case {
        const char* options;
        int bits;
    };
    for (const Case& c : {Case{"-colors 16 -type Palette -compress None BMP3:", 4},
                          Case{"-colors 64 -type Palette -compress None BMP3:", 8},
                          Case{"-type TrueColor BMP3:", 24}}) {
        const std::string path = folder.Posix("d.bmp");
        ASSERT_EQ(std::system((std::string("convert -size 40x30 gradient:red-yellow -fill blue -draw 'rectangle 0,0 "
                                           "12,8' ") +
                               c.options + path)
                                  .c_str()),
                  0)
            << c.options;
        lmtextyp* texture = nullptr;
        int32_t w = 0, h = 0, bits = 0;
        // The reported depth is that of the file, so it differs from case to case although the
        // picture is the same.
        ASSERT_EQ(lmLoadTex(folder.Windows("d.bmp").c_str(), 0, &texture, &w, &h, &bits), 1) << c.options;
        EXPECT_EQ(w, 40);
        EXPECT_EQ(h, 30);
        EXPECT_EQ(bits, c.bits);
        uint8_t topLeft[3], bottomRight[3];
        // Positions are fractions of the picture counted from the top left: 0.05 of 40 x 30 is
        // about (2, 1), inside the blue rectangle, and 0.95 is near (38, 28), where the gradient
        // is almost yellow. A flipped picture would fail both checks.
        GetTexCol(texture, 0, 0.05f, 0.05f, topLeft);
        GetTexCol(texture, 0, 0.95f, 0.95f, bottomRight);
        // Reducing the palette may shift colours slightly, hence limits instead of exact values.
        EXPECT_TRUE(topLeft[0] < 40 && topLeft[2] > 215) << "blue at the top left: " << c.options;
        EXPECT_TRUE(bottomRight[0] > 215 && bottomRight[2] < 40) << "red to yellow below: " << c.options;
        lmDelTex(&texture);
    }
    // A 1-bit picture, and 32-bit rows stored from the top, written here.
    ASSERT_EQ(std::system(("convert -size 9x6 xc:white -fill black -draw 'rectangle 0,0 3,2' -type Bilevel BMP3:" +
                           folder.Posix("m.bmp"))
                              .c_str()),
              0);
    // Only the first texel is blue and the rest are white, so reading the rows in the wrong order
    // would put 255 in the red channel at the top left.
    test_support::WriteWholeFile(folder.Posix("top.bmp"),
                                 rendertest::Bmp24(2, 2, {0x0000FF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF}, true, 32));
    for (const char* name : {"m.bmp", "top.bmp"}) {
        lmtextyp* texture = nullptr;
        ASSERT_EQ(lmLoadTex(folder.Windows(name).c_str(), 0, &texture, nullptr, nullptr, nullptr), 1) << name;
        uint8_t topLeft[3];
        GetTexCol(texture, 0, 0.05f, 0.05f, topLeft);
        // Black in one file and blue in the other both have no red, so one check serves for both.
        EXPECT_EQ(topLeft[0], 0) << name;
        lmDelTex(&texture);
    }
}

TEST(Loading, TheLibraryLoadsByItsUpperCaseWindowsNameFromAFolder)
{
    const std::string library = std::string(SUITE_HVRENDER_LIBRARY);
    win::TemporaryFolder folder;
    // The file on disk has a lib prefix, mixed case and another extension; the load below must
    // find it from HVRENDER.DLL.
    std::filesystem::copy_file(library, folder.Posix("libHvRender.so"));
    HMODULE module = LoadLibraryA((folder.WindowsPath() + "\\HVRENDER.DLL").c_str());
    ASSERT_NE(module, nullptr);
    for (const char* name : {"lm2DInit", "lm2DClear", "lm2DTexPol", "lm2DColPol", "lm2DColPolLine", "lm2DFree",
                             "lm2DToTex", "AllocateTesselPol", "DeallocateTesselPol", "BeginPolygon", "AddHolePolygon",
                             "EndPolygon", "DeallocateTesselPntsAndTris", "lmLoadTex", "lmSaveTex", "lmDelTex"})
        EXPECT_NE(GetProcAddress(module, name), nullptr) << name;
    // The cast has to match the exported signature exactly, as nothing checks it. The pointer is
    // valid only until FreeLibrary.
    auto canUse = reinterpret_cast<const char* (*)(int32_t)>(GetProcAddress(module, "CanUseSkyDLL"));
    ASSERT_NE(canUse, nullptr);
    EXPECT_NE(canUse(0), nullptr);
    FreeLibrary(module);

    win::TemporaryFolder twice;
    std::filesystem::copy_file(library, twice.Posix("libHvRender.so"));
    // The two names differ only in the case of one letter, so both match the upper-case request.
    // Loading must fail instead of picking one. The folder has to be on a case-sensitive file
    // system.
    std::filesystem::copy_file(library, twice.Posix("libHVRender.so"));
    EXPECT_EQ(LoadLibraryA((twice.WindowsPath() + "\\HVRENDER.DLL").c_str()), nullptr) << "ambiguous";
}

}  // namespace

namespace {

// The tile plan's loader thread loads textures while its window thread draws with others.
TEST(Texture, TexturesLoadOnSeveralThreadsAtOnce)
{
    win::TemporaryFolder folder;
    constexpr int kThreads = 4, kLoads = 15;
    for (int t = 0; t < kThreads; ++t) {
        // Each file gets its own grey, 10, 50, 90 or 130, so a thread that received another's
        // texture would see the wrong value. Multiplying by 0x010101 repeats the value in all
        // three channels.
        std::vector<uint32_t> texels(6 * 4, 0x010101u * static_cast<uint32_t>(40 * t + 10));
        test_support::WriteWholeFile(folder.Posix("t" + std::to_string(t) + ".bmp"), rendertest::Bmp24(6, 4, texels));
    }
    // Each thread increments only its own element, and the vector is never resized while they run,
    // so no lock is needed. The counts are read after the joins.
    std::vector<int> right(kThreads, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            const std::string path = folder.Windows("t" + std::to_string(t) + ".bmp");
            for (int i = 0; i < kLoads; ++i) {
                lmtextyp* texture = nullptr;
                uint8_t colour[3] = {};
                // The colour is read only if the load succeeded, and the texture is deleted in
                // each round whatever the outcome.
                if (lmLoadTex(path.c_str(), 1, &texture, nullptr, nullptr, nullptr) &&
                    GetTexCol(texture, 0, 0.5f, 0.5f, colour) && colour[0] == 40 * t + 10)
                    ++right[t];
                lmDelTex(&texture);
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    for (int t = 0; t < kThreads; ++t)
        EXPECT_EQ(right[t], kLoads) << "thread " << t;
}

}  // namespace
