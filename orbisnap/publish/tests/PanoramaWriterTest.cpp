/*
 * Writes whole cylinder and cube movies through CqtPanoramaWriter into a temporary folder, then
 * reads them back atom by atom and, in two of the tests, through ffmpeg as well. The fixture joins
 * a data server, a preferences object and the kernel that fills a writer, so a test sets
 * preferences first, renews the writer and then writes. The picture helpers count rows in memory
 * order, the order in which the decoded tiles are compared. Failures come from bad input, a cancel
 * or the toolbox's test hooks, and are judged by the result and by the files left in the folder.
 */
#include <gtest/gtest.h>

#include <dirent.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "QTVRMovieInspection.h"
#include "core/CtvContour.h"
#include "core/CtvHotSpot.h"
#include "core/CtvPolygon3D.h"
#include "image/CtvImageT.h"
#include "image/tests/ImageTestSupport.h"
#include "kernel/tests/KernelTestSupport.h"
#include "publish/CqtPanoramaWriter.h"
#include "publish/CqtPrefsKernel.h"
#include "publish/CtvPreferencesKernel.h"
#include "quicktime/MovieFileAtoms.h"
#include "quicktime/TestHooks.h"
#include "testsupport/WholeFile.h"
#include "win/TemporaryFolder.h"

