/*
 * Checks how a CstRenderingData record sets its defaults, sizes and types its images, and settles
 * who frees them. The helpers at the top fill a record with non-default values, give it small
 * images, and compare settings or defaults. The tests then drive AllocateOutput, Reset, copying,
 * assignment and destruction. The thread through them is ownership: ownsOutput says whether the
 * record must free output, a copy borrows that pointer, and mask and meshes stay with the record
 * that made them. Width, height, format, crop and orientation must be set before AllocateOutput,
 * which reads them when called.
 */
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "stitch/CstRenderingData.h"
#include "image/CtvImageT.h"

namespace {

using RenderingDataGray8 = CtvGrayT<unsigned char>;

// A nested point map as (outer id, inner id, x, y) rows, to compare whole maps.
std::vector<std::tuple<int32_t, int32_t, double, double>> Rows(const CtvShotPointMaps& maps)
{
    // The filled observations give (7, 1, 10.5, 20.25) and (7, 2, -3, 4). An outer id whose inner
    // map is empty adds no row, so such an entry does not show in a comparison.
    std::vector<std::tuple<int32_t, int32_t, double, double>> rows;
    for (const auto& [outer, inner] : maps)
        for (const auto& [id, p] : inner)
            rows.emplace_back(outer, id, p.x, p.y);
    return rows;
}

// No mesh is constructed in the 256 bytes, so the pointer is good for storing and counting, not
// for reading through. The bytes belong to the arena of the record passed in, and the pointer must
// not outlive that arena.
CtvTriangulation* MeshInArena(CstRenderingData& data)
{
    return static_cast<CtvTriangulation*>(data.meshMemory.Allocate(256));
}

// Every setting away from its default, the alignment maps filled and a mesh in the arena.
void FillSettings(CstRenderingData& data)
{
    data.observations[7][1] = CtvVect2<double>(10.5, 20.25);
    data.observations[7][2] = CtvVect2<double>(-3, 4);
    data.targets[1][7] = CtvVect2<double>(11, 21);
    data.displacements[2][40] = CtvVect2<double>(0.5, -0.25);
    data.meshes[1] = MeshInArena(data);
    // One past the largest inner id used above, 40.
    data.nextPointId = 41;
    data.renderType = 3;
    data.cubeFace = 5;
    data.warpMode = 1;
    // Orientation 6 does not transpose, so the images allocated from these settings keep the
    // crop's 20 x 10.
    data.orientation = 6;
    data.alignmentOff = 1;
    data.sharpenLevel = 2;
    data.outputCamera = CtvCameraParameters(400, 300, 900, -0.1, CtvMatrix33());
    data.outputCamera.pixelRatio = 1.25;
    // Both addresses point into this record. A copy must hold these same addresses, not ones moved
    // to its own fields, to compare equal.
    data.extraPointer1 = &data;
    data.extraPointer2 = &data.width;
    data.extraInt1 = 17;
    data.extraInt2 = -9;
    data.width = 60;
    data.height = 30;
    // Four channels of 16 bits is a supported format, so AllocateOutput can be called straight
    // after this helper.
    data.channels = 4;
    data.bitsPerChannel = 16;
    data.cropEnabled = true;
    // The crop fits the 60 x 30 panorama: it ends at x = 21 and y = 12. With the crop on, its size
    // and not the panorama's decides the size of the output.
    data.cropX = 1, data.cropY = 2, data.cropWidth = 20, data.cropHeight = 10;
    data.tileEnabled = true;
    data.tileX = 3, data.tileY = 4, data.tileWidth = 8, data.tileHeight = 5;
    data.extraRectEnabled = true;
    data.extraRectX = 5, data.extraRectY = 6, data.extraRectWidth = 7, data.extraRectHeight = 8;
}

// Leaves out output, ownsOutput, mask, meshes and the arena, because a copy is meant to differ
// from its source in most of these. The tests check them separately.
void ExpectSameSettings(const CstRenderingData& a, const CstRenderingData& b)
{
    EXPECT_EQ(Rows(a.observations), Rows(b.observations));
    EXPECT_EQ(Rows(a.targets), Rows(b.targets));
    EXPECT_EQ(Rows(a.displacements), Rows(b.displacements));
    EXPECT_EQ(a.nextPointId, b.nextPointId);
    // Tuples of references compare whole groups without copying; one differing field fails its
    // group.
    EXPECT_EQ(std::tie(a.renderType, a.cubeFace, a.warpMode, a.orientation, a.alignmentOff, a.sharpenLevel),
        std::tie(b.renderType, b.cubeFace, b.warpMode, b.orientation, b.alignmentOff, b.sharpenLevel));
    EXPECT_TRUE(a.outputCamera == b.outputCamera);
    EXPECT_EQ(std::tie(a.extraPointer1, a.extraPointer2, a.extraInt1, a.extraInt2),
        std::tie(b.extraPointer1, b.extraPointer2, b.extraInt1, b.extraInt2));
    EXPECT_EQ(std::tie(a.width, a.height, a.channels, a.bitsPerChannel),
        std::tie(b.width, b.height, b.channels, b.bitsPerChannel));
    EXPECT_EQ(std::tie(a.cropEnabled, a.cropX, a.cropY, a.cropWidth, a.cropHeight),
        std::tie(b.cropEnabled, b.cropX, b.cropY, b.cropWidth, b.cropHeight));
    EXPECT_EQ(std::tie(a.tileEnabled, a.tileX, a.tileY, a.tileWidth, a.tileHeight),
        std::tie(b.tileEnabled, b.tileX, b.tileY, b.tileWidth, b.tileHeight));
    EXPECT_EQ(std::tie(a.extraRectEnabled, a.extraRectX, a.extraRectY, a.extraRectWidth, a.extraRectHeight),
        std::tie(b.extraRectEnabled, b.extraRectX, b.extraRectY, b.extraRectWidth, b.extraRectHeight));
}

// The settings of a record just built or reset; neither touches the camera, the rectangles'
// coordinates or the observations.
void ExpectDefaultSettings(const CstRenderingData& data)
{
    EXPECT_EQ(std::tie(data.renderType, data.cubeFace, data.warpMode, data.orientation, data.alignmentOff,
                  data.sharpenLevel, data.width, data.height),
        std::make_tuple(0, 0, 0, 0, 0, 0, 0, 0));
    // Three channels of 8 bits is itself a supported format, so a fresh or reset record needs just
    // a width and a height before AllocateOutput.
    EXPECT_EQ(data.channels, 3);
    EXPECT_EQ(data.bitsPerChannel, 8);
    EXPECT_FALSE(data.cropEnabled);
    EXPECT_FALSE(data.tileEnabled);
    EXPECT_FALSE(data.extraRectEnabled);
    EXPECT_EQ(data.extraPointer1, nullptr);
    EXPECT_EQ(data.extraPointer2, nullptr);
    EXPECT_EQ(data.extraInt1, 0);
    EXPECT_EQ(data.extraInt2, 0);
    EXPECT_TRUE(data.targets.empty());
    EXPECT_TRUE(data.displacements.empty());
    EXPECT_TRUE(data.meshes.empty());
    EXPECT_EQ(data.nextPointId, 0);
    // Both counts must be zero: an arena that was merely rewound would use no bytes but could
    // still hold its blocks.
    EXPECT_EQ(data.meshMemory.GetBlockUsed(), 0u);
    EXPECT_EQ(data.meshMemory.GetBlockCount(), 0u);
    EXPECT_EQ(data.output, nullptr);
    EXPECT_FALSE(data.ownsOutput);
    EXPECT_EQ(data.mask, nullptr);
}

// A record holding an owned 8 x 6 RGB output and an 8-bit mask.
void AllocateSmall(CstRenderingData& data)
{
    data.width = 8;
    data.height = 6;
    data.channels = 3;
    data.bitsPerChannel = 8;
    // With the crop off and no transposing, the images come out at exactly 8 x 6, whatever the
    // record held before.
    data.cropEnabled = false;
    data.orientation = 0;
    data.AllocateOutput(true);
    // A failed ASSERT leaves this helper but not the calling test, which carries on.
    ASSERT_NE(data.output, nullptr);
    ASSERT_NE(data.mask, nullptr);
}

}  // namespace

