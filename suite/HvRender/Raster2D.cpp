// 2D raster contexts: 16-bit 5-5-5 pixels, rows from the bottom, as the callers copy them to the
// screen as a bottom-up DIB.
#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

#include "HvRender/HvRender.h"
#include "TextureStore.h"

// Callers' y counts down from the top while pixels starts with the bottom row, so both accessors
// flip it: with height 10, y = 0 is stored row 9. Neither checks its range; the drawing code clips
// first.
struct lm2DContext {
    int width = 0;
    int height = 0;
    std::vector<uint16_t> pixels;  // row 0 is the bottom row

    uint16_t& At(int x, int y) { return pixels[static_cast<size_t>(height - 1 - y) * width + x]; }
    uint32_t RgbAt(int x, int y) const
    {
        const uint16_t p = pixels[static_cast<size_t>(height - 1 - y) * width + x];
        // Repeating the top bits in the low ones spreads 0..31 over the full 0..255: 31 gives 248
        // | 7 = 255, and 16 gives 128 | 4 = 132.
        auto expand = [](uint32_t five) { return (five << 3) | (five >> 2); };
        return expand((p >> 10) & 0x1F) << 16 | expand((p >> 5) & 0x1F) << 8 | expand(p & 0x1F);
    }
};

namespace {

constexpr int kRaster2DLargestSide = 1 << 14;
// Slack for coordinates that rounding left just above a whole number: ceil(3.0000000001 - 1e-9) is
// 3, not 4.
constexpr double kEpsilon = 1e-9;

// Keeps the top five bits of each 0xRRGGBB channel and drops the rest: 0xFF8000 becomes 31, 16 and
// 0, packed as 0x7E00.
uint16_t Pixel555(uint32_t rgb)
{
    return static_cast<uint16_t>(((rgb >> 19) & 0x1F) << 10 | ((rgb >> 11) & 0x1F) << 5 | ((rgb >> 3) & 0x1F));
}

// Rejects NaN and infinity because the drawing code casts coordinates to int, which is undefined
// for them. The polygon functions ask for three vertices on top of this.
bool Usable(const lm2DContext* context, int32_t count, const lm2DVertex* vertices)
{
    if (!context || !vertices || count < 1)
        return false;
    for (int32_t i = 0; i < count; ++i)
        if (!std::isfinite(vertices[i].x) || !std::isfinite(vertices[i].y) || !std::isfinite(vertices[i].u) ||
            !std::isfinite(vertices[i].v))
            return false;
    return true;
}

// Calls plot(x, y) for every pixel whose corner (x, y) lies inside the polygon by the even-odd
// rule: rows from the top edge up to, not including, the bottom one; columns likewise.
template <typename Plot>
void FillPolygon(const lm2DContext& context, int32_t count, const lm2DVertex* v, Plot plot)
{
    double top = v[0].y, bottom = v[0].y;
    for (int32_t i = 1; i < count; ++i) {
        top = std::min<double>(top, v[i].y);
        bottom = std::max<double>(bottom, v[i].y);
    }
    // Edges at 2.0 and 5.0 give rows 2, 3 and 4, so a neighbour starting at 5.0 neither overlaps
    // nor leaves a gap.
    const int first = std::max(0, static_cast<int>(std::ceil(top - kEpsilon)));
    const int last = std::min(context.height, static_cast<int>(std::ceil(bottom - kEpsilon)));
    std::vector<double> crossings;
    for (int y = first; y < last; ++y) {
        crossings.clear();
        for (int32_t i = 0; i < count; ++i) {
            const lm2DVertex& a = v[i];
            const lm2DVertex& b = v[(i + 1) % count];
            const double low = std::min(a.y, b.y), high = std::max(a.y, b.y);
            // An edge counts its upper end but not its lower one, so a corner where the outline
            // carries on downwards yields one crossing, not two, and the crossings pair up. Level
            // edges are skipped, which also avoids dividing by zero below.
            if (a.y == b.y || y < low || y >= high)
                continue;
            crossings.push_back(a.x + (y - a.y) * (static_cast<double>(b.x) - a.x) / (static_cast<double>(b.y) - a.y));
        }
        std::sort(crossings.begin(), crossings.end());
        for (size_t i = 0; i + 1 < crossings.size(); i += 2) {
            const int from = std::max(0, static_cast<int>(std::ceil(crossings[i] - kEpsilon)));
            const int to = std::min(context.width, static_cast<int>(std::ceil(crossings[i + 1] - kEpsilon)));
            for (int x = from; x < to; ++x)
                plot(x, y);
        }
    }
}

// u and v as affine functions of x and y, fitted to the vertices by least squares (exact for the
// parallelograms and triangles callers draw).
struct AffineMap {
    double u[3] = {0, 0, 0};
    double v[3] = {0, 0, 0};
};

// Cramer's rule: unknown c is the determinant of m with column c replaced by r, over that of m. A
// determinant near zero returns false and leaves out alone.
bool Solve3(double m[3][3], double r[3], double out[3])
{
    const double det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
                       m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                       m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
    if (std::fabs(det) < 1e-12)
        return false;
    for (int c = 0; c < 3; ++c) {
        double k[3][3];
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                k[i][j] = j == c ? r[i] : m[i][j];
        out[c] = (k[0][0] * (k[1][1] * k[2][2] - k[1][2] * k[2][1]) - k[0][1] * (k[1][0] * k[2][2] - k[1][2] * k[2][0]) +
                  k[0][2] * (k[1][0] * k[2][1] - k[1][1] * k[2][0])) /
                 det;
    }
    return true;
}

// Sums the normal equations of the fit; u and v share the matrix and differ only in the right-hand
// side. Vertices all on one line make it singular, and the result is false.
bool FitAffine(int32_t count, const lm2DVertex* v, AffineMap& map)
{
    double m[3][3] = {}, ru[3] = {}, rv[3] = {};
    for (int32_t i = 0; i < count; ++i) {
        const double row[3] = {v[i].x, v[i].y, 1.0};
        for (int a = 0; a < 3; ++a) {
            for (int b = 0; b < 3; ++b)
                m[a][b] += row[a] * row[b];
            ru[a] += row[a] * v[i].u;
            rv[a] += row[a] * v[i].v;
        }
    }
    return Solve3(m, ru, map.u) && Solve3(m, rv, map.v);
}

// Bresenham's line with both ends included. Clipping is done pixel by pixel, so a line may start
// or end outside the picture.
void DrawLine(lm2DContext& context, double x0, double y0, double x1, double y1, uint16_t colour)
{
    int ax = static_cast<int>(std::floor(x0)), ay = static_cast<int>(std::floor(y0));
    const int bx = static_cast<int>(std::floor(x1)), by = static_cast<int>(std::floor(y1));
    const int dx = std::abs(bx - ax), dy = -std::abs(by - ay);
    const int sx = ax < bx ? 1 : -1, sy = ay < by ? 1 : -1;
    int error = dx + dy;
    for (;;) {
        if (ax >= 0 && ay >= 0 && ax < context.width && ay < context.height)
            context.At(ax, ay) = colour;
        if (ax == bx && ay == by)
            break;
        // Taken once, before either step, so both tests see the same error and one pass can move
        // diagonally. From (0, 0) to (4, 2) the pixels are (0, 0), (1, 1), (2, 1), (3, 2) and (4,
        // 2).
        const int twice = 2 * error;
        if (twice >= dy) {
            error += dy;
            ax += sx;
        }
        if (twice <= dx) {
            error += dx;
            ay += sy;
        }
    }
}

}  // namespace

