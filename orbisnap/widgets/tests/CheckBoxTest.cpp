// The check box driven through the pointer and the keys, its value exchanged with a kernel part.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "WidgetTestHost.h"
#include "core/CtvDataControl.h"
#include "core/CtvDataServer.h"
#include "core/CtvDataServerPart.h"
#include "framework/ClfLookAndFeel.h"
#include "widgets/CtwCheckBox.h"

namespace check_box_test {
namespace {

using widget_test::kChildVisible;
using widget_test::ProbeWidget;

// Drives a real check box window with simulated clicks and keys, then checks both what it shows
// and what it sends back. The binding runs both ways: a refresh pulls the kernel part's answer
// into the box, and a toggle by the user pushes the new value out through the data server.
// KernelPart stands at the far end, answering reads from a settable field and logging commits for
// the tests to compare.
constexpr int kValueId = 90;

// What the kernel receives: the selection int and the byte of each commit.
struct Commit {
    int selection;
    int byte;
    bool operator==(const Commit& other) const = default;
};

// A commit is only logged and leaves answer alone, so a refresh after a click would bring the old
// value back into the box.
class KernelPart : public CtvDataServerPart {
public:
    void DeclareIds() override { RegisterValue(kValueId); }
    void GetValue(CtvDataControl* c) override { c->SetListSelection(answer); }
    void SetValue(CtvDataControl* c) override { committed.push_back({c->GetListSelection(), c->GetByte()}); }
    int answer = 0;
    std::vector<Commit> committed;
};

class CheckBoxes : public widget_test::WidgetFixture {
protected:
    void SetUp() override
    {
        kernel.AttachPart(&part);
        app.SetDataServer(&kernel);
        panel = Make();
        ASSERT_TRUE(panel->Create(kChildVisible, &host, "", CtvRect(0, 0, 400, 300), 1));
        box = new CtwCheckBox;
        ASSERT_TRUE(box->Create(panel, "Keep", CtvRect(10, 10, 110, 30), 2));
        box->BindData(kValueId, 0);
    }
    // The kernel is destroyed with this fixture, so the app has to drop its pointer first or it
    // would hold a dead server for the rest of the teardown.
    void TearDown() override { app.SetDataServer(nullptr); }

    KernelPart part;
    CtvDataServer kernel;
    ProbeWidget* panel = nullptr;
    CtwCheckBox* box = nullptr;
};

TEST_F(CheckBoxes, AnyNonZeroValueShowsCheckedAndAClickCommitsTheToggledValue)
{
    // With 2 instead of 1 the test shows that the box keeps the value as it came, while the
    // checked flag only asks for non-zero. The click then goes from 2 straight to 0.
    part.answer = 2;
    app.RefreshWidget(box, CtvWidget::kRefreshValue);
    EXPECT_EQ(box->GetCheck(), 2);
    EXPECT_TRUE(box->GetStateFlags() & ClfStateChecked);

    PointAt(*box, {5, 5});
    driver.Click(box->m_hWnd, POINT{5, 5});
    EXPECT_EQ(box->GetCheck(), 0);
    ASSERT_EQ(part.committed, (std::vector<Commit>{{0, 0}}));
    EXPECT_EQ(panel->notifications.back().code, CtwWidget::kNotifyClick);
    // The x of the notification agrees with the new check value 0 and not with the pointer, which
    // was at 5.
    EXPECT_EQ(panel->notifications.back().x, 0);

    // The way back up ends at 1, not at the 2 that the kernel supplied at first.
    driver.Click(box->m_hWnd, POINT{5, 5});
    EXPECT_EQ(part.committed.back(), (Commit{1, 1}));
}

TEST_F(CheckBoxes, SpaceTogglesAndEnterDoesNothing)
{
    box->TakeFocus();
    driver.PressKey(VK_RETURN);
    EXPECT_EQ(box->GetCheck(), 0);
    EXPECT_TRUE(part.committed.empty());
    driver.PressKey(VK_SPACE);
    EXPECT_EQ(box->GetCheck(), 1);
    driver.PressKey(VK_SPACE);
    EXPECT_EQ(box->GetCheck(), 0);
    EXPECT_EQ(part.committed, (std::vector<Commit>{{1, 1}, {0, 0}}));
    EXPECT_TRUE(box->GetStateFlags() & ClfStateUp);  // the key-up let the box go
}

TEST_F(CheckBoxes, FitsItsCaptionBesideTheBox)
{
    CtvSize text;
    box->MeasureText(text);
    box->FitToContent();
    // Metric 42 counts in both directions, and the height is the larger of the padded text and
    // metric 26.
    EXPECT_EQ(box->GetClientSize(), CtvSize(text.width + ClfLookAndFeel::GetMetric(42) +
                                                ClfLookAndFeel::GetMetric(33) + ClfLookAndFeel::GetMetric(25),
                                            std::max(text.height + ClfLookAndFeel::GetMetric(42),
                                                     ClfLookAndFeel::GetMetric(26))));
    EXPECT_EQ(box->GetButtonKind(), CtwCheckBox::kCheckBoxKind);
    box->SetPushLike(true);
    EXPECT_EQ(box->GetButtonKind(), CtwButton::kPushButtonKind);
}

}  // namespace
}  // namespace check_box_test