namespace {

using namespace qtvr_test;
using Names = std::vector<std::string>;

constexpr int kWidth = 256;
constexpr int kHeight = 2400;  // 24 tiles of 256 x 100

// The byte at column x of the memory row m (the first row in memory is the image's bottom one).
unsigned char* MemoryByte(CtvImage& image, int m, int x, int bytesPerPixel)
{
    // Steps by the image's own row size, not width times pixel size, so padding at the end of a
    // row does no harm. The caller's bytesPerPixel must match the pixel type.
    return static_cast<unsigned char*>(image.GetBits()) + static_cast<size_t>(m) * image.GetRowBytes() +
           static_cast<size_t>(x) * bytesPerPixel;
}

// A smooth picture that JPEG keeps well.
std::unique_ptr<CtvImage> Panorama(int width, int height)
{
    auto image = std::make_unique<CtvImageT<CtvRGBA>>(width, height, true);
    for (int m = 0; m < height; ++m)
        for (int x = 0; x < width; ++x) {
            // Blue grows along the row, while green and red change with the row number, so that
            // tiles of different rows differ and a tile in the wrong place lowers the PSNR. The
            // sine keeps green between 7 and 247, inside a byte.
            unsigned char* p = MemoryByte(*image, m, x, 4);
            p[0] = static_cast<unsigned char>(x * 255 / width);
            p[1] = static_cast<unsigned char>(127 + 120 * std::sin(m / 60.0));
            p[2] = static_cast<unsigned char>((m * 255) / height);
            p[3] = 255;
        }
    return image;
}

// The samples of memory rows [first, first + count) as RGB, the order ffmpeg decodes to.
std::string MemoryRowsAsRGB(CtvImage& image, int first, int count)
{
    std::string rgb;
    for (int m = first; m < first + count; ++m)
        for (int x = 0; x < image.GetWidth(); ++x) {
            // The bytes lie in memory as blue, green, red, alpha; they are taken in reverse and
            // alpha is dropped, which gives three bytes a pixel.
            const unsigned char* p = MemoryByte(image, m, x, 4);
            rgb += static_cast<char>(p[2]);
            rgb += static_cast<char>(p[1]);
            rgb += static_cast<char>(p[0]);
        }
    return rgb;
}

Names FilesIn(const std::string& folder)
{
    Names names;
    // A folder that cannot be opened yields an empty list. Skipping names that start with a dot
    // drops "." and ".." as well, and the sort is needed because readdir promises no order.
    if (DIR* dir = opendir(folder.c_str())) {
        while (dirent* entry = readdir(dir))
            if (entry->d_name[0] != '.')
                names.push_back(entry->d_name);
        closedir(dir);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Owns everything a write needs. Members are destroyed in reverse order of declaration, so the
// writer goes before the kernel, and the kernel before the preferences and the server it is
// attached to. The contours are raw pointers that the destructor deletes.
class PanoramaWriter : public ::testing::Test {
protected:
    PanoramaWriter()
    {
        kernel.Attach(nullptr, &server, &preferences);
        Live().SetQTTileHeight(24);
        // These two settings ask for a minimum field of view that shows the image at a zoom of 1;
        // the cylinder test checks what becomes of it on a narrow image.
        Live().SetQTOptimalMinFov(true);
        Live().SetQTFovMinZoom(1);
        // The literal is split because a hex escape takes as many hex digits as follow: joined up,
        // the "e" of the name would become part of \xA9.
        Live().SetAnnotationArtist(CtvString("Ren\xC3\xA9" "e Artist"));
        Live().SetAnnotationCopyright(CtvString("\xC2\xA9 2024"));
        RenewWriter();
    }
    ~PanoramaWriter() override
    {
        for (auto& [id, contour] : contours)
            delete contour;
    }

    CtvPreferences& Live() { return preferences.GetPreferences(); }
    void RenewWriter()
    {
        // A new writer picks up the preferences as they stand now, so each test that changes them
        // calls this afterwards.
        writer = std::make_unique<CqtPanoramaWriter>();
        kernel.FillPanoramaWriter(*writer);
    }
    CtvString Path(const std::string& name) const { return CtvString(folder.Windows(name)); }

    // A hot spot of the contours, in id order.
    CtvHotSpot& AddHotSpot(int id, int number, const char* name, const char* address)
    {
        auto* hotSpot = new CtvHotSpot;
        // The number is the pixel value in the hot-spot image, while the id is just the key that
        // sets the order in the map. An id must not be used twice: the entry would be overwritten
        // and the former contour never deleted.
        hotSpot->fillValue = number;
        hotSpot->description = CtvString(name);
        hotSpot->url = CtvString(address);
        contours[id] = hotSpot;
        return *hotSpot;
    }

    // Six faces of faceSize pixels, each with a hot-spot image when asked; the first failure, or
    // what FinishMovies answers.
    OSErr WriteCube(const CtvString& path, int faceSize, bool hotSpotImages, CtvMapIterator<CtvContour*>* hotSpots,
                    bool cancel = false)
    {
        // The loop stops at the first failure, but FinishMovies is called regardless, since it is
        // what ends the write and answers for it. The expectation checks that an earlier failure
        // comes back unchanged from there.
        OSErr result = writer->BeginMovies(path, faceSize, 0, hotSpotImages);
        for (int face = 0; face < 6 && result == noErr; ++face) {
            std::unique_ptr<CtvImage> image = Panorama(faceSize, faceSize);
            CtvImageT<CtvGrayT<unsigned char>> numbers(faceSize, faceSize, true);
            // A single marked pixel is enough for an image with a hot spot in it; the rest stays
            // 0.
            numbers.Row(0)[0].value = 1;
            // Both images die at the end of this turn of the loop, so the writer must be done with
            // them when the call returns.
            result = writer->AddPanoramaImage(image.get(), nullptr, hotSpotImages ? &numbers : nullptr);
        }
        const OSErr finished = writer->FinishMovies(cancel, hotSpots);
        EXPECT_TRUE(result == noErr || finished == result) << "after a failure, finishing answers it";
        return finished;
    }

    DefaultMessagesInServer messages;
    win::TemporaryFolder folder;
    RecordingDataServer server;
    CtvPreferencesKernel preferences;
    CqtPrefsKernel kernel;
    std::unique_ptr<CqtPanoramaWriter> writer;
    std::map<int, CtvContour*> contours;
};

// Takes one movie through the whole chain: the files left behind, the tracks and their references,
// the node's and the panorama's atoms, and finally the pictures as ffmpeg decodes them.
TEST_F(PanoramaWriter, ACylinderWithPreviewAndHotSpotsLeavesOneCompleteMovie)
{
    std::unique_ptr<CtvImage> panorama = Panorama(kWidth, kHeight);
    CtvImageT<CtvGrayT<unsigned char>> hotSpotImage(kWidth, kHeight, true);
    // With tiles 100 rows high, number 1 lies wholly in tile 3 (rows 300 to 399, columns 10 to 99)
    // and number 2 in tile 10 (columns 50 to 199). Tile 3 is decoded again at the end of the test.
    for (int m = 300; m < 400; ++m)
        std::memset(MemoryByte(hotSpotImage, m, 10, 1), 1, 90);
    for (int m = 1000; m < 1100; ++m)
        std::memset(MemoryByte(hotSpotImage, m, 50, 1), 2, 150);
    AddHotSpot(7, 1, "Door", "example.com/door").target = 2;
    CtvHotSpot& window = AddHotSpot(9, 2, "Window", "http://example.com/window");
    window.hasView = true;
    window.controller = true;
    window.pan = 10;
    // Its id puts it between the two hot spots, so the writer meets it in the middle of the
    // iteration and has to pass over it.
    contours[8] = new CtvPolygon3D;  // not every contour is a hot spot
    CtvMapIterator<CtvContour*> iterator(&contours);

    ASSERT_TRUE(writer->WritePanorama(panorama.get(), nullptr, &hotSpotImage, Path("pano"), -180, 180, -90, 90, &iterator));
    // The path had no ending, so ".mov" was appended. An exact match of the list also proves that
    // the intermediate files and the temporary movie are gone.
    EXPECT_EQ(FilesIn(folder.PosixPath()), Names{"pano.mov"});

    const std::string movie = folder.Posix("pano.mov");
    QTVRMovie file(movie);
    ASSERT_TRUE(file.IsRead()) << file.Error();
    EXPECT_EQ(file.TimeScale(), 3600u);
    EXPECT_EQ(file.UserData("ctyp"), "qtvr");
    EXPECT_EQ(file.TrackKinds(), (Names{"qtvr", "pano", "vide", "vide", "vide"}));
    EXPECT_EQ(file.EnabledTracks(), (std::vector<bool>{true, true, false, false, false}));
    // The QTVR track refers to the panorama track, that one to the tiles, the hot spots and the
    // preview (tracks 4, 5 and 3).
    EXPECT_EQ(file.References(1, "pano"), std::vector<uint32_t>{2});
    // Order matters here: the tiles are the first image reference and the preview the second,
    // although the preview's track comes earlier in the movie.
    EXPECT_EQ(file.References(2, "imgt"), (std::vector<uint32_t>{4, 3}));
    EXPECT_EQ(file.References(2, "hott"), std::vector<uint32_t>{5});

    const QTAtomNode world = file.SampleDescriptionAtoms(1);
    ASSERT_NE(FindAtom(world, "vrsc"), nullptr);
    EXPECT_EQ(Fields(FindAtom(world, "vrsc")->data).U32(8), 1u) << "the default node";
    ASSERT_NE(FindAtom(world, "imgp/impn[2]"), nullptr);
    EXPECT_EQ(Fields(FindAtom(world, "imgp/impn[1]")->data).U32(4), 2u) << "motion first";
    EXPECT_EQ(Fields(FindAtom(world, "imgp/impn[2]")->data).U32(4), 1u);
    ASSERT_NE(FindAtom(world, "vrnp/vrni/nloc"), nullptr);
    EXPECT_EQ(Fields(FindAtom(world, "vrnp/vrni/nloc")->data).U32(4), FourCharCode("pano"));

    const QTAtomNode node = file.SampleAtoms(1, 0);
    ASSERT_NE(FindAtom(node, "ndhd"), nullptr);
    const QTAtomNode* hotSpotsAtom = FindAtom(node, "hspa");
    ASSERT_NE(hotSpotsAtom, nullptr);
    ASSERT_EQ(hotSpotsAtom->children.size(), 2u);
    const char* names[] = {"Door", "Window"};
    // The first link ends in a space because one follows the target even when no options come
    // after it. In the second, the pan of 10 appears as 180 - 10 = 170, and tilt and field of view
    // are absent because they are 0.
    const char* links[] = {"<http://example.com/door> T<_blank> ",
                           "<http://example.com/window> E<CONTROLLER=TRUE PAN=\"170\">"};
    for (int i = 0; i < 2; ++i) {
        const QTAtomNode& hot = hotSpotsAtom->children[i];
        EXPECT_EQ(hot.type, FourCharCode("hots"));
        // Ids are the numbers 1 and 2 painted in the image, not the map's keys 7 and 9.
        EXPECT_EQ(hot.id, i + 1) << "the hot spot's number";
        const QTAtomNode* name = FindAtom(hot, "vrsg");
        ASSERT_NE(name, nullptr);
        // The text starts after four bytes, the last two of which hold its length; there is no
        // terminating NUL.
        EXPECT_EQ(name->data.substr(4), names[i]);
        EXPECT_EQ(Fields(name->data).U16(2), std::strlen(names[i]));
        ASSERT_NE(FindAtom(hot, "hsin"), nullptr);
        EXPECT_EQ(Fields(FindAtom(hot, "hsin")->data).U32(4), FourCharCode("url "));
        // The information atom points at the name by the id of its atom, so the two must agree.
        EXPECT_EQ(Fields(FindAtom(hot, "hsin")->data).U32(8), static_cast<uint32_t>(name->id));
        ASSERT_NE(FindAtom(hot, "url "), nullptr);
        EXPECT_EQ(FindAtom(hot, "url ")->data, links[i]);
    }

    const QTAtomNode panoramaSample = file.SampleAtoms(2, 0);
    const QTAtomNode* pdat = FindAtom(panoramaSample, "pdat");
    ASSERT_NE(pdat, nullptr);
    const PanoramaSample values(pdat->data);
    EXPECT_EQ(values.imageSizeX, 256u);
    EXPECT_EQ(values.imageSizeY, 2400u);
    EXPECT_EQ(values.imageFramesX, 1u);
    EXPECT_EQ(values.imageFramesY, 24u);
    // The height runs around the circle, so 2400 pixels give a focal length of 2400 / 2π, about
    // 382 pixels. Half the width, taken as 127.5, spans atan(127.5 / 382) = 18.46 degrees, and
    // twice that, 36.92, is the largest field of view.
    EXPECT_NEAR(values.minimumTilt, -18.46, 0.01);
    EXPECT_NEAR(values.maximumTilt, 18.46, 0.01);
    EXPECT_NEAR(values.maximumFov, 36.92, 0.01);
    EXPECT_NEAR(values.minimumFov, 36.92, 0.01) << "64.18 for a zoom of 1, lowered to the maximum";
    EXPECT_EQ(values.panoramaType, FourCharCode("vcyl"));
    EXPECT_EQ(values.hotSpotSizeX, 256u);
    EXPECT_NE(FindAtom(panoramaSample, "tref"), nullptr) << "the preview's reference";

    // What ffmpeg makes of it.
    std::string errors;
    // Starts at -1 so that a probe that never sets it cannot pass for a success.
    int status = -1;
    const std::string probe = image_test::ProbeMovie(movie, &errors, &status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(errors, "");
    for (const char* tag : {"TAG:artist=Ren\xC3\xA9" "e Artist", "TAG:copyright=\xC2\xA9 2024", "TAG:encoder=Tarvell Software"})
        EXPECT_NE(probe.find(tag), std::string::npos) << tag << "\n" << probe;
    // ffmpeg counts streams from 0, so stream 3 is track 4, the tiles, and frame 5 holds memory
    // rows 500 to 599. The tiles are compressed with loss, hence a PSNR limit instead of equality.
    const std::string tile = image_test::DecodeMovieFrame(movie, 3, 5, "rgb24");
    EXPECT_GT(image_test::Psnr(tile, MemoryRowsAsRGB(*panorama, 500, 100)), 30);
    const std::string hotSpotTile = image_test::DecodeMovieFrame(movie, 4, 3, "rgb24");
    // Stops here on a wrong size, before the loop indexes the string.
    ASSERT_EQ(hotSpotTile.size(), 3u * kWidth * 100);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < kWidth; ++x)
            ASSERT_EQ(hotSpotTile[3 * (y * kWidth + x)], x >= 10 && x < 100 ? 1 : 0) << x << ", " << y;
}

// Checks how the cube's tiling is laid out in the panorama sample, and that an empty hot-spot
// table and no table at all are told apart.
TEST_F(PanoramaWriter, ACubeOfSixFacesInTwoByTwoTiles)
{
    Live().SetQTMakePreview(false);
    Live().SetQTTileWidth(2);
    Live().SetQTTileHeight(2);
    struct Case {
        const char* name;
        bool hotSpotImages;
        bool hotSpotTable;  // an iterator, here over no hot spot at all
        bool hotSpotAtom;  // whether 'hspa' is written
    };
    const Case cases[] = {
        {"with an empty hot-spot table", true, true, true},
        {"without hot spots", false, false, false},
    };
    for (const Case& c : cases) {
        // Both cases write to the same path, so the second also replaces an existing movie.
        RenewWriter();
        CtvMapIterator<CtvContour*> none(&contours);
        ASSERT_EQ(WriteCube(Path("cube.mov"), 64, c.hotSpotImages, c.hotSpotTable ? &none : nullptr), noErr) << c.name;
        EXPECT_EQ(FilesIn(folder.PosixPath()), Names{"cube.mov"}) << c.name;
        const std::string movie = folder.Posix("cube.mov");
        QTVRMovie file(movie);
        ASSERT_TRUE(file.IsRead()) << file.Error();
        // The tracks are the QTVR track, the panorama track and the tiles, with the hot spots as a
        // fourth when there are images.
        EXPECT_EQ(file.TrackKinds().size(), c.hotSpotImages ? 4u : 3u) << c.name;
        EXPECT_EQ(file.SampleCount(3), 24u) << "six faces of four tiles";
        EXPECT_EQ(file.References(2, "imgt"), std::vector<uint32_t>{3}) << "no preview, no third reference";
        const QTAtomNode node = file.SampleAtoms(1, 0);
        const QTAtomNode* hotSpotAtom = FindAtom(node, "hspa");
        EXPECT_EQ(hotSpotAtom != nullptr, c.hotSpotAtom) << c.name;
        if (hotSpotAtom) {
            EXPECT_TRUE(hotSpotAtom->children.empty());
        }

        const QTAtomNode sample = file.SampleAtoms(2, 0);
        EXPECT_EQ(FindAtom(sample, "tref"), nullptr) << c.name;
        const PanoramaSample values(FindAtom(sample, "pdat")->data);
        EXPECT_EQ(values.minimumTilt, -45);
        EXPECT_EQ(values.maximumTilt, 45);
        EXPECT_LE(values.maximumFov, 90);
        // Faces of 64 pixels in two by two tiles make tiles of 32. The sample counts four faces
        // side by side, so X is 4 x 2 tiles, 256 pixels in 8 frames, while Y is one face, 64
        // pixels in 2 frames.
        EXPECT_EQ(values.imageSizeX, 4u * 32 * 2);
        EXPECT_EQ(values.imageSizeY, 64u);
        EXPECT_EQ(values.imageFramesX, 8u);
        EXPECT_EQ(values.imageFramesY, 2u);
        EXPECT_EQ(values.hotSpotFramesX, 8u) << "the tiling, with or without a hot-spot track";
        EXPECT_EQ(values.hotSpotSizeX, c.hotSpotImages ? 256u : 0u);
        EXPECT_EQ(values.flags, 1u);
        EXPECT_EQ(values.panoramaType, FourCharCode("cube"));
        const Fields view(FindAtom(sample, "cuvw")->data);
        EXPECT_EQ(view.Float(8), -90) << "the view keeps the record's tilts";
        EXPECT_EQ(view.Float(12), 90);
        const QTAtomNode* faces = FindAtom(sample, "cufa");
        ASSERT_NE(faces, nullptr);
        // One record of 32 bytes for each of the 24 tiles.
        EXPECT_EQ(faces->data.size(), 24u * 32);
        EXPECT_NEAR(Fields(faces->data).Float(0), std::sqrt(2.0), 1e-6);
        EXPECT_EQ(Fields(faces->data).Float(16), -1);

        std::string errors;
        int status = -1;
        image_test::ProbeMovie(movie, &errors, &status);
        EXPECT_EQ(status, 0);
        EXPECT_EQ(errors, "") << c.name;
    }
}

// Each way a write can fail, by its result and the files it leaves: none at all.
TEST_F(PanoramaWriter, FailuresLeaveNoFileBehind)
{
    Live().SetQTMakePreview(false);
    Live().SetQTTileWidth(1);
    Live().SetQTTileHeight(1);
    RenewWriter();
    CtvImageT<CtvColor> rgb(kWidth, kHeight, true);
    // The same writer serves these three failing writes, so a failed one must also leave it fit
    // for the next.
    EXPECT_FALSE(writer->WritePanorama(&rgb, nullptr, nullptr, Path("rgb"), -180, 180, -90, 90, nullptr));
    EXPECT_EQ(FilesIn(folder.PosixPath()), Names{}) << "an RGB8 panorama";
    std::unique_ptr<CtvImage> panorama = Panorama(16, 240);
    EXPECT_FALSE(writer->WritePanorama(panorama.get(), nullptr, nullptr, Path("missing\\pano"), -180, 180, -90, 90, nullptr));
    EXPECT_EQ(FilesIn(folder.PosixPath()), Names{}) << "a missing folder";
    QTFailNewMovieTrackForTesting(1);
    EXPECT_FALSE(writer->WritePanorama(panorama.get(), nullptr, nullptr, Path("pano"), -180, 180, -90, 90, nullptr));
    EXPECT_EQ(FilesIn(folder.PosixPath()), Names{}) << "a track the toolbox did not make";

    struct Case {
        const char* name;
        std::function<void()> prepare;
        bool cancel;
        OSErr result;
    };
    const Case cases[] = {
        {"cancelled", [] {}, true, userCanceledErr},
        {"a track missing", [] { QTFailNewMovieTrackForTesting(1); }, false, paramErr},
        {"a codec not installed", [this] { writer->tileCodec.type = static_cast<int32_t>(FourCharCode("cvid")); }, false,
         noCodecErr},
    };
    for (const Case& c : cases) {
        RenewWriter();
        // Has to follow RenewWriter, because the codec case changes a field of the writer in use
        // and a new writer would lose it.
        c.prepare();
        EXPECT_EQ(WriteCube(Path("cube"), 32, true, nullptr, c.cancel), c.result) << c.name;
        EXPECT_EQ(FilesIn(folder.PosixPath()), Names{}) << c.name;
    }
    // Clears the hook, so that no failure still armed reaches another test.
    QTFailNewMovieTrackForTesting(0);
}

TEST_F(PanoramaWriter, TileCountsBelowOneAndAFlattenToRetry)
{
    Live().SetQTMakePreview(false);
    // Counts of 0 and -3 are both raised to 1, which makes each face a single tile: 4 x 1 frames
    // across and six samples in all.
    Live().SetQTTileWidth(0);
    Live().SetQTTileHeight(-3);
    RenewWriter();
    QTFailNextFlattenForTesting(fnOpnErr);  // once: the output is deleted and flattened again
    ASSERT_EQ(WriteCube(Path("cube"), 32, false, nullptr), noErr);
    QTVRMovie file(folder.Posix("cube.mov"));
    ASSERT_TRUE(file.IsRead()) << file.Error();
    const PanoramaSample values(FindAtom(file.SampleAtoms(2, 0), "pdat")->data);
    EXPECT_EQ(values.imageFramesX, 4u) << "one column a face";
    EXPECT_EQ(values.imageFramesY, 1u);
    EXPECT_EQ(file.SampleCount(3), 6u);
}

TEST_F(PanoramaWriter, LongHotSpotTextsStayWholeAndAClashingNumberDropsOneHotSpot)
{
    Live().SetQTMakePreview(false);
    Live().SetQTTileWidth(1);
    Live().SetQTTileHeight(1);
    RenewWriter();
    // 300 bytes are more than a one-byte length could count, so the name stays whole only with the
    // 16-bit length checked below.
    const std::string name(300, 'n');
    const std::string address = "example.com/" + std::string(400, 'a');
    AddHotSpot(1, 1, name.c_str(), address.c_str());
    // Repeats number 1 under a later id. The first hot spot in id order keeps the number, this one
    // is dropped, and "next" still follows as the second atom.
    AddHotSpot(2, 1, "same number", "a.b");
    AddHotSpot(3, 2, "next", "c.d");
    CtvMapIterator<CtvContour*> hotSpots(&contours);
    ASSERT_EQ(WriteCube(Path("cube"), 32, true, &hotSpots), noErr);
    QTVRMovie file(folder.Posix("cube.mov"));
    const QTAtomNode node = file.SampleAtoms(1, 0);
    const QTAtomNode* hot = FindAtom(node, "hspa/hots");
    ASSERT_NE(hot, nullptr);
    EXPECT_EQ(Fields(FindAtom(*hot, "vrsg")->data).U16(2), 300);
    EXPECT_EQ(FindAtom(*hot, "vrsg")->data.substr(4), name);
    // Without a target or options the link is the bare address with its scheme, not put in angle
    // brackets.
    EXPECT_EQ(FindAtom(*hot, "url ")->data, "http://" + address);
    ASSERT_EQ(FindAtom(node, "hspa")->children.size(), 2u);
    EXPECT_EQ(FindAtom(node, "hspa/hots[2]/vrsg")->data.substr(4), "next");
}

}  // namespace
