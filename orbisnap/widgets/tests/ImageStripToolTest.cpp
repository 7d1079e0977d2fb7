// The strip's selection tool driven by mouse input: clicks, Ctrl, the one-pixel band, the move
// threshold and the move itself.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "WidgetTestHost.h"
#include "core/CtvDatabase.h"
#include "core/CtvShot.h"
#include "framework/CtvToolEvent.h"
#include "image/CtvColor.h"
#include "image/CtvImageT.h"
#include "image/CtvJPGSaver.h"
#include "mosaic/CstkKernel.h"
#include "publish/CtvPreferences.h"
#include "publish/CtvPreferencesKernel.h"
#include "widgets/CtvImageStripToolSelect.h"
#include "widgets/CtvImageStripView.h"
#include "widgets/CtvThumbnail.h"
#include "win/TemporaryFolder.h"
#include "win/WinInput.h"

namespace image_strip_tool_test {
namespace {

using widget_test::kChildVisible;

// The owner's side, as the wizard's tool does it: Ctrl at a press extends the selection.
class SelectTool : public CtvImageStripToolSelect {
public:
    SelectTool(CstkKernel& kernel, bool multiple, bool allowDrag)
        : CtvImageStripToolSelect(multiple, allowDrag), m_kernel(kernel)
    {
    }
    CtvKernel* GetKernel() override { return &m_kernel.Document(); }
    // The flag is written at each press, before the base class handles it, so the base works with
    // the Ctrl state of this press and a press without Ctrl switches extending off again.
    void OnButtonDown(CtvToolEvent& event) override
    {
        SetExtendSelection((event.GetState() & CtvToolEvent::kCtrl) != 0);
        CtvImageStripToolSelect::OnButtonDown(event);
    }

private:
    CstkKernel& m_kernel;
};

// A strip whose input goes to the selection tool.
class Strip : public CtvImageStripView {
public:
    // The strip only refers to the tool, so the tool must exist before it and may be replaced only
    // when no strip uses it any more.
    Strip(CstkKernel& kernel, SelectTool& tool) : m_kernel(kernel), m_tool(tool) {}
    CtvKernel* GetKernel() override { return &m_kernel.Document(); }
    CtvPreferencesKernel* GetPreferencesKernel() override { return &::GetPreferencesKernel(); }
    CtvTool* GetTool() override { return &m_tool; }

private:
    CstkKernel& m_kernel;
    SelectTool& m_tool;
};

class StripTool : public widget_test::WidgetFixture {
protected:
    // The expected coordinates rest on this cell size: 200 x 100 scales to 128 x 64, centred 32
    // pixels below the margin of 14, hence top 46; b starts at 14 + 128 + 14 = 156.
    StripTool() : kernel(&GetPreferencesKernel()) { GetPreferencesKernel().GetPreferences().SetThumbnailSize(128); }

    // Two 200 x 100 shots in a 400 x 300 strip: a at (14, 46)-(142, 110), b at (156, 46)-(284, 110).
    void MakeStrip(bool multiple, bool allowDrag)
    {
        tool = std::make_unique<SelectTool>(kernel, multiple, allowDrag);
        owned.push_back(std::make_unique<Strip>(kernel, *tool));
        strip = static_cast<Strip*>(owned.back().get());
        // A failing ASSERT leaves only this function, not the calling test, and needs a void
        // return type, so the results are handed over in members.
        ASSERT_TRUE(strip->Create(kChildVisible, &host, "", CtvRect(0, 0, 400, 300), 1));
        strip->ModifyFlags(CtwWidget::kStyleSunken | CtwWidget::kStyleRaised | CtwWidget::kStyleFlat |
                               CtwWidget::kStyleHorizontalBar | CtwWidget::kStyleVerticalBar,
                           0);
        // The strip exists before the shots are loaded, so its thumbnails come from following the
        // load; the count at the end checks that.
        for (const char* name : {"a.jpg", "b.jpg"}) {
            const std::string path = files.Windows(name);
            CtvImageT<CtvColor> image(200, 100, true);
            ASSERT_TRUE(CtvJPGSaver().Save(&image, CtvString(path.c_str())));
            kernel.Seamer().LoadImages({CtvString(path.c_str())}, 0, false);
        }
        // The ids are read back from the database, and the first one iterated is taken as a.jpg,
        // the left thumbnail.
        std::vector<int> ids;
        for (auto it = kernel.GetDatabase().GetShotIterator(); !it.IsAtEnd(); it.Next())
            ids.push_back(it.GetId());
        ASSERT_EQ(ids.size(), 2u);
        a = ids[0];
        b = ids[1];
        ASSERT_EQ(strip->GetThumbnailCount(), 2);
    }

