/*
 * Calls the single steps of making a panorama movie directly, without writing one: file names,
 * tile counts, compressor qualities, link texts and the preview's blur, then the builder's angles,
 * cube faces and temporary name. Most steps are driven by tables whose rows sit on a rounding
 * limit or a special case. The angle and face tests fill a record by hand, let the step complete
 * it or write bytes from it, and compare with values worked out separately. The face bytes are
 * read back through the big-endian reader of the movie inspection.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "QTVRMovieInspection.h"
#include "core/CtvHotSpot.h"
#include "image/CtvImageT.h"
#include "publish/CqtPanoramaWriter.h"
#include "publish/CqtParametersQTVR.h"
#include "publish/detail/QTVRMovieBuilderSteps.h"
#include "publish/detail/QTVRWriterSteps.h"

namespace {

TEST(QTVRWriterSteps, FileNamesComeFromTheFileNameAlone)
{
    struct Case {
        const char* path;
        const char* movie;
        const char* stem;  // of the intermediates
    };
    // A file name that holds .mov in lower case anywhere is kept as the movie's name, and the
    // intermediates' stem is cut at its first .mov: a.mov.mov gives a, a.movie gives a too.
    // Otherwise .mov is added and the whole name is the stem, as for X.MOV.
    const Case cases[] = {
        {"C:\\pano", "C:\\pano.mov", "C:\\pano"},
        {"a.movie", "a.movie", "a"},
        {"C:\\x\\X.MOV", "C:\\x\\X.MOV.mov", "C:\\x\\X.MOV"},
        {"C:\\x.movies\\pano", "C:\\x.movies\\pano.mov", "C:\\x.movies\\pano"},  // the folder is left alone
        {"C:\\x.movies\\a.mov.mov", "C:\\x.movies\\a.mov.mov", "C:\\x.movies\\a"},
    };
    for (const Case& c : cases) {
        const QTVRMovieFileNames names = MakeMovieFileNames(CtvString(c.path));
        EXPECT_EQ(names.movie.ToStdString(), c.movie) << c.path;
        EXPECT_EQ(names.tiles.ToStdString(), std::string(c.stem) + ".til") << c.path;
        EXPECT_EQ(names.preview.ToStdString(), std::string(c.stem) + ".pre") << c.path;
        EXPECT_EQ(names.hotSpots.ToStdString(), std::string(c.stem) + ".hsp") << c.path;
    }
}

TEST(QTVRWriterSteps, TileCounts)
{
    struct Case {
        bool automatic;
        int32_t autoSize;
        int32_t columns, rows;  // the preferences'
        int32_t length;  // the cylinder's height, the face's size
        int32_t cylinderRows;
        int32_t faceColumns, faceRows;
    };
    // Automatic tiling divides the length by the tile size and rounds: 2000 / 400 is 5, 9800 / 400
    // is 24.5 and gives 25. The limits come after that, at least 24 rows for a cylinder and at
    // least 1 for a face. Without automatic tiling the preferences' counts go through the same
    // limits, so 30 rows stay 30.
    const Case cases[] = {
        {true, 400, 1, 1, 2000, 24, 5, 5},  // 5 rows, raised to 24 for a cylinder
        {true, 400, 1, 1, 9800, 25, 25, 25},  // 24.5 rounds up
        {true, 400, 1, 1, 100, 24, 1, 1},  // less than half a tile: 0, raised to 1
        {true, 0, 1, 1, 100, 24, 1, 1},  // no tile size: one tile
        {false, 400, 3, 30, 100, 30, 3, 30},
        {false, 400, 0, -2, 100, 24, 1, 1},  // counts of the preferences below 1
    };
    for (const Case& c : cases) {
        CqtParametersQTVR parameters;
        parameters.autoTiling = c.automatic;
        parameters.autoTileSize = c.autoSize;
        parameters.tileColumns = c.columns;
        parameters.tileRows = c.rows;
        EXPECT_EQ(CylinderTileRows(parameters, c.length), c.cylinderRows) << c.length;
        int32_t columns = 0, rows = 0;
        // An automatic face gets the same count both ways, while counts from the preferences may
        // differ, such as 3 by 30.
        CubeTileCounts(parameters, c.length, columns, rows);
        EXPECT_EQ(columns, c.faceColumns) << c.length;
        EXPECT_EQ(rows, c.faceRows) << c.length;
    }
}

TEST(QTVRWriterSteps, QualityIndexesAsCompressorQualities)
{
    // The table starts at index -1, hence the + 1 below. Both its ends lie outside 0 to 5 and give
    // 512, the same as index 2.
    const int32_t expected[] = {512, 0, 256, 512, 768, 1023, 1024, 512};
    for (int index = -1; index <= 6; ++index)
        EXPECT_EQ(QualityToCodecQ(index), expected[index + 1]) << index;
}

TEST(QTVRWriterSteps, LinkTexts)
{
    struct Case {
        int kind;
        const char* address;
        int target;
        const char* frame;
        bool options, controller;
        int pan, tilt, fov;
        const char* link;
    };
    // Kinds 1 to 3 put a scheme before the address, kind 4 leaves it as it is. The address goes
    // into angle brackets only when a target or a view follows. A pan of 10 is written as 170,
    // that is 180 - 10, while tilt and field of view keep their values and a 0 is left out. Each
    // view item brings its own leading space, and the space after the target stays even with no
    // view behind it.
    const Case cases[] = {
        {1, "ADDRESS", 2, "", true, true, 10, 0, 0, "<http://ADDRESS> T<_blank> E<CONTROLLER=TRUE PAN=\"170\">"},
        {1, "http://a.b", 1, "", false, false, 0, 0, 0, "http://a.b"},
        {1, "HTTP://a.b", 1, "", false, false, 0, 0, 0, "http://HTTP://a.b"},  // the exact prefix only
        {2, "files.b", 1, "", false, false, 0, 0, 0, "ftp://files.b"},
        {3, "me@b", 1, "", false, false, 0, 0, 0, "mailto:me@b"},
        {4, "a.b", 4, "", false, true, 5, 5, 5, "a.b"},  // target 4 and the view need the options
        {1, "a.b", 4, "", true, false, 0, 0, 0, "<http://a.b> T<myself> "},
        {1, "a.b", 5, "", true, false, 0, -10, 60, "<http://a.b> T<quicktimeplayer> E< TILT=\"-10\" FOV=\"60\">"},
        {1, "a.b", 3, "left", false, false, 0, 0, 0, "<http://a.b> T<left> "},
        {1, "a.b", 1, "", true, false, 0, 0, 0, "http://a.b"},  // options without a view to give
    };
    for (const Case& c : cases) {
        CtvHotSpot hotSpot;
        hotSpot.urlKind = c.kind;
        hotSpot.url = CtvString(c.address);
        hotSpot.target = c.target;
        hotSpot.targetName = CtvString(c.frame);
        // The options flag of the table is the hot spot's hasView, which the controller and the
        // angles need to have an effect.
        hotSpot.hasView = c.options;
        hotSpot.controller = c.controller;
        hotSpot.pan = c.pan;
        hotSpot.tilt = c.tilt;
        hotSpot.fov = c.fov;
        EXPECT_EQ(HotSpotLinkText(hotSpot).ToStdString(), c.link) << c.address << ", target " << c.target;
    }
}

TEST(QTVRWriterSteps, BlurWeighsTheCentre25AndEveryOtherPixel1)
{
    // One bright pixel in the middle of 9 x 9 dark ones.
    CtvImageT<CtvGrayT<unsigned char>> spot(9, 9, true);
    // A full window weighs 25 + 24 = 49, and 245 is 5 * 49, so the divisions are exact: 125 at the
    // centre and 5 elsewhere in the window.
    spot.Row(4)[4].value = 245;
    const std::unique_ptr<CtvImage> blurred(BlurPreview(spot));
    ASSERT_NE(blurred, nullptr);
    // The cast below is only valid for this pixel type, so a mismatch has to stop the test here. A
    // grey picture also comes back as RGBA.
    ASSERT_EQ(blurred->GetPixelType(), CtvImage::kRGBA8);
    const auto& out = static_cast<const CtvImageT<CtvRGBA>&>(*blurred);
    EXPECT_EQ(out.Row(4)[4].r, 245 * 25 / 49);
    // Two columns from the bright pixel, the last place its window still reaches.
    EXPECT_EQ(out.Row(4)[6].g, 245 / 49);
    EXPECT_EQ(out.Row(4)[7].b, 0) << "outside the 5 x 5 window";
    EXPECT_EQ(out.Row(0)[0].a, 255);
    // At a corner only 3 x 3 pixels count: 8 and the centre's 25.
    CtvImageT<CtvRGBA> corner(5, 5, true);
    corner.Row(0)[0] = CtvRGBA(66, 0, 0, 0);
    const std::unique_ptr<CtvImage> cornerBlurred(BlurPreview(corner));
    // The weights are 8 + 25 = 33 here, so 66 becomes 50. Dividing by 49 as in the middle would
    // darken the edges.
    EXPECT_EQ(static_cast<const CtvImageT<CtvRGBA>&>(*cornerBlurred).Row(0)[0].r, 66 * 25 / 33);
    // No blurred picture is made from this one, so a caller has to be ready for null.
    EXPECT_EQ(BlurPreview(CtvImageT<CtvColor>(3, 3)), nullptr);
}

TEST(QTVRBuilderSteps, AnglesOfACylinder)
{
    // One column of 24 tiles of 256 x 100: 2400 pixels around, a window 480 high.
    QTVRPanoramaRecord record{};
    record.columns = 1;
    record.rows = 24;
    record.duration = 3600;
    record.fullCircle = 1;
    record.panMaximum = 360;
    record.windowHeight = 480;
    record.minimumZoom = 1;
    record.defaultZoom = 1;
    record.fovMaximum = 90;
    QTVRTrackInfo info;
    info.panoramaType = kQTVRVerticalCylinder;
    info.imageTileWidth = 256;
    info.imageTileHeight = 100;
    // The 24 tile heights run around the cylinder, and the tile width of 256 is its upright
    // extent. The record's limits are overwritten in place, such as the 90 given for the largest
    // field of view.
    QTVRCompleteAngles(record, info);
    // The circumference divided by 2 pi, written with degrees per radian.
    const double focal = 2400 / 360.0 * 57.29578;
    EXPECT_NEAR(focal, 381.97, 0.01);
    // Extents count from the first to the last pixel centre: atan(127.5 / 381.97) is 18.46
    // degrees, with 127.5 as half of 255. The largest field of view is twice that.
    EXPECT_NEAR(record.tiltMaximum, 18.46, 0.01);
    EXPECT_NEAR(record.tiltMinimum, -18.46, 0.01);
    EXPECT_NEAR(record.fovMaximum, 36.92, 0.01);
    EXPECT_NEAR(QTVRFieldOfViewForZoom(focal, 480, 1), 64.18, 0.01);
    // A zoom of 1 would give 64.18, more than the picture's 36.92, so the minimum and the default
    // are both held to the maximum.
    EXPECT_NEAR(record.fovMinimum, 36.92, 0.01) << "lowered to the maximum";
    EXPECT_NEAR(record.defaultFov, 36.92, 0.01);
    EXPECT_NEAR(QTVRFieldOfViewForZoom(focal, 480, 2), 34.81, 0.01);

    // Open values of a cube, from its 2 x 2 tiles of 100 pixels.
    QTVRPanoramaRecord cube{};
    cube.rows = cube.columns = 2;
    cube.windowHeight = 480;
    cube.minimumZoom = 2;
    cube.defaultZoom = 1;
    // The tile height of 100 is still in info from the cylinder. Two rows make a face of 200
    // pixels, and half of 199 is the focal length of 99.5 used below.
    info.panoramaType = kQTVRCube;
    QTVRCompleteAngles(cube, info);
    // The duration, the pan range and the largest field of view were left at 0 in the record,
    // which has them filled in.
    EXPECT_EQ(cube.duration, 7200);
    EXPECT_EQ(cube.panMaximum, 360);
    EXPECT_EQ(cube.fullCircle, 1);
    EXPECT_EQ(cube.tiltMinimum, -90);
    EXPECT_EQ(cube.fovMaximum, 120);
    EXPECT_NEAR(cube.fovMinimum, QTVRFieldOfViewForZoom(99.5, 480, 2), 1e-4);
    EXPECT_EQ(cube.defaultFov, 120) << "134.88 for a zoom of 1, lowered to the maximum";
}

TEST(QTVRBuilderSteps, CubeFacesAndTheTemporaryName)
{
    QTVRPanoramaRecord record{};
    record.rows = record.columns = 2;
    // Six faces of 2 x 2 tiles make 24 entries, each 32 bytes long.
    std::vector<char> faces(24 * 32);
    QTVRFillCubicFaces(record, faces.data());
    const std::string_view bytes(faces.data(), faces.size());
    const qtvr_test::Fields f(bytes);
    // The turn of each face in degrees. Dividing by 360 instead of 180 below gives the half angle
    // that a quaternion holds, so -90 yields sqrt(2) * cos(-45) = 1.
    const double angles[6] = {0, -90, -180, -270, 90, -90};
    for (int face = 0; face < 6; ++face)
        for (int tile = 0; tile < 4; ++tile) {
            const size_t at = 32 * (4 * face + tile);
            EXPECT_NEAR(f.Float(at), std::sqrt(2.0) * std::cos(angles[face] * M_PI / 360), 1e-6) << face;
            // Tiles run along a row first: x changes with every tile, y only after two, from the
            // upper row at 1 to the lower at -1.
            EXPECT_EQ(f.Float(at + 16), tile % 2 == 0 ? -1 : 1) << "centre x";
            EXPECT_EQ(f.Float(at + 20), tile < 2 ? 1 : -1) << "centre y";
            EXPECT_EQ(f.Float(at + 24), 1) << "aspect";
        }
    // Face 2, tile 0. The comparison is exact, though the cosine of a rounded pi / 2 is a tiny
    // number other than 0, so the step has to write a true 0.
    EXPECT_EQ(f.Float(32 * 8), 0) << "the back's w: cos 90 counts as 0";
    EXPECT_NEAR(f.Float(32 * 8 + 8), -std::sqrt(2.0), 1e-6) << "the back turns about y";

    FSSpec fileSpec{};
    const std::string name(255, 'n');
    // The first byte holds the length and the characters follow, so 255 is the longest name that
    // fits.
    fileSpec.name[0] = 255;
    std::memcpy(fileSpec.name + 1, name.data(), 255);
    FSSpec temporary{};
    QTVRMakeTempSpec(fileSpec, temporary);
    // The suffix takes 4 characters, so a full name is cut to 251 to make room for it.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(temporary.name + 1), temporary.name[0]), name.substr(0, 251) + ".MV~");
    // The old characters are still there behind the fourth, so only the length byte may decide
    // where the name ends.
    fileSpec.name[0] = 4;
    QTVRMakeTempSpec(fileSpec, temporary);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(temporary.name + 1), temporary.name[0]), "nnnn.MV~");
}

}  // namespace
