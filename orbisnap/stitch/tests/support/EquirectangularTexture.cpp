#include "EquirectangularTexture.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace stitch_test {

namespace {

constexpr double kPi = 3.14159265358979323846;

double Smooth(double t)
{
    return t * t * (3 - 2 * t);
}

// Value noise on a grid of `cell` pixels, periodic across the width.
class NoiseLayer {
public:
    NoiseLayer(int width, int height, int cell, std::mt19937& random)
        : m_width(width), m_cell(cell), m_columns(std::max(1, width / cell)), m_rows(height / cell + 2),
          m_values(m_columns * m_rows)
    {
        std::uniform_real_distribution<double> value(-1, 1);
        for (double& v : m_values)
            v = value(random);
    }
    double At(int x, int y) const
    {
        // Whole cells around the turn, so that the noise meets itself where the longitude wraps.
        const double gx = double(x) * m_columns / m_width, gy = double(y) / m_cell;
        const int ix = static_cast<int>(gx), iy = static_cast<int>(gy);
        const double fx = Smooth(gx - ix), fy = Smooth(gy - iy);
        auto v = [&](int cx, int cy) { return m_values[(cy % m_rows) * m_columns + (cx % m_columns)]; };
        const double top = v(ix, iy) * (1 - fx) + v(ix + 1, iy) * fx;
        const double bottom = v(ix, iy + 1) * (1 - fx) + v(ix + 1, iy + 1) * fx;
        return top * (1 - fy) + bottom * fy;
    }

private:
    int m_width;
    int m_cell;
    int m_columns;
    int m_rows;
    std::vector<double> m_values;
};

}  // namespace

std::unique_ptr<CtvImageT<CtvColor>> MakeEquirectangularTexture(int width, int height, uint32_t seed)
{
    std::mt19937 random(seed);
    // Layers from a sixteenth of the width down to a 512th (4 pixels across 2048).
    constexpr int kOctaves = 6;
    std::vector<NoiseLayer> layers[3];
    const double amplitudes[kOctaves] = {25, 20, 20, 22, 25, 28};
    for (auto& channel : layers)
        for (int octave = 0; octave < kOctaves; ++octave)
            channel.emplace_back(width, height, std::max(4, width / (16 << octave)), random);

    std::vector<double> rgb(size_t(width) * height * 3);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < 3; ++c) {
                double v = 128;
                for (int octave = 0; octave < kOctaves; ++octave)
                    v += amplitudes[octave] * layers[c][octave].At(x, y);
                rgb[(size_t(y) * width + x) * 3 + c] = v;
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
        const int reach = static_cast<int>(std::hypot(halfW, halfH) + 2 * edge + 1);
        for (int y = std::max(0, int(cy) - reach); y <= std::min(height - 1, int(cy) + reach); ++y)
            for (int dx = -reach; dx <= reach; ++dx) {
                const int x = ((int(cx) + dx) % width + width) % width;
                const double px = int(cx) + dx - cx, py = y - cy;
                const double lx = ca * px + sa * py, ly = -sa * px + ca * py;
                const double outside = std::max(std::fabs(lx) - halfW, std::fabs(ly) - halfH);
                const double alpha = 1 - Smooth(std::clamp((outside + edge) / (2 * edge), 0.0, 1.0));
                if (alpha <= 0)
                    continue;
                double* p = &rgb[(size_t(y) * width + x) * 3];
                for (int c = 0; c < 3; ++c)
                    p[c] = p[c] * (1 - alpha) + colour[c] * alpha;
            }
    }

    auto texture = std::make_unique<CtvImageT<CtvColor>>(width, height, false);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const double* p = &rgb[(size_t(y) * width + x) * 3];
            auto level = [](double v) { return static_cast<unsigned char>(std::clamp(v, 0.0, 255.0) + 0.5); };
            texture->Row(y)[x] = CtvColor(level(p[0]), level(p[1]), level(p[2]));
        }
    return texture;
}

void SampleEquirectangular(const CtvImageT<CtvColor>& texture, const double d[3], double rgb[3])
{
    const int width = texture.GetWidth(), height = texture.GetHeight();
    const double length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    const double longitude = std::atan2(d[0], d[2]);
    const double polar = std::acos(std::clamp(-d[1] / length, -1.0, 1.0));
    double x = (longitude / kPi + 1) / 2 * width, y = polar / kPi * height;
    x = std::fmod(x, double(width));
    if (x < 0)
        x += width;
    y = std::clamp(y, 0.0, height - 1.0);
    const int x0 = std::min(static_cast<int>(x), width - 1), y0 = static_cast<int>(y);
    const int x1 = (x0 + 1) % width, y1 = std::min(y0 + 1, height - 1);
    const double fx = x - x0, fy = y - y0;
    const CtvColor &a = texture.Row(y0)[x0], &b = texture.Row(y0)[x1], &c = texture.Row(y1)[x0],
                   &e = texture.Row(y1)[x1];
    auto mix = [&](unsigned char pa, unsigned char pb, unsigned char pc, unsigned char pe) {
        return (pa * (1 - fx) + pb * fx) * (1 - fy) + (pc * (1 - fx) + pe * fx) * fy;
    };
    rgb[0] = mix(a.r, b.r, c.r, e.r);
    rgb[1] = mix(a.g, b.g, c.g, e.g);
    rgb[2] = mix(a.b, b.b, c.b, e.b);
}

}  // namespace stitch_test