TEST(CstRenderingData, NewRecordHoldsTheDefaults)
{
    CstRenderingData data;
    ExpectDefaultSettings(data);
    EXPECT_TRUE(data.observations.empty());
    EXPECT_TRUE(data.outputCamera == CtvCameraParameters());
    EXPECT_EQ(std::tie(data.cropX, data.cropY, data.cropWidth, data.cropHeight), std::make_tuple(0, 0, 0, 0));
}

TEST(CstRenderingData, ResetRestoresTheDefaultsButKeepsCameraCoordinatesAndObservations)
{
    CstRenderingData data;
    FillSettings(data);
    data.AllocateOutput(true);
    ASSERT_NE(data.output, nullptr);
    // Without something in the arena beforehand, the zero counts expected after Reset would prove
    // nothing.
    ASSERT_GT(data.meshMemory.GetBlockUsed(), 0u);
    const CtvCameraParameters camera = data.outputCamera;
    const auto observations = Rows(data.observations);

    data.Reset();

    ExpectDefaultSettings(data);
    EXPECT_TRUE(data.outputCamera == camera);
    EXPECT_EQ(Rows(data.observations), observations);
    // Reset switches the crop off but leaves its rectangle. Code that switches it on again without
    // setting new coordinates gets the old 20 x 10 crop.
    EXPECT_EQ(std::tie(data.cropX, data.cropY, data.cropWidth, data.cropHeight), std::make_tuple(1, 2, 20, 10));
    EXPECT_EQ(std::tie(data.tileX, data.tileY, data.tileWidth, data.tileHeight), std::make_tuple(3, 4, 8, 5));
    EXPECT_EQ(std::tie(data.extraRectX, data.extraRectY, data.extraRectWidth, data.extraRectHeight),
        std::make_tuple(5, 6, 7, 8));
}

