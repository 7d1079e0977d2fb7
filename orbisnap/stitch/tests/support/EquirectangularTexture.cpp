/*
 * Builds a repeatable random panorama from a seed and reads it back by direction.
 * MakeEquirectangularTexture adds up value noise row by row, then paints blurred rectangles over
 * the result; SampleEquirectangular turns a direction into fractional pixel coordinates and
 * interpolates, and ResampleEquirectangular calls it once per output pixel. One generator feeds
 * the noise layers and then the shapes, so adding, removing or reordering a draw changes what is
 * drawn after it. Columns wrap and rows are clamped; column 0 is longitude -pi and the middle
 * column is straight ahead.
 */
#include "EquirectangularTexture.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace stitch_test {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Maps 0..1 onto 0..1 with zero slope at both ends, so the noise shows no creases along its grid
// lines.
double Smooth(double t)
{
    return t * t * (3 - 2 * t);
}

// Value noise on a grid of `cell` pixels, periodic across the width, added row by row.
class NoiseLayer {
public:
    // The two extra rows leave room for the grid row below the last pixel: 1024 pixels in cells of
    // 128 give 10 rows, and y = 1023 reads rows 7 and 8. The size of m_values depends on m_columns
    // and m_rows, so these must stay declared before it.
    NoiseLayer(int width, int height, int cell, std::mt19937& random)
        : m_cell(cell), m_columns(std::max(1, width / cell)), m_rows(height / cell + 2), m_values(m_columns * m_rows),
          m_left(width), m_right(width), m_across(width)
    {
        std::uniform_real_distribution<double> value(-1, 1);
        for (double& v : m_values)
            v = value(random);
        // Whole cells around the turn, so that the noise meets itself where the longitude wraps.
        for (int x = 0; x < width; ++x) {
            // Stretches the cells to fit the turn: width 1000 and cell 62 give 16 columns of 62.5
            // pixels, and x = 999 blends column 15 with column 0.
            const double gx = double(x) * m_columns / width;
            const int ix = static_cast<int>(gx);
            m_left[x] = ix % m_columns;
            m_right[x] = (ix + 1) % m_columns;
            m_across[x] = Smooth(gx - ix);
        }
    }
    // Adds amplitude times the noise of row y to every third value of `out`.
    void AddRow(int y, double amplitude, double* out) const
    {
        const double gy = double(y) / m_cell;
        const int iy = static_cast<int>(gy);
        const double fy = Smooth(gy - iy);
        const double* top = &m_values[(iy % m_rows) * m_columns];
        const double* bottom = &m_values[((iy + 1) % m_rows) * m_columns];
        for (size_t x = 0; x < m_left.size(); ++x) {
            const double fx = m_across[x];
            const double upper = top[m_left[x]] * (1 - fx) + top[m_right[x]] * fx;
            const double lower = bottom[m_left[x]] * (1 - fx) + bottom[m_right[x]] * fx;
            // Accumulates, so the caller clears the row first; it also picks the channel by
            // offsetting `out` by 0, 1 or 2.
            out[3 * x] += amplitude * (upper * (1 - fy) + lower * fy);
        }
    }

private:
    int m_cell;
    int m_columns;
    int m_rows;
    std::vector<double> m_values;
    std::vector<int> m_left;
    std::vector<int> m_right;
    std::vector<double> m_across;
};

}  // namespace

