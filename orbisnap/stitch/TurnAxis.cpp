#include "TurnAxis.h"

#include <algorithm>
#include <cmath>

#include "numeric/Angles.h"
#include "numeric/CtvMatrix33.h"
#include "numeric/CtvQuaternion.h"

namespace {

// Power steps of the principal direction: rotations about one axis give it at the first step;
// the steps only matter where the axes scatter, and then converge long before this.
constexpr int kPowerSteps = 64;

}  // namespace

CstTurnAboutAxis MeasureTurnAboutAxis(const std::vector<CtvMatrix33>& rotations)
{
    CstTurnAboutAxis turn;
    std::vector<CtvVect3<double>> vectors;
    vectors.reserve(rotations.size());
    // S = sum of v v^T over the rotation vectors v, and the longest v to start the power steps from.
    double s[3][3] = {};
    CtvVect3<double> longest(0.0, 0.0, 0.0);
    for (const CtvMatrix33& rotation : rotations) {
        CtvQuaternion q;
        q.SetFromMatrix(rotation);
        const CtvVect3<double> v = q.ToRotationVector();
        vectors.push_back(v);
        const double c[3] = {v.x, v.y, v.z};
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                s[i][j] += c[i] * c[j];
        if (v.Dot(v) > longest.Dot(longest))
            longest = v;
    }
    if (!(longest.Dot(longest) > 0))
        return turn;
    CtvVect3<double> axis = longest * (1 / std::sqrt(longest.Dot(longest)));
    for (int step = 0; step < kPowerSteps; ++step) {
        const CtvVect3<double> next(s[0][0] * axis.x + s[0][1] * axis.y + s[0][2] * axis.z,
            s[1][0] * axis.x + s[1][1] * axis.y + s[1][2] * axis.z,
            s[2][0] * axis.x + s[2][1] * axis.y + s[2][2] * axis.z);
        const double length = std::sqrt(next.Dot(next));
        if (!(length > 0))
            break;
        axis = next * (1 / length);
    }
    if (axis.Dot(longest) < 0)
        axis = axis * -1.0;
    turn.axis = axis;
    for (const CtvVect3<double>& v : vectors)
        turn.angle += v.Dot(axis);
    return turn;
}

CtvVect3<double> FindCamerasTurnAxis(const std::vector<CtvMatrix33>& cameras)
{
    std::vector<CtvMatrix33> steps;
    for (size_t i = 1; i < cameras.size(); ++i)
        steps.push_back(cameras[i].Transpose() * cameras[i - 1]);  // world rotation from one to the next
    CtvVect3<double> axis = MeasureTurnAboutAxis(steps).axis;
    // Image rows go down a camera's y axis: the top of its image lies along its second row
    // negated, in world coordinates.
    double up = 0;
    for (const CtvMatrix33& camera : cameras)
        up -= axis.Dot(CtvVect3<double>(camera.m10, camera.m11, camera.m12));
    return up < 0 ? axis * -1.0 : axis;
}

CtvMatrix33 FindHorizonFrame(const std::vector<CtvMatrix33>& cameras)
{
    if (cameras.empty())
        return CtvMatrix33();
    const CtvMatrix33& first = cameras.front();
    CtvVect3<double> up = FindCamerasTurnAxis(cameras);
    if (!(up.Dot(up) > 0))
        up = CtvVect3<double>(-first.m10, -first.m11, -first.m12);
    // Ahead: the first camera's view, less its part along the axis; its right side when it looks
    // along the axis.
    const CtvVect3<double> view(first.m20, first.m21, first.m22);
    CtvVect3<double> ahead = view - up * up.Dot(view);
    if (!(ahead.Dot(ahead) > 1e-12)) {
        const CtvVect3<double> right(first.m00, first.m01, first.m02);
        ahead = up.Cross(right - up * up.Dot(right));
    }
    ahead = ahead * (1 / std::sqrt(ahead.Dot(ahead)));
    const CtvVect3<double> down = up * -1.0;
    const CtvVect3<double> right = down.Cross(ahead);
    return CtvMatrix33(right.x, right.y, right.z, down.x, down.y, down.z, ahead.x, ahead.y, ahead.z);
}

std::vector<double> HeadingsRoundTheTurn(const std::vector<CtvMatrix33>& cameras)
{
    const CtvMatrix33 horizon = FindHorizonFrame(cameras);
    std::vector<double> headings;
    headings.reserve(cameras.size());
    for (const CtvMatrix33& camera : cameras) {
        // The camera's third row is its optical axis in the world; in the horizon's frame x is
        // right and z ahead.
        const CtvVect3<double> axis = horizon * CtvVect3<double>(camera.m20, camera.m21, camera.m22);
        headings.push_back(std::atan2(axis.x, axis.z));
    }
    return headings;
}

bool GoesAllRound(std::vector<double> headings, double fieldAcross)
{
    if (headings.size() < 3)
        return false;
    std::sort(headings.begin(), headings.end());
    double gap = headings.front() + 2 * kPiRadians - headings.back();
    for (size_t i = 1; i < headings.size(); ++i)
        gap = std::max(gap, headings[i] - headings[i - 1]);
    return gap < fieldAcross;
}
