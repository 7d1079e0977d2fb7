/*
 * Converts panoramas into six cube faces and back. Both ways work backwards from the output: for
 * each target pixel the direction it looks in is computed, and the source is read there with
 * blending. SphereToCube and CylinderToCube read through PanoramaSampler, fill the four side
 * faces, then write the up and down caps a quadrant at a time, and finally hand the faces over to
 * the caller. CtvCubeToSphere picks a face and a position on it for each panorama pixel and uses
 * CubeReader where the blend crosses an edge. The two directions number the faces differently.
 */
#include "PanoramaResampling.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "CtvImageT.h"

namespace {

using Image = CtvImageT<CtvColor>;

constexpr double kTwoPi = 6.28318530718;
constexpr double kHalfPi = 1.570796326795;
constexpr double kQuarterPi = 0.7853981633975;
constexpr double kThreeQuarterPi = 2.3561944901925003;
constexpr double kCapCentreHeight = 10000.0;  // keeps the cylinder's cap centres off every row

// The panorama at a real position: black outside, the nearest pixel in the last column and row,
// else bilinear with 8-bit weights.
class PanoramaSampler {
public:
    // Keeps a reference to the panorama, which must outlive the sampler.
    explicit PanoramaSampler(const Image& panorama)
        : m_image(panorama), m_width(panorama.GetWidth()), m_height(panorama.GetHeight())
    {
    }

    CtvColor At(double x, double y) const
    {
        // Tested before the casts, which round towards zero and would turn -0.5 into column 0.
        if (x < 0 || x >= m_width || y < 0 || y >= m_height)
            return CtvColor(0, 0, 0);
        const int ix = static_cast<int>(x);
        const int iy = static_cast<int>(y);
        // The last column and row have no neighbour at ix + 1 or iy + 1 to blend with.
        if (ix >= m_width - 1 || iy >= m_height - 1)
            return m_image.Row(std::min(iy, m_height - 1))[std::min(ix, m_width - 1)];
        // Weights run from 0 to 256 inclusive: a fraction of 0.25 gives 64, and 0.999 rounds up to
        // 256, which leaves the nearer pixel no share.
        const int wx = static_cast<int>((x - ix) * 256 + 0.5);
        const int wy = static_cast<int>((y - iy) * 256 + 0.5);
        const CtvColor* top = m_image.Row(iy) + ix;
        const CtvColor* bottom = m_image.Row(iy + 1) + ix;
        auto mix = [&](unsigned char CtvColor::*channel) {
            // The two weights of each direction add up to 256, so the shift by 16 removes 256 *
            // 256. With 100 on the left, 200 on the right, equal rows and wx = 64, upper is 100 *
            // 192 + 200 * 64 = 32000 and the result is 125.
            const int upper = top[0].*channel * (256 - wx) + top[1].*channel * wx;
            const int lower = bottom[0].*channel * (256 - wx) + bottom[1].*channel * wx;
            return static_cast<unsigned char>((upper * (256 - wy) + lower * wy) >> 16);
        };
        CtvColor result;
        result.b = mix(&CtvColor::b);
        result.g = mix(&CtvColor::g);
        result.r = mix(&CtvColor::r);
        return result;
    }

    int Width() const { return m_width; }
    int Height() const { return m_height; }

private:
    const Image& m_image;
    int m_width;
    int m_height;
};

// The six faces while they are made, in the order the callers receive them.
struct Faces {
    // Held by unique_ptr, so faces already made are freed if a later allocation throws.
    explicit Faces(int side)
    {
        for (auto& face : faces)
            face = std::make_unique<Image>(side, side, true);
    }
    // Must come last: it empties the array, and from then on the caller owns the six images.
    void HandOver(Image** front, Image** left, Image** back, Image** right, Image** up, Image** down)
    {
        *front = faces[kFront].release();
        *left = faces[kLeft].release();
        *back = faces[kBack].release();
        *right = faces[kRight].release();
        *up = faces[kUp].release();
        *down = faces[kDown].release();
    }