std::unique_ptr<CtvImageT<CtvColor>> MakeEquirectangularTexture(int width, int height, uint32_t seed)
{
    std::mt19937 random(seed);
    // Layers from a sixteenth of the width down to a 512th (4 pixels across 2048): the two coarse
    // ones of each channel give the colours, the four fine ones, shared, the detail.
    constexpr int kColourOctaves = 2, kDetailOctaves = 4;
    // Together the amplitudes reach 140 around a base of 128, so a sum can leave 0..255 and
    // level() has to clamp it.
    const double colourAmplitudes[kColourOctaves] = {25, 20};
    const double detailAmplitudes[kDetailOctaves] = {20, 22, 25, 28};
    std::vector<NoiseLayer> colours[3], details;
    for (auto& channel : colours)
        for (int octave = 0; octave < kColourOctaves; ++octave)
            channel.emplace_back(width, height, std::max(4, width / (16 << octave)), random);
    // The floor of 4 pixels acts on small textures: at width 1024 the last two layers both get
    // cells of 4.
    for (int octave = kColourOctaves; octave < kColourOctaves + kDetailOctaves; ++octave)
        details.emplace_back(width, height, std::max(4, width / (16 << octave)), random);

    // Row by row into the image: a benchmark's panorama should not weigh more than the image.
    auto texture = std::make_unique<CtvImageT<CtvColor>>(width, height, false);
    // Clamps before converting, as an out-of-range double has no defined conversion to unsigned
    // char; 255 + 0.5 still truncates to 255.
    auto level = [](double v) { return static_cast<unsigned char>(std::clamp(v, 0.0, 255.0) + 0.5); };
    std::vector<double> row(size_t(width) * 3), detail(size_t(width) * 3);
    for (int y = 0; y < height; ++y) {
        std::fill(row.begin(), row.end(), 128.0);
        for (int c = 0; c < 3; ++c)
            for (int octave = 0; octave < kColourOctaves; ++octave)
                colours[c][octave].AddRow(y, colourAmplitudes[octave], row.data() + c);
        // Only every third entry is used: the same detail goes into all three channels, varying
        // the brightness rather than the colour.
        std::fill(detail.begin(), detail.end(), 0.0);
        for (int octave = 0; octave < kDetailOctaves; ++octave)
            details[octave].AddRow(y, detailAmplitudes[octave], detail.data());
        CtvColor* out = texture->Row(y);
        for (int x = 0; x < width; ++x) {
            const double* p = &row[3 * size_t(x)];
            out[x] = CtvColor(level(p[0] + detail[3 * x]), level(p[1] + detail[3 * x]), level(p[2] + detail[3 * x]));
        }
    }

    // Turned rectangles with soft edges: straight edges and corners for the alignment to meet.
    const double edge = width / 1024.0;  // half the width of the blur, 2 pixels at 2048
    std::uniform_real_distribution<double> unit(0, 1);
    const int shapes = 400;
    for (int s = 0; s < shapes; ++s) {
        const double cx = unit(random) * width, cy = height * (0.2 + 0.6 * unit(random));
        const double halfW = width * (0.004 + 0.02 * unit(random)), halfH = width * (0.004 + 0.02 * unit(random));
        const double angle = unit(random) * kPi, ca = std::cos(angle), sa = std::sin(angle);
        const double colour[3] = {30 + 200 * unit(random), 30 + 200 * unit(random), 30 + 200 * unit(random)};
        // The half-diagonal covers the rectangle at any angle; the rest covers the blur and the
        // truncated centre.
        const int reach = static_cast<int>(std::hypot(halfW, halfH) + 2 * edge + 1);
        for (int y = std::max(0, int(cy) - reach); y <= std::min(height - 1, int(cy) + reach); ++y)
            for (int dx = -reach; dx <= reach; ++dx) {
                // The remainder of a negative column is negative, hence the second wrap: -15
                // becomes 2033 at width 2048.
                const int x = ((int(cx) + dx) % width + width) % width;
                // Measured from the unwrapped column, so a shape crossing the seam stays whole.
                const double px = int(cx) + dx - cx, py = y - cy;
                const double lx = ca * px + sa * py, ly = -sa * px + ca * py;
                // Signed distance to the border along the rectangle's own axes: negative inside,
                // positive outside.
                const double outside = std::max(std::fabs(lx) - halfW, std::fabs(ly) - halfH);
                // With edge = 2, alpha is 1 from 2 pixels inside, 0.5 on the border and 0 from 2
                // pixels outside.
                const double alpha = 1 - Smooth(std::clamp((outside + edge) / (2 * edge), 0.0, 1.0));
                if (alpha <= 0)
                    continue;
                CtvColor& p = texture->Row(y)[x];
                p = CtvColor(level(p.r * (1 - alpha) + colour[0] * alpha), level(p.g * (1 - alpha) + colour[1] * alpha),
                    level(p.b * (1 - alpha) + colour[2] * alpha));
            }
    }

    return texture;
}

// The direction must not be zero, since it is divided by its length. For (1, 0, 0) the longitude
// is pi/2 and the polar angle pi/2, which is pixel (1536, 512) of a 2048 x 1024 texture.
void SampleEquirectangular(const CtvImageT<CtvColor>& texture, const double d[3], double rgb[3])
{
    const int width = texture.GetWidth(), height = texture.GetHeight();
    const double length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    const double longitude = std::atan2(d[0], d[2]);
    // Rounding can push the ratio just past 1, where acos would give NaN.
    const double polar = std::acos(std::clamp(-d[1] / length, -1.0, 1.0));
    double x = (longitude / kPi + 1) / 2 * width, y = polar / kPi * height;
    x = std::fmod(x, double(width));
    if (x < 0)
        x += width;
    y = std::clamp(y, 0.0, height - 1.0);
    // Adding the width to a tiny negative x can round to the width itself, so the column is
    // capped.
    const int x0 = std::min(static_cast<int>(x), width - 1), y0 = static_cast<int>(y);
    const int x1 = (x0 + 1) % width, y1 = std::min(y0 + 1, height - 1);
    const double fx = x - x0, fy = y - y0;
    const CtvColor &a = texture.Row(y0)[x0], &b = texture.Row(y0)[x1], &c = texture.Row(y1)[x0],
                   &e = texture.Row(y1)[x1];
    // A weighted mean of four bytes stays within 0..255, which lets callers round by adding 0.5
    // without clamping.
    auto mix = [&](unsigned char pa, unsigned char pb, unsigned char pc, unsigned char pe) {
        return (pa * (1 - fx) + pb * fx) * (1 - fy) + (pc * (1 - fx) + pe * fx) * fy;
    };
    rgb[0] = mix(a.r, b.r, c.r, e.r);
    rgb[1] = mix(a.g, b.g, c.g, e.g);
    rgb[2] = mix(a.b, b.b, c.b, e.b);
}

std::unique_ptr<CtvImageT<CtvColor>> ResampleEquirectangular(const CtvImageT<CtvColor>& texture, int width,
    int height)
{
    auto resampled = std::make_unique<CtvImageT<CtvColor>>(width, height, false);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Exact inverse of the mapping in SampleEquirectangular, with integer coordinates and
            // no half-pixel shift; both must change together.
            const double longitude = (2.0 * x / width - 1) * kPi, polar = double(y) / height * kPi;
            const double direction[3] = {std::sin(polar) * std::sin(longitude), -std::cos(polar),
                std::sin(polar) * std::cos(longitude)};
            double rgb[3];
            SampleEquirectangular(texture, direction, rgb);
            resampled->Row(y)[x] = CtvColor(static_cast<unsigned char>(rgb[0] + 0.5),
                static_cast<unsigned char>(rgb[1] + 0.5), static_cast<unsigned char>(rgb[2] + 0.5));
        }
    return resampled;
}

}  // namespace stitch_test
