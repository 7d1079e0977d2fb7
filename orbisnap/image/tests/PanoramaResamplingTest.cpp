#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>

#include "image/CtvImageT.h"
#include "image/PanoramaResampling.h"

namespace {

using Image = CtvImageT<CtvColor>;
constexpr double kPi = 3.14159265358979;

// The six faces in the order the conversions take them.
struct Cube {
    std::unique_ptr<Image> front, left, back, right, up, down;
};

Cube ToCube(const Image& panorama, bool centred)
{
    Image* faces[6] = {};
    CtvMakePolarCaps(panorama, faces, centred ? 1 : 0);
    return Cube{std::unique_ptr<Image>(faces[0]), std::unique_ptr<Image>(faces[1]), std::unique_ptr<Image>(faces[2]),
                std::unique_ptr<Image>(faces[3]), std::unique_ptr<Image>(faces[4]), std::unique_ptr<Image>(faces[5])};
}

// A panorama whose red and green say where a pixel is: red = 256 x / W, green = 256 y / H.
std::unique_ptr<Image> PositionPanorama(int width, int height)
{
    auto panorama = std::make_unique<Image>(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            panorama->Row(y)[x] = CtvColor(static_cast<unsigned char>(256 * x / width),
                                           static_cast<unsigned char>(256 * y / height), 100);
    return panorama;
}

// The colour of a direction of longitude lon (0 at 1/8 of the width, increasing with x) and
// latitude lat (-pi/2 at the top row): the direction's unit vector, scaled to samples. It is
// smooth all round the sphere, without seam or pole.
CtvColor DirectionColour(double lon, double lat)
{
    auto sample = [](double v) { return static_cast<unsigned char>(128 + 100 * v); };
    return CtvColor(sample(std::cos(lat) * std::cos(lon)), sample(std::cos(lat) * std::sin(lon)), sample(std::sin(lat)));
}

std::unique_ptr<Image> DirectionPanorama(int width)
{
    const int height = width / 2;
    auto panorama = std::make_unique<Image>(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            panorama->Row(y)[x] = DirectionColour(2 * kPi * (x + 0.5 - width / 8.0) / width, kPi * ((y + 0.5) / height - 0.5));
    return panorama;
}

int Distance(const CtvColor& a, const CtvColor& b)
{
    return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}

TEST(PanoramaResampling, FrontFaceLooksAtAnEighthOrTheMiddleOfThePanorama)
{
    const auto panorama = PositionPanorama(1000, 500);
    for (const bool centred : {false, true}) {
        const Cube cube = ToCube(*panorama, centred);
        for (const Image* face : {cube.front.get(), cube.left.get(), cube.back.get(), cube.right.get(), cube.up.get(), cube.down.get()}) {
            EXPECT_EQ(face->GetWidth(), 318);  // 2 x trunc(1000 / 2 pi)
            EXPECT_EQ(face->GetHeight(), 318);
        }
        const int expectedRed = 256 * (centred ? 500 : 125) / 1000;
        for (int v = 10; v < 308; v += 37)
            EXPECT_NEAR(cube.front->Row(v)[159].r, expectedRed, 1) << "row " << v << (centred ? " centred" : "");
        // Down the middle column the latitude grows from top to bottom, through the equator.
        EXPECT_LT(cube.front->Row(20)[159].g, cube.front->Row(159)[159].g);
        EXPECT_LT(cube.front->Row(159)[159].g, cube.front->Row(300)[159].g);
        EXPECT_NEAR(cube.front->Row(159)[159].g, 128, 1);
        // The right face is a quarter turn further.
        EXPECT_NEAR(cube.right->Row(159)[159].r, expectedRed + 64, 1);
    }
}

TEST(PanoramaResampling, SphereToCubeAndBackGivesEveryDirectionItsColourAgain)
{
    const auto panorama = DirectionPanorama(1024);
    for (const bool centred : {false, true}) {
        const Cube cube = ToCube(*panorama, centred);
        Image* back = nullptr;
        CtvCubeToSphere(&back, *cube.front, *cube.left, *cube.back, *cube.right, *cube.up, *cube.down);
        const std::unique_ptr<Image> again(back);
        const int t = cube.front->GetWidth();
        ASSERT_EQ(again->GetWidth(), 4 * t);
        ASSERT_EQ(again->GetHeight(), 2 * t);

        // Column i looks at longitude (i - 2t) / t x pi/2 from the front's middle, which lies at an
        // eighth of the panorama, or three eighths of a turn further at its middle when centred;
        // row j at latitude (j - t) / t x pi/2.
        const double front = centred ? 3 * kPi / 4 : 0.0;
        int far = 0, total = 0;
        for (int j = 1; j < 2 * t; j += 3)
            for (int i = 0; i < 4 * t; i += 3) {
                const double lon = front + (i - 2.0 * t) / t * kPi / 2;
                const double lat = (j - double(t)) / t * kPi / 2;
                if (std::abs(lat) > 1.56)  // the last row above each pole
                    continue;
                ++total;
                far += Distance(again->Row(j)[i], DirectionColour(lon, lat)) > 3;
            }
        EXPECT_EQ(far, 0) << far << " of " << total << " samples differ by more than 3" << (centred ? " centred" : "");
    }
}

TEST(PanoramaResampling, TopRowOfThePanoramaComesFromTheMiddleOfTheUpFace)
{
    // Faces of 256: each face's blue names it, red and green give the position.
    std::unique_ptr<Image> faces[6];
    for (int k = 0; k < 6; ++k) {
        faces[k] = std::make_unique<Image>(256, 256);
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x)
                faces[k]->Row(y)[x] = CtvColor(static_cast<unsigned char>(x), static_cast<unsigned char>(y),
                                               static_cast<unsigned char>(40 * k));
    }
    Image* result = nullptr;
    CtvCubeToSphere(&result, *faces[0], *faces[1], *faces[2], *faces[3], *faces[4], *faces[5]);
    const std::unique_ptr<Image> panorama(result);
    ASSERT_EQ(panorama->GetWidth(), 1024);
    ASSERT_EQ(panorama->GetHeight(), 512);
    for (int i = 0; i < 1024; ++i) {
        const CtvColor pixel = panorama->Row(0)[i];
        ASSERT_EQ(pixel.b, 160) << i;  // the up face
        ASSERT_EQ(pixel.r, 127) << i;  // halfway between columns 127 and 128
        ASSERT_EQ(pixel.g, 127) << i;
    }
    // The equator's middle column looks at the middle of the front face.
    EXPECT_EQ(panorama->Row(256)[512].b, 0);
    EXPECT_NEAR(panorama->Row(256)[512].r, 127, 1);
    EXPECT_EQ(panorama->Row(256)[768].b, 120);  // a quarter turn on: the right face
}

TEST(PanoramaResampling, ALowPanoramaLeavesTheFarCapPixelsBlack)
{
    const auto panorama = PositionPanorama(1000, 300);
    const Cube cube = ToCube(*panorama, false);
    // Near its middle the down cap looks past the panorama's last row (the four middle pixels
    // take the last row itself); its edges see the panorama, also on the diagonals between
    // quadrants.
    EXPECT_EQ(cube.down->Row(150)[150].b, 0);
    EXPECT_EQ(cube.down->Row(159)[159].b, 100);
    for (int d = 0; d < 40; ++d) {
        EXPECT_EQ(cube.down->Row(d)[d].b, 100) << d;
        EXPECT_EQ(cube.down->Row(d)[317 - d].b, 100) << d;
        EXPECT_EQ(cube.up->Row(317 - d)[d].b, 100) << d;
    }
}

TEST(PanoramaResampling, CylinderCoversTheSideRowsOfItsHeightAndNotTheCapMiddles)
{
    const auto panorama = PositionPanorama(1000, 300);
    Image *f, *l, *b, *r, *u, *d;
    CylinderToCube(*panorama, &f, &l, &b, &r, &u, &d);
    const Cube cube{std::unique_ptr<Image>(f), std::unique_ptr<Image>(l), std::unique_ptr<Image>(b),
                    std::unique_ptr<Image>(r), std::unique_ptr<Image>(u), std::unique_ptr<Image>(d)};
    ASSERT_EQ(cube.front->GetWidth(), 318);
    // The middle column: the height h + (v - n), at x = q / 2.
    for (const int v : {10, 100, 159, 250, 300}) {
        const CtvColor pixel = cube.front->Row(v)[159];
        const int y = 150 + v - 159;
        if (y < 0 || y >= 300) {
            EXPECT_EQ(pixel.b, 0) << "row " << v;
        } else {
            EXPECT_EQ(pixel.b, 100) << "row " << v;
            EXPECT_NEAR(pixel.r, 32, 1) << "row " << v;
            EXPECT_NEAR(pixel.g, 256 * y / 300, 1) << "row " << v;
        }
    }
    for (const Image* cap : {cube.up.get(), cube.down.get()}) {
        for (const int row : {158, 159})
            for (const int column : {158, 159})
                EXPECT_EQ(cap->Row(row)[column].b, 0);
        EXPECT_EQ(cap->Row(0)[0].b, 100);  // a corner, far from the axis, is on the cylinder
    }
}

}  // namespace
