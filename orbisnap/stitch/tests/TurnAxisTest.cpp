// Rows of shots: how far they turn round the axis they share, and the horizon they turn round.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "numeric/Angles.h"
#include "numeric/CtvMatrix33.h"
#include "numeric/CtvVect3.h"
#include "stitch/TurnAxis.h"
#include "stitch/tests/support/ReferenceProjector.h"

namespace {

// A frame a stitch may place its cameras in: the truth's, turned (one of its shots' frames).
CtvMatrix33 SomeStitchFrame()
{
    CtvMatrix33 world;
    world.SetFromAnglesZYX(0.3, -1.1, 0.2);
    return world;
}

// World-to-camera rotations, in the stitch's frame, of views at these yaws (degrees), each tilted
// up by `pitch` and rolled by `roll` (degrees).
std::vector<CtvMatrix33> Cameras(const std::vector<double>& yaws, double pitch, double roll)
{
    const CtvMatrix33 toStitch = SomeStitchFrame();
    std::vector<CtvMatrix33> cameras;
    for (const double yaw : yaws) {
        stitch_test::ReferenceView view;
        view.yaw = yaw * kRadiansPerDegree;
        view.pitch = pitch * kRadiansPerDegree;
        view.roll = roll * kRadiansPerDegree;
        cameras.push_back(view.Parameters().rotation * toStitch.Transpose());
    }
    return cameras;
}

std::vector<double> Yaws(double start, double step, int count)
{
    std::vector<double> yaws;
    for (int i = 0; i < count; ++i)
        yaws.push_back(start + step * i);
    return yaws;
}

// Six views out over 165 degrees and six walking back between them, the last past the first.
std::vector<double> OutAndBack()
{
    std::vector<double> yaws = Yaws(0, 33, 6);
    for (const double yaw : Yaws(148.5, -33, 6))
        yaws.push_back(yaw);
    return yaws;
}

}  // namespace

// The rotations from each view to the next, the last to the first too, as the pairs of a trial
// find them (in the first camera's coordinates): a turn turns once round, a row that comes back
// on itself by nothing, although its steps add up to more than a turn.
TEST(TurnAboutAxis, ARowTurnsOnceRoundAndARowThatComesBackByNothing)
{
    struct Case {
        const char* what;
        std::vector<double> yaws;
        double turns;  // whole turns, either way round
    };
    const Case cases[] = {
        {"a turn of twelve", Yaws(0, 30, 12), 1},
        {"out and back", OutAndBack(), 0},
        {"one step and back", {0, 40}, 0},
        {"one view", {10}, 0},
    };
    for (const Case& c : cases) {
        const std::vector<CtvMatrix33> cameras = Cameras(c.yaws, 15, 0);
        std::vector<CtvMatrix33> steps;
        double added = 0;
        for (size_t i = 0; i < cameras.size(); ++i) {
            steps.push_back(cameras[(i + 1) % cameras.size()] * cameras[i].Transpose());
            const CtvMatrix33& r = steps.back();
            added += std::acos(std::clamp((r.m00 + r.m11 + r.m22 - 1) / 2, -1.0, 1.0));
        }
        const CstTurnAboutAxis turn = MeasureTurnAboutAxis(steps);
        EXPECT_NEAR(std::fabs(turn.angle), c.turns * 2 * kPiRadians, 1e-9) << c.what;
        if (c.yaws.size() > 1) {
            // The axis is the world's upright as the first camera sees it, whichever sign.
            const CtvVect3<double> up = cameras.front() * (SomeStitchFrame() * CtvVect3<double>(0, -1, 0));
            EXPECT_NEAR(std::fabs(turn.axis.Dot(up)), 1, 1e-9) << c.what;
        } else {
            EXPECT_EQ(turn.axis.Dot(turn.axis), 0) << c.what;
        }
        if (c.yaws == OutAndBack())
            EXPECT_NEAR(added, 363 * kRadiansPerDegree, 1e-9);  // the steps' angles add up past a turn
    }
}

