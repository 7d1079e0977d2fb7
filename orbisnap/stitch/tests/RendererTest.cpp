// The renderers around the warping loop: the cube faces and their camera, cancellation and the
// lending of images on every path, bad input, threads and the counting form.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <new>

#include "image/CtvImageT.h"
#include "stitch/CtvMosaic.h"
#include "support/PanoramaScene.h"
#include "support/RenderEngine.h"

namespace {

using stitch_test::PanoramaScene;
using stitch_test::RenderEngine;
using RendererGray8 = CtvImageT<CtvGrayT<unsigned char>>;

// An engine that runs out of memory where it is told to.
class FailingEngine : public RenderEngine {
public:
    bool failWhenAskedIfReady = false;
    bool failWhenLending = false;
    // Atomic because the warping threads read it while a render runs; the two flags above are
    // plain.
    std::atomic<bool> failWhenAccumulating{false};  // on whichever thread warps the pixel

    bool IsShotImageReady(int shot, int flag) override
    {
        if (failWhenAskedIfReady)
            throw std::bad_alloc();
        return RenderEngine::IsShotImageReady(shot, flag);
    }
    CtvImage* GetShotImage(int shot, int flag) override
    {
        if (failWhenLending)
            throw std::bad_alloc();
        return RenderEngine::GetShotImage(shot, flag);
    }
    // Throwing here puts the failure in the innermost step of the warp, possibly on a worker
    // thread, where it still has to find its way back to the caller of Render.
    void AccumulatePixel(double x, double y, int32_t outX, int32_t outY, const CstShotSource& shot, CstWarpSums& sums,
        float weight) override
    {
        if (failWhenAccumulating)
            throw std::bad_alloc();
        // The qualified name bypasses virtual dispatch; an unqualified call would come back to
        // this override and recurse without end.
        CstWarperSphere::AccumulatePixel(x, y, outX, outY, shot, sums, weight);  // both warpers add alike
    }
};

// Shares one small scene, its mosaic and a set of partial masks among the tests. Engines are left
// to the tests, since their counters and cancel points belong to one engine and would mix between
// runs.
class Renderers : public testing::Test {
protected:
    Renderers() : scene(PanoramaScene::Small())
    {
        scene.FillMosaic(mosaic);
        // A mask for every other shot: its left quarter hidden, the rest feathered a little.
        for (const PanoramaScene::Shot& shot : scene.Shots()) {
            // Odd ids stay without a mask, so one render goes through both the masked and the
            // unmasked path.
            if (shot.id % 2)
                continue;
            auto mask = std::make_unique<RendererGray8>(shot.view.width, shot.view.height);
            // 255 hides a pixel outright. Elsewhere the value climbs from 0 to 63 and starts
            // again: in a mask 200 wide, columns 0 to 49 hold 255, column 50 holds 50, column 63
            // holds 63 and column 64 holds 0.
            for (int y = 0; y < mask->GetHeight(); ++y)
                for (int x = 0; x < mask->GetWidth(); ++x)
                    mask->Row(y)[x].value = x < mask->GetWidth() / 4 ? 255 : static_cast<unsigned char>(x % 64);
            masks.push_back(std::move(mask));
        }
    }

    // Pairs masks with shots by position: the constructor filled the list from the even ids in
    // scene order, so this loop must use the same order and the same filter. The engine receives
    // bare pointers, and the fixture's masks outlive the engines that the tests create locally.
    void Lend(RenderEngine& engine) const
    {
        scene.LendTo(engine);
        size_t next = 0;
        for (const PanoramaScene::Shot& shot : scene.Shots())
            if (shot.id % 2 == 0)
                engine.SetShotMask(shot.id, masks[next++].get());
    }

