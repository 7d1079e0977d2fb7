#include "CstWarperSphere.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>

#include "CstRenderingData.h"
#include "numeric/CtvDisto1Camera.h"
#include "ExposureCorrection.h"
#include "detail/BorderWeight.h"
#include "image/ColorInterpolation.h"
#include "image/CtvImageT.h"
#include "numeric/TruncToInt.h"

CstWarperSphere::~CstWarperSphere() = default;

void CstWarperSphere::GetOutputFrame(CtvMatrix33& frame, const CstRenderingData& settings) const
{
    frame = settings.outputCamera.rotation.Transpose();
}

namespace {

constexpr double kDoublePrecisionPi = 3.14159265358979323846;  // the bounds are angles on the true sphere

// The largest cosine between the unit direction of polar angle `polarA` and longitude
// `longitudeA` and the directions whose polar angle lies in [p0, p1] (within [0, π]) and whose
// longitude lies in [l0, l1]. With d·a = sin pa·sin p·cos(λ − λa) + cos pa·cos p and sin p ≥ 0,
// the longitude nearest λa is best at every polar angle; along the polar angle the dot product is
// ρ·cos(p − φ), largest at φ or else at an end of the range.
double LargestCosine(double polarA, double longitudeA, double l0, double l1, double p0, double p1)
{
    double nearest = 1;  // cos(λ − λa) at the best longitude
    if (l1 - l0 < 2 * kDoublePrecisionPi) {
        double turned = std::fmod(longitudeA - l0, 2 * kDoublePrecisionPi);
        if (turned < 0)
            turned += 2 * kDoublePrecisionPi;
        if (l0 + turned > l1)
            nearest = std::max(std::cos(l0 - longitudeA), std::cos(l1 - longitudeA));
    }
    const double a = std::sin(polarA) * nearest, b = std::cos(polarA);
    const double phi = std::atan2(a, b);
    if (p0 <= phi && phi <= p1)
        return std::hypot(a, b);
    return std::max(a * std::sin(p0) + b * std::cos(p0), a * std::sin(p1) + b * std::cos(p1));
}

// The cosine of the largest angle between the shot camera's axis and a direction that lands on
// the shot; false where no such bound is safe. The distortion moves a point along its ray from
// the principal point to the radius s that solves k·s³ + s = r (r undistorted, both at unit
// focal length): an on-shot point has s at most the largest radius of the shot's corners, and r
// then at most s + k·s³ for k > 0, at most s for k < 0 (below the largest radius the model
// reaches, where the root taken is the smallest positive one, and beyond it the root is negative
// and at least twice as far from the centre as the model's turning point: off a shot that lies
// well inside that).
bool ConeCosine(const CtvDisto1Camera& camera, const CtvVect2<double>& size, double& cosine)
{
    const CtvVect2<double> centre = camera.GetDistortionCenter();
    if (centre.x != 0 || centre.y != 0)
        return false;
    const CtvMatrix23& k = camera.intrinsics;
    const double determinant = k.k00 * k.k11 - k.k01 * k.k10;
    if (!std::isfinite(determinant) || determinant == 0)
        return false;
    double largest = 0;  // squared radius of the farthest corner
    for (const double x : {0.0, size.x})
        for (const double y : {0.0, size.y}) {
            const double dx = x - k.k02, dy = y - k.k12;
            const double u = (k.k11 * dx - k.k01 * dy) / determinant, v = (k.k00 * dy - k.k10 * dx) / determinant;
            largest = std::max(largest, u * u + v * v);
        }
    const double s = std::sqrt(largest), kappa = camera.distortion;
    if (!std::isfinite(s) || !std::isfinite(kappa))
        return false;
    double r = s;
    if (kappa > 0)
        r = s + kappa * s * s * s;
    else if (kappa < 0 && !(s * std::sqrt(-3 * kappa) < 1.9))  // twice the turning point, less a margin
        return false;
    r *= 1 + 1e-6;  // well above the rounding of the projection
    cosine = 1 / std::sqrt(1 + r * r);
    return std::isfinite(cosine);
}

// The polar angle (0 straight up) of the direction at output row position v: the sphere's
// latitude, or the angle of the cylinder's direction (sin λ, t, cos λ) from the vertical, which
// grows with t.
double PolarAngle(double v, const CstRenderingData& settings)
{
    if (settings.renderType == 4)
        return v * kSinglePrecisionPi;
    const double t = 2 * kSinglePrecisionPi * (v - 0.5) * settings.height / settings.width;
    return std::atan2(1.0, -t);
}

}  // namespace

