// Smoothing and sharpening leave black lines, blocks and bands alone: the results must be those of
// filtering every line.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <memory>
#include <vector>

#include "core/WorkerPoolScope.h"
#include "image/CtvImageFilterer.h"
#include "image/CtvImageFilterer_Impl.h"
#include "image/CtvImageT.h"
#include "ImageTestSupport.h"

namespace {

using namespace image_test;
using Image = CtvImageT<CtvColor>;

unsigned char* Bytes(const Image& image, int row)
{
    return reinterpret_cast<unsigned char*>(image.Row(row));
}

// The filterer's own steps with every line filtered, however black.
class EveryLine : public CtvImageFilterer_Impl<CtvColor> {
public:
    static std::unique_ptr<Image> Smooth(const Image& image, float alpha)
    {
        auto smooth = std::make_unique<Image>(image);
        const int w = smooth->GetWidth(), h = smooth->GetHeight();
        const Coefficients c = ComputeSmoothingCoefficients(alpha);
        std::vector<float> causal(static_cast<size_t>(std::max(w, h)) * 3), anticausal(causal.size());
        for (int r = 0; r < h; ++r)
            FilterLine(Bytes(*smooth, r), Bytes(*smooth, r), 3, w, 3, causal.data(), anticausal.data(), c);
        const ptrdiff_t stride = h > 1 ? Bytes(*smooth, 1) - Bytes(*smooth, 0) : 0;
        for (int x = 0; x < w; ++x)
            FilterLine(Bytes(*smooth, 0) + 3 * x, Bytes(*smooth, 0) + 3 * x, stride, h, 3, causal.data(),
                anticausal.data(), c);
        return smooth;
    }

    // The unsharp mask of bands of `rows` rows, each padded from the unsharpened image.
    static std::unique_ptr<Image> Sharpen(const Image& image, float alpha, float amount, int rows)
    {
        auto result = std::make_unique<Image>(image);
        const double gain = static_cast<float>(1.0f + amount), loss = static_cast<float>(-amount);
        for (int first = 0; first <= image.GetHeight(); first += rows) {
            const std::unique_ptr<Image> band(PadBand(image, first, rows, kMargin));
            if (!band)
                continue;
            const std::unique_ptr<Image> blurred = Smooth(*band, alpha);
            for (int i = 0; i < band->GetHeight() - 2 * kMargin; ++i)
                for (int j = 0; j < image.GetWidth() * 3; ++j) {
                    const double v = gain * Bytes(image, first + i)[j] +
                                     loss * Bytes(*blurred, kMargin + i)[3 * kMargin + j];
                    Bytes(*result, first + i)[j] = static_cast<unsigned char>(std::clamp(v, 0.0, 255.0));
                }
        }
        return result;
    }
};

void Paint(Image& image, int x0, int y0, int x1, int y1, unsigned seed)
{
    const std::unique_ptr<Image> texture(RandomImage<CtvColor>(x1 - x0, y1 - y0, seed));
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            image.Row(y)[x] = texture->Row(y - y0)[x - x0];
}

// Black but for a textured block, a thin bright column and single pixels on the first and last
// rows a band's margins reach (bands of 10 rows and margins of 7): rows 83 and 106 belong to the
// margins of the band of rows 90-99, and to no other part of it.
std::unique_ptr<Image> MostlyBlack()
{
    auto image = std::make_unique<Image>(100, 130, true);
    Paint(*image, 5, 20, 26, 46, 41);
    Paint(*image, 60, 40, 62, 58, 42);
    image->Row(83)[70] = CtvColor(255, 200, 120);
    image->Row(106)[30] = CtvColor(90, 255, 10);
    return image;
}

TEST(CtvImageFiltererBlack, SmoothingSkipsNothingThatIsNotBlack)
{
    const std::unique_ptr<Image> image = MostlyBlack();
    CtvImageFilterer_Impl<CtvColor> filterer;
    const std::unique_ptr<Image> smooth(filterer.Smooth(*image, 1.0f));
    EXPECT_TRUE(SamePixels(*smooth, *EveryLine::Smooth(*image, 1.0f)));

    const std::unique_ptr<Image> black(new Image(40, 30, true));
    const std::unique_ptr<Image> smoothBlack(filterer.Smooth(*black, 0.8f));
    EXPECT_TRUE(SamePixels(*smoothBlack, *black));
}

TEST(CtvImageFiltererBlack, BandsSharpenAsEveryLineWouldOnAnyThreads)
{
    // A negative amount blurs: black next to light is lit, so a band skipped for black whose
    // margins are not would show.
    for (const float amount : {0.5f, -0.5f}) {
        const std::unique_ptr<Image> original = MostlyBlack();
        const std::unique_ptr<Image> expected = EveryLine::Sharpen(*original, 1.0f, amount, 10);
        for (const int threads : {1, 3}) {
            WorkerPoolScope workers(threads);
            Image sharpened(*original);
            CtvImageFilterer_Impl<CtvColor> filterer;
            ASSERT_TRUE(filterer.Sharpen(sharpened, 1.0f, amount, 100 * 10));
            EXPECT_TRUE(SamePixels(sharpened, *expected)) << amount << " " << threads << " threads";
        }
    }
}

}  // namespace