    // A small sphere, or a cube face or plane of the given side, looking along the world's z.
    static void Configure(CstRenderingData& settings, int renderType, int width, int height)
    {
        // The size is set before AllocateOutput, which takes none itself. The output is allocated
        // together with a mask; a test that wants none, or that crops, calls AllocateOutput again
        // after this.
        settings.renderType = renderType;
        settings.width = width;
        settings.height = height;
        settings.alignmentOff = 1;
        settings.outputCamera.focal = 300;
        // Integer division: a width of 1001 puts the principal point at 500, not 500.5.
        settings.outputCamera.principalPoint = CtvVect2<double>(width / 2, height / 2);
        settings.AllocateOutput(true);
    }

    static bool SameBytes(const CtvImage& a, const CtvImage& b)
    {
        // Equal dimensions and row sizes are established first, so that the comparison of whole
        // buffers cannot run past the smaller one.
        if (a.GetWidth() != b.GetWidth() || a.GetHeight() != b.GetHeight() || a.GetRowBytes() != b.GetRowBytes())
            return false;
        return std::memcmp(a.GetBits(), b.GetBits(), a.GetRowBytes() * a.GetHeight()) == 0;
    }

    // Zero outstanding loans alone could hide a wrong release, so the bad releases are checked as
    // well. The counts belong to the engine, so a call after several renders covers all of them.
    static void ExpectNothingOnLoan(const RenderEngine& engine, const char* what)
    {
        EXPECT_EQ(engine.OutstandingImages(), 0) << what;
        EXPECT_EQ(engine.OutstandingMasks(), 0) << what;
        EXPECT_EQ(engine.BadReleases(), 0) << what;
    }

