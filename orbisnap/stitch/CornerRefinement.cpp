// Refinement of a corner model: the apex on the pixel grid that best separates the grey levels
// inside and outside the wedge, and the least-squares fit of a blurred wedge.
#include <cmath>
#include <cstdint>
#include <utility>

#include "CstCornerModel.h"
#include "image/CtvImageT.h"
#include "numeric/miniMinpack.h"

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kTwoPi = 2 * kPi;
constexpr double kBisectorPointDistance = 10.0;
// Half-opening tangents this close to 1 use the right-angle forms of the coverage.
constexpr double kRightAngleTolerance = 0.0001;
constexpr int kParameterCount = 7;
constexpr double kFitTolerance = 0.001;

// fmod keeps the sign of its argument, so a negative remainder is lifted by one turn: -pi/2
// becomes 3 pi/2, and 5 pi/2 becomes pi/2.
double IntoFullTurn(double angle)
{
    angle = std::fmod(angle, kTwoPi);
    return angle < 0 ? angle + kTwoPi : angle;
}

double Cross(double ux, double uy, double vx, double vy)
{
    return ux * vy - uy * vx;
}

// Neighbour steps by direction number 1..8 (index 0 unused).
constexpr int kStepX[9] = {0, 0, 1, 1, 1, 0, -1, -1, -1};
constexpr int kStepY[9] = {0, 1, 1, 0, -1, -1, -1, 0, 1};

// The directions tried after a move in direction `state` (0: none yet): straight on and its two
// sides, and after a diagonal move the two axes beyond them as well.
struct SearchOrder {
    int count;
    int directions[8];
};
// A row leaves out the pixels already within one step of the previous apex, which lost to the
// current one. After direction 3, a step right, only the column ahead is new, hence 3, 2 and 4;
// after the diagonal 2 the new row and column hold five pixels.
constexpr SearchOrder kSearchOrders[9] = {
    {8, {1, 2, 3, 4, 5, 6, 7, 8}},
    {3, {1, 8, 2}},
    {5, {1, 8, 2, 3, 4}},
    {3, {3, 2, 4}},
    {5, {3, 2, 4, 5, 6}},
    {3, {5, 4, 6}},
    {5, {5, 4, 6, 7, 8}},
    {3, {7, 6, 8}},
    {5, {7, 6, 8, 1, 2}},
};

}  // namespace

// Scores a trial apex with the edge points held fixed: the score is the variance of the greys
// inside the wedge plus the variance outside, so a lower one separates better.
void CstCornerModel::ComputeRegionStatistics(double x, double y, double& outScore, double& outMeanInside,
    double& outMeanOutside) const
{
    const double e1x = firstEdgeX - x, e1y = firstEdgeY - y;
    const double e2x = secondEdgeX - x, e2y = secondEdgeY - y;
    uint32_t sum[2] = {0, 0}, squares[2] = {0, 0}, count[2] = {0, 0};
    for (int py = yMin + 1; py < yMax; ++py) {
        const auto* row = image->Row(py);
        for (int px = xMin; px <= xMax; ++px) {
            const double dx = px - x, dy = py - y;
            // Both products count zero as inside, so pixels on an edge and the apex itself belong
            // to the wedge. Edges (10, 0) and (0, 10) with an offset of (3, 4) give 40 and 30:
            // inside.
            const int side = (Cross(e1x, e1y, dx, dy) >= 0 && Cross(dx, dy, e2x, e2y) >= 0) ? 0 : 1;
            const uint32_t grey = row[px].value;
            sum[side] += grey;
            squares[side] += grey * grey;
            ++count[side];
        }
    }
    if (count[0] == 0 || count[1] == 0) {
        outScore = kNoScore;
        outMeanInside = outMeanOutside = -1;
        return;
    }
    const double mean0 = double(sum[0]) / count[0], mean1 = double(sum[1]) / count[1];
    outMeanInside = mean0;
    outMeanOutside = mean1;
    // Mean of the squares less the square of the mean: greys 10 and 20 give 250 - 225 = 25. Both
    // sides weigh alike, however many pixels each has.
    outScore = (double(squares[0]) / count[0] - mean0 * mean0) + (double(squares[1]) / count[1] - mean1 * mean1);
}

bool CstCornerModel::TryApex(uint16_t x, uint16_t y)
{
    if (x < xMin || x > xMax || y < yMin || y > yMax)
        return false;
    double candidate, inside, outside;
    ComputeRegionStatistics(x, y, candidate, inside, outside);
    // Equal scores are refused, so each accepted move lowers the score and the search cannot
    // circle; the negated form turns away a NaN too.
    if (!(candidate < score))
        return false;
    score = candidate;
    meanInside = inside;
    meanOutside = outside;
    apexX = x;
    apexY = y;
    return true;
}