// The output type follows both channels and bits, while the mask is single-channel and follows the
// bits alone: 3 x 16 gives a kRGB16 output with a kGray16 mask.
TEST(CstRenderingData, AllocateOutputPicksThePixelTypeByChannelsAndBits)
{
    struct Case {
        int32_t channels, bits;
        int outputType, maskType;
    };
    const Case cases[] = {
        {1, 8, CtvImage::kGray8, CtvImage::kGray8},
        {3, 8, CtvImage::kRGB8, CtvImage::kGray8},
        {4, 8, CtvImage::kRGBA8, CtvImage::kGray8},
        {1, 16, CtvImage::kGray16, CtvImage::kGray16},
        {3, 16, CtvImage::kRGB16, CtvImage::kGray16},
        {4, 16, CtvImage::kRGBA16, CtvImage::kGray16},
    };
    for (const Case& c : cases) {
        CstRenderingData data;
        data.width = 5;
        data.height = 3;
        data.channels = c.channels;
        data.bitsPerChannel = c.bits;
        data.AllocateOutput(true);
        ASSERT_NE(data.output, nullptr) << c.channels << " x " << c.bits;
        EXPECT_TRUE(data.ownsOutput);
        EXPECT_EQ(data.output->GetPixelType(), c.outputType) << c.channels << " x " << c.bits;
        EXPECT_EQ(data.output->GetChannels(), c.channels);
        EXPECT_EQ(data.output->GetBitsPerChannel(), c.bits);
        ASSERT_NE(data.mask, nullptr);
        EXPECT_EQ(data.mask->GetPixelType(), c.maskType) << c.channels << " x " << c.bits;
    }
}

