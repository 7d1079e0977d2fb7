// The image strip on a real top kernel with shots loaded from JPEG files written by the test: the
// first-fit flow of cells, centring, the thumbnail-size preference, stored offsets, hit testing
// with the caption band, band selection, the project's notifiers and painting.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "WidgetTestHost.h"
#include "core/CtvDatabase.h"
#include "core/CtvShot.h"
#include "framework/Ctv2DDraw.h"
#include "framework/CtvToolEvent.h"
#include "image/CtvColor.h"
#include "image/CtvImageT.h"
#include "image/CtvJPGSaver.h"
#include "mfc/CDC.h"
#include "mosaic/CstkKernel.h"
#include "publish/Ctv2DTexturePrefsChangeNotifier.h"
#include "publish/CtvPreferences.h"
#include "publish/CtvPreferencesKernel.h"
#include "testsupport/OutputFolder.h"
#include "widgets/CtvImageStripView.h"
#include "widgets/CtvThumbnail.h"
#include "win/RecordingDC.h"
#include "win/TemporaryFolder.h"
#include "win/WinSysColor.h"

namespace image_strip_test {
namespace {

using widget_test::kChildVisible;

// A strip on the test's kernel that counts the shot images it borrows.
class Strip : public CtvImageStripView {
public:
    explicit Strip(CstkKernel& kernel) : m_kernel(kernel) {}
    CtvKernel* GetKernel() override { return &m_kernel.Document(); }
    CtvPreferencesKernel* GetPreferencesKernel() override { return &::GetPreferencesKernel(); }
    CtvImage* LoadShotImage(int shotId) override
    {
        ++loads;
        return CtvImageStripView::LoadShotImage(shotId);
    }
    int loads = 0;

private:
    CstkKernel& m_kernel;
};

// A colour image with a gradient, so that the JPEG is not flat.
std::unique_ptr<CtvImageT<CtvColor>> Gradient(int width, int height)
{
    auto image = std::make_unique<CtvImageT<CtvColor>>(width, height, true);
    for (int y = 0; y < height; ++y) {
        auto* row = image->Row(y);
        for (int x = 0; x < width; ++x)
            row[x] = CtvColor(static_cast<unsigned char>(x), static_cast<unsigned char>(y), 90);
    }
    return image;
}

class ImageStrips : public widget_test::WidgetFixture {
protected:
    ImageStrips() : kernel(&GetPreferencesKernel()) { Preferences().SetThumbnailSize(128); }
    ~ImageStrips() override { Preferences().SetThumbnailSize(128); }

    static CtvPreferences& Preferences() { return GetPreferencesKernel().GetPreferences(); }

    // A borderless strip without scroll bars whose client area is width x height.
    Strip* MakeStrip(int width, int height)
    {
        owned.push_back(std::make_unique<Strip>(kernel));
        auto* strip = static_cast<Strip*>(owned.back().get());
        EXPECT_TRUE(strip->Create(kChildVisible, &host, "", CtvRect(0, 0, width, height), 1));
        strip->ModifyFlags(CtwWidget::kStyleSunken | CtwWidget::kStyleRaised | CtwWidget::kStyleFlat |
                               CtwWidget::kStyleHorizontalBar | CtwWidget::kStyleVerticalBar,
                           0);
        return strip;
    }

    // Writes a JPEG of that size and loads it as a shot; its id.
    int LoadShot(const std::string& name, int width, int height)
    {
        const std::string path = files.Windows(name);
        EXPECT_TRUE(CtvJPGSaver().Save(Gradient(width, height).get(), CtvString(path.c_str())));
        const std::vector<int> before = ShotIds();
        kernel.Seamer().LoadImages({CtvString(path.c_str())}, 0, false);
        const std::vector<int> after = ShotIds();
        EXPECT_EQ(after.size(), before.size() + 1) << name;
        return after.empty() ? 0 : after.back();
    }

    std::vector<int> ShotIds()
    {
        std::vector<int> ids;
        for (CtvMapIterator<CtvShot*> it = kernel.GetDatabase().GetShotIterator(); !it.IsAtEnd(); it.Next())
            ids.push_back(it.GetId());
        return ids;
    }

    static CtvRect RectOf(const Strip& strip, int id)
    {
        CtvRect rect;
        EXPECT_TRUE(strip.GetThumbnailRect(id, rect)) << "shot " << id;
        return rect;
    }