bool CstWarperSphere::MayCoverRegion(const CtvVect2<double>& shotSize, const CtvDisto1Camera&,
    const CtvDisto1Camera& shotCamera, const CstRenderingData& settings, const CstRegion& region) const
{
    if ((settings.renderType != 2 && settings.renderType != 4) || settings.width <= 0 || settings.height <= 0)
        return true;
    double cone = 0;
    if (!ConeCosine(shotCamera, shotSize, cone))
        return true;
    // The shot's axis in the output camera's frame, as polar angle and longitude.
    CtvMatrix33 frame;
    GetOutputFrame(frame, settings);
    const CtvMatrix33 toWorld = shotCamera.GetCameraToWorld().GetRotation();
    const CtvVect3<double> axis = frame.TransposeTimes(CtvVect3<double>(toWorld.m02, toWorld.m12, toWorld.m22));
    const double length = std::sqrt(axis.x * axis.x + axis.y * axis.y + axis.z * axis.z);
    if (!std::isfinite(length) || length == 0)
        return true;
    const double polarA = std::acos(std::clamp(-axis.y / length, -1.0, 1.0));
    const double longitudeA = std::atan2(axis.x, axis.z);
    // The positions mapped for the region: its pixels and its cells' corners and centres, which
    // reach a cell beyond its right and bottom edges.
    const double x0 = region.x0, x1 = double(region.x1) + kWarpCellSize;
    const double y0 = region.y0, y1 = double(region.y1) + kWarpCellSize;
    const double l0 = (2 * x0 / settings.width - 1) * kSinglePrecisionPi;
    const double l1 = (2 * x1 / settings.width - 1) * kSinglePrecisionPi;
    const double p0 = PolarAngle(y0 / settings.height, settings), p1 = PolarAngle(y1 / settings.height, settings);
    // Below the sphere's bottom the polar angle goes past π: those directions are the ones at
    // 2π − p on the opposite longitudes.
    double largest = -1;
    if (p0 <= kDoublePrecisionPi)
        largest = LargestCosine(polarA, longitudeA, l0, l1, std::max(p0, 0.0), std::min(p1, kDoublePrecisionPi));
    if (p1 > kDoublePrecisionPi)
        largest = std::max(
            largest, LargestCosine(polarA, longitudeA, l0 + kDoublePrecisionPi, l1 + kDoublePrecisionPi, std::max(2 * kDoublePrecisionPi - p1, 0.0), kDoublePrecisionPi));
    constexpr double kMargin = 1e-9;  // far above the rounding of the directions
    return !(largest < cone - kMargin);
}