    enum { kFront, kLeft, kBack, kRight, kUp, kDown };
    std::unique_ptr<Image> faces[6];
};

// The measures both panorama kinds share: radius r of the cube's circle in pixels, faces of side
// 2n, a quarter q of the width, the middle row h.
struct CubeGeometry {
    // The members are initialised in the order they are declared, and r, n, q and h use the ones
    // before them, so keep that order. A width of 1024 gives r = 162.97, n = 162, q = 256 and
    // faces of side 324.
    explicit CubeGeometry(const PanoramaSampler& sampler)
        : width(sampler.Width()), height(sampler.Height()), r(width / kTwoPi), n(static_cast<int>(r)), q(width / 4),
          h(height / 2)
    {
    }
    int width, height;
    double r;
    int n, q, h;
};

// Side face k of the quadrant walk: 0 front, 1 right, 2 back, 3 left.
int SideFace(int k)
{
    // Longitude grows from front to right, while the Faces enum has left in second place; this
    // table joins the two orders.
    static const int order[4] = {Faces::kFront, Faces::kRight, Faces::kBack, Faces::kLeft};
    return order[k];
}

// Places on the up and down faces for the same longitude and distance from the centre. The two
// always share a column, and their rows mirror each other: downRow = 2n - 1 - upRow.
struct CapPlaces {
    int upRow, upColumn, downRow, downColumn;
};

// Where quadrant k puts the cap pixels of offsets (j, o) from the middle.
CapPlaces CapPlace(int k, int n, int j, int o)
{
    // j and o run from 0 to n - 1, and each case is the one before it turned by a quarter, so the
    // four cover a 2n x 2n cap without overlap. With n = 100, j = 10, o = 20, quadrant 0 writes
    // row 120, column 89 of the up face and quadrant 1 writes row 110, column 120.
    switch (k) {
    case 0: return {n + o, n - 1 - j, n - 1 - o, n - 1 - j};
    case 1: return {n + j, n + o, n - 1 - j, n + o};
    case 2: return {n - 1 - o, n + j, n + o, n + j};
    default: return {n - 1 - j, n - 1 - o, n + j, n - 1 - o};
    }
}

// Both cap pixels of offsets (j, o) in quadrant k, from the panorama at (x, yUp) and (x, yDown).
void WriteCapPixels(Faces& faces, const PanoramaSampler& sampler, int k, int n, int j, int o, double x, double yUp,
                    double yDown)
{
    const CapPlaces place = CapPlace(k, n, j, o);
    faces.faces[Faces::kUp]->Row(place.upRow)[place.upColumn] = sampler.At(x, yUp);
    faces.faces[Faces::kDown]->Row(place.downRow)[place.downColumn] = sampler.At(x, yDown);
}

// The front quadrant's cap longitudes before a quarter turn wrap round to the panorama's end.
bool WrapsRound(double a) { return std::cos(a) >= std::sin(kQuarterPi) && std::sin(a) <= std::cos(kQuarterPi); }

}  // namespace

