// Images made at test time, pixel comparisons and the outside tools the tests check against.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

#include "CtvImageT.h"

namespace image_test {

using Gray8 = CtvGrayT<unsigned char>;
using Gray16 = CtvGrayT<unsigned short>;
using GrayFloat = CtvGrayT<float>;

// The sample type of a pixel type.
template <class P>
struct SampleOf {
    using Type = unsigned char;
};
template <>
struct SampleOf<Gray16> {
    using Type = unsigned short;
};
template <>
struct SampleOf<CtvColor16> {
    using Type = unsigned short;
};
template <>
struct SampleOf<CtvRGBA16> {
    using Type = unsigned short;
};
template <>
struct SampleOf<GrayFloat> {
    using Type = float;
};

using AllPixelTypes = ::testing::Types<Gray8, CtvColor, CtvRGBA, Gray16, CtvColor16, CtvRGBA16, GrayFloat>;

// An image of random samples (floats from 0 to 255).
template <class P>
CtvImageT<P>* RandomImage(int width, int height, unsigned seed)
{
    auto* image = new CtvImageT<P>(width, height, true);
    std::mt19937 random(seed);
    for (int r = 0; r < height; ++r) {
        auto* bytes = reinterpret_cast<unsigned char*>(image->Row(r));
        if constexpr (CtvImageT<P>::kIsFloat) {
            for (int x = 0; x < width; ++x)
                image->Row(r)[x].value = static_cast<float>(random() % 25600) / 100.0f;
        } else {
            for (size_t i = 0; i < sizeof(P) * static_cast<size_t>(width); ++i)
                bytes[i] = static_cast<unsigned char>(random());
        }
    }
    return image;
}

template <class P>
bool SamePixel(const P& a, const P& b)
{
    return std::memcmp(&a, &b, sizeof(P)) == 0;
}

// The same size and the same pixels (padding aside).
template <class P>
::testing::AssertionResult SamePixels(const CtvImageT<P>& a, const CtvImageT<P>& b)
{
    if (a.GetWidth() != b.GetWidth() || a.GetHeight() != b.GetHeight())
        return ::testing::AssertionFailure() << "sizes " << a.GetWidth() << "x" << a.GetHeight() << " and "
                                             << b.GetWidth() << "x" << b.GetHeight();
    for (int r = 0; r < a.GetHeight(); ++r)
        for (int x = 0; x < a.GetWidth(); ++x)
            if (!SamePixel(a.Row(r)[x], b.Row(r)[x]))
                return ::testing::AssertionFailure() << "pixel (" << x << ", " << r << ") differs";
    return ::testing::AssertionSuccess();
}

// Standard output of a shell command; the exit status goes to *status.
std::string RunCommand(const std::string& command, int* status = nullptr);

std::string FileBytes(const std::string& posixPath);
void WriteBytes(const std::string& posixPath, const std::string& bytes);

}  // namespace image_test