namespace {

// The sines and cosines of the angles a thread computed last, by the output position they come
// from: the longitude of a direction depends on its column alone, the sphere's polar angle on its
// row alone, and the warp maps the same columns and rows for every shot in turn (the corners of the
// cells of a column, the pixels of a cell that lies on a shot's border), so nearly every angle is
// found here instead of by a sine and a cosine. An entry holds the position it was computed from,
// so a hit is the computed value itself.
class AngleMemo {
public:
    // The sine and cosine of angle(position).
    template <class Angle>
    void Get(double position, Angle&& angle, double& sine, double& cosine)
    {
        uint64_t bits;
        std::memcpy(&bits, &position, sizeof bits);
        Entry& entry = m_entries[(bits * 0x9E3779B97F4A7C15ull) >> (64 - kEntryBits)];
        if (!entry.known || entry.bits != bits) {
            const double a = angle(position);
            entry = Entry{true, bits, std::sin(a), std::cos(a)};
        }
        sine = entry.sine;
        cosine = entry.cosine;
    }

private:
    // More than the columns or rows of a render tile with its cells' last corners.
    static constexpr int kEntryBits = 11;
    struct Entry {
        bool known = false;
        uint64_t bits = 0;  // the position as stored, so that -0.0 and 0.0 stay apart
        double sine = 0, cosine = 0;
    };
    Entry m_entries[size_t(1) << kEntryBits];
};

// The direction of output position (u, v) in the output camera's frame, before the frame turns it:
// u = 0.5, v = 0.5 looks along the output camera's axis; u grows to the right, v downwards. Its
// angles' sines and cosines come through the thread's memos.
CtvVect3<double> OutputDirection(double u, double v, int32_t renderType, int32_t width, int32_t height)
{
    // On the heap, made by the threads that render: as thread-local storage of their own, the
    // memos' 128 KiB were cleared for every thread the process starts, before it could work.
    struct Memos {
        AngleMemo longitudes, polarAngles;
    };
    thread_local std::unique_ptr<Memos> memos;
    if (!memos)
        memos = std::make_unique<Memos>();
    AngleMemo& longitudes = memos->longitudes;
    AngleMemo& polarAngles = memos->polarAngles;
    double sineLongitude, cosineLongitude;
    longitudes.Get(u, [](double x) { return (2 * x - 1) * kSinglePrecisionPi; }, sineLongitude, cosineLongitude);
    if (renderType == 4) {
        double sinePolar, cosinePolar;  // of the polar angle, 0 straight up
        polarAngles.Get(v, [](double y) { return y * kSinglePrecisionPi; }, sinePolar, cosinePolar);
        return CtvVect3<double>(sinePolar * sineLongitude, -cosinePolar, sinePolar * cosineLongitude);
    }
    // One output pixel spans the same angle across and up the cylinder.
    return CtvVect3<double>(sineLongitude, 2 * kSinglePrecisionPi * (v - 0.5) * height / width, cosineLongitude);
}

}  // namespace

bool CstWarperSphere::MapOutputToShot(double u, double v, const CtvDisto1Camera& shotCamera,
    const CtvDisto1Camera&, const CstRenderingData& settings, const CtvMatrix33& frame, CtvVect2<double>& out,
    const CtvVect2<double>* shotSize) const
{
    if (settings.renderType != 2 && settings.renderType != 4)
        return false;
    return DirectionToShot(
        frame * OutputDirection(u, v, settings.renderType, settings.width, settings.height), shotCamera, out, shotSize);
}

