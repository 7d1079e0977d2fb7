// What a trial of a set as a turn keeps of its pairs for the open set's road, once the trial shows
// the set open.
#include <gtest/gtest.h>

#include <vector>

#include "stitch/CstTurnTrial.h"

namespace {

using Lens = CstTurnTrial::Lens;

// A trial that kept a rating of pair (1, 2) and a solve from 1 to 2 under each of two lenses, each
// marked with its lens's focal length, and was then found open.
CstTurnTrial TrialKeptUnder(const std::vector<Lens>& lenses)
{
    CstTurnTrial trial;
    trial.Begin();
    for (const Lens& lens : lenses) {
        trial.KeepRating({1, 2}, lens, lens.focal, {CtvMatrix33()});
        CtvPointMap left;
        left[7] = CtvVect2<double>(lens.focal, 0);
        trial.KeepFirstSolve({1, 2}, lens, left);
    }
    EXPECT_FALSE(trial.End());
    return trial;
}

}  // namespace

// The open set takes over what the trial found of a pair under the lens it looks at the pair
// under, in whatever order it looks, and finds the rest itself; nothing is offered while trying,
// nor once the trial is forgotten.
TEST(CstTurnTrial, WhatItKeptIsTakenOverUnderTheLensItWasFoundUnder)
{
    const Lens common{500, 0}, found{640, -0.05}, other{640, 0};
    const CstTurnTrial trial = TrialKeptUnder({common, found});
    struct Case {
        const char* what;
        CstTurnTrial::Pair pair;
        Lens lens;
        double kept;  // the focal length the kept one is marked with; 0 for none
    };
    const Case cases[] = {
        {"the lens found, asked first", {1, 2}, found, 640},
        {"the common lens, asked next", {1, 2}, common, 500},
        {"the focal length found without its distortion", {1, 2}, other, 0},
        {"the pair the other way round", {2, 1}, common, 0},
        {"another pair", {2, 3}, found, 0},
    };
    for (const Case& c : cases) {
        const CstTurnTrial::Rating* rating = trial.RecallRating(c.pair, c.lens);
        const CstTurnTrial::FirstSolve* solve = trial.RecallFirstSolve(c.pair, c.lens);
        if (c.kept == 0) {
            EXPECT_EQ(rating, nullptr) << c.what;
            EXPECT_EQ(solve, nullptr) << c.what;
            continue;
        }
        ASSERT_NE(rating, nullptr) << c.what;
        EXPECT_EQ(rating->probability, c.kept) << c.what;
        ASSERT_NE(solve, nullptr) << c.what;
        ASSERT_TRUE(std::holds_alternative<CtvPointMap>(*solve)) << c.what;
        EXPECT_EQ(std::get<CtvPointMap>(*solve).at(7).x, c.kept) << c.what;
    }

    CstTurnTrial trying;
    trying.Begin();
    trying.KeepRating({1, 2}, common, 1, {});
    EXPECT_EQ(trying.RecallRating({1, 2}, common), nullptr);
    CstTurnTrial forgotten = TrialKeptUnder({common});
    forgotten.Reset();
    EXPECT_EQ(forgotten.RecallRating({1, 2}, common), nullptr);
    EXPECT_EQ(forgotten.RecallFirstSolve({1, 2}, common), nullptr);
}
