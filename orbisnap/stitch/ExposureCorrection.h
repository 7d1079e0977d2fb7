// Exposure equalisation between overlapping shots: comparing the luminance of a shot with one
// neighbour over their overlap gives an exposure table (a transfer curve and an axis across the
// shot), and correcting a shot's pixel mixes the proposals of all its tables by the pixel's place
// along each table's axis.
//
// Only 8- and 16-bit RGB pixels are corrected; the gray and RGBA forms leave the pixel as it is.
#pragma once

#include <cstdint>
#include <vector>

#include "image/CtvColor.h"
#include "image/CtvColor16.h"
#include "image/CtvGrayT.h"
#include "image/CtvRGBA.h"
#include "image/CtvRGBA16.h"

class CtvComputationProgress_Itf;
class CtvIntTable;
class CtvIntTableMap;
class CtvMatrix33;
template <class P>
class CtvImageT;

// Results of CompareExposure.
constexpr int kExposureCompared = 0;
constexpr int kExposureCancelled = 1;
constexpr int kExposureFailed = 2;

// 0.587 G + 0.299 R + 0.114 B, added in that order, of a colour packed as blue in bits 0-7, green
// in 8-15 and red in 16-23. Its integer part is the luminance level.
double GetLuminance(uint32_t packedColour);

// Carries the shot's luminance levels onto the neighbour's levels of the same rank over their
// overlap, sampled every `step` pixels outside the margins; `homography` maps neighbour pixels into
// the shot. The table (256 levels, coming in with the identity curve) receives the smoothed curve
// and the axis from the shot's side away from the neighbour to the side facing it. An overlap too
// thin to fill the histograms keeps the caller's curve and still gets the axis.
//
// kExposureFailed for images of different sizes, a table that is not of 256 levels, a step below
// 1, or a neighbour whose centre the homography cannot place away from the shot's centre;
// kExposureCancelled when the progress interface says stop (the curve may then be written, the
// axis is not). Negative margins count as 0.
int CompareExposure(const CtvImageT<CtvColor>& shot, const CtvImageT<CtvColor>& neighbour,
    const CtvMatrix33& homography, CtvIntTable& table, int step, int marginX, int marginY,
    CtvComputationProgress_Itf& progress);

// Corrects the pixel at (x, y) of a shot's image with all the shot's tables (null: nothing), mixed
// with the uncorrected pixel by `strength` (0 leaves it, 1 applies the whole correction). Tables
// without an axis are passed over. Allocates nothing.
void ApplyExposureCorrection(const CtvIntTableMap* tables, CtvColor& pixel, double strength, int x, int y);
// The same for 16-bit channels: the corrections of the 8-bit values just below and just above each
// channel are mixed by the channel's low byte.
void ApplyExposureCorrection16(const CtvIntTableMap* tables, CtvColor16& pixel, double strength, int x, int y);

// A shot's exposure tables laid out for correcting pixel after pixel: the tables the correction
// reads (those with values and an axis), in the map's order, as a plain array. Correcting through
// it gives the same pixels, to the last bit, as correcting through the map. Borrows the tables'
// values: the map must outlive it unchanged.
class ExposureTables {
public:
    explicit ExposureTables(const CtvIntTableMap* tables);

    bool Empty() const { return m_tables.empty(); }
    void Apply(CtvColor& pixel, double strength, int x, int y) const;
    // Apply to each of `count` pixels, pixel i at (x[i], y[i]): the same pixels, without a call
    // per pixel.
    void ApplyEach(CtvColor* pixels, const int32_t* x, const int32_t* y, int count, double strength) const;
    void Apply16(CtvColor16& pixel, double strength, int x, int y) const;

    struct Table {
        const int32_t* values;
        int last;  // index of the last value
        double startX, startY, directionX, directionY, segmentLength;
    };

private:
    std::vector<Table> m_tables;
};

// Gray and RGBA pixels are taken as they are.
inline void ApplyExposureCorrection(const CtvIntTableMap*, CtvGrayT<unsigned char>&, double, int, int) {}
inline void ApplyExposureCorrection(const CtvIntTableMap*, CtvGrayT<unsigned short>&, double, int, int) {}
inline void ApplyExposureCorrection(const CtvIntTableMap*, CtvRGBA&, double, int, int) {}
inline void ApplyExposureCorrection(const CtvIntTableMap*, CtvRGBA16&, double, int, int) {}
inline void ApplyExposureCorrection(const CtvIntTableMap* tables, CtvColor16& pixel, double strength, int x, int y)
{
    ApplyExposureCorrection16(tables, pixel, strength, x, y);
}