// Walks downhill from the current apex and score, which must be set beforehand along with the edge
// points, until a round finds no better neighbour.
void CstCornerModel::RefineApexByLocalSearch()
{
    int state = 0;
    bool moved = true;
    while (moved) {
        moved = false;
        // 16-bit arithmetic on purpose: a step left of column 0 wraps far outside the window.
        const uint16_t x = static_cast<uint16_t>(static_cast<int64_t>(apexX));
        const uint16_t y = static_cast<uint16_t>(static_cast<int64_t>(apexY));
        const SearchOrder& order = kSearchOrders[state];
        for (int i = 0; i < order.count; ++i) {
            const int direction = order.directions[i];
            // The round does not stop at the first gain: each neighbour is taken from the fixed x
            // and y, and a later one must beat the earlier, so state ends as the direction of the
            // best.
            if (TryApex(static_cast<uint16_t>(x + kStepX[direction]), static_cast<uint16_t>(y + kStepY[direction]))) {
                state = direction;
                moved = true;
            }
        }
    }
    AnglesFromEdgePoints();
    ComputeBisectorPoint();
    ComputeEdgeLines();
}

void CornerResiduals(void* data, int32_t m, int32_t n, const double* p, double* r)
{
    (void)n;
    const CstCornerModel& model = *static_cast<const CstCornerModel*>(data);
    if (p[0] < model.xMin || p[0] > model.xMax || p[1] < model.yMin || p[1] > model.yMax) {
        for (int32_t i = 0; i < m; ++i)
            r[i] = CstCornerModel::kNoScore;
        return;
    }
    // Tangent of half the opening: 1 for 90 degrees, where the general forms would divide by the
    // cube of l * l - 1, which is zero.
    const double l = std::tan(p[3] / 2);
    const bool rightAngle = std::fabs(l - 1) <= kRightAngleTolerance;
    const double sine = std::sin(p[2]), cosine = std::cos(p[2]);
    const double s = p[4];
    int32_t i = 0;
    for (int x = model.xMin; x <= model.xMax; ++x) {
        for (int y = model.yMin; y <= model.yMax; ++y) {
            const double dx = x - p[0], dy = y - p[1];
            // Offset along the bisector, then distance from it; the absolute value lets one
            // formula serve both halves of the symmetrical wedge. With the bisector at angle 0, an
            // offset of (3, -2) gives h = 3 and d = 2, inside when l = 1.
            const double h = dy * sine + dx * cosine;
            const double d = std::fabs(dy * cosine - dx * sine);
            double w;
            if (h >= 0 && l * h >= d)
                w = rightAngle ? WedgeInsideRightAngle(h, d, s) : WedgeInside(h, d, l, s);
            else if (h >= 0)
                w = rightAngle ? WedgeBesideRightAngle(h, d, s) : WedgeBeside(h, d, l, s);
            else
                w = rightAngle ? WedgeBehindRightAngle(h, d, s) : WedgeBehind(h, d, l, s);
            // w = 1 gives the inside grey and 0 the outside one: w = 0.25 between 200 and 100
            // gives 125. The bound keeps the writes within the m residuals.
            if (i < m)
                r[i] = p[6] + w * (p[5] - p[6]) - model.image->Row(y)[x].value;
            ++i;
        }
    }
}

void CstCornerModel::RefineByLeastSquares()
{
    // The order must match the indices CornerResiduals reads. The fit starts from the current
    // model, so its apex, angles and means must be set.
    double p[kParameterCount] = {apexX, apexY, bisectorAngle, openingAngle, 1.0, meanInside, meanOutside};
    const int32_t side = 2 * halfSize + 1;
    // The model travels with this minimisation alone, so refinements of different models do not
    // disturb each other.
    miniMinimizeWithData(side * side, kParameterCount, p, nullptr, CornerResiduals, this, nullptr, kFitTolerance, -1);
    apexX = p[0];
    apexY = p[1];
    bisectorAngle = p[2];
    openingAngle = IntoFullTurn(p[3]);
    blur = p[4];
    meanInside = p[5];
    meanOutside = p[6];
    if (openingAngle > kPi) {
        // The same picture as the complementary wedge: what was inside is now outside.
        openingAngle = kTwoPi - openingAngle;
        bisectorAngle += kPi;
        std::swap(meanInside, meanOutside);
    }
    // Normalised only after the half turn above may have been added; the edge and bisector points
    // that follow read the final values.
    bisectorAngle = IntoFullTurn(bisectorAngle);
    EdgePointsFromAngles();
    bisectorX = apexX + kBisectorPointDistance * std::cos(bisectorAngle);
    bisectorY = apexY + kBisectorPointDistance * std::sin(bisectorAngle);
}