// The size is chosen first, crop or panorama, and then swapped for orientations 1, 2, 4 and 5.
// With the crop on, orientation 5 turns 1000 x 400 into 400 x 1000; with it off, 2000 x 1000
// becomes 1000 x 2000.
TEST(CstRenderingData, AllocateOutputSizesByCropAndTransposesForOrientations1245)
{
    struct Case {
        bool crop;
        int32_t orientation, expectedWidth, expectedHeight;
    };
    // The panorama is 2000 x 1000; the crop 1000 x 400.
    const Case cases[] = {
        {false, 0, 2000, 1000},
        {false, 5, 1000, 2000},
        {true, 0, 1000, 400},
        {true, 1, 400, 1000},
        {true, 2, 400, 1000},
        {true, 3, 1000, 400},
        {true, 4, 400, 1000},
        {true, 5, 400, 1000},
        {true, 6, 1000, 400},
        {true, 7, 1000, 400},
        {true, 8, 1000, 400},
        {true, 9, 1000, 400},  // unknown codes keep the size
    };
    for (const Case& c : cases) {
        CstRenderingData data;
        data.width = 2000;
        data.height = 1000;
        data.channels = 1;
        data.cropEnabled = c.crop;
        // The crop's origin must not affect the image size; it is non-zero so that a mix-up would
        // show.
        data.cropX = 100;
        data.cropY = 50;
        data.cropWidth = 1000;
        data.cropHeight = 400;
        data.orientation = c.orientation;
        data.AllocateOutput(true);
        ASSERT_NE(data.output, nullptr);
        ASSERT_NE(data.mask, nullptr);
        EXPECT_EQ(data.output->GetWidth(), c.expectedWidth) << "crop " << c.crop << " orientation " << c.orientation;
        EXPECT_EQ(data.output->GetHeight(), c.expectedHeight) << "crop " << c.crop << " orientation " << c.orientation;
        EXPECT_EQ(data.mask->GetWidth(), c.expectedWidth);
        EXPECT_EQ(data.mask->GetHeight(), c.expectedHeight);
    }
}

TEST(CstRenderingData, AllocateOutputWithoutAPanoramaSizeChangesNothing)
{
    // Each pair has one usable dimension, so both must be checked, and for negative values as well
    // as zero.
    const std::pair<int32_t, int32_t> sizes[] = {{0, 100}, {100, 0}, {-5, 100}, {100, -1}};
    for (const auto& [width, height] : sizes) {
        CstRenderingData owning;
        AllocateSmall(owning);
        CtvImage* output = owning.output;
        CtvImage* mask = owning.mask;
        owning.width = width;
        owning.height = height;
        // Passing false would normally free the mask. That the mask survives shows the call
        // returns before it touches the earlier images.
        owning.AllocateOutput(false);
        EXPECT_EQ(owning.output, output) << width << " x " << height;
        EXPECT_EQ(owning.mask, mask);
        EXPECT_TRUE(owning.ownsOutput);

        CstRenderingData fresh;
        fresh.width = width;
        fresh.height = height;
        // A mask is asked for here, so a null one shows that nothing was created.
        fresh.AllocateOutput(true);
        EXPECT_EQ(fresh.output, nullptr);
        EXPECT_FALSE(fresh.ownsOutput) << width << " x " << height;
        EXPECT_EQ(fresh.mask, nullptr);
    }
}