// Expects the full turn across the panorama's width and uses the same r pixels per radian
// vertically, so a panorama half as high as it is wide reaches both poles. The results are new
// images that the caller owns.
void SphereToCube(const Image& panorama, Image** front, Image** left, Image** back, Image** right, Image** up,
                  Image** down, bool centred)
{
    const PanoramaSampler sampler(panorama);
    const CubeGeometry g(sampler);
    const int width = g.width, height = g.height, n = g.n, q = g.q, h = g.h;
    const double r = g.r;
    // Three quarters of half a turn are 1.5 q in pixels. With a width of 800 the front face is
    // centred on column 100 without the offset and on column 400, the panorama's middle, with it.
    const double offset = centred ? kThreeQuarterPi : 0.0;
    Faces faces(2 * n);

    // The four side faces see the same angles, a quarter turn apart; the four cap quadrants too.
    std::vector<double> longitudes(static_cast<size_t>(2 * n));
    std::vector<double> slants(static_cast<size_t>(2 * n));
    for (int c = 0; c < 2 * n; ++c) {
        const double u = c - n;
        longitudes[static_cast<size_t>(c)] = std::atan(u / r) + offset;
        // The distance to this column of the face, in units of r: 1 in the middle and about 1.41
        // at the side edges. It lowers the latitude of a given row towards the edges, from 45
        // degrees to about 35 on the outermost rows.
        slants[static_cast<size_t>(c)] = std::sqrt((u / r) * (u / r) + 1);
    }
    for (int v = 0; v < 2 * n; ++v) {
        const double w = v - n;
        CtvColor* rows[4];
        for (int k = 0; k < 4; ++k)
            rows[k] = faces.faces[SideFace(k)]->Row(v);
        for (int c = 0; c < 2 * n; ++c) {
            const double a = longitudes[static_cast<size_t>(c)];
            const double b = std::atan((w / r) / slants[static_cast<size_t>(c)]);
            const double y = b * r + h;
            for (int k = 0; k < 4; ++k) {
                // Each step of k moves a quarter of the width to the right; with the offset the
                // later faces pass the panorama's end and wrap to its start.
                double x = a * r + (q / 2) + k * q;
                if (x >= width)
                    x -= width;
                rows[k][c] = sampler.At(x, y);
            }
        }
    }

    for (int j = 0; j < n; ++j)
        for (int o = 0; o < n; ++o) {
            // j = 0 would divide by zero; the direction there is a quarter turn.
            const double a = (j == 0 ? kHalfPi : std::atan(static_cast<double>(o) / j)) + offset;
            const bool centre = j == 0 && o == 0;
            // Rows between the horizon and the cap pixel. For an 800 x 400 panorama, (j, o) = (3,
            // 4) lies 5 from the centre: atan(127.3 / 5) * 127.3 - 1 is about 194, so yUp is 6 and
            // yDown 394. The centre itself has no distance to divide by and takes the first and
            // last rows.
            const double e = centre ? 0 : std::atan(r / std::sqrt(double(o) * o + double(j) * j)) * r - 1;
            const double yUp = centre ? 0 : h - e;
            const double yDown = centre ? height - 1 : h + e;
            // When the panorama stops short of the lower pole, both pixels of the pair are left as
            // allocated.
            if (yUp >= height || yDown >= height)
                continue;
            for (int k = 0; k < 4; ++k) {
                double x = (centre ? kHalfPi : a) * r - (q / 2) + k * q;
                // Below 45 degrees a * r is less than q / 2 and x is negative. With a width of
                // 800, 30 degrees gives 66.7 - 100 = -33.3, which becomes 766.7. With the centred
                // offset the angles start at 135 degrees and this does not apply.
                if (k == 0 && WrapsRound(a))
                    x += width;
                // On the front quadrant's diagonal the wrap test and the longitude can fall on
                // either side of a quarter turn by a rounding, leaving x a hair below 0.
                if (x < 0)
                    x += width;
                if (x >= width)
                    x -= width;
                WriteCapPixels(faces, sampler, k, n, j, o, x, yUp, yDown);
            }
        }
    faces.HandOver(front, left, back, right, up, down);
}

// Like SphereToCube, but rows measure height on a cylinder of radius r instead of latitude. Face
// pixels whose ray passes above or below the cylinder are not written.
void CylinderToCube(const Image& panorama, Image** front, Image** left, Image** back, Image** right, Image** up,
                    Image** down)
{
    const PanoramaSampler sampler(panorama);
    const CubeGeometry g(sampler);
    const int width = g.width, height = g.height, n = g.n, q = g.q, h = g.h;
    const double r = g.r;
    Faces faces(2 * n);

    for (int k = 0; k < 4; ++k) {
        Image& face = *faces.faces[SideFace(k)];
        for (int v = 0; v < 2 * n; ++v) {
            const double w = v - n;
            CtvColor* row = face.Row(v);
            for (int c = 0; c < 2 * n; ++c) {
                const double a = std::atan((c - n) / r);
                double x = a * r + 0.5 * q + k * q;
                // The leftmost column may fall just below 0; it is held at the edge because the
                // sampler gives black for negative positions.
                if (x < 0)
                    x = 0;
                if (x >= width)
                    x -= width;
                // The face stands at distance r, and the ray to a pixel at angle a meets the
                // cylinder before the face, at cos(a) of its height: 100 rows from the middle
                // become about 70.7 at 45 degrees.
                const double y = h + w * std::cos(a);  // the height on the cylinder
                if (y >= 0 && y < height)
                    row[c] = sampler.At(x, y);
            }
        }
    }

    for (int k = 0; k < 4; ++k)
        for (int j = 0; j < n; ++j)
            for (int o = 0; o < n; ++o) {
                const double a = j == 0 ? kHalfPi : std::atan(static_cast<double>(o) / j);
                double x, e;
                // Handled apart because the distance from the centre, the divisor below, is zero
                // here.
                if (j == 0 && o == 0) {
                    x = kHalfPi * r - (q / 2) + k * q;
                    e = kCapCentreHeight;
                } else {
                    x = a * r - (q / 2) + k * q;
                    // A ray through the cap at height r reaches the cylinder at r * r / distance.
                    // With an 800 x 400 panorama, distance 100 gives 161 rows from the middle and
                    // is read; distance 50 gives 323, beyond the 200 available, so a disc round
                    // the cap's centre stays unwritten.
                    e = r * r / std::sqrt(double(o) * o + double(j) * j) - 1;
                }
                if (k == 0 && WrapsRound(a))
                    x += width;
                if (x < 0)
                    x = 0;
                if (x >= width)
                    x -= width;
                const double yUp = h - e;
                const double yDown = h + e;
                if (yUp >= 0 && yUp < height && yDown >= 0 && yDown < height)
                    WriteCapPixels(faces, sampler, k, n, j, o, x, yUp, yDown);
            }
    faces.HandOver(front, left, back, right, up, down);
}