// Cameras tilted alike are told at that tilt on every view, however the stitch's frame lies, a
// turn or part of one, rolled or not; heading from the first view.
TEST(TurnAboutAxis, TheHorizonFrameIsAcrossTheAxisTheCamerasTurnRound)
{
    struct Case {
        const char* what;
        std::vector<double> yaws;
        double pitch, roll;
    };
    const Case cases[] = {
        {"a turn 15 degrees up", Yaws(20, 30, 12), 15, 0},
        {"part of a turn, down and rolled", Yaws(-40, 25, 5), -10, 4},
        {"out and back", OutAndBack(), 5, 0},
    };
    for (const Case& c : cases) {
        const std::vector<CtvMatrix33> cameras = Cameras(c.yaws, c.pitch, c.roll);
        const CtvMatrix33 horizon = FindHorizonFrame(cameras);
        for (size_t i = 0; i < cameras.size(); ++i) {
            CtvVect3<double> angles;  // Ry(yaw) Rx(pitch) Rz(roll) of the camera-to-frame rotation
            (cameras[i] * horizon.Transpose()).Transpose().GetAngles(5, angles);
            EXPECT_NEAR(angles.x / kRadiansPerDegree, c.pitch, 1e-6) << c.what << ", view " << i;
            EXPECT_NEAR(angles.z / kRadiansPerDegree, c.roll, 1e-6) << c.what << ", view " << i;
            const double heading = std::remainder(angles.y / kRadiansPerDegree - (c.yaws[i] - c.yaws[0]), 360);
            EXPECT_NEAR(heading, 0, 1e-6) << c.what << ", view " << i;
        }
    }
    // One camera turns round nothing: its own upright.
    const std::vector<CtvMatrix33> one = Cameras({30}, 12, 0);
    CtvVect3<double> angles;
    (one.front() * FindHorizonFrame(one).Transpose()).Transpose().GetAngles(5, angles);
    EXPECT_NEAR(angles.x, 0, 1e-9);
    EXPECT_NEAR(angles.y, 0, 1e-9);
}

// Whether views go all round, judged about the axis they turn round whatever the frame the
// stitch holds them in: a turn of upright views, of views pitched well up, and of views held
// sideways (their tops all pointing along the horizon, so that no mean of their upright tells the
// axis); part of a turn, and a turn with a gap wider than a view, do not.
TEST(TurnAboutAxis, ViewsGoAllRoundByTheirHeadingsRoundTheAxisTheyTurnRound)
{
    constexpr double kField = 60 * kRadiansPerDegree;
    struct Case {
        const char* what;
        std::vector<double> yaws;
        double pitch, roll;
        bool round;
    };
    std::vector<double> gap = Yaws(0, 30, 12);
    gap.erase(gap.begin() + 4, gap.begin() + 7);  // 120 to 180 degrees left out: 120 degrees free
    const Case cases[] = {
        {"twelve upright views", Yaws(0, 30, 12), 2, 1, true},
        {"twelve views pitched 25 degrees up", Yaws(0, 30, 12), 25, -1, true},
        {"twelve views held sideways", Yaws(0, 30, 12), 0, 90, true},
        {"eight views over 210 degrees", Yaws(0, 30, 8), 3, 0, false},
        {"a turn with a gap of two views", gap, 0, 0, false},
        {"two views", Yaws(0, 180, 2), 0, 0, false},
    };
    for (const Case& c : cases) {
        const std::vector<CtvMatrix33> cameras = Cameras(c.yaws, c.pitch, c.roll);
        const std::vector<double> headings = HeadingsRoundTheTurn(cameras);
        ASSERT_EQ(headings.size(), c.yaws.size()) << c.what;
        EXPECT_EQ(GoesAllRound(headings, kField), c.round) << c.what;
        // Each heading is the view's yaw from the first one's, whichever way round the axis points.
        const double sign = c.yaws.size() > 1 && std::remainder(headings[1], 2 * kPiRadians) < 0 ? -1 : 1;
        for (size_t i = 0; i < headings.size(); ++i)
            EXPECT_NEAR(std::remainder(sign * headings[i] - (c.yaws[i] - c.yaws[0]) * kRadiansPerDegree, 2 * kPiRadians),
                0, 0.5 * kRadiansPerDegree)
                << c.what << ", view " << i;
    }
}