    CstkKernel kernel;
    win::TemporaryFolder files;
};

// The loading kernel takes shots of one size into a project: every test's shots share theirs.
TEST_F(ImageStrips, CellsFlowFirstFitAndCentreTheirThumbnails)
{
    Strip* strip = MakeStrip(400, 600);
    const int a = LoadShot("a.jpg", 200, 100);
    const int b = LoadShot("b.jpg", 200, 100);
    const int c = LoadShot("c.jpg", 200, 100);
    ASSERT_EQ(strip->GetThumbnailCount(), 3);
    const int caption = strip->GetCaptionHeight();

    // A landscape picture becomes 128 x 64, centred in its cell.
    EXPECT_EQ(RectOf(*strip, a), CtvRect(14, 14 + 32, 142, 14 + 32 + 64));
    EXPECT_EQ(RectOf(*strip, b), CtvRect(156, 14 + 32, 284, 14 + 32 + 64));
    // A cell at 298 would end at 440: the next row.
    const int secondRow = 14 + 14 + caption + 128;
    EXPECT_EQ(RectOf(*strip, c), CtvRect(14, secondRow + 32, 142, secondRow + 32 + 64));
    EXPECT_EQ(strip->GetExtent(), CtvSize(284, secondRow + 96));
    EXPECT_EQ(strip->GetScrollExtent(), CtvSize(284 + 14, secondRow + 96 + caption + 14));

    // The thumbnails are RGBA pictures of the shots.
    const CtvThumbnail* thumbnail = strip->GetThumbnail(b);
    ASSERT_NE(thumbnail, nullptr);
    EXPECT_EQ(thumbnail->GetImage()->GetPixelType(), CtvImage::kRGBA8);
    EXPECT_EQ(thumbnail->GetCentre(), CtvPoint(220, 78));
}

TEST_F(ImageStrips, ANarrowOrEmptyWindowHoldsOneCellPerRow)
{
    // Zero width must not leave the placement looking for a row that fits.
    for (int width : {0, 100}) {
        Strip* strip = MakeStrip(width, 300);
        LoadShot("a" + std::to_string(width) + ".jpg", 64, 64);
        LoadShot("b" + std::to_string(width) + ".jpg", 64, 64);
        std::vector<int> ids = ShotIds();
        ASSERT_GE(ids.size(), 2u);
        const CtvRect first = RectOf(*strip, ids[ids.size() - 2]), second = RectOf(*strip, ids.back());
        EXPECT_EQ(first.left, second.left) << "width " << width;
        EXPECT_GT(second.top, first.bottom) << "width " << width;
        kernel.EmptyDatabase();
        EXPECT_EQ(strip->GetThumbnailCount(), 0);
    }
}

TEST_F(ImageStrips, TheSizePreferenceRescalesAndRebuildsWithoutReloading)
{
    Strip* strip = MakeStrip(400, 600);
    const int a = LoadShot("a.jpg", 200, 100);
    const int b = LoadShot("b.jpg", 200, 100);
    const CtvRect before = RectOf(*strip, b);
    const int loads = strip->loads;

    Preferences().SetThumbnailSize(64);
    CtvPublisher::Publish(Ctv2DTexturePrefsChangeNotifier());
    EXPECT_EQ(strip->loads, loads);
    EXPECT_EQ(strip->GetCellSize(), 64);
    EXPECT_EQ(RectOf(*strip, a), CtvRect(7, 23, 71, 55));
    EXPECT_EQ(RectOf(*strip, b), CtvRect(before.left / 2, before.top / 2, before.right / 2, before.bottom / 2));
    EXPECT_EQ(strip->GetThumbnail(b)->GetImage()->GetWidth(), 64);
    EXPECT_EQ(strip->GetThumbnail(b)->GetImage()->GetHeight(), 32);

    // Growing again needs the shots' images.
    Preferences().SetThumbnailSize(128);
    CtvPublisher::Publish(Ctv2DTexturePrefsChangeNotifier());
    EXPECT_EQ(strip->loads, loads + 2);
    EXPECT_EQ(strip->GetThumbnail(b)->GetImage()->GetWidth(), 128);
}

TEST_F(ImageStrips, StoredOffsetsPlaceALoadedShotInCells)
{
    Strip* strip = MakeStrip(400, 600);
    const int placed = LoadShot("placed.jpg", 160, 160);
    CtvShot* shot = kernel.GetDatabase().FindShot(placed);
    ASSERT_NE(shot, nullptr);
    shot->SetOffset(1.5, 2.0);
    EXPECT_TRUE(strip->OnShotLoaded(placed));
    EXPECT_EQ(RectOf(*strip, placed), CtvRect(256, 192, 384, 320));

    // (0, 0) is "not placed": the strip places it.
    strip->Clear(true);
    shot->SetOffset(0, 0);
    EXPECT_FALSE(strip->OnShotLoaded(placed));
    EXPECT_EQ(RectOf(*strip, placed), CtvRect(14, 14, 142, 142));

    // A move stores the position in cells, and a re-flow forgets it.
    EXPECT_TRUE(strip->MoveThumbnail(placed, CtvRect(64, 128, 192, 256)));
    double row = 0, column = 0;
    shot->GetOffset(row, column);
    EXPECT_DOUBLE_EQ(row, 1.0);
    EXPECT_DOUBLE_EQ(column, 0.5);
    strip->Layout();
    shot->GetOffset(row, column);
    EXPECT_EQ(row, 0.0);
    EXPECT_EQ(column, 0.0);
    EXPECT_EQ(RectOf(*strip, placed), CtvRect(14, 14, 142, 142));
}

TEST_F(ImageStrips, HitsAndBandsReachTheCaption)
{
    Strip* strip = MakeStrip(400, 600);
    const int a = LoadShot("a.jpg", 160, 160);
    const int b = LoadShot("b.jpg", 160, 160);
    const int caption = strip->GetCaptionHeight();
    std::vector<int> ids;
    EXPECT_EQ(strip->HitTest(CtvPoint(20, 142 + caption + 2), ids), a);  // the band's last row
    EXPECT_EQ(ids, std::vector<int>{a});
    EXPECT_EQ(strip->HitTest(CtvPoint(20, 142 + caption + 3)), 0);
    EXPECT_EQ(strip->HitTest(CtvPoint(150, 50)), 0);  // the gap between cells

    // A band over b's caption alone selects b, replacing the selection; an additive one adds.
    kernel.SelectElement(a);
    CtvToolEvent event(strip, 0, CtvPoint(0, 0));
    strip->OnRectTracked(CtvRect(200, 150, 210, 155), event);
    EXPECT_FALSE(kernel.IsElementSelected(a));
    EXPECT_TRUE(kernel.IsElementSelected(b));
    strip->SetAdditiveBand(true);
    strip->OnRectTracked(CtvRect(20, 20, 20, 20), event);  // one point widened to a pixel
    EXPECT_TRUE(kernel.IsElementSelected(a));
    EXPECT_TRUE(kernel.IsElementSelected(b));
    // An empty band at the origin selects nothing more.
    strip->SetAdditiveBand(false);
    strip->OnRectTracked(CtvRect(0, 0, 0, 0), event);
    EXPECT_FALSE(kernel.IsElementSelected(a));
    EXPECT_FALSE(kernel.IsElementSelected(b));
}

TEST_F(ImageStrips, FollowsTheProjectsNotifiers)
{
    Strip* strip = MakeStrip(400, 600);
    const int a = LoadShot("a.jpg", 200, 100);
    const int b = LoadShot("b.jpg", 200, 100);
    ASSERT_EQ(strip->GetThumbnailCount(), 2);

    // A quarter turn turns the thumbnail about its centre.
    const CtvPoint centre = strip->GetThumbnail(a)->GetCentre();
    kernel.Shots().ChangeShotTransformation(a, 1);
    const CtvThumbnail* turned = strip->GetThumbnail(a);
    EXPECT_EQ(turned->GetImage()->GetWidth(), 64);
    EXPECT_EQ(turned->GetImage()->GetHeight(), 128);
    EXPECT_EQ(turned->GetRect().Width(), 64);
    EXPECT_EQ(turned->GetCentre(), centre);

    kernel.Shots().DeleteShot(b);
    EXPECT_EQ(strip->GetThumbnail(b), nullptr);
    EXPECT_EQ(strip->GetThumbnailCount(), 1);

    // A shot without an image gets no thumbnail.
    const int empty = kernel.GetDatabase().AddShot(new CtvShot, false);
    strip->AddShot(empty);
    EXPECT_EQ(strip->GetThumbnail(empty), nullptr);

    kernel.EmptyDatabase();
    EXPECT_EQ(strip->GetThumbnailCount(), 0);
    EXPECT_EQ(strip->GetExtent(), CtvSize(0, 0));
}

TEST_F(ImageStrips, CaptionsAreEightPointBelowCell96AndTenFromIt)
{
    Strip* strip = MakeStrip(400, 400);
    int heights[2] = {0, 0};
    const int cells[2] = {95, 96};
    for (int i = 0; i < 2; ++i) {
        Preferences().SetThumbnailSize(cells[i]);
        CtvPublisher::Publish(Ctv2DTexturePrefsChangeNotifier());
        LoadShot("shot" + std::to_string(i) + ".jpg", 50, 50);  // takes the cell size
        ASSERT_EQ(strip->GetCellSize(), cells[i]);
        CDC dc;
        dc.Attach(win::CreateRecordingDC(400, 400));
        strip->SetDC(&dc);
        strip->Paint(strip->GetDraw());
        EXPECT_EQ(strip->GetDraw()->GetFont().GetName(), CtvString("Arial"));
        EXPECT_EQ(strip->GetDraw()->GetFont().GetSize(), i == 0 ? 8 : 10);
        heights[i] = strip->GetCaptionHeight();
        strip->Ctq2DDisplay::SetDC(nullptr);
        ::DeleteDC(dc.Detach());
    }
    EXPECT_GT(heights[1], heights[0]);
    EXPECT_GT(heights[0], 0);
}

TEST_F(ImageStrips, PaintsThumbnailsCaptionsAndTheSelection)
{
    Strip* strip = MakeStrip(400, 300);
    const int a = LoadShot("first.jpg", 200, 100);
    const int b = LoadShot("second.jpg", 200, 100);
    kernel.SelectElement(b);

    CDC dc;
    dc.Attach(win::CreateRecordingDC(400, 300));
    strip->SetDC(&dc);
    strip->Paint(strip->GetDraw());
    strip->Ctq2DDisplay::SetDC(nullptr);
    const COLORREF highlight = ::GetSysColor(COLOR_HIGHLIGHT);
    const COLORREF highlightText = ::GetSysColor(COLOR_HIGHLIGHTTEXT);
    const int caption = strip->GetCaptionHeight();
    const CtvRect ra = RectOf(*strip, a), rb = RectOf(*strip, b);
    auto at = [](const win::DrawingRecord& record, const CtvRect& r) {
        return record.arguments.size() >= 2 && record.arguments[0] == r.left && record.arguments[1] == r.top;
    };
    std::vector<std::string> seen;
    int images = 0, bands = 0, texts = 0, frames = 0;
    for (const win::DrawingRecord& record : win::GetDrawingRecords(dc.m_hDC)) {
        seen.push_back(record.Describe());
        if (record.call == "BitBlt" || record.call == "StretchBlt" || record.call == "StretchDIBits") {
            EXPECT_TRUE(at(record, ra) || at(record, rb)) << record.Describe();
            ++images;
        } else if (record.call == "ExtTextOut" && record.text.empty()) {
            // A caption band: white, or the highlight colour under the selected shot.
            const bool underB = record.arguments.size() >= 7 && record.arguments[3] == rb.left;
            const CtvRect r = underB ? rb : ra;
            EXPECT_EQ(record.arguments[4], r.bottom + 1) << record.Describe();
            EXPECT_EQ(record.arguments[6], r.bottom + caption + 2) << record.Describe();
            EXPECT_EQ(record.backgroundColor, underB ? highlight : RGB(255, 255, 255)) << record.Describe();
            ++bands;
        } else if (record.call == "ExtTextOut") {
            const bool selected = record.text == "second.jpg";
            EXPECT_TRUE(selected || record.text == "first.jpg") << record.Describe();
            EXPECT_EQ(record.textColor, selected ? highlightText : RGB(0, 0, 0)) << record.Describe();
            ++texts;
        } else if (record.call == "Rectangle") {
            // The selection's frame: two pixels of the highlight colour, inside the thumbnail.
            EXPECT_TRUE(at(record, rb)) << record.Describe();
            EXPECT_EQ(record.penWidth, 2);
            EXPECT_EQ(record.penColor, highlight);
            ++frames;
        }
    }
    EXPECT_EQ(images, 2);
    EXPECT_EQ(bands, 2);
    EXPECT_EQ(texts, 2);
    EXPECT_EQ(frames, 1) << ::testing::PrintToString(seen);
    ::DeleteDC(dc.Detach());

    // A picture for a person.
    const win::Surface picture = driver.Capture(strip->m_hWnd);
    EXPECT_TRUE(win::SavePng(picture, test_support::OutputPath("image-strip.png")));
}

}  // namespace
}  // namespace image_strip_test
