/*
 * Builds gray and colour images for tests, together with the geometry that relates them. One route
 * shells out to ImageMagick's convert and passes pixels through headerless gray files in a
 * temporary folder; the other evaluates a function at each pixel and needs no outside program.
 * Problems on either route are reported as non-fatal gtest failures, so the helpers still return a
 * value and the calling test carries on.
 */
#include "TestImages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

#include "numeric/CtvImageLMSHomog.h"
#include "numeric/HarrisPoints.h"
#include "testsupport/WholeFile.h"
#include "win/TemporaryFolder.h"

namespace numeric_test {

namespace {

// Expects one byte per pixel, row by row. A wrong byte count fails the test but still yields an
// image of the requested size, so callers can dereference the result.
std::unique_ptr<Gray8Image> FromBytes(const std::string& bytes, int width, int height)
{
    if (bytes.size() != size_t(width) * size_t(height)) {
        ADD_FAILURE() << "ImageMagick gave " << bytes.size() << " bytes for " << width << "x" << height;
        return std::make_unique<Gray8Image>(width, height, true);
    }
    auto image = std::make_unique<Gray8Image>(width, height, true);
    for (int r = 0; r < height; ++r)
        for (int c = 0; c < width; ++c)
            image->Row(r)[c].value = static_cast<unsigned char>(bytes[size_t(r) * width + c]);
    return image;
}

// The string goes through a shell, so callers must quote paths and operator arguments themselves.
void RunConvert(const std::string& arguments)
{
    const std::string command = "convert " + arguments + " 2>&1";
    const int status = std::system(command.c_str());
    EXPECT_EQ(status, 0) << command;
}

unsigned char Byte(double value)
{
    // Clamping comes before the cast, which would otherwise wrap: 260 becomes 255, not 4. Halves
    // round away from zero.
    return static_cast<unsigned char>(std::clamp(std::lround(value), 0L, 255L));
}

}  // namespace

std::unique_ptr<Gray8Image> MagickGray(const std::string& source, int width, int height)
{
    win::TemporaryFolder folder;
    const std::string out = folder.Posix("out.gray");
    RunConvert(source + " -colorspace Gray -depth 8 'gray:" + out + "'");
    return FromBytes(test_support::ReadWholeFile(out), width, height);
}

// The operators must keep width and height, because the read-back compares only the product of the
// two.
std::unique_ptr<Gray8Image> MagickTransform(const Gray8Image& image, const std::string& operators)
{
    win::TemporaryFolder folder;
    const std::string in = folder.Posix("in.gray");
    const std::string out = folder.Posix("out.gray");
    const int width = image.GetWidth();
    const int height = image.GetHeight();
    {
        // The inner scope closes the stream, so every byte is flushed before convert opens the
        // file.
        std::ofstream file(in, std::ios::binary);
        for (int r = 0; r < height; ++r)
            for (int c = 0; c < width; ++c)
                file.put(static_cast<char>(image.Row(r)[c].value));
    }
    std::ostringstream arguments;
    // Raw gray input carries no header, so its size and depth must precede it; the second depth
    // applies to the output.
    arguments << "-size " << width << "x" << height << " -depth 8 'gray:" << in << "' " << operators
              << " -depth 8 'gray:" << out << "'";
    RunConvert(arguments.str());
    return FromBytes(test_support::ReadWholeFile(out), width, height);
}

std::unique_ptr<Gray8Image> PlasmaImage(int width, int height)
{
    std::ostringstream source;
    source << "-size " << width << "x" << height << " -seed 7 plasma:";
    return MagickGray(source.str(), width, height);
}

CtvMatrix33 HomographyThrough(const CtvVect2<double> from[4], const CtvVect2<double> to[4])
{
    CtvImageLMSHomog fitter;
    std::vector<CtvVect2<double>> first(from, from + 4);
    std::vector<CtvVect2<double>> second(to, to + 4);
    EXPECT_TRUE(fitter.Fit(first, second, true));
    return fitter.resultModel;
}

std::string PerspectiveArgument(const CtvVect2<double> from[4], const CtvVect2<double> to[4])
{
    std::ostringstream argument;
    // Pairs go source first, then destination: (0, 0) to (12, -8) is written "0.5,0.5 12.5,-7.5".
    for (int k = 0; k < 4; ++k)
        argument << (k ? " " : "") << from[k].x + 0.5 << "," << from[k].y + 0.5 << " " << to[k].x + 0.5 << ","
                 << to[k].y + 0.5;
    return argument.str();
}

WarpedPair WarpedPlasma(int width, int height)
{
    const double right = width - 1;
    const double bottom = height - 1;
    const CtvVect2<double> from[4] = {{0, 0}, {right, 0}, {right, bottom}, {0, bottom}};
    // Both arrays run round the corners in the same order. With width 640, the top right corner
    // (639, 0) goes to (630, 10).
    const CtvVect2<double> to[4] = {{12, -8}, {right - 9, 10}, {right + 6, bottom - 9}, {-6, bottom + 7}};
    WarpedPair pair;
    pair.a = PlasmaImage(width, height);
    // The image and the matrix must come from the same pairs, or h would not describe b. Areas of
    // b that fall outside a are black.
    pair.b = MagickTransform(*pair.a, "-virtual-pixel black -distort Perspective '" + PerspectiveArgument(from, to) + "'");
    pair.h = HomographyThrough(from, to);
    return pair;
}

CtvVect2<double> Apply(const CtvMatrix33& h, const CtvVect2<double>& p)
{
    // Dividing by w makes the mapping projective; p must not lie where w is 0.
    const double w = h.m20 * p.x + h.m21 * p.y + h.m22;
    return CtvVect2<double>((h.m00 * p.x + h.m01 * p.y + h.m02) / w, (h.m10 * p.x + h.m11 * p.y + h.m12) / w);
}

CtvPointMap HarrisPositions(const CtvImage& image, int target)
{
    CtvHarrisPointMap found;
    int32_t counter = 0;
    int radius = 0;
    EXPECT_TRUE(ExtractHarrisPoints(image, target, 20, target / 2, 3 * target, radius, &found, counter, false, false));
    CtvPointMap positions;
    // Keeps the detector's ids as keys and drops everything but the position.
    for (const auto& [id, p] : found)
        positions[id] = CtvVect2<double>(p.x, p.y);
    return positions;
}

double Texture(double x, double y)
{
    // The amplitudes sum to 115, so values stay within 13 to 243 and Byte never clips them. The
    // cosine inside the last sine varies its phase with y, which breaks up the repetition.
    return 128 + 40 * std::sin(0.31 * x + 0.17 * y) + 30 * std::sin(0.11 * x - 0.23 * y + 1.3)
        + 25 * std::cos(0.05 * x + 0.07 * y) + 20 * std::sin(0.53 * x * std::cos(0.02 * y) + 0.4);
}

std::unique_ptr<Gray8Image> RenderGray(int width, int height, const std::function<double(double, double)>& value)
{
    auto image = std::make_unique<Gray8Image>(width, height, true);
    for (int r = 0; r < height; ++r)
        for (int c = 0; c < width; ++c)
            image->Row(r)[c].value = Byte(value(c, r));
    return image;
}

std::unique_ptr<ColorImage> RenderColor(int width, int height, const std::function<double(double, double)>& value)
{
    auto image = std::make_unique<ColorImage>(width, height, true);
    // The function is also sampled outside the image: pixel (0, 0) takes green from (37, -11) and
    // blue from (-23, 19), so it must accept negative coordinates.
    for (int r = 0; r < height; ++r)
        for (int c = 0; c < width; ++c)
            image->Row(r)[c] = CtvColor(Byte(value(c, r)), Byte(value(c + 37.0, r - 11.0)), Byte(value(c - 23.0, r + 19.0)));
    return image;
}

}  // namespace numeric_test