// *pixels points into the context's own buffer, which is not resized later, so it shows all
// further drawing until lm2DFree.
int lm2DInit(int32_t width, int32_t height, uint32_t colour, lm2DContext** context, void** pixels)
{
    if (width < 1 || height < 1 || width > kRaster2DLargestSide || height > kRaster2DLargestSide || !context)
        return 0;
    auto* made = new (std::nothrow) lm2DContext;
    if (!made)
        return 0;
    made->width = width;
    made->height = height;
    made->pixels.assign(static_cast<size_t>(width) * height, Pixel555(colour));
    *context = made;
    if (pixels)
        *pixels = made->pixels.data();
    return 1;
}

int lm2DClear(lm2DContext* context, uint32_t colour)
{
    if (!context)
        return 0;
    std::fill(context->pixels.begin(), context->pixels.end(), Pixel555(colour));
    return 1;
}

int lm2DTexPol(lm2DContext* context, int32_t count, const lm2DVertex* vertices, const lmtextyp* texture)
{
    if (!Usable(context, count, vertices) || count < 3 || !texture || !hvrender::Texels(*texture))
        return 0;
    AffineMap map;
    if (!FitAffine(count, vertices, map))
        return 0;
    const uint32_t* texels = hvrender::Texels(*texture);
    const int w = texture->info.width, h = texture->info.height;
    FillPolygon(*context, count, vertices, [&](int x, int y) {
        const double u = map.u[0] * x + map.u[1] * y + map.u[2];
        const double v = map.v[0] * x + map.v[1] * y + map.v[2];
        // The fraction makes the texture repeat: u = 1.25 and u = -0.75 both give 0.25, column 16
        // of 64. A tiny negative u can round to a fraction of exactly 1, which min brings back to
        // the last column.
        const double fu = u - std::floor(u), fv = v - std::floor(v);
        const int tx = std::min(w - 1, static_cast<int>(fu * w)), ty = std::min(h - 1, static_cast<int>(fv * h));
        context->At(x, y) = Pixel555(texels[static_cast<size_t>(ty) * w + tx]);
    });
    return 1;
}

