/*
 * Tests the top kernel that joins the others: which ids it answers, how it shares prepared images
 * and masks through a cache, and what it returns when there is no image. The tests load sample
 * files as shots, then compare pointers, cache locks and preparation counts. A cached image stays
 * locked until it has been released as often as it was requested, and hdValue of the current
 * stitch decides whether images are cached. The cache is a singleton, so its contents are not tied
 * to one fixture.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/CtvCacheManager.h"
#include "core/CtvDataControl.h"
#include "core/CtvDatabase.h"
#include "core/CtvPolygon2D.h"
#include "core/CtvShot.h"
#include "core/CtvStitch.h"
#include "image/CtvImage.h"
#include "image/CtvImageT.h"
#include "image/tests/ImageTestSupport.h"
#include "kernel/tests/KernelTestSupport.h"
#include "kernel/tests/support/TestTopKernel.h"
#include "mosaic/CstkKernel.h"
#include "mosaic/tests/support/KernelSet.h"
#include "win/TemporaryFolder.h"

namespace {

using mosaic_test::KernelSet;
using namespace image_test;

class TopKernel : public ::testing::Test {
protected:
    TopKernel() { kernel.EmptyDatabase(); }

    // The count must not exceed the number of sample files, or the range would run past the end of
    // the list. The ids returned are those of every shot in the database, which match the loaded
    // files because the fixture starts empty.
    std::vector<int> LoadViews(int count)
    {
        const std::vector<CtvString>& files = KernelSet::Get().Files();
        kernel.LoadImages(std::vector<CtvString>(files.begin(), files.begin() + count), 0, false);
        std::vector<int> ids;
        for (auto it = kernel.GetDatabase().GetShotIterator(); !it.IsAtEnd(); it.Next())
            ids.push_back(it.GetId());
        return ids;
    }
    CtvCacheManager& Cache() { return CtvCacheManager::GetInstance(); }

    DefaultMessagesInServer messages;
    // Must stay above the kernel, which is given its address on construction and is destroyed
    // before it.
    TestPreferencesKernel preferences;
    CstkKernel kernel{&preferences};
};

TEST_F(TopKernel, EveryKernelAnswersItsOwnBlock)
{
    // One value id of each block, asked through the joined server.
    struct Case {
        int id;
        bool answered;
    };
    kernel.LoadImages({KernelSet::Get().Files()[0]}, 0, false);
    // Some of the cases ask about the selected or the first shot, so one shot has to be loaded and
    // selected beforehand.
    kernel.GetDatabase().SelectOnly(kernel.GetDatabase().FindShot(-1)->GetId());
    const Case cases[] = {
        {1000003, true},  // document: its name
        {3000003, true},  // progress: the step total
        {4000009, true},  // shots: the selected shot's name
        {5000037, true},  // mosaic: the stitch's focal length
        {6000009, true},  // seamer: the first shot's width
        {9000005, true},  // QuickTime settings
        {7000001, false},  // no kernel
    };
    for (const Case& c : cases) {
        // A new control for each case keeps an earlier answer from passing as this one; it stays
        // undefined if no kernel responds.
        CtvDataControl control;
        kernel.Query(control, c.id, 0);
        EXPECT_EQ(!control.IsUndefined(), c.answered) << c.id;
    }
    CtvDataControl width;
    kernel.Query(width, 6000009, 0);
    EXPECT_EQ(width.GetInt(), 640);
}

TEST_F(TopKernel, ThePreferencesKernelOutlivesItsServer)
{
    EXPECT_EQ(preferences.GetServer(), static_cast<CtvDataServer*>(&kernel));
    {
        // A second document's kernel takes the program's preferences kernel over, then goes.
        CstkKernel second(&preferences);
        EXPECT_EQ(preferences.GetServer(), static_cast<CtvDataServer*>(&second));
    }
    // The server does not fall back to the first kernel once the second has gone; it becomes null,
    // while the preferences kernel itself lives on.
    EXPECT_EQ(preferences.GetServer(), nullptr);
}

TEST_F(TopKernel, CachedImagesArePreparedOnceAndCountTheirUses)
{
    const std::vector<int> ids = LoadViews(1);
    // The value 0.1 turns image caching on here; the -1 further down turns it off.
    kernel.Seamer().GetCurrentStitch()->hdValue = 0.1;
    ASSERT_TRUE(kernel.IsImageCachingOn());
    CtvImage* first = kernel.GetImage(ids[0]);
    CtvImage* second = kernel.GetImage(ids[0]);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    EXPECT_EQ(kernel.GetPreparedImageCount(), 1);
    const int key = Cache().GetKey(first);
    ASSERT_GE(key, 0);
    // The cache holds a prepared image, not the shot's own one.
    EXPECT_NE(first, kernel.GetDatabase().FindShot(ids[0])->GetImage(-1));
    kernel.ReleaseImage(first);
    // Two requests took two uses, so the first release must leave the image locked and only the
    // second frees it.
    EXPECT_TRUE(Cache().IsLocked(key));
    kernel.ReleaseImage(second);
    EXPECT_FALSE(Cache().IsLocked(key));

    // Without caching every request prepares again, and nothing is kept.
    kernel.Seamer().GetCurrentStitch()->hdValue = -1;
    // Drops what was cached under the old setting, so it cannot answer the requests below.
    kernel.ReleaseImageCaches();
    // The counter keeps running from the cached part of the test, so the check is for a rise of
    // two, not a total.
    const int64_t prepared = kernel.GetPreparedImageCount();
    CtvImage* plain = kernel.GetImage(ids[0]);
    kernel.GetImage(ids[0]);
    EXPECT_EQ(kernel.GetPreparedImageCount(), prepared + 2);
    EXPECT_EQ(plain, kernel.GetDatabase().FindShot(ids[0])->GetImage(-1));
    EXPECT_FALSE(kernel.IsImageAvailable(ids[0] + 100, 0));
    EXPECT_EQ(kernel.GetImage(ids[0] + 100), nullptr);
}

TEST_F(TopKernel, MasksAreFeatheredAndDroppedWhenTheirContoursChange)
{
    const std::vector<int> ids = LoadViews(2);
    std::set<int> contours;
    for (int id : ids) {
        auto* polygon = new CtvPolygon2D;
        // A strip across the full width of 640, covering the top 100 rows.
        for (auto [x, y] : {std::pair{0, 0}, {640, 0}, {640, 100}, {0, 100}})
            polygon->AddNode(CtvVect2<double>(x, y));
        kernel.CreateShotContour(id, 0, polygon);
        contours.insert(polygon->GetId());
    }
    CtvImage* mask = kernel.GetMask(ids[0]);
    ASSERT_NE(mask, nullptr);
    // Checked before the cast below, since static_cast does not verify the pixel type.
    ASSERT_EQ(mask->GetPixelType(), CtvImage::kGray8);
    const auto& gray = static_cast<const CtvImageT<CtvGrayT<unsigned char>>&>(*mask);
    // The polygon is masked off whole; the mask fades out below its edge.
    const int masked = gray.Row(50)[320].value;
    const int near = gray.Row(110)[320].value;
    const int far = gray.Row(400)[320].value;
    EXPECT_EQ(masked, 255);
    EXPECT_GT(near, 0);
    EXPECT_LT(near, 255);
    EXPECT_EQ(far, 0);
    kernel.ReleaseImage(mask);
    kernel.GetMask(ids[1]);
    EXPECT_TRUE(kernel.IsMaskCached(ids[0]));
    EXPECT_TRUE(kernel.IsMaskCached(ids[1]));

    kernel.GetDatabase().SelectOnly(ids[0]);
    kernel.GetDatabase().Select(ids[1]);
    kernel.Shots().BeginMoveContours(contours);
    // Nothing is moved between begin and end, yet ending the move is enough to drop the masks of
    // both shots.
    kernel.EndMoveContours();
    EXPECT_FALSE(kernel.IsMaskCached(ids[0]));
    EXPECT_FALSE(kernel.IsMaskCached(ids[1]));
    ASSERT_NE(kernel.GetMask(ids[0]), nullptr);
    EXPECT_TRUE(kernel.IsMaskCached(ids[0]));
}

TEST_F(TopKernel, EmptyingTheProjectDropsEveryCachedImage)
{
    const std::vector<int> ids = LoadViews(1);
    kernel.Seamer().GetCurrentStitch()->hdValue = 0.1;
    CtvImage* image = kernel.GetImage(ids[0]);
    kernel.ReleaseImage(image);
    kernel.GetMask(ids[0]);
    // Only a drop from this count is required, because the shared cache may also hold other
    // objects.
    const size_t held = Cache().GetObjectCount();
    kernel.EmptyDatabase();
    EXPECT_FALSE(kernel.IsMaskCached(ids[0]));
    EXPECT_LT(Cache().GetObjectCount(), held);
    // The test uses the old pointer only as a lookup key; it must not read the image after the
    // project is emptied.
    EXPECT_EQ(Cache().GetKey(image), -1);
    EXPECT_EQ(kernel.GetDatabase().GetShotIterator().GetCount(), 0);
    EXPECT_NE(kernel.Seamer().GetCurrentStitch(), nullptr);
}

TEST_F(TopKernel, APreviewNeedsTheShotsImage)
{
    const std::vector<int> ids = LoadViews(1);
    // The caller owns a preview and deletes it, unlike cached images, which go back through
    // ReleaseImage.
    std::unique_ptr<CtvImage> preview(kernel.GetShotPreview(ids[0], 64, 48));
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->GetWidth(), 64);
    EXPECT_EQ(preview->GetHeight(), 48);
    // The same request again with a different hdValue: the preview size must follow the arguments,
    // not this setting.
    kernel.Seamer().GetCurrentStitch()->hdValue = 0.2;
    preview.reset(kernel.GetShotPreview(ids[0], 64, 48));
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->GetWidth(), 64);

    // The shot is in the database with a valid id, so the null results come from the missing image
    // and not from an unknown shot.
    auto* imageless = new CtvShot;
    const int id = kernel.GetDatabase().AddShot(imageless, false);
    EXPECT_EQ(kernel.GetShotPreview(id, 64, 48), nullptr);
    EXPECT_EQ(kernel.GetImage(id), nullptr);
}

}  // namespace