// Unlike a missing panorama size, which leaves the record alone, a bad format or an empty crop is
// met after the old images have been given up. The record ends with neither the old images nor new
// ones.
TEST(CstRenderingData, UnsupportedFormatsAndEmptyCropsFreeTheEarlierImagesAndOwnNothing)
{
    struct Case {
        int32_t channels, bits, cropWidth, cropHeight;
    };
    const Case cases[] = {
        {2, 8, 0, 0},  {5, 8, 0, 0},  {0, 8, 0, 0},   {3, 12, 0, 0},
        {1, 32, 0, 0}, {3, 0, 0, 0},  {3, 8, 0, 10},  {3, 8, 10, -2},  // the last two with the crop on
    };
    for (const Case& c : cases) {
        CstRenderingData data;
        AllocateSmall(data);
        data.channels = c.channels;
        data.bitsPerChannel = c.bits;
        // A crop size of 0 x 0 in the table stands for crop off. One non-zero side turns it on, so
        // {3, 8, 0, 10} tests an empty width and {3, 8, 10, -2} a negative height, both with a
        // valid format.
        data.cropEnabled = c.cropWidth != 0 || c.cropHeight != 0;
        data.cropWidth = c.cropWidth;
        data.cropHeight = c.cropHeight;
        data.AllocateOutput(true);
        EXPECT_EQ(data.output, nullptr) << c.channels << " x " << c.bits;
        EXPECT_FALSE(data.ownsOutput) << c.channels << " x " << c.bits;
        EXPECT_EQ(data.mask, nullptr) << c.channels << " x " << c.bits;
    }
}

// A call that succeeds replaces both images, so a mask from an earlier call cannot linger beside a
// newer output.
TEST(CstRenderingData, AllocatingWithoutMaskFreesTheEarlierMask)
{
    CstRenderingData data;
    AllocateSmall(data);
    data.AllocateOutput(false);
    EXPECT_NE(data.output, nullptr);
    EXPECT_TRUE(data.ownsOutput);
    EXPECT_EQ(data.mask, nullptr);
}

TEST(CstRenderingData, ExhaustedMemoryLeavesNoOutputAndNoOwnership)
{
    CstRenderingData data;
    AllocateSmall(data);
    // About 4.6e18 pixels of 8 bytes come to some 3.7e19 bytes, more than a 64-bit size can count.
    // The request has to fail rather than wrap round to a small allocation.
    data.width = INT32_MAX;
    data.height = INT32_MAX;
    data.channels = 4;
    data.bitsPerChannel = 16;
    EXPECT_THROW(data.AllocateOutput(true), std::bad_alloc);
    // The earlier 8 x 6 images are gone by the time of the throw, so the pointers must already be
    // null. A stale one would be freed again when the record is destroyed.
    EXPECT_EQ(data.output, nullptr);
    EXPECT_FALSE(data.ownsOutput);
    EXPECT_EQ(data.mask, nullptr);
}

// The sanitizers turn a leak of an owned image, or a delete of the caller's (stack) image, into a
// failure.
TEST(CstRenderingData, OwnedOutputIsFreedAndTheCallersImageSurvivesResetFreeOutputAndDestruction)
{
    enum class End { kReset, kFreeOutput, kDestroy };
    const End ends[] = {End::kReset, End::kFreeOutput, End::kDestroy};
    // Takes the optional itself, not the record, so that kDestroy can run the destructor at a
    // chosen moment. That case returns early because no record is left to inspect.
    auto finish = [](std::optional<CstRenderingData>& data, End end) {
        switch (end) {
        case End::kReset:
            data->Reset();
            break;
        case End::kFreeOutput:
            data->FreeOutput();
            break;
        case End::kDestroy:
            data.reset();
            return;
        }
        EXPECT_EQ(data->output, nullptr);
        EXPECT_FALSE(data->ownsOutput);
    };

    for (End end : ends) {
        // Built in place, so no temporary record is copied and the ownership checks see a single
        // object.
        std::optional<CstRenderingData> owning(std::in_place);
        AllocateSmall(*owning);
        finish(owning, end);

        // Declared before the records that borrow it, so it outlives them even if a failed check
        // ends the test early.
        CtvImageT<CtvColor> callers(8, 6);
        // Given to the constructor, with a mask of the record's own beside it.
        std::optional<CstRenderingData> lent(std::in_place, &callers);
        EXPECT_EQ(lent->output, &callers);
        EXPECT_FALSE(lent->ownsOutput);
        // The mask belongs to the record even when the output is borrowed. Nothing here deletes
        // it, so a record that skipped it would leak.
        lent->mask = new CtvImageT<RenderingDataGray8>(8, 6);
        finish(lent, end);
        // Set on a default record, as a caller that only sharpens does.
        std::optional<CstRenderingData> sharpening(std::in_place);
        // Assigning the pointer directly leaves ownsOutput at its default of false, which marks
        // the image as borrowed.
        sharpening->output = &callers;
        sharpening->sharpenLevel = 1;
        finish(sharpening, end);

        // Writing a pixel after both borrowers have ended touches the image's memory, so a
        // wrongful free shows up here.
        callers.Row(0)[0] = CtvColor(1, 2, 3);
        EXPECT_EQ(callers.GetWidth(), 8);
    }
}