namespace {

// Not the order of Faces: right comes second here and left fourth. The tables and switches of
// CubeReader depend on these values, so its array of faces must follow them.
enum CubeFace { kFrontFace, kRightFace, kBackFace, kLeftFace, kUpFace, kDownFace };

// The pixel of a face at a position that may lie one pixel beyond any of its edges, where the
// neighbouring face is read. The faces are taken as n x n.
class CubeReader {
public:
    // Copies the pointers only; the six images must outlive the reader.
    CubeReader(const Image* faces[6], int n) : m_n(n)
    {
        for (int i = 0; i < 6; ++i)
            m_faces[i] = faces[i];
    }

    CtvColor FacePixel(int x, int y, int face) const
    {
        const int n = m_n;
        const int last = n - 1;
        const bool left = x < 0, right = x >= n, above = y < 0, below = y >= n;
        struct Place {
            int face, x, y;
        };
        Place p{face, x, y};
        // Three faces meet at a cube corner, so no pixel lies diagonally beyond it. The tables
        // choose a corner pixel of one neighbouring face instead: with n = 256, position (256, -1)
        // of the front face reads (255, 255) of the up face.
        if ((left || right) && (above || below)) {
            // Corners: [face][x beyond right][y beyond bottom]
            static const int cornerFace[6][2][2] = {
                {{kUpFace, kDownFace}, {kUpFace, kDownFace}},   {{kUpFace, kDownFace}, {kUpFace, kDownFace}},
                {{kUpFace, kDownFace}, {kUpFace, kDownFace}},   {{kUpFace, kDownFace}, {kUpFace, kDownFace}},
                {{kLeftFace, kLeftFace}, {kRightFace, kRightFace}}, {{kLeftFace, kLeftFace}, {kRightFace, kRightFace}},
            };
            // 0 stands for column or row 0, 1 for n - 1.
            static const int cornerAt[6][2][2][2] = {
                {{{0, 1}, {0, 0}}, {{1, 1}, {1, 0}}},  // front
                {{{1, 1}, {1, 0}}, {{1, 0}, {1, 1}}},  // right
                {{{1, 0}, {1, 1}}, {{0, 0}, {0, 1}}},  // back
                {{{0, 0}, {0, 1}}, {{0, 1}, {0, 0}}},  // left
                {{{0, 0}, {1, 0}}, {{1, 0}, {0, 0}}},  // up
                {{{1, 1}, {0, 1}}, {{0, 1}, {1, 1}}},  // down
            };
            const int* at = cornerAt[face][right][below];
            p = Place{cornerFace[face][right][below], at[0] * last, at[1] * last};
        } else if (left || right) {
            // The four side faces form a ring and keep the row when crossing. The caps meet the
            // left and right faces along their top or bottom rows, so there y turns into a column,
            // reversed where the edges run in opposite directions.
            switch (face) {
            case kFrontFace: p = left ? Place{kLeftFace, last, y} : Place{kRightFace, 0, y}; break;
            case kRightFace: p = left ? Place{kFrontFace, last, y} : Place{kBackFace, 0, y}; break;
            case kBackFace: p = left ? Place{kRightFace, last, y} : Place{kLeftFace, 0, y}; break;
            case kLeftFace: p = left ? Place{kBackFace, last, y} : Place{kFrontFace, 0, y}; break;
            case kUpFace: p = left ? Place{kLeftFace, y, 0} : Place{kRightFace, last - y, 0}; break;
            default: p = left ? Place{kLeftFace, last - y, last} : Place{kRightFace, y, last}; break;
            }
        } else if (above || below) {
            // Crossing from a side face to a cap turns with the face: going up from the front
            // lands on the up face's last row, from the right face on its last column, with x
            // counted backwards.
            switch (face) {
            case kFrontFace: p = above ? Place{kUpFace, x, last} : Place{kDownFace, x, 0}; break;
            case kRightFace: p = above ? Place{kUpFace, last, last - x} : Place{kDownFace, last, x}; break;
            case kBackFace: p = above ? Place{kUpFace, last - x, 0} : Place{kDownFace, last - x, last}; break;
            case kLeftFace: p = above ? Place{kUpFace, 0, x} : Place{kDownFace, 0, last - x}; break;
            case kUpFace: p = above ? Place{kBackFace, last - x, 0} : Place{kFrontFace, x, 0}; break;
            default: p = above ? Place{kFrontFace, x, last} : Place{kBackFace, last - x, last}; break;
            }
        }
        // Faces that are not square keep the position inside the face read.
        const Image& image = *m_faces[p.face];
        const int column = std::clamp(p.x, 0, image.GetWidth() - 1);
        const int row = std::clamp(p.y, 0, image.GetHeight() - 1);
        return image.Row(row)[column];
    }