    const PanoramaScene& scene;
    CtvMosaic mosaic;
    std::vector<std::unique_ptr<RendererGray8>> masks;
};

TEST(RendererWarpers, RenderersOfOneGeometryShareOneWarper)
{
    RenderEngine engine;
    // Each pointer is converted by way of a different renderer. They meet at one address only if
    // the warper is a shared virtual base; otherwise each renderer would carry its own copy, with
    // its own state.
    CstWarperPlane* planeOfPlane = static_cast<CstRendererPlane*>(&engine);
    CstWarperPlane* planeOfCube = static_cast<CstRendererCube*>(&engine);
    CstWarperSphere* sphereOfCylinder = static_cast<CstRendererCylinder*>(&engine);
    CstWarperSphere* sphereOfSphere = static_cast<CstRendererSphere*>(&engine);
    EXPECT_EQ(planeOfPlane, planeOfCube);
    EXPECT_EQ(sphereOfCylinder, sphereOfSphere);
    // And every role reaches the one progress service.
    CtvComputationProgress_Itf* viaRenderer = static_cast<CstRendererSphere*>(&engine);
    CtvComputationProgress_Itf* viaWarper = planeOfPlane;
    EXPECT_EQ(viaRenderer, viaWarper);
}

TEST_F(Renderers, UnknownCubeFaceRendersTheFront)
{
    RenderEngine engine;
    Lend(engine);
    CstRenderingData front, unknown;
    // 9 is no face code, and has to be treated like 2 in both the image and the mask.
    front.cubeFace = 2;
    unknown.cubeFace = 9;
    Configure(front, 3, 200, 200);
    Configure(unknown, 3, 200, 200);
    ASSERT_TRUE(engine.Render(mosaic, front));
    ASSERT_TRUE(engine.Render(mosaic, unknown));
    EXPECT_TRUE(SameBytes(*front.output, *unknown.output));
    EXPECT_TRUE(SameBytes(*front.mask, *unknown.mask));
}

TEST_F(Renderers, CubeFaceOfOddWidthHasHalfTheWidthRoundedDownAsFocalLength)
{
    RenderEngine engine;
    Lend(engine);
    CstRenderingData face, plane;
    // The face derives its focal length from its width, 1001 / 2 = 500, and not from the 300 that
    // Configure sets. The plane gets 500 by hand below, so equal bytes prove the rounding down.
    Configure(face, 3, 1001, 40);
    Configure(plane, 1, 1001, 40);
    plane.outputCamera.focal = 500;
    ASSERT_TRUE(engine.Render(mosaic, face));
    ASSERT_TRUE(engine.Render(mosaic, plane));
    EXPECT_TRUE(SameBytes(*face.output, *plane.output));
    // The render used 500, yet the caller's camera still says 300: the face's camera must not
    // remain in the settings.
    EXPECT_EQ(face.outputCamera.focal, 300);
}

TEST_F(Renderers, CubeFaceLeavesTheOutputCameraAsItWasHoweverTheRenderEnds)
{
    CstRenderingData settings;
    settings.cubeFace = 3;
    Configure(settings, 3, 100, 100);
    // A rotation about all three axes makes the comparison notice a camera that comes back with a
    // default or a face's rotation.
    settings.outputCamera.rotation.SetFromAnglesZYX(0.1, 0.2, 0.3);
    const CtvCameraParameters before = settings.outputCamera;

    FailingEngine engine;
    Lend(engine);
    EXPECT_TRUE(engine.Render(mosaic, settings));
    EXPECT_TRUE(settings.outputCamera == before);

    // The engine's count of continue questions runs on from the first render, so adding 3 stops
    // the second render at its third question. A plain 3 would already lie in the past.
    engine.CancelAt(engine.ContinueCalls() + 3);
    EXPECT_FALSE(engine.Render(mosaic, settings));
    EXPECT_TRUE(settings.outputCamera == before);

    // Running out of memory is no cancel: while lending as well as outside the warp of a shot,
    // the exception reaches the caller.
    engine.CancelAt(0);
    // Cancelling was switched off by the 0 above, so the exception is the one thing that can end
    // this render.
    engine.failWhenLending = true;
    EXPECT_THROW(engine.Render(mosaic, settings), std::bad_alloc);
    EXPECT_TRUE(settings.outputCamera == before);
    engine.failWhenAskedIfReady = true;
    EXPECT_THROW(engine.Render(mosaic, settings), std::bad_alloc);
    EXPECT_TRUE(settings.outputCamera == before);
    // Checked once at the end, so it covers the finished render, the cancelled one and both
    // failures.
    ExpectNothingOnLoan(engine, "after the failures");
}

TEST_F(Renderers, OutOfMemoryInsideTheWarpReachesTheCallerWhileACancelStaysFalse)
{
    CstRenderingData settings;
    Configure(settings, 4, 256, 128);
    // With three threads the exception may start on a worker. It must be carried over to the
    // calling thread, since one that escapes a thread's own function ends the program.
    for (const int threads : {1, 3}) {
        FailingEngine engine;
        engine.SetThreads(threads);
        Lend(engine);
        engine.failWhenAccumulating = true;
        EXPECT_THROW(engine.Render(mosaic, settings), std::bad_alloc) << threads << " threads";
        ExpectNothingOnLoan(engine, "out of memory");

        // The same engine goes on to be cancelled, which also shows that the earlier failure left
        // it usable. The 5 is counted from the questions asked so far.
        engine.failWhenAccumulating = false;
        engine.CancelAt(engine.ContinueCalls() + 5);
        EXPECT_FALSE(engine.Render(mosaic, settings)) << threads << " threads";
        ExpectNothingOnLoan(engine, "cancelled");
    }
}

TEST_F(Renderers, CancelAtAnyContinueHandsEverythingBack)
{
    for (int warpMode : {0, 1}) {
        CstRenderingData settings;
        Configure(settings, 4, 256, 128);
        settings.warpMode = warpMode;
        // An uncancelled run first finds how many questions a render asks, so that the cancels
        // below can hit the first, a middle and the very last one.
        RenderEngine counting;
        Lend(counting);
        ASSERT_TRUE(counting.Render(mosaic, settings));
        const int total = counting.ContinueCalls();
        ASSERT_GT(total, 12);
        for (int cancelAt : {1, total / 2, total}) {
            RenderEngine engine(2);
            Lend(engine);
            engine.CancelAt(cancelAt);
            EXPECT_FALSE(engine.Render(mosaic, settings)) << cancelAt;
            // Equality means that nobody asks again once the answer was no, even with two threads
            // at work.
            EXPECT_EQ(engine.ContinueCalls(), cancelAt);
            ExpectNothingOnLoan(engine, "cancelled");
        }
    }
}

TEST_F(Renderers, ShotWithoutAnImageIsLeftOut)
{
    RenderEngine withNone, without;
    Lend(withNone);
    // Shot 2 has an even id and so keeps its lent mask. Leaving the shot out must therefore not
    // leave that mask on loan.
    withNone.SetShotImage(2, nullptr);
    Lend(without);
    CtvMosaic fewer;
    scene.FillMosaic(fewer);
    fewer.RemoveShot(2);
    CstRenderingData a, b;
    Configure(a, 4, 256, 128);
    Configure(b, 4, 256, 128);
    ASSERT_TRUE(withNone.Render(mosaic, a));
    ASSERT_TRUE(without.Render(fewer, b));
    EXPECT_TRUE(SameBytes(*a.output, *b.output));
    ExpectNothingOnLoan(withNone, "a shot without image");
}

TEST_F(Renderers, BadInputRendersNothingOrSkipsWhatCannotBeSeen)
{
    RenderEngine engine;
    Lend(engine);
    CstRenderingData settings;
    Configure(settings, 4, 256, 128);
    auto* bytes = static_cast<unsigned char*>(settings.output->GetBits());
    const size_t size = settings.output->GetRowBytes() * settings.output->GetHeight();
    // Fills the output with a marker value. Rejected renders have to leave all of it in place, and
    // the tile check further down uses the same marker to see where pixels were written.
    std::memset(bytes, 77, size);
    auto untouched = [&] { return std::all_of(bytes, bytes + size, [](unsigned char b) { return b == 77; }); };

    // Each renderer takes its own type only; other types render nothing.
    for (int renderType : {0, 5, 7}) {
        settings.renderType = renderType;
        EXPECT_FALSE(engine.CstRendererPlane::RenderTile(mosaic, settings, nullptr));
        EXPECT_FALSE(engine.CstRendererCylinder::RenderTile(mosaic, settings, nullptr));
        EXPECT_FALSE(engine.CstRendererCube::RenderTile(mosaic, settings, nullptr));
        EXPECT_FALSE(engine.CstRendererSphere::RenderTile(mosaic, settings, nullptr));
    }
    EXPECT_TRUE(untouched());
    settings.renderType = 4;
    settings.warpMode = 5;
    // The type is valid again here, so the refusal comes from the warp mode alone.
    EXPECT_FALSE(engine.Render(mosaic, settings));
    EXPECT_TRUE(untouched());
    settings.warpMode = 0;

    // Its output is never allocated: a real render has to refuse, while the counting form below
    // accepts the same settings.
    CstRenderingData noOutput;
    noOutput.renderType = 4;
    noOutput.width = 256;
    noOutput.height = 128;
    EXPECT_FALSE(engine.Render(mosaic, noOutput));
    int64_t counter = 0;
    EXPECT_TRUE(engine.Render(mosaic, noOutput, &counter));  // counting needs no output
    EXPECT_GT(counter, 0);

    // A tile reaching past the panorama writes only inside it.
    settings.tileEnabled = true;
    // The tile spans columns 200 to 719 and rows 100 to 619 of a 256 x 128 panorama, which leaves
    // columns 200 to 255 and rows 100 to 127 to write.
    settings.tileX = 200;
    settings.tileY = 100;
    settings.tileWidth = 520;
    settings.tileHeight = 520;
    ASSERT_TRUE(engine.Render(mosaic, settings));
    const auto& out = *static_cast<const CtvImageT<CtvColor>*>(settings.output);
    // One pixel just above the tile and one just left of it must still hold the marker, and one
    // inside must not.
    EXPECT_EQ(out.Row(99)[255].g, 77);
    EXPECT_EQ(out.Row(100)[199].g, 77);
    EXPECT_NE(out.Row(110)[210].g, 77);

    // Shots whose cameras cannot see are skipped, as if they were not there.
    CtvMosaic broken, fewer;
    scene.FillMosaic(broken);
    scene.FillMosaic(fewer);
    // GetShotCamera hands out a reference, so this spoils the camera inside the mosaic. NaN and a
    // focal length of 0 are two separate ways for a projection to fail.
    broken.GetShotCamera(3).rotation.m11 = std::numeric_limits<double>::quiet_NaN();
    broken.GetShotCamera(5).focal = 0;
    fewer.RemoveShot(3);
    fewer.RemoveShot(5);
    for (int warpMode : {0, 1}) {
        CstRenderingData a, b;
        Configure(a, 4, 256, 128);
        Configure(b, 4, 256, 128);
        a.warpMode = b.warpMode = warpMode;
        ASSERT_TRUE(engine.Render(broken, a));
        ASSERT_TRUE(engine.Render(fewer, b));
        EXPECT_TRUE(SameBytes(*a.output, *b.output)) << warpMode;
    }
    ExpectNothingOnLoan(engine, "bad input");
}

TEST_F(Renderers, ThreadsChangeNeitherTheBytesNorTheProgress)
{
    for (int renderType : {4, 1}) {
        for (int warpMode : {0, 1}) {
            std::unique_ptr<CtvImage> outputs[2];
            int continues[2], requests[2];
            long long advanced[2];
            for (int run = 0; run < 2; ++run) {
                // Run 0 uses one thread and is the reference for run 1 with three.
                RenderEngine engine(run == 0 ? 1 : 3);
                Lend(engine);
                CstRenderingData settings;
                Configure(settings, renderType, 256, 128);
                settings.warpMode = warpMode;
                ASSERT_TRUE(engine.Render(mosaic, settings));
                // The sub-image is kept in the outer array because the settings, and their output
                // with them, go away at the end of this run.
                outputs[run].reset(settings.output->GetSubImage(0, 0, 256, 128));
                continues[run] = engine.ContinueCalls();
                requests[run] = engine.ImageRequests();
                advanced[run] = engine.AdvancedAmount();
            }
            EXPECT_TRUE(SameBytes(*outputs[0], *outputs[1])) << renderType << " " << warpMode;
            // The number of questions may not depend on the threads either; otherwise a cancel at
            // a given question would stop a render at a different point from one thread count to
            // another.
            EXPECT_EQ(continues[0], continues[1]);
            EXPECT_EQ(requests[0], requests[1]);
            EXPECT_EQ(advanced[0], advanced[1]);
        }
    }
}

TEST_F(Renderers, AMaskOfZerosRendersAsNoMaskAndOneHiddenBlockDoesNot)
{
    // The same shots without masks, with masks that hide nothing, and with such masks but for one
    // block hidden in each: the first two give the same bytes, the third does not.
    std::vector<std::unique_ptr<RendererGray8>> masks;
    // These masks hide the fixture's member of the same name, and this test covers all shots, not
    // just the even ones. They are used as created, and the first comparison below relies on them
    // being zero.
    for (const PanoramaScene::Shot& shot : scene.Shots())
        masks.push_back(std::make_unique<RendererGray8>(shot.view.width, shot.view.height));
    std::unique_ptr<CtvImage> outputs[3];
    for (int run = 0; run < 3; ++run) {
        // The masks are changed in place, which is possible because run 1 has finished with them.
        // The block runs from a third to half of each side: in a mask 120 high, rows 40 to 59.
        if (run == 2)
            for (auto& mask : masks)
                for (int y = mask->GetHeight() / 3; y < mask->GetHeight() / 2; ++y)
                    for (int x = mask->GetWidth() / 3; x < mask->GetWidth() / 2; ++x)
                        mask->Row(y)[x].value = 255;
        RenderEngine engine(3);
        scene.LendTo(engine);
        // The condition on run is part of the loop's test, so run 0 lends no masks at all.
        for (size_t i = 0; run > 0 && i < scene.Shots().size(); ++i)
            engine.SetShotMask(scene.Shots()[i].id, masks[i].get());
        CstRenderingData settings;
        Configure(settings, 4, 256, 128);
        ASSERT_TRUE(engine.Render(mosaic, settings));
        outputs[run].reset(settings.output->GetSubImage(0, 0, 256, 128));
        ExpectNothingOnLoan(engine, "masks");
    }
    EXPECT_TRUE(SameBytes(*outputs[0], *outputs[1]));
    EXPECT_FALSE(SameBytes(*outputs[0], *outputs[2]));
}

TEST_F(Renderers, AnOutputWithoutAMaskGetsTheSameBytes)
{
    // Without a mask, each block is written into the output as soon as its sums are final; with
    // one, the output is written from the sums at the end. Whole and cropped, with a shot
    // whose image cannot be had and with none to be had at all, on one thread and on three.
    for (const int lent : {0, 1, 2}) {
        // Types 4 and 1 go through the sphere and the plane renderer. Together with the other
        // loops this makes 48 pairs of renders.
        for (int renderType : {4, 1}) {
            for (int warpMode : {0, 1}) {
                for (const bool cropped : {false, true}) {
                    for (const int threads : {1, 3}) {
                        std::unique_ptr<CtvImage> outputs[2];
                        for (const bool withMask : {true, false}) {
                            RenderEngine engine(threads);
                            Lend(engine);
                            // In case 1 shot 2 has no image; in case 2 the loop below takes away
                            // the images of all shots. Render still has to succeed in both.
                            if (lent == 1)
                                engine.SetShotImage(2, nullptr);
                            for (const PanoramaScene::Shot& shot : scene.Shots())
                                if (lent == 2)
                                    engine.SetShotImage(shot.id, nullptr);
                            CstRenderingData settings;
                            Configure(settings, renderType, 256, 128);
                            settings.warpMode = warpMode;
                            if (cropped) {
                                settings.cropEnabled = true;
                                // The crop covers columns 33 to 202 and rows 17 to 107, so none of
                                // its edges falls on a border of the 256 x 128 panorama.
                                settings.cropX = 33;
                                settings.cropY = 17;
                                settings.cropWidth = 170;
                                settings.cropHeight = 91;
                            }
                            // Replaces what Configure allocated, and has to follow the crop fields
                            // so that the allocation can take them into account. The size is read
                            // back from the output below for the same reason.
                            settings.AllocateOutput(withMask);
                            // Both outputs start from the same bytes, so a pixel that one path
                            // writes and the other leaves alone shows up as a difference.
                            std::memset(settings.output->GetBits(), 77,
                                settings.output->GetRowBytes() * settings.output->GetHeight());
                            ASSERT_TRUE(engine.Render(mosaic, settings));
                            // The render with a mask goes to slot 0 and the one without to slot 1.
                            outputs[withMask ? 0 : 1].reset(settings.output->GetSubImage(0, 0,
                                settings.output->GetWidth(), settings.output->GetHeight()));
                            ExpectNothingOnLoan(engine, "with and without a mask");
                        }
                        EXPECT_TRUE(SameBytes(*outputs[0], *outputs[1]))
                            << lent << " " << renderType << " " << warpMode << " " << cropped << " " << threads;
                    }
                }
            }
        }
    }
}

TEST_F(Renderers, AStoppedRenderLeavesAnOutputWithoutAMaskAsItWas)
{
    // Without a mask, blocks are written while the shots are still being warped: a stop before
    // the last questions of the writing, or running out of memory, must leave every byte.
    constexpr int kWidth = 256, kHeight = 128;
    for (int warpMode : {0, 1}) {
        for (const int threads : {1, 3}) {
            CstRenderingData probe;
            Configure(probe, 4, kWidth, kHeight);
            probe.warpMode = warpMode;
            // The probe must go without a mask like the renders below, since the number of
            // questions is measured on the path under test.
            probe.AllocateOutput(false);
            RenderEngine counting(threads);
            Lend(counting);
            ASSERT_TRUE(counting.Render(mosaic, probe));
            // The writing asks once per column after the output is written.
            const int beforeWriting = counting.ContinueCalls() - kWidth;
            // Half of the count must not come out as 0, because 0 selects the out-of-memory case
            // in the next loop. If a render asked 300 questions, 300 - 256 = 44 would remain, and
            // the cancels would fall at 1, 22 and 44.
            ASSERT_GT(beforeWriting, 2);
            for (int at : {0, 1, beforeWriting / 2, beforeWriting}) {
                FailingEngine engine;
                // FailingEngine declares no constructor that takes a thread count, so the count is
                // set afterwards.
                engine.SetThreads(threads);
                Lend(engine);
                if (at == 0)
                    engine.failWhenAccumulating = true;
                else
                    engine.CancelAt(at);
                CstRenderingData settings;
                Configure(settings, 4, kWidth, kHeight);
                settings.warpMode = warpMode;
                settings.AllocateOutput(false);
                // Taken after the second allocation: a pointer from before it would belong to the
                // output that Configure made.
                auto* bytes = static_cast<unsigned char*>(settings.output->GetBits());
                const size_t size = settings.output->GetRowBytes() * settings.output->GetHeight();
                std::memset(bytes, 77, size);
                if (at == 0)
                    EXPECT_THROW(engine.Render(mosaic, settings), std::bad_alloc);
                else
                    EXPECT_FALSE(engine.Render(mosaic, settings)) << at;
                EXPECT_TRUE(std::all_of(bytes, bytes + size, [](unsigned char b) { return b == 77; }))
                    << warpMode << " " << threads << " " << at;
                ExpectNothingOnLoan(engine, "stopped");
            }
        }
    }
}

TEST_F(Renderers, CountingFormAddsTheWorkWithoutWarping)
{
    RenderEngine engine;
    Lend(engine);
    CstRenderingData settings;
    Configure(settings, 4, 256, 128);
    settings.warpMode = 1;
    // Starting from 5 shows that the work is added to the counter and does not replace it: 5 + 12
    // * 256 * 128 = 393221.
    int64_t counter = 5;
    ASSERT_TRUE(engine.Render(mosaic, settings, &counter));
    // Every shot may cover a sphere: each adds the whole region.
    EXPECT_EQ(counter, 5 + 12 * 256 * 128);
    // Counting must do without the images, so not a single one may have been asked for.
    EXPECT_EQ(engine.ImageRequests(), 0);

    settings.warpMode = 0;
    counter = 0;
    ASSERT_TRUE(engine.Render(mosaic, settings, &counter));
    // A separate engine does the real render, so its advanced amount holds nothing from the
    // counting runs. The count may exceed that amount, but by less than a factor of two, and may
    // not fall below it.
    RenderEngine working;
    Lend(working);
    ASSERT_TRUE(working.Render(mosaic, settings));
    EXPECT_GE(counter, working.AdvancedAmount());
    EXPECT_LT(counter, 2 * working.AdvancedAmount());

    // Leaves room for just 10 more, far less than this render's work. The sum has to stop at the
    // largest value, as overflow of a signed integer is undefined behaviour.
    counter = std::numeric_limits<int64_t>::max() - 10;
    ASSERT_TRUE(engine.Render(mosaic, settings, &counter));
    EXPECT_EQ(counter, std::numeric_limits<int64_t>::max());
}

}  // namespace