namespace {

// Shaped like the project's render settings: fields of its own and a destructor after the base's
// operations, a Reset that runs the base's first and then sets its own defaults.
class DerivedRenderParams : public CstRenderingData {
public:
    // The base constructor cannot reach this override, since the derived part does not exist yet.
    // The call here is what gives a new object its sharpenLevel of 1.
    DerivedRenderParams() { Reset(); }
    ~DerivedRenderParams() override = default;
    // Runs the base's copy constructor and then copies the three fields. Reset is not called, so
    // copied values are not replaced by defaults.
    DerivedRenderParams(const DerivedRenderParams&) = default;

    void Reset() override
    {
        // The base sets sharpenLevel to 0, so it must run first; in the other order the 1 set
        // below would be lost.
        CstRenderingData::Reset();
        publishFormat = 0;
        fxFlag = true;
        outputFolder.clear();
        sharpenLevel = 1;
    }

    int32_t publishFormat = 0;
    bool fxFlag = true;
    std::string outputFolder;
};

}  // namespace

TEST(CstRenderingData, DerivedRecordSetsItsDefaultsAfterTheBaseReset)
{
    // Held by a base pointer so that Reset and the destructor are reached through virtual
    // dispatch.
    std::unique_ptr<CstRenderingData> data(new DerivedRenderParams);
    auto& derived = static_cast<DerivedRenderParams&>(*data);
    EXPECT_EQ(data->sharpenLevel, 1);
    EXPECT_EQ(data->channels, 3);
    EXPECT_TRUE(derived.fxFlag);

    FillSettings(*data);
    derived.publishFormat = 5;
    derived.fxFlag = false;
    derived.outputFolder = std::string(100, 'f');  // on the heap, so a skipped destructor leaks
    data->AllocateOutput(true);
    ASSERT_NE(data->output, nullptr);

    // The copy borrows the output. Once the original is reset below, copy.output points at a freed
    // image and must not be read; the copy's destructor leaves it alone because ownsOutput is
    // false.
    DerivedRenderParams copy(derived);
    ExpectSameSettings(copy, *data);
    EXPECT_EQ(copy.publishFormat, 5);
    EXPECT_EQ(copy.outputFolder, derived.outputFolder);
    EXPECT_EQ(copy.output, data->output);
    EXPECT_FALSE(copy.ownsOutput);

    data->Reset();  // through the base, as the kernels call it
    EXPECT_EQ(data->sharpenLevel, 1);
    EXPECT_EQ(data->width, 0);
    EXPECT_EQ(data->output, nullptr);
    EXPECT_EQ(derived.publishFormat, 0);
    EXPECT_TRUE(derived.fxFlag);

    // Reset cleared the string, so it is filled again to give the destructor heap memory to
    // release.
    derived.outputFolder = std::string(100, 'g');
    // A size is enough here, because Reset has put back 3 channels of 8 bits and switched the crop
    // off.
    data->width = 4;
    data->height = 4;
    data->AllocateOutput(true);
    data.reset();  // deleted through the base: the derived fields and the owned images go
}