    const Image& Face(int face) const { return *m_faces[face]; }

private:
    const Image* m_faces[6];
    int m_n;
};

}  // namespace

// `faces` must have room for six pointers, filled as front, left, back, right, up, down. Only a
// flag of exactly 1 asks for the centred layout.
void CtvMakePolarCaps(const Image& panorama, Image** faces, int flag)
{
    SphereToCube(panorama, &faces[0], &faces[1], &faces[2], &faces[3], &faces[4], &faces[5], flag == 1);
}

// Makes a panorama of 4t x 2u pixels from faces measured by the front one, with the front face in
// its middle. The caller owns the result, also when the faces do not match.
void CtvCubeToSphere(Image** panorama, const Image& front, const Image& left, const Image& back, const Image& right,
                     const Image& up, const Image& down)
{
    const int t = front.GetWidth();
    const int u = front.GetHeight();
    auto output = std::make_unique<Image>(4 * t, 2 * u, true);
    *panorama = nullptr;
    // Arranged by CubeFace, not in the order of the parameters.
    const Image* faces[6] = {&front, &right, &back, &left, &up, &down};
    for (const Image* face : faces)
        if (face->GetWidth() < t || face->GetHeight() < u || t <= 0 || u <= 0) {
            *panorama = output.release();  // faces that do not match give a black panorama
            return;
        }
    const CubeReader cube(faces, t);

    // Per column the longitude with its cosine, sine and tangent; per row the latitude's tangent.
    struct Longitude {
        float l, cos, sin, tan;
    };
    std::vector<Longitude> longitudes(static_cast<size_t>(4 * t));
    for (int i = 0; i < 4 * t; ++i) {
        // Column 0 looks backwards at -pi, column 2t straight ahead at 0. With t = 256, column 768
        // is a quarter turn to the right.
        const float l = static_cast<float>((i - 2.0 * t) / t * kHalfPi);
        longitudes[static_cast<size_t>(i)] = {l, std::cos(l), std::sin(l), std::tan(l)};
    }
    std::vector<float> latitudeTangents(static_cast<size_t>(2 * u));
    for (int j = 0; j < 2 * u; ++j)
        latitudeTangents[static_cast<size_t>(j)] = std::tan(static_cast<float>((j - static_cast<double>(t)) / t * kHalfPi));

    for (int j = 0; j < 2 * u; ++j) {
        const float G = latitudeTangents[static_cast<size_t>(j)];
        CtvColor* out = (*output).Row(j);
        for (int i = 0; i < 4 * t; ++i) {
            const Longitude& L = longitudes[static_cast<size_t>(i)];
            int face;
            float s, m;
            // Each side face covers a quarter turn, the back one split between both ends of the
            // row. s is the tangent of the angle from the face's axis, -1 to 1 across it, and m
            // the cosine of that angle. At 120 degrees the right face is 30 degrees off its axis:
            // s = 0.577, m = 0.866.
            if (L.l >= -kQuarterPi && L.l < kQuarterPi) {
                face = kFrontFace, s = L.tan, m = L.cos;
            } else if (L.l >= kQuarterPi && L.l < kThreeQuarterPi) {
                face = kRightFace, s = -1 / L.tan, m = L.sin;
            } else if (L.l >= -kThreeQuarterPi && L.l < -kQuarterPi) {
                face = kLeftFace, s = -1 / L.tan, m = -L.sin;
            } else {
                face = kBackFace, s = L.tan, m = -L.cos;
            }
            float c;
            // Row 0 is the pole, where the tangent has no finite value and rounding decides its
            // sign, so the centre of the up face is set directly.
            if (j == 0) {
                face = kUpFace, s = 0, c = 0;
            } else {
                // Height on the side face, growing downwards. Outside -1 to 1 the ray leaves
                // through a cap, and s and c are worked out again on that face. Looking ahead with
                // G = 1 gives c = -1, the down face's first row, which touches the front face.
                c = G / m;
                if (c >= 1) {
                    face = kDownFace, s = L.sin / G, c = -(L.cos / G);
                } else if (c < -1) {
                    face = kUpFace, s = -(L.sin / G), c = -(L.cos / G);
                }
            }
            // Turns -1 to 1 into pixel centres, hence the half: with t = 256, s = 0 gives 127.5,
            // midway between columns 127 and 128, and s = -1 gives -0.5.
            const double X = (s + 1.0) * t / 2 - 0.5;
            const double Y = (c + 1.0) * t / 2 - 0.5;
            // A rounding beyond the edge still reads at most one pixel outside the face.
            const int J = std::clamp(X < 0 ? -1 : static_cast<int>(X), -1, t - 1);
            // A plain cast would round -0.5 to 0; -1 makes the blend start in the neighbouring
            // face, which avoids seams at the edges.
            const int R = std::clamp(Y < 0 ? -1 : static_cast<int>(Y), -1, u - 1);
            CtvColor f, e, hh, g;
            // The blend also reads J + 1 and R + 1, so the last column and row already need a
            // neighbouring face. Inside, the four pixels are read directly.
            if (J < 0 || J >= t - 1 || R < 0 || R >= u - 1) {
                f = cube.FacePixel(J, R, face);
                e = cube.FacePixel(J + 1, R, face);
                hh = cube.FacePixel(J, R + 1, face);
                g = cube.FacePixel(J + 1, R + 1, face);
            } else {
                const Image& image = cube.Face(face);
                f = image.Row(R)[J];
                e = image.Row(R)[J + 1];
                hh = image.Row(R + 1)[J];
                g = image.Row(R + 1)[J + 1];
            }
            // 12-bit weights: the products reach 2^32, beyond a 32-bit signed integer.
            const int64_t P = static_cast<int64_t>(std::abs(J - X) * 4096 + 0.5);
            // P and Q weigh the right and left pixels and add up to 4096. At X = -0.5, J is -1 and
            // both are 2048: half from this face, half from its neighbour.
            const int64_t Q = 4096 - P;
            const int64_t M = static_cast<int64_t>(std::abs(R - Y) * 4096 + 0.5);
            const int64_t N = 4096 - M;
            // Both pairs of weights multiply to 4096 * 4096 = 2^24, which the shift removes.
            auto mix = [&](unsigned char CtvColor::*channel) {
                return static_cast<unsigned char>(
                    (((f.*channel * Q + e.*channel * P) * N + (hh.*channel * Q + g.*channel * P) * M) >> 24));
            };
            out[i].b = mix(&CtvColor::b);
            out[i].g = mix(&CtvColor::g);
            out[i].r = mix(&CtvColor::r);
        }
    }
    *panorama = output.release();
}
