// The class library's wrappers of the common controls.
#include <gtest/gtest.h>

#include "MfcTestSupport.h"
#include "mfc/CGdiObject.h"
#include "mfc/CImageList.h"
#include "mfc/CProgressCtrl.h"
#include "mfc/CSliderCtrl.h"
#include "mfc/CSpinButtonCtrl.h"
#include "mfc/AfxTempMaps.h"
#include "mfc/CRect.h"
#include "win/testing/Driver.h"

namespace {

using mfctest::TestApp;

TEST(CImageList, OwnsItsListAndWrapsOthersForTheMoment)
{
    CBitmap strip;
    const uint32_t pixels[6] = {1, 2, 3, 4, 5, 6};
    ASSERT_TRUE(strip.CreateBitmap(3, 2, 1, 32, pixels));
    HIMAGELIST handle = nullptr;
    {
        CImageList list;
        ASSERT_TRUE(list.Create(1, 2, ILC_COLOR32 | ILC_MASK, 3, 1));
        EXPECT_EQ(list.Add(&strip, RGB(0, 0, 0)), 0);
        EXPECT_EQ(list.GetImageCount(), 3);
        handle = list.m_hImageList;
        EXPECT_EQ(CImageList::FromHandle(handle), &list);
    }
    EXPECT_EQ(ImageList_GetImageCount(handle), 0) << "destroyed with its object";

    HIMAGELIST other = ImageList_Create(4, 4, ILC_COLOR32, 1, 1);
    CImageList* temporary = CImageList::FromHandle(other);
    ASSERT_TRUE(temporary);
    EXPECT_EQ(temporary->m_hImageList, other);
    AfxDeleteTempMaps();
    EXPECT_TRUE(ImageList_Destroy(other)) << "a temporary wrapper leaves the list alone";
}

TEST(CommonControlWrappers, RangesAndPositionsReachTheControls)
{
    win::testing::Driver driver;
    TestApp app;
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, nullptr, "Parent", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200, nullptr,
                                nullptr));
    CSpinButtonCtrl spin;
    ASSERT_TRUE(spin.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 16, 30), &parent, 1));
    spin.SetRange(1, 9);
    int lower = 0, upper = 0;
    spin.GetRange32(lower, upper);
    EXPECT_EQ(lower, 1);
    EXPECT_EQ(upper, 9);
    spin.SetPos32(12);
    EXPECT_EQ(spin.GetPos32(), 9);

    CProgressCtrl progress;
    ASSERT_TRUE(progress.Create(WS_CHILD | WS_VISIBLE, CRect(0, 40, 200, 60), &parent, 2));
    progress.SetRange32(-10, 10);
    progress.GetRange(lower, upper);
    EXPECT_EQ(lower, -10);
    EXPECT_EQ(upper, 10);
    progress.SetStep(4);
    progress.StepIt();
    EXPECT_EQ(progress.GetPos(), 4);

    CSliderCtrl slider;
    ASSERT_TRUE(slider.Create(WS_CHILD | WS_VISIBLE, CRect(0, 70, 200, 100), &parent, 3));
    slider.SetRange(5, 50);
    slider.SetPos(70);
    EXPECT_EQ(slider.GetPos(), 50);
    EXPECT_EQ(slider.GetRangeMin(), 5);
    parent.DestroyWindow();
}

}  // namespace