TEST(CstRenderingData, CopyTakesSettingsAndMapsBorrowsTheOutputAndStartsWithoutMaskOrMeshes)
{
    // Each pass builds a fresh pair and ends one side first. The other is destroyed when the pass
    // finishes.
    for (int order = 0; order < 4; ++order) {
        std::optional<CstRenderingData> original(std::in_place);
        FillSettings(*original);
        original->AllocateOutput(true);
        ASSERT_NE(original->output, nullptr);
        std::optional<CstRenderingData> copy(std::in_place, *original);

        ExpectSameSettings(*copy, *original);
        EXPECT_EQ(copy->output, original->output);
        EXPECT_FALSE(copy->ownsOutput);
        EXPECT_EQ(copy->mask, nullptr);
        // Mesh pointers lead into the original's arena and would dangle once it is gone, so the
        // copy starts with an empty map and an arena of its own.
        EXPECT_TRUE(copy->meshes.empty());
        EXPECT_EQ(copy->meshMemory.GetBlockCount(), 0u);
        EXPECT_TRUE(original->ownsOutput);
        EXPECT_NE(original->mask, nullptr);
        EXPECT_EQ(original->meshes.size(), 1u);

        // Destroyed in either order, or one of them reset first: no image is freed twice or lost.
        switch (order) {
        case 0:
            // The copy is left with a pointer to a freed image, and its destructor must go by
            // ownsOutput, not by whether the pointer is null.
            original.reset();
            break;
        case 1:
            copy.reset();
            break;
        case 2:
            original->Reset();
            break;
        case 3:
            copy->Reset();
            EXPECT_NE(original->output, nullptr);
            // The width is the crop's 20, not the panorama's 60. Reading it also shows that
            // resetting the borrower left the image alive.
            EXPECT_EQ(original->output->GetWidth(), 20);
            break;
        }
    }
}

TEST(CstRenderingData, AssignmentFreesWhatTheTargetOwnedAndCopiesLikeTheCopy)
{
    CstRenderingData source;
    FillSettings(source);
    source.AllocateOutput(true);
    CstRenderingData target;
    AllocateSmall(target);
    // With this the target holds an output, a mask and a mesh of its own, and the assignment has
    // to release all three before it borrows from the source.
    target.meshes[9] = MeshInArena(target);

    target = source;
    ExpectSameSettings(target, source);
    EXPECT_EQ(target.output, source.output);
    EXPECT_FALSE(target.ownsOutput);
    EXPECT_EQ(target.mask, nullptr);
    EXPECT_TRUE(target.meshes.empty());
    EXPECT_EQ(target.meshMemory.GetBlockCount(), 0u);
}

TEST(CstRenderingData, SelfAssignmentChangesNothing)
{
    CstRenderingData data;
    FillSettings(data);
    data.AllocateOutput(true);
    CtvImage* output = data.output;
    CtvImage* mask = data.mask;
    CstRenderingData& alias = data;

    // Treated as an ordinary assignment, this would drop the mask and the meshes and give up
    // ownership, so the operator has to notice that both sides are the same object.
    data = alias;
    EXPECT_EQ(data.output, output);
    EXPECT_TRUE(data.ownsOutput);
    EXPECT_EQ(data.mask, mask);
    EXPECT_EQ(data.meshes.size(), 1u);
    EXPECT_GT(data.meshMemory.GetBlockUsed(), 0u);
}

// The kernels keep a copy, change it and assign it back: the image that the copy borrowed from the
// record stays the record's.
TEST(CstRenderingData, AssigningBackACopyKeepsTheOwnedOutput)
{
    CstRenderingData data;
    AllocateSmall(data);
    CtvImage* output = data.output;
    CstRenderingData copy(data);
    copy.sharpenLevel = 3;

    // Both records hold the same output pointer, so freeing the target's image first would leave
    // the assigned pointer dangling. Ownership stays true here although copy.ownsOutput is false;
    // taking over that flag would leak the image.
    data = copy;
    EXPECT_EQ(data.output, output);
    EXPECT_TRUE(data.ownsOutput);
    EXPECT_EQ(data.sharpenLevel, 3);
    // Just the shared output is spared: the record's mask is freed as in other assignments between
    // two records.
    EXPECT_EQ(data.mask, nullptr);
    // Reads through the saved pointer, so an image freed during the assignment would be caught.
    EXPECT_EQ(output->GetWidth(), 8);
}
