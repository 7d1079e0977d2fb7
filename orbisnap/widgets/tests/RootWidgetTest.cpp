// The widgets that organise others: the flow layout, the widget set's pages and the modal root
// widget of a toolkit dialog.
#include <gtest/gtest.h>

#include <vector>

#include "WidgetTestHost.h"
#include "core/CtvMessageServer.h"
#include "framework/CtkDialog.h"
#include "widgets/CtwLayout.h"
#include "widgets/CtwModalWidget.h"
#include "widgets/CtwWidgetSet.h"

namespace widget_test {
namespace {

// Builds small widget trees under the fixture's host and compares exact pixels, event logs and the
// groups handed to the data server. MakeOwner gives the layout tests a container whose children
// start at the origin, and a CtwLayout then measures or moves them. The page tests let a set read
// its page from a data control and read back what it stores. Tests that run a dialog queue their
// actions before DoModal, which blocks while they run. Data servers local to a test are detached
// from the application before the test ends.
class Layout : public WidgetFixture {
protected:
    // An owner of the given width, 200 high, with children of the given sizes, ids 1, 2, ...
    CtwWidget* MakeOwner(int width, const std::vector<CtvSize>& sizes, std::vector<ProbeWidget*>* children = nullptr)
    {
        CtwWidget* owner = Make<CtwWidget>();
        owner->Create(CtwWidget::kStyleVisible, &host, "", CtvRect(0, 0, width, 200), 1);
        int id = 1;
        for (const CtvSize& size : sizes) {
            ProbeWidget* child = MakeChild(owner, kChildVisible, CtvRect(0, 0, size.width, size.height), id++);
            if (children)
                children->push_back(child);
        }
        return owner;
    }
};

// The lengths along the orientation, 1 for a row and 0 for a column, are added with the spacing
// between neighbours only; across it the largest size counts, and the margin goes on both sides.
// For 23 x 23 and 30 x 10 in a column with margin 4 that is 30 + 8 = 38 wide and 23 + 1 + 10 + 8 =
// 42 high.
TEST_F(Layout, ComputeSizeStacksTheChildrenInOneLine)
{
    struct Case {
        std::vector<CtvSize> children;
        int orientation, margin;
        CtvSize expected;
    };
    const Case cases[] = {
        {{{23, 23}}, 1, 0, {23, 23}},
        {{{23, 23}, {23, 23}}, 1, 0, {47, 23}},
        {{{23, 23}, {30, 10}}, 0, 0, {30, 34}},
        {{{23, 23}, {30, 10}}, 0, 4, {38, 42}},
    };
    for (const Case& c : cases) {
        CtwWidget* owner = MakeOwner(300, c.children);
        owner->SetLayout(new CtwLayout(c.margin, 1, 1, true, false));
        EXPECT_EQ(owner->GetLayout()->GetOwner(), owner);
        EXPECT_EQ(owner->GetLayout()->ComputeSize(c.orientation), c.expected) << c.children.size();
    }
    // No child map at all gives nothing; a map without children in layout gives the margins, with
    // no spacing taken off.
    CtwWidget* bare = MakeOwner(300, {});
    CtwLayout layout(3, 1, 1, false, false);
    layout.SetOwner(bare);
    EXPECT_EQ(layout.ComputeSize(1), CtvSize(0, 0));
    // The bar's id keeps it out of the layout, but as a child it brings the map into being, so the
    // margins alone remain: 2 * 3 = 6 each way.
    MakeChild(bare, kChildVisible, CtvRect(0, 0, 10, 10), CtwWidget::kHorizontalBarId);
    EXPECT_EQ(layout.ComputeSize(1), CtvSize(6, 6));
}

// A child may answer with a length other than its window's. The separator's 1 x 1 window counts as
// 6 along the line, and the collapse button's size turns with the orientation, so both directions
// come to 60 along and 23 across.
TEST_F(Layout, ComputeSizeCountsSeparatorsAndCollapseButtonsAsTheyAnswer)
{
    std::vector<ProbeWidget*> children;
    CtwWidget* owner = MakeOwner(300, {{23, 23}, {1, 1}, {23, 23}, {1, 1}}, &children);
    children[1]->separatorSpacing = 6;
    children[3]->collapseLength = CtvSize(12, 5);  // 12 x 5 in orientation 0, 5 x 12 in 1
    CtwLayout layout(0, 1, 1, true, false);
    layout.SetOwner(owner);
    EXPECT_EQ(layout.ComputeSize(1), CtvSize(23 + 1 + 6 + 1 + 23 + 1 + 5, 23));
    EXPECT_EQ(children[3]->collapseOrientation, 1);
    EXPECT_EQ(layout.ComputeSize(0), CtvSize(23, 23 + 1 + 6 + 1 + 23 + 1 + 5));
    EXPECT_EQ(children[3]->collapseOrientation, 0);
}

// A child wraps when its right edge would pass the width less the margin. In a width of 50 the
// second child would end at 25 + 30 = 55, past 48, so it starts a row at y = 2 + 10 + 4 = 16. The
// extent follows the widest row and may exceed the width asked for.
TEST_F(Layout, FlowWrapsChildrenThatDoNotFit)
{
    // Margin 2, spacings 3 and 4, rows not centred.
    struct Case {
        const char* name;
        int width;
        std::vector<CtvSize> children;
        std::vector<CtvPoint> expected;
        CtvSize extent;
    };
    // In the last two cases the empty first row has no height but still costs the row spacing, so
    // the first child lands at y = 2 + 0 + 4 = 6.
    const Case cases[] = {
        {"one row", 100, {{20, 10}, {30, 12}}, {{2, 2}, {25, 2}}, {2 + 20 + 3 + 30 + 2, 2 + 12 + 2}},
        {"second wraps", 50, {{20, 10}, {30, 12}}, {{2, 2}, {2, 16}}, {2 + 30 + 2, 16 + 12 + 2}},
        // A child wider than the width less the margins wraps even when it comes first: the first
        // row stays empty.
        {"too wide first", 40, {{50, 10}, {10, 10}}, {{2, 6}, {2, 20}}, {2 + 50 + 2, 20 + 10 + 2}},
        {"each its own row", 5, {{10, 10}, {10, 10}}, {{2, 6}, {2, 20}}, {2 + 10 + 2, 20 + 10 + 2}},
    };
    for (const Case& c : cases) {
        std::vector<ProbeWidget*> children;
        CtwWidget* owner = MakeOwner(c.width, c.children, &children);
        CtwLayout* layout = new CtwLayout(2, 3, 4, false, false);
        owner->SetLayout(layout);
        EXPECT_EQ(layout->Measure(c.width), c.extent) << c.name;
        EXPECT_EQ(children[0]->GetPosition(), CtvPoint(0, 0)) << c.name << ": Measure moves nothing";
        EXPECT_EQ(layout->Arrange(c.width), c.extent) << c.name;
        for (size_t i = 0; i < children.size(); ++i)
            EXPECT_EQ(children[i]->GetPosition(), c.expected[i]) << c.name << ", child " << i;
    }
}

// A centred child is lowered by half of what its row leaves over, rounded up. At width 100 the
// third child cannot join the first row and starts at y = 21 + 1 = 22.
TEST_F(Layout, CentredRowsAndTheSingleStretchedRow)
{
    std::vector<ProbeWidget*> children;
    CtwWidget* owner = MakeOwner(200, {{20, 10}, {20, 21}, {150, 5}}, &children);
    CtwLayout* layout = new CtwLayout(0, 1, 1, true, false);
    owner->SetLayout(layout);
    layout->Arrange(100);
    EXPECT_EQ(children[0]->GetPosition(), CtvPoint(0, 6));  // (21 - 10 + 1) / 2 down
    EXPECT_EQ(children[1]->GetPosition(), CtvPoint(21, 0));
    EXPECT_EQ(children[2]->GetPosition(), CtvPoint(0, 22));

    // One line takes the owner's whole inner height (200) for centring.
    layout->Arrange(300);
    // The three children need 20 + 1 + 20 + 1 + 150 = 192 of the 300, so there is one row only,
    // which is the condition for using the owner's height.
    EXPECT_EQ(children[0]->GetPosition(), CtvPoint(0, 95));  // (200 - 10 + 1) / 2
    layout->SetStretchSingleRow(false);
    layout->Arrange(300);
    EXPECT_EQ(children[0]->GetPosition(), CtvPoint(0, 6));
}

// A separator is judged together with the child after it. On its own it would end at 23 + 1 + 6 =
// 30 and fit a width of 40, but the button after it would end at 54, so both move down. The bar
// then lies at 23 + 1 = 24 and the button at 24 + 6 + 1 = 31.
TEST_F(Layout, ASeparatorStandsBetweenButtonsOrBecomesAFullWidthBar)
{
    std::vector<ProbeWidget*> children;
    CtwWidget* owner = MakeOwner(200, {{23, 23}, {1, 1}, {23, 23}}, &children);
    children[1]->separatorSpacing = 6;
    CtwLayout* layout = new CtwLayout(0, 1, 1, false, false);
    owner->SetLayout(layout);

    layout->Arrange(60);  // 23 + 1 + 6 + 1 + 23 fits
    EXPECT_EQ(children[1]->GetPosition(), CtvPoint(24, 0));
    EXPECT_EQ(children[1]->GetClientSize(), CtvSize(6, 23));
    EXPECT_EQ(children[2]->GetPosition(), CtvPoint(31, 0));

    layout->Arrange(40);  // the button after it does not fit: both wrap
    EXPECT_EQ(children[1]->GetPosition(), CtvPoint(0, 24));
    EXPECT_EQ(children[1]->GetClientSize(), CtvSize(40, 6));
    EXPECT_EQ(children[2]->GetPosition(), CtvPoint(0, 31));
}

// Three children are passed over: one taken out with SetInLayout, one with a bar's id and one
// created with kStyleDefaultClass in place of kChildVisible. Two of 20 x 10 remain, without margin
// or spacing, hence 40 x 10.
TEST_F(Layout, OnlyChildrenInLayoutAreCountedAndTheOwnerRelaysOutOnResize)
{
    std::vector<ProbeWidget*> children;
    CtwWidget* owner = MakeOwner(100, {{20, 10}, {20, 10}, {20, 10}}, &children);
    children[0]->SetInLayout(false);
    MakeChild(owner, kChildVisible, CtvRect(0, 0, 30, 30), CtwWidget::kHorizontalBarId);
    MakeChild(owner, CtwWidget::kStyleDefaultClass, CtvRect(0, 0, 30, 30), 50);
    owner->SetLayout(new CtwLayout(0, 0, 0, false, false));
    EXPECT_EQ(owner->GetLayout()->ComputeSize(1), CtvSize(40, 10));

    owner->Resize(30, 100, false);  // every size change flows the children again
    EXPECT_EQ(children[1]->GetPosition(), CtvPoint(0, 0));
    EXPECT_EQ(children[2]->GetPosition(), CtvPoint(0, 10));
    // FitOwner gives the owner the size that ComputeSize reports for one line, so it goes from 30
    // x 100 to 40 x 10.
    owner->GetLayout()->FitOwner(1);
    EXPECT_EQ(owner->GetClientSize(), CtvSize(40, 10));
}

using WidgetSet = WidgetFixture;

// A page that tells what happens to it.
class Page : public ProbeWidget {
public:
    // Belongs to the test and is shared by its pages, so the order of calls across pages can be
    // seen. It must be set before a page is shown or hidden, as both handlers write through it.
    std::vector<std::string>* log = nullptr;
    void OnShow() override { log->push_back("show " + std::to_string(GetId())); }
    void OnHide() override { log->push_back("hide " + std::to_string(GetId())); }
};

// AddPage sizes a page to the set and leaves it hidden. ShowPage answers true only when the page
// changes, and hides the old page before it shows the new one. The current id and an unknown id
// are refused without any call to a page.
TEST_F(WidgetSet, ShowPageShowsOnePageAtATime)
{
    CtwWidgetSet* set = Make<CtwWidgetSet>();
    ASSERT_TRUE(set->Create(CtwWidget::kStyleVisible, &host, "", CtvRect(0, 0, 300, 200), 1));
    std::vector<std::string> log;
    for (int id : {1, 2}) {
        Page* page = new Page;
        page->log = &log;
        ASSERT_TRUE(set->AddPage(page, id));
        EXPECT_FALSE(page->IsShown());
        EXPECT_EQ(page->GetClientSize(), CtvSize(300, 200));
    }
    EXPECT_TRUE(set->ShowPage(1));  // the first hides nothing
    EXPECT_FALSE(set->ShowPage(1));  // already shown
    EXPECT_FALSE(set->ShowPage(9));  // no such page
    EXPECT_EQ(set->GetCurrentPage(), 1);
    EXPECT_TRUE(set->ShowPage(2));
    EXPECT_EQ(log, (std::vector<std::string>{"show 1", "hide 1", "show 2"}));
    EXPECT_FALSE(set->FindMappedItem(1)->IsShown());
    EXPECT_TRUE(set->FindMappedItem(2)->IsShown());

    // A page of another size is brought to the set's size when shown; the current one follows
    // the set's size.
    set->FindMappedItem(1)->Resize(10, 10, false);
    set->ShowPage(1);
    EXPECT_EQ(set->FindMappedItem(1)->GetClientSize(), CtvSize(300, 200));
    set->Resize(250, 150, false);
    EXPECT_EQ(set->FindMappedItem(1)->GetClientSize(), CtvSize(250, 150));

    // In a framed set the pages stay inside the frame.
    CtwWidgetSet* framed = Make<CtwWidgetSet>();
    ASSERT_TRUE(framed->Create(CtwWidget::kStyleVisible | CtwWidget::kStyleSunken, &host, "", CtvRect(0, 0, 300, 200), 2));
    const int b = framed->GetFrameWidth();
    ASSERT_GT(b, 0);
    framed->AddPage(new ProbeWidget, 1);
    framed->AddPage(new ProbeWidget, 2);
    // Page 2 is made too small on purpose, so that ShowPage has to place it again, this time
    // between the frame's edges.
    framed->FindMappedItem(2)->Resize(10, 10, false);
    framed->ShowPage(2);
    const RECT placed = PlaceInParent(framed->FindMappedItem(2)->m_hWnd);
    EXPECT_EQ(placed.left, b);
    EXPECT_EQ(placed.right, 300 - b);
    EXPECT_EQ(placed.bottom, 200 - b);
    framed->Resize(250, 150, false);
    EXPECT_EQ(framed->FindMappedItem(2)->GetClientSize(), CtvSize(250 - 2 * b, 150 - 2 * b));
}

// The set takes its page from the current control, as a list selection or as the second integer.
// StoreValue writes the page back as a list selection, whichever form it came in.
TEST_F(WidgetSet, TheKernelNamesThePageAndTheSetSendsThePageReached)
{
    CtwWidgetSet* set = Make<CtwWidgetSet>();
    ASSERT_TRUE(set->Create(CtwWidget::kStyleVisible, &host, "", CtvRect(0, 0, 300, 200), 1));
    for (int id : {1, 2, 3})
        set->AddPage(new ProbeWidget, id);
    set->BindData(500, -1);
    struct Case {
        const char* name;
        void (*fill)(CtvDataControl&);
        int expected;
    };
    // The cases share one set and depend on their order: the undefined value leaves the page
    // alone, and 3 is what the case before it left showing.
    const Case cases[] = {
        {"list selection", [](CtvDataControl& c) { c.SetListSelection(2); }, 2},
        {"second integer", [](CtvDataControl& c) { c.SetIntValue2(3); }, 3},
        {"undefined", [](CtvDataControl& c) { c.SetUndefined(true); }, 3},
    };
    for (const Case& c : cases) {
        app.PushControl();
        c.fill(app.GetCurrentControl());
        set->UpdateValue();
        EXPECT_EQ(set->GetCurrentPage(), c.expected) << c.name;
        EXPECT_TRUE(set->StoreValue());
        EXPECT_EQ(app.GetCurrentControl().GetListSelection(), c.expected) << c.name;
        app.PopControl();
    }
}

using ModalWidget = WidgetFixture;

// Ok applies the group and ends the dialog with 0 if the server allows it; otherwise it applies
// nothing and the dialog stays. CloseIfAllowed ends it with 1 and applies nothing.
TEST_F(ModalWidget, OkAppliesTheGroupOnlyWhenItCanAndCancelAppliesNothing)
{
    GroupServer kernel;
    app.SetDataServer(&kernel);
    struct Case {
        bool canApply;
        bool ok;  // OK, else Cancel
        int result;  // of DoModal: 0 OK, 1 otherwise
        std::vector<int> applied;
    };
    const Case cases[] = {
        {true, true, 0, {55}},
        {false, true, 1, {}},  // stays open until cancelled
        {true, false, 1, {}},
    };
    for (const Case& c : cases) {
        kernel.canApply = c.canApply;
        kernel.applied.clear();
        auto* root = new CtwModalWidget;  // the dialog owns it
        CtkDialog dialog(55, root, &host);
        ASSERT_EQ(dialog.CreateFromTemplate(CtvString("Modal")), TRUE);
        driver.Then([&] {
            EXPECT_EQ(root->GetGroupId(), 55);
            if (c.ok) {
                root->Ok();
                if (!c.canApply) {
                    EXPECT_TRUE(dialog.IsWindowVisible());
                    // The refused Ok has left the dialog running, so DoModal would not return
                    // unless it were closed here.
                    root->CloseIfAllowed();
                }
            } else {
                root->CloseIfAllowed();
            }
        });
        EXPECT_EQ(dialog.DoModal(), c.result);
        EXPECT_EQ(kernel.applied, c.applied);
        CtwWidgetGroup::PopGroup();  // the dialog's entry
    }
    // The server is a local of this test, so the application has to let go of its address before
    // it goes out of scope.
    app.SetDataServer(nullptr);
}

// CreateModal puts the root's group on the stack, and BindData gives a widget the group it finds
// there. The field has 77 without being told, provided that it is bound before the entry is
// popped.
TEST_F(ModalWidget, TheDialogsGroupIsOnTheStackForEveryWidgetBoundInside)
{
    CtwModalWidget root;
    root.SetGroupId(77);
    ASSERT_TRUE(root.CreateModal(CtwWidget::kStyleChild | CtwWidget::kStyleVisible, &host, nullptr, 1));
    EXPECT_EQ(root.GetFlags(), CtwWidget::kStyleClipChildren);  // the style is not added
    EXPECT_EQ(root.GetId(), 1);
    CtwWidget* field = MakeChild(&root, kChildVisible, CtvRect(0, 0, 10, 10), 3);
    field->BindData(900, -1);
    EXPECT_EQ(field->GetGroupId(), 77);
    EXPECT_EQ(root.GetGroupIds(), std::set<int>{77});
    // The stack is not part of the root, so an entry left on it could become the group of widgets
    // bound in a later test.
    CtwWidgetGroup::PopGroup();
}

// The same button sends a press and then a click. If both acted, one push of Apply would apply
// group 5 twice.
TEST_F(ModalWidget, OnlyClicksOfTheStandardButtonsAct)
{
    GroupServer kernel;
    app.SetDataServer(&kernel);
    CtwModalWidget root;
    root.SetGroupId(5);
    ASSERT_TRUE(root.CreateModal(CtwWidget::kStyleChild | CtwWidget::kStyleVisible, &host, nullptr, 1));
    root.OnChildNotify(CtwWidget::kApplyId, CtwWidget::kNotifyPress, 0, 0, nullptr);
    EXPECT_TRUE(kernel.applied.empty());
    root.OnChildNotify(CtwWidget::kApplyId, CtwWidget::kNotifyClick, 0, 0, nullptr);
    EXPECT_EQ(kernel.applied, std::vector<int>{5});
    CtwWidgetGroup::PopGroup();
    app.SetDataServer(nullptr);
}

// Each added button takes the next place to the left, whatever its id, with 12 pixels between
// buttons and to the edges. In a client area of 400 x 300 that gives x = 400 - 12 - 75 = 313, then
// 313 - 87 = 226 and 226 - 87 = 139, with y = 300 - 12 - 23 = 265.
TEST_F(ModalWidget, StandardButtonsStandRightToLeftAtTheBottom)
{
    CtvMessageServer::GetInstance()->Add(100003, "&Cancel");
    CtvMessageServer::GetInstance()->Add(100004, "A&&pply&");
    struct Case {
        std::vector<int> added;  // in this order
        std::vector<int> x;  // of each
    };
    const Case cases[] = {
        {{CtwWidget::kApplyId, CtwWidget::kCancelId, CtwWidget::kOkId}, {313, 226, 139}},
        {{CtwWidget::kCancelId, CtwWidget::kOkId}, {313, 226}},
    };
    for (const Case& c : cases) {
        CtwModalWidget root;
        const CtvRect client(0, 0, 400, 300);
        ASSERT_TRUE(root.CreateModal(CtwWidget::kStyleChild | CtwWidget::kStyleVisible, &host, &client, 1));
        for (size_t i = 0; i < c.added.size(); ++i) {
            ASSERT_TRUE(root.AddStandardButton(c.added[i]));
            CtwWidget* button = root.FindMappedItem(c.added[i]);
            ASSERT_NE(button, nullptr);
            EXPECT_EQ(button->GetPosition(), CtvPoint(c.x[i], 265)) << c.added[i];
            EXPECT_EQ(button->GetClientSize(), CtvSize(75, 23));
        }
        EXPECT_FALSE(root.AddStandardButton(CtwWidget::kCancelId));  // taken already
        EXPECT_EQ(root.FindMappedItem(CtwWidget::kCancelId)->GetText(), CtvString("Cancel"));
        if (CtwWidget* apply = root.FindMappedItem(CtwWidget::kApplyId))
            EXPECT_EQ(apply->GetText(), CtvString("A&pply&"));  // "&&" keeps one, a final "&" stays
        EXPECT_EQ(root.GetDialog(), nullptr);  // not in a toolkit dialog
        CtwWidgetGroup::PopGroup();
    }
    // The message server is one shared instance, so these captions would otherwise still be there
    // for later tests.
    CtvMessageServer::GetInstance()->Clear();
}

// Follows a click through all the layers: the button notifies the root, the root applies group 8
// for OK or nothing for Cancel and ends the dialog, and DoModal returns the matching result.
TEST_F(ModalWidget, ClickingTheStandardButtonsEndsTheDialog)
{
    GroupServer kernel;
    app.SetDataServer(&kernel);
    struct Case {
        int button;
        int result;
        std::vector<int> applied;
    };
    const Case cases[] = {
        {CtwWidget::kOkId, 0, {8}},
        {CtwWidget::kCancelId, 1, {}},
    };
    for (const Case& c : cases) {
        kernel.applied.clear();
        auto* root = new CtwModalWidget;
        CtkDialog dialog(8, root, &host);
        ASSERT_EQ(dialog.CreateFromTemplate(CtvString("Buttons")), TRUE);
        driver.Then([&] {
            EXPECT_EQ(root->GetDialog(), &dialog);
            root->AddStandardButton(CtwWidget::kCancelId);
            root->AddStandardButton(CtwWidget::kOkId);
            CtwWidget* button = root->FindMappedItem(c.button);
            PointAt(*button, POINT{5, 5});
            driver.Click(button->m_hWnd, POINT{5, 5});
        });
        EXPECT_EQ(dialog.DoModal(), c.result);
        EXPECT_EQ(kernel.applied, c.applied);
        CtwWidgetGroup::PopGroup();
    }
    app.SetDataServer(nullptr);
}

}  // namespace
}  // namespace widget_test