int lm2DColPol(lm2DContext* context, int32_t count, const lm2DVertex* vertices, uint32_t colour)
{
    if (!Usable(context, count, vertices) || count < 3)
        return 0;
    const uint16_t pixel = Pixel555(colour);
    FillPolygon(*context, count, vertices, [&](int x, int y) { context->At(x, y) = pixel; });
    return 1;
}

// The last vertex joins back to the first, closing the outline; a single vertex draws one pixel.
// The last parameter is ignored.
int lm2DColPolLine(lm2DContext* context, int32_t count, const lm2DVertex* vertices, int32_t colour, int32_t)
{
    if (!Usable(context, count, vertices))
        return 0;
    if (colour == -1)
        return 1;  // no outline wanted
    const uint16_t pixel = Pixel555(static_cast<uint32_t>(colour));
    for (int32_t i = 0; i < count; ++i) {
        const lm2DVertex& a = vertices[i];
        const lm2DVertex& b = vertices[(i + 1) % count];
        DrawLine(*context, a.x, a.y, b.x, b.y, pixel);
    }
    return 1;
}

void lm2DFree(lm2DContext** context)
{
    if (!context)
        return;
    delete *context;
    *context = nullptr;
}

// Copies the picture with its top row first, so the texture no longer depends on the context,
// which may then be freed.
int lm2DToTex(const lm2DContext* context, int32_t, lmtextyp** texture, lmtexinfotyp* info)
{
    if (!context || !texture)
        return 0;
    lmtextyp* made = hvrender::NewTexture(context->width, context->height);
    if (!made)
        return 0;
    uint32_t* texels = hvrender::Texels(*made);
    for (int y = 0; y < context->height; ++y)
        for (int x = 0; x < context->width; ++x)
            texels[static_cast<size_t>(y) * context->width + x] = context->RgbAt(x, y);
    *texture = made;
    if (info)
        *info = made->info;
    return 1;
}