    std::set<int> Selected()
    {
        std::set<int> ids;
        for (auto it = kernel.GetSelection(CtvImageStripView::kShotElementType); !it.IsAtEnd(); it.Next())
            ids.insert(it.Get());
        return ids;
    }

    // Clearing first makes the selection exactly these ids, whatever was selected before; an empty
    // set just clears.
    void Select(const std::set<int>& ids)
    {
        kernel.ClearSelection(CtvImageStripView::kShotElementType);
        for (int id : ids)
            kernel.AddToSelection(id);
    }

    // Ctrl goes down before the press and up after the release, so both ends of the click see it.
    // Both ends use one point, so the click stays below the move threshold and a band it opens has
    // no size.
    void Click(POINT point, bool ctrl)
    {
        if (ctrl)
            driver.KeyDown(VK_CONTROL);
        driver.Press(strip->m_hWnd, point);
        driver.Release(strip->m_hWnd, point);
        if (ctrl)
            driver.KeyUp(VK_CONTROL);
    }

    CstkKernel kernel;
    win::TemporaryFolder files;
    std::unique_ptr<SelectTool> tool;
    Strip* strip = nullptr;
    int a = 0, b = 0;
};

// kOnA lies inside a's picture, (14, 46)-(142, 110). kEmpty is right of b's edge at 284 and well
// below the row, clear of the captions too.
constexpr POINT kOnA{60, 80}, kOnB{200, 80}, kEmpty{350, 250};

TEST_F(StripTool, ClicksSelectAsTheOwnerAllows)
{
    // One click from a known selection. In the third row, b is selected and Ctrl is held over a
    // with moving disallowed: the one-pixel band adds a, so both end up selected. Over empty space
    // Ctrl keeps the selection only in the row with multiple selection; with single selection it
    // is cleared all the same.
    struct Case {
        const char* what;
        bool multiple, allowDrag, ctrl;
        bool aSelected, bSelected;  // before
        POINT at;
        bool aAfter, bAfter;
    };
    const Case cases[] = {
        {"a click on an unselected thumbnail selects it alone", true, true, false, false, true, kOnA, true, false},
        {"without moving, the one-pixel band selects it alone", true, false, false, false, true, kOnA, true, false},
        {"Ctrl makes the band add to the selection", true, false, true, false, true, kOnA, true, true},
        {"Ctrl on a selected thumbnail unselects it alone", true, true, true, true, true, kOnA, false, true},
        {"a click on a selected thumbnail keeps it alone", true, true, false, true, true, kOnA, true, false},
        {"a press on empty space clears", false, true, false, true, true, kEmpty, false, false},
        {"with Ctrl too", false, true, true, true, true, kEmpty, false, false},
        {"an empty band clears", true, true, false, true, true, kEmpty, false, false},
        {"an empty band with Ctrl keeps", true, false, true, true, false, kEmpty, true, false},
    };
    for (const Case& c : cases) {
        // The old strip goes first because it refers to the tool that MakeStrip replaces. The
        // database is emptied because MakeStrip expects exactly two shots.
        owned.clear();
        kernel.EmptyDatabase();
        MakeStrip(c.multiple, c.allowDrag);
        // The sets are built after MakeStrip, since a and b get the ids of the newly loaded shots
        // there.
        std::set<int> before;
        if (c.aSelected)
            before.insert(a);
        if (c.bSelected)
            before.insert(b);
        Select(before);
        Click(c.at, c.ctrl);
        std::set<int> expected;
        if (c.aAfter)
            expected.insert(a);
        if (c.bAfter)
            expected.insert(b);
        EXPECT_EQ(Selected(), expected) << c.what;
        // The release must leave neither a band nor drag rectangles behind, whichever way the
        // click was handled.
        EXPECT_FALSE(tool->IsBandActive()) << c.what;
        EXPECT_TRUE(tool->GetDragRects().empty()) << c.what;
    }
}

TEST_F(StripTool, ABandSelectsWhatItTouches)
{
    MakeStrip(true, false);
    Select({});
    // The press at (130, 20) is above both pictures. The band overlaps a only in x 130 to 142 and
    // b only in x 156 to 170, from y 46 down, so partial overlap is enough to select.
    driver.Drag(strip->m_hWnd, POINT{130, 20}, POINT{170, 60});
    EXPECT_EQ(Selected(), (std::set<int>{a, b}));
}

TEST_F(StripTool, AMoveStartsBeyondTwoAndAHalfPixelsAndStoresThePlace)
{
    MakeStrip(true, true);
    Select({a, b});
    // A copy, because the move below changes the thumbnail's own rectangle.
    const CtvRect before = strip->GetThumbnail(a)->GetRect();
    driver.Press(strip->m_hWnd, kOnA);
    driver.MoveTo(strip->m_hWnd, POINT{kOnA.x + 2, kOnA.y});
    EXPECT_FALSE(tool->IsDragging());
    driver.MoveTo(strip->m_hWnd, POINT{kOnA.x + 3, kOnA.y});
    EXPECT_TRUE(tool->IsDragging());
    EXPECT_TRUE(tool->GetDragRects().empty());  // the step that starts it moves nothing
    // The distance counts from the press, not from the point where the move started: a's left goes
    // from 14 to 64, whereas counting from the third pixel would give 61.
    driver.MoveTo(strip->m_hWnd, POINT{kOnA.x + 50, kOnA.y + 114});
    ASSERT_EQ(tool->GetDragRects().size(), 2u);
    driver.Release(strip->m_hWnd, POINT{kOnA.x + 50, kOnA.y + 114});

    // Both selected thumbnails moved together; the place is kept in cells.
    const CtvRect after = strip->GetThumbnail(a)->GetRect();
    EXPECT_EQ(after, CtvRect(before.left + 50, before.top + 114, before.right + 50, before.bottom + 114));
    EXPECT_EQ(strip->GetThumbnail(b)->GetRect().left, 156 + 50);
    double row = 0, column = 0;
    // The offset is the picture's top left divided by the cell size, the row from y and the column
    // from x: 46 + 114 = 160 gives 1.25, and 14 + 50 = 64 gives 0.5.
    kernel.GetDatabase().FindShot(a)->GetOffset(row, column);
    EXPECT_DOUBLE_EQ(row, 160.0 / 128);
    EXPECT_DOUBLE_EQ(column, 64.0 / 128);
    // A release that ends a move keeps the whole selection, unlike the click below.
    EXPECT_EQ(Selected(), (std::set<int>{a, b}));
    EXPECT_FALSE(tool->IsDragging());

    // Two pixels and back: a click, which makes a the selection on its own, and nothing moves.
    driver.Press(strip->m_hWnd, POINT{kOnA.x + 50, kOnA.y + 114});
    driver.MoveTo(strip->m_hWnd, POINT{kOnA.x + 52, kOnA.y + 114});
    driver.Release(strip->m_hWnd, POINT{kOnA.x + 52, kOnA.y + 114});
    EXPECT_EQ(strip->GetThumbnail(a)->GetRect(), after);
    EXPECT_EQ(Selected(), std::set<int>{a});
}

TEST_F(StripTool, EventsOfAnotherViewChangeNothing)
{
    MakeStrip(true, true);
    Select({a});
    widget_test::ProbeWidget* other = Make();
    ASSERT_TRUE(other->Create(kChildVisible, &host, "", CtvRect(0, 0, 50, 50), 2));
    // The point is outside both thumbnails and Ctrl is not set. Handled as the strip's own, this
    // would be an empty band, which clears the selection, so a staying selected shows that the
    // events were ignored.
    CtvToolEvent event(other, CtvToolEvent::kLeftButton, CtvPoint(10, 10));
    tool->OnButtonDown(event);
    tool->OnDrag(event);
    tool->OnButtonUp(event);
    EXPECT_EQ(Selected(), std::set<int>{a});
}

}  // namespace
}  // namespace image_strip_tool_test