void CstCornerModel::EdgePointsFromAngles()
{
    const auto place = [this](double angle, double* line, double& ex, double& ey) {
        const double a = IntoFullTurn(angle);
        // Unit normal and offset of the line a x + b y + c = 0 through the apex: angle 0 gives (0,
        // 1, -apexY).
        line[0] = -std::sin(a);
        line[1] = std::cos(a);
        line[2] = apexX * std::sin(a) - apexY * std::cos(a);
        const auto yAtColumn = [line](double x0) { return -(line[0] * x0 + line[2]) / line[1]; };
        const auto xOnRow = [line](double y0) { return -(line[2] + line[1] * y0) / line[0]; };
        const bool right = a < kPi / 2 || a >= 3 * kPi / 2;
        const bool down = a < kPi;
        const double column = right ? xMax : xMin;
        const double y = yAtColumn(column);
        // For a window of 0 to 10 and the apex at (5, 5), an edge at 60 degrees meets column 10 at
        // y = 13.66, outside, so it ends on row 10 at x = 7.89.
        if (y >= yMin && y <= yMax) {
            ex = column;
            ey = y;
        } else {
            ey = down ? yMax : yMin;
            ex = xOnRow(ey);
        }
    };
    place(bisectorAngle - openingAngle / 2, firstLine, firstEdgeX, firstEdgeY);
    place(bisectorAngle + openingAngle / 2, secondLine, secondEdgeX, secondEdgeY);
}

// ---- Coverage of the blurred wedge ----

double WedgeInside(double h, double m, double l, double s)
{
    // p is zero on the wedge's edge and positive inside; as the exponentials die away from the
    // edges the coverage tends to 1. A larger s makes them die faster, giving a sharper edge.
    const double g = l * l - 1, p = l * h - m;
    const double q = (s * g * m + 3 * l * l - 1) * (l * l + s * g * h - 3) - 4 * l * l;
    return 1
        + (-2 * l * std::exp(-s * (h + m)) * q
              + 4 * (l * l * l * std::exp(-s * p / l) * (2 * l * (3 - l * l) - s * g * p)
                  + std::exp(-s * (l * h + m)) * (s * (l * h + m) * (1 - l * l) + 2 - 6 * l * l)
                  + std::exp(-s * p) * (2 - 6 * l * l - s * g * p)))
        / (16 * g * g * g);
}

double WedgeBeside(double h, double m, double l, double s)
{
    // Here p is negative, so exp(s * p) decays and the coverage tends to 0; at p = 0 the value
    // equals that of WedgeInside.
    const double g = l * l - 1, p = l * h - m;
    const double q = (s * g * m + 3 * l * l - 1) * (l * l + s * g * h - 3) - 4 * l * l;
    return (4 * (l * l * l * std::exp(s * p / l) * (s * p * (1 - l * l) - 2 * l * (3 - l * l))
                + std::exp(-s * (l * h + m)) * (s * (l * h + m) * (1 - l * l) + 2 - 6 * l * l)
                + std::exp(s * p) * (s * p * (1 - l * l) + 6 * l * l - 2))
               - 2 * l * std::exp(-s * (h + m)) * q)
        / (16 * g * g * g);
}

double WedgeBehind(double h, double m, double l, double s)
{
    const double g = l * l - 1, p = l * h - m;
    return l
        * (std::exp(s * (h - m))
                * (g * s * (h * (3 * l * l - 1) - m * (l * l - 3)) + s * s * g * g * h * m + 14 * l * l
                    - 3 * l * l * l * l - 3)
            + l * l * std::exp(s * p / l) * (2 * s * p * (1 - l * l) - 12 * l + 4 * l * l * l))
        / (8 * g * g * g);
}

namespace {

// The two terms the right-angle forms share.
double RightAngleT(double h, double m, double s)
{
    return std::exp(-s * (h + m))
        * (-0.25 - s * h / 4 - 3 * s * m / 32 - 3 * s * s * (h * h + h * m) / 32 - s * s * s * h * h * h / 96
            - s * s * s * h * h * m / 32);
}

// Swapping h and m flips the sign, so this is zero on the edge of a right angle, where h = m.
double RightAngleV(double h, double m, double s)
{
    return 11 * s * (m - h) / 32 + s * s * s * (m * m * m - h * h * h) / 96 + s * s * s * h * m * (h - m) / 32;
}

}  // namespace

// On the edge, where h = m, this and WedgeBesideRightAngle both come to 0.5 plus RightAngleT; at
// the apex that term is -0.25, leaving 0.25, the quarter turn a right angle covers.
double WedgeInsideRightAngle(double h, double m, double s)
{
    return 1
        + std::exp(-s * (h - m))
        * (RightAngleV(h, m, s) - 0.5 - 3 * s * s * (h * h + m * m) / 32 + 3 * s * s * h * m / 16)
        + RightAngleT(h, m, s);
}

double WedgeBesideRightAngle(double h, double m, double s)
{
    return std::exp(s * (h - m))
        * (RightAngleV(h, m, s) + 0.5 + 3 * s * s * (h * h + m * m) / 32 - 3 * s * s * h * m / 16)
        + RightAngleT(h, m, s);
}

double WedgeBehindRightAngle(double h, double m, double s)
{
    return std::exp(s * (h - m))
        * (0.25 + s * (m / 4 - 3 * h / 32) + 3 * s * s * (m * m - h * m) / 32 + s * s * s * m * m * m / 96
            - s * s * s * h * m * m / 32);
}
