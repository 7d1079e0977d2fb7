#include "CstWarperSphere.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "CstRenderingData.h"
#include "numeric/CtvDisto1Camera.h"

CstWarperSphere::~CstWarperSphere() = default;

void CstWarperSphere::GetOutputFrame(CtvMatrix33& frame, const CstRenderingData& settings) const
{
    frame = settings.outputCamera.rotation.Transpose();
}

bool CstWarperSphere::MayCoverRegion(const CtvVect2<double>&, const CtvDisto1Camera&, const CtvDisto1Camera&,
    const CstRegion&) const
{
    return true;
}

namespace {

// The direction of output position (u, v) in the output camera's frame, before the frame turns it:
// u = 0.5, v = 0.5 looks along the output camera's axis; u grows to the right, v downwards.
CtvVect3<double> OutputDirection(double u, double v, int32_t renderType, int32_t width, int32_t height)
{
    const double longitude = (2 * u - 1) * kSinglePrecisionPi;
    if (renderType == 4) {
        const double polar = v * kSinglePrecisionPi;  // 0 straight up
        return CtvVect3<double>(std::sin(polar) * std::sin(longitude), -std::cos(polar),
            std::sin(polar) * std::cos(longitude));
    }
    // One output pixel spans the same angle across and up the cylinder.
    return CtvVect3<double>(std::sin(longitude), 2 * kSinglePrecisionPi * (v - 0.5) * height / width,
        std::cos(longitude));
}

// The sines and cosines of the cylinder's last two longitudes on a thread. The corners of a
// column of cells lie on two longitudes, and the warp maps a column's corners to one shot after
// another: nearly every direction of the cylinder finds its sine and cosine here. An entry holds
// the longitude it was computed from, so a hit is the computed value itself.
class LongitudeMemo {
public:
    void Get(double longitude, double& sine, double& cosine)
    {
        uint64_t bits;
        std::memcpy(&bits, &longitude, sizeof bits);
        for (Entry& entry : m_entries)
            if (entry.known && entry.bits == bits) {
                sine = entry.sine;
                cosine = entry.cosine;
                return;
            }
        Entry& entry = m_entries[m_next];
        m_next ^= 1;
        entry = Entry{true, bits, std::sin(longitude), std::cos(longitude)};
        sine = entry.sine;
        cosine = entry.cosine;
    }

private:
    struct Entry {
        bool known = false;
        uint64_t bits = 0;  // the longitude as stored, so that -0.0 and 0.0 stay apart
        double sine = 0, cosine = 0;
    };
    Entry m_entries[2];
    int m_next = 0;
};

// OutputDirection of the cylinder, through the thread's longitude memo: the same values.
CtvVect3<double> CylinderDirection(double u, double v, int32_t width, int32_t height)
{
    thread_local LongitudeMemo memo;
    const double longitude = (2 * u - 1) * kSinglePrecisionPi;
    double sine, cosine;
    memo.Get(longitude, sine, cosine);
    return CtvVect3<double>(sine, 2 * kSinglePrecisionPi * (v - 0.5) * height / width, cosine);
}

// The directions a thread computed last, by position. The warp maps the same output positions for
// every shot in turn (the corners of the cells of a column, the pixels of a cell that lies on a
// shot's border), so most sphere directions are found here instead of by two sines and two
// cosines. An entry holds everything the direction depends on, so a hit is the computed value
// itself.
class DirectionMemo {
public:
    const CtvVect3<double>& Get(double u, double v, int32_t renderType, int32_t width, int32_t height)
    {
        uint64_t uBits, vBits;
        std::memcpy(&uBits, &u, sizeof u);
        std::memcpy(&vBits, &v, sizeof v);
        Entry& entry = m_entries[((uBits * 0x9E3779B97F4A7C15ull) ^ (vBits * 0xC2B2AE3D27D4EB4Full)) >> 56];
        if (!entry.known || entry.uBits != uBits || entry.vBits != vBits || entry.renderType != renderType ||
            entry.width != width || entry.height != height) {
            entry = Entry{true, uBits, vBits, renderType, width, height,
                OutputDirection(u, v, renderType, width, height)};
        }
        return entry.direction;
    }

private:
    struct Entry {
        bool known = false;
        uint64_t uBits = 0, vBits = 0;  // u and v as stored, so that -0.0 and 0.0 stay apart
        int32_t renderType = 0, width = 0, height = 0;
        CtvVect3<double> direction;
    };
    Entry m_entries[256];
};

}  // namespace

bool CstWarperSphere::MapOutputToShot(double u, double v, const CtvDisto1Camera& shotCamera,
    const CtvDisto1Camera&, const CstRenderingData& settings, const CtvMatrix33& frame, CtvVect2<double>& out,
    const CtvVect2<double>* shotSize) const
{
    if (settings.renderType == 2)
        return DirectionToShot(
            frame * CylinderDirection(u, v, settings.width, settings.height), shotCamera, out, shotSize);
    if (settings.renderType != 4)
        return false;
    thread_local DirectionMemo memo;
    const CtvVect3<double>& e = memo.Get(u, v, settings.renderType, settings.width, settings.height);
    return DirectionToShot(frame * e, shotCamera, out, shotSize);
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

}  // namespace

bool CstWarperSphere::WarpCell(const CtvVect2<double>[4], const CtvVect2<double> positions[4],
    const CstShotSource& shot, CstWarpSums& sums, int32_t cx, int32_t cy, const CstRegion& region,
    CstWarpProgress& progress)
{
    const CtvVect2<double>&p0 = positions[0], &p1 = positions[1], &p2 = positions[2], &p3 = positions[3];
    for (int32_t k = 0; k < kWarpCellSize && cx + k < region.x1; ++k) {
        const double s = kCellFractions.values[k];
        for (int32_t j = 0; j < kWarpCellSize && cy + j < region.y1; ++j) {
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