namespace {

// k / kWarpCellSize for every k of a cell, worked out once (to the same double) instead of at
// every pixel.
struct CellFractions {
    double values[kWarpCellSize];
    constexpr CellFractions() : values()
    {
        for (int k = 0; k < kWarpCellSize; ++k)
            values[k] = k / double(kWarpCellSize);
    }
};
constexpr CellFractions kCellFractions;

// Whether a shot blends as a plain photograph: 8-bit RGB, ordinary (neither foreground nor
// background), without a mask, into 8-bit RGB sums. Such a shot's cells are blended inline (below).
bool IsPlainColour(const CstShotSource& shot, const CstWarpSums& sums)
{
    return shot.image && shot.imageType == CtvImage::kRGB8 && shot.imageBits == 8 && shot.overlayMode != 2 &&
        shot.overlayMode != 3 && !shot.mask && sums.channelCount == 3 && sums.bitsPerChannel == 8;
}

// A plain photograph's cell, row by row: the steps of BlendCellPixel, Blend and AccumulatePixel for
// such a shot, in the same operations and order, so each pixel's sums come out to the same bits.
// A cell reaches each of its pixels once, so the order of its pixels changes nothing.
void BlendPlainColourCell(const CtvVect2<double> positions[4], const CstShotSource& shot, CstWarpSums& sums,
    int32_t cx, int32_t cy, int32_t columns, int32_t rows, const CstRegion& region)
{
    const auto& image = static_cast<const CtvImageT<CtvColor>&>(*shot.image);
    const double lastX = image.GetWidth() - 1, lastY = image.GetHeight() - 1;
    const double width = shot.width, height = shot.height;
    const CtvVect2<double>&p0 = positions[0], &p1 = positions[1], &p2 = positions[2], &p3 = positions[3];
    const ExposureTables* exposure = shot.exposure && !shot.exposure->Empty() ? shot.exposure : nullptr;
    const bool mapCorrects = !shot.exposure && shot.equalization;
    const int32_t x0 = cx - region.x0;
    // A row's pixels on the shot, sampled, then corrected all at once, then added.
    CtvColor colours[kWarpCellSize];
    int32_t sampleX[kWarpCellSize], sampleY[kWarpCellSize], columnOf[kWarpCellSize];
    float weightOf[kWarpCellSize];
    for (int32_t j = 0; j < rows; ++j) {
        const double t = kCellFractions.values[j];
        const int32_t y = cy + j - region.y0;
        unsigned char* states = &sums.states->Row(y)[x0].value;
        float* weights = &sums.weights->Row(y)[x0].value;
        int n = 0;
        for (int32_t k = 0; k < columns; ++k) {
            const double s = kCellFractions.values[k];
            const double a = (1 - s) * (1 - t), b = s * (1 - t), c = s * t, d = (1 - s) * t;
            const double sx = p0.x * a + p1.x * b + p2.x * c + p3.x * d;
            const double sy = p0.y * a + p1.y * b + p2.y * c + p3.y * d;
            if (!(0 <= sx && sx <= lastX && 0 <= sy && sy <= lastY))
                continue;
            // Ordinary shots leave what a foreground shot put there and replace background ones.
            unsigned char& state = states[k];
            if (state == CstWarpSums::kForeground)
                continue;
            if (state != CstWarpSums::kOrdinary) {
                weights[k] = 0;
                for (int channel = 0; channel < 3; ++channel)
                    sums.channels[channel]->Row(y)[x0 + k].value = 0;
            }
            // Without a mask a pixel's weight is its border weight alone.
            const float weight = static_cast<float>(BorderWeight(sx, sy, width, height));
            weights[k] += weight;
            state = CstWarpSums::kOrdinary;
            colours[n] = InterpolatedColor(image, sx, sy);
            sampleX[n] = TruncToInt(sx);
            sampleY[n] = TruncToInt(sy);
            columnOf[n] = k;
            weightOf[n] = weight;
            ++n;
        }
        if (exposure)
            exposure->ApplyEach(colours, sampleX, sampleY, n, shot.scale);
        else if (mapCorrects)
            for (int i = 0; i < n; ++i)
                ApplyExposureCorrection(shot.equalization, colours[i], shot.scale, sampleX[i], sampleY[i]);
        float* red = &sums.channels[0]->Row(y)[x0].value;
        float* green = &sums.channels[1]->Row(y)[x0].value;
        float* blue = &sums.channels[2]->Row(y)[x0].value;
        for (int i = 0; i < n; ++i) {
            const int32_t k = columnOf[i];
            red[k] += colours[i].r * weightOf[i];
            green[k] += colours[i].g * weightOf[i];
            blue[k] += colours[i].b * weightOf[i];
        }
    }
}

}  // namespace

bool CstWarperSphere::WarpCell(const CtvVect2<double>[4], const CtvVect2<double> positions[4],
    const CstShotSource& shot, CstWarpSums& sums, int32_t cx, int32_t cy, const CstRegion& region,
    CstWarpProgress& progress)
{
    const int32_t columns = std::min(kWarpCellSize, region.x1 - cx), rows = std::min(kWarpCellSize, region.y1 - cy);
    if (IsPlainColour(shot, sums)) {
        if (columns > 0 && rows > 0) {
            BlendPlainColourCell(positions, shot, sums, cx, cy, columns, rows, region);
            progress.advance += int64_t(columns) * rows;
        }
        progress.continues += std::max(columns, 0);
        return true;
    }
    const CtvVect2<double>&p0 = positions[0], &p1 = positions[1], &p2 = positions[2], &p3 = positions[3];
    for (int32_t k = 0; k < columns; ++k) {
        const double s = kCellFractions.values[k];
        for (int32_t j = 0; j < rows; ++j) {
            const double t = kCellFractions.values[j];
            const CtvVect2<double> p =
                p0 * ((1 - s) * (1 - t)) + p1 * (s * (1 - t)) + p2 * (s * t) + p3 * ((1 - s) * t);
            BlendCellPixel(p.x, p.y, cx + k, cy + j, shot, sums, region);
            ++progress.advance;
        }
        ++progress.continues;
    }
    return true;
}
