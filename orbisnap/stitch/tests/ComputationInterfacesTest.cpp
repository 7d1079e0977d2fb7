/*
 * Checks that roles which each inherit the progress and image services virtually share one
 * instance of both once they are joined in a single class, and that the fake services keep their
 * books correctly. A role borrows an image, reports progress, returns the image and asks whether
 * to go on; the fakes supply the answers and count the calls. The counts are then compared with
 * the calls made. Images are represented by bare addresses, so nothing here may read a pixel.
 */
#include <gtest/gtest.h>

#include "support/FakeImageLender.h"
#include "support/FakeProgress.h"

namespace {

// Two computation roles, each holding both services as virtual bases, as the renderers, warpers
// and matching bases of the engine do.
class WarpingRole : public virtual CtvComputationProgress_Itf, public virtual CtvComputationImage_Itf {
public:
    // Borrows the shot's image, reports a step, hands the image back.
    bool WarpShot(int shot)
    {
        // A null image means there is no loan: the method leaves without reporting progress and
        // without a release.
        CtvImage* image = GetShotImage(shot, 0);
        if (image == nullptr)
            return false;
        Advance(1);
        // Released before Continue is asked, so a cancelled run leaves no image on loan.
        ReleaseShotImage(image);
        return Continue();
    }
};

class MatchingRole : public virtual CtvComputationProgress_Itf, public virtual CtvComputationImage_Itf {
public:
    bool MatchStep() { return Continue(); }
};

// Works because the interfaces are virtual bases throughout: the overrides in the two fakes then
// serve the calls made inside both roles. With ordinary inheritance each role would carry its own
// interface, still without an implementation.
class Engine : public WarpingRole, public MatchingRole, public FakeProgress, public FakeImageLender {};

// A lender that keeps the default answer to IsShotImageReady.
class PlainLender : public CtvComputationImage_Itf {
public:
    CtvImage* GetShotImage(int, int) override { return nullptr; }
    void ReleaseShotImage(CtvImage*) override {}
    CtvImage* GetShotMaskImage(int, int) override { return nullptr; }
    void ReleaseShotMaskImage(CtvImage*) override {}
};

// The lender never looks at the images, so any distinct addresses stand for them.
CtvImage* StandIn(int& storage)
{
    // The pointer must not be dereferenced. The same variable gives the same pointer each time,
    // which lets tests compare a loan with a fresh StandIn call.
    return reinterpret_cast<CtvImage*>(&storage);
}

TEST(ComputationInterfaces, RolesShareOneInstanceOfEachService)
{
    Engine engine;
    // The cast to a role chooses the path through which the base is reached; equal addresses at
    // the end mean one shared base.
    CtvComputationProgress_Itf* viaWarping = static_cast<WarpingRole*>(&engine);
    CtvComputationProgress_Itf* viaMatching = static_cast<MatchingRole*>(&engine);
    CtvComputationProgress_Itf* viaFake = static_cast<FakeProgress*>(&engine);
    EXPECT_EQ(viaWarping, viaMatching);
    EXPECT_EQ(viaWarping, viaFake);
    CtvComputationImage_Itf* imagesViaWarping = static_cast<WarpingRole*>(&engine);
    CtvComputationImage_Itf* imagesViaMatching = static_cast<MatchingRole*>(&engine);
    CtvComputationImage_Itf* imagesViaFake = static_cast<FakeImageLender*>(&engine);
    EXPECT_EQ(imagesViaWarping, imagesViaMatching);
    EXPECT_EQ(imagesViaWarping, imagesViaFake);

    // Both roles report to the same counters.
    int storage = 0;
    engine.SetShotImage(3, StandIn(storage));
    EXPECT_TRUE(engine.WarpShot(3));
    EXPECT_TRUE(engine.MatchStep());
    // One Continue from WarpShot and one from MatchStep; the single step advanced is WarpShot's.
    EXPECT_EQ(engine.ContinueCalls(), 2);
    EXPECT_EQ(engine.AdvancedAmount(), 1);
    EXPECT_EQ(engine.OutstandingImages(), 0);
}

TEST(ComputationInterfaces, FakeProgressCancelsFromItsNthContinue)
{
    FakeProgress progress(3);
    EXPECT_TRUE(progress.Continue());
    EXPECT_TRUE(progress.Continue());
    EXPECT_FALSE(progress.Continue());
    EXPECT_FALSE(progress.Continue());
    // Phases and steps are still counted after cancellation. The two calls to Advance add up to 4
    // + 6 = 10.
    progress.BeginPhase(10);
    progress.Advance(4);
    progress.Advance(6);
    progress.EndPhase();
    EXPECT_EQ(progress.ContinueCalls(), 4);
    EXPECT_EQ(progress.AdvanceCalls(), 2);
    EXPECT_EQ(progress.AdvancedAmount(), 10);
    EXPECT_EQ(progress.BeginPhaseCalls(), 1);
    EXPECT_EQ(progress.EndPhaseCalls(), 1);

    // Without an argument no cancellation is set.
    FakeProgress never;
    for (int i = 0; i < 100; ++i)
        ASSERT_TRUE(never.Continue());
}

TEST(ComputationInterfaces, FakeLenderCountsLoansStillOut)
{
    int imageStorage = 0, maskStorage = 0;
    FakeImageLender lender;
    lender.SetShotImage(1, StandIn(imageStorage));
    lender.SetShotImage(2, nullptr);  // a shot whose image cannot be provided
    lender.SetShotMask(1, StandIn(maskStorage));
    lender.SetNotReady(2);

    EXPECT_TRUE(lender.IsShotImageReady(1, 0));
    EXPECT_FALSE(lender.IsShotImageReady(2, 0));
    EXPECT_EQ(lender.GetShotImage(2, 0), nullptr);
    // Shot 7 was never registered, and shot 2 has no mask; both give null, as does the image set
    // to null.
    EXPECT_EQ(lender.GetShotImage(7, 0), nullptr);
    EXPECT_EQ(lender.GetShotMaskImage(2, 0), nullptr);
    CtvImage* first = lender.GetShotImage(1, 0);
    CtvImage* second = lender.GetShotImage(1, 0);
    CtvImage* mask = lender.GetShotMaskImage(1, 0);
    EXPECT_EQ(first, StandIn(imageStorage));
    // The same image lent twice counts as two loans, and each needs its own release.
    EXPECT_EQ(lender.OutstandingImages(), 2);
    EXPECT_EQ(lender.OutstandingMasks(), 1);

    lender.ReleaseShotImage(first);
    lender.ReleaseShotImage(second);
    lender.ReleaseShotMaskImage(mask);
    EXPECT_EQ(lender.OutstandingImages(), 0);
    EXPECT_EQ(lender.OutstandingMasks(), 0);
    EXPECT_EQ(lender.BadReleases(), 0);
    lender.ReleaseShotImage(first);  // once too often
    lender.ReleaseShotMaskImage(first);  // an image given back as a mask
    EXPECT_EQ(lender.BadReleases(), 2);
    // Shots 2 and 7 once each and shot 1 twice: failed requests count, mask requests do not.
    EXPECT_EQ(lender.ImageRequests(), 4);

    PlainLender plain;
    EXPECT_TRUE(plain.IsShotImageReady(5, 0));
}

}  // namespace
