/*
 * Rewrites in place the rows of one field of an image from the rows of the other. RebuildField
 * picks the pixel type, and RebuildRows treats the rows near the borders before it filters the
 * inner ones. Rebuilt rows read kept rows alone, so the order of the work does not change the
 * result.
 */
#include "RebuildField.h"

#include <cstring>

#include "detail/PixelTraits.h"

namespace {

template <class P>
void RebuildRows(CtvImageT<P>& image, bool keepEvenRows, bool linear)
{
    using S = typename PixelTraits<P>::Sample;
    const int h = image.GetHeight();
    const size_t samples = static_cast<size_t>(image.GetWidth()) * PixelTraits<P>::kChannels;
    auto row = [&](int r) { return SampleRow(image, r); };
    auto average = [&](int r) {
        const S* above = row(r - 1);
        const S* below = row(r + 1);
        S* out = row(r);
        for (size_t i = 0; i < samples; ++i)
            out[i] = static_cast<S>((int{above[i]} + int{below[i]}) / 2);
    };

    int first = 1;
    if (!keepEvenRows) {
        std::memcpy(row(0), row(1), samples * sizeof(S));
        first = 2;
    }
    int end = h;
    // The last row has no row below it when it is one of the rebuilt rows.
    if ((h % 2 == 0) == keepEvenRows) {
        std::memcpy(row(h - 1), row(h - 2), samples * sizeof(S));
        end = h - 1;
    }
    average(first);
    // These two rows lie too near the borders for the wide filter, which reads from r - 3 to r +
    // 3. With 6 rows and the even ones kept, rows 1 and 3 are averaged and row 5 copies row 4.
    average(end - 2);
    for (int r = first + 2; r < end - 2; r += 2) {
        if (linear) {
            average(r);
            continue;
        }
        const S* far0 = row(r - 3);
        const S* near0 = row(r - 1);
        const S* near1 = row(r + 1);
        const S* far1 = row(r + 3);
        S* out = row(r);
        // The weights sum to 50, so an even area keeps its value.
        for (size_t i = 0; i < samples; ++i)
            out[i] = static_cast<S>((3 * (int{far0[i]} + int{far1[i]}) + 22 * (int{near0[i]} + int{near1[i]})) / 50);
    }
}

}  // namespace

void RebuildField(CtvImage* image, bool keepEvenRows, bool linear)
{
    if (!image || image->GetHeight() < 6 || image->GetPixelType() == CtvImage::kFloat)
        return;
    WithPixelType(*image, [&](auto* typed) {
        using P = typename std::remove_pointer_t<decltype(typed)>::Pixel;
        if constexpr (!CtvImageT<P>::kIsFloat)
            RebuildRows(*typed, keepEvenRows, linear);
    });
}
