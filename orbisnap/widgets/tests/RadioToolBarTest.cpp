// Radio buttons bound to one value, the bitmap radio button, the tool bar sending its commands to
// the main frame, the full-screen tool bar and the collapse button.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "WidgetTestHost.h"
#include "core/CtvDataControl.h"
#include "core/CtvDataServer.h"
#include "core/CtvDataServerPart.h"
#include "core/CtvMessageServer.h"
#include "framework/ClfLookAndFeel.h"
#include "mfc/CFrameWnd.h"
#include "mfc/CWinApp.h"
#include "widgets/CtwBitmapButton.h"
#include "widgets/CtwBitmapRadioButton.h"
#include "widgets/CtwFullScreenToolBarCtrl.h"
#include "widgets/CtwMCBCollapseButton.h"
#include "widgets/CtwMultiChoiceButtonData.h"
#include "widgets/CtwRadioButton.h"
#include "widgets/CtwToolBarCtrl.h"

namespace radio_tool_bar_test {
namespace {

using widget_test::kChildVisible;
using widget_test::ProbeWidget;

// The one value id that the part registers and the radio buttons bind to; each button adds the
// selection number it stands for.
constexpr int kChoiceId = 80;

// What one commit carried: the selection number of the button clicked, and 1 or 0 for whether the
// click checked or unchecked it. The defaulted comparison lets whole vectors of commits be
// compared.
struct Commit {
    int selection;
    int byte;
    bool operator==(const Commit& other) const = default;
};

// Stands in for the kernel's side of the value. SetValue only records and leaves answer as it is,
// so a later GetValue still gives whatever the test last put there.
class ChoicePart : public CtvDataServerPart {
public:
    void DeclareIds() override { RegisterValue(kChoiceId); }
    void GetValue(CtvDataControl* c) override { c->SetListSelection(answer); }
    void SetValue(CtvDataControl* c) override { committed.push_back({c->GetListSelection(), c->GetByte()}); }
    int answer = 2;
    std::vector<Commit> committed;
};

// Two radio buttons share one value, with selections 1 and 2. Their widget ids are 2 and 3, so an
// id in a notification is not the selection number. The part starts by answering 2, which is the
// second button's.
class Radios : public widget_test::WidgetFixture {
protected:
    void SetUp() override
    {
        kernel.AttachPart(&part);
        app.SetDataServer(&kernel);
        panel = Make();
        ASSERT_TRUE(panel->Create(kChildVisible, &host, "", CtvRect(0, 0, 400, 300), 1));
        first = new CtwRadioButton;
        ASSERT_TRUE(first->Create(panel, "One", CtvRect(10, 10, 110, 30), 2));
        first->BindData(kChoiceId, 1);
        second = new CtwRadioButton;
        ASSERT_TRUE(second->Create(panel, "Two", CtvRect(10, 40, 110, 60), 3));
        second->BindData(kChoiceId, 2);
    }
    // The kernel is a member of this fixture, so the application must let go of it before it is
    // destroyed.
    void TearDown() override { app.SetDataServer(nullptr); }

    // Declared before the kernel, so that it is destroyed after it and the kernel does not outlive
    // the part attached to it.
    ChoicePart part;
    CtvDataServer kernel;
    ProbeWidget* panel = nullptr;
    CtwRadioButton* first = nullptr;
    CtwRadioButton* second = nullptr;
};

TEST_F(Radios, TheDataValueChecksItsButtonAndAClickOnTheCheckedOneUnchecksIt)
{
    app.RefreshWidget(first, CtvWidget::kRefreshValue);
    app.RefreshWidget(second, CtvWidget::kRefreshValue);
    EXPECT_EQ(first->GetCheck(), 0);
    EXPECT_EQ(second->GetCheck(), 1);

    // The kernel answers the old value again after the commit; what it received counts.
    part.answer = 0;
    PointAt(*second, {5, 5});
    driver.Click(second->m_hWnd, POINT{5, 5});
    // Selection 2 with byte 0: the button names itself and reports that it is now unchecked.
    EXPECT_EQ(part.committed, (std::vector<Commit>{{2, 0}}));
    EXPECT_EQ(second->GetCheck(), 0);
    EXPECT_EQ(panel->notifications.back(), (widget_test::Notification{3, CtwWidget::kNotifyClick, 0, 0}));

    // Space clicks too; Enter does nothing.
    first->TakeFocus();
    driver.PressKey(VK_RETURN);
    EXPECT_EQ(part.committed.size(), 1u);
    driver.PressKey(VK_SPACE);
    EXPECT_EQ(part.committed.back(), (Commit{1, 1}));
    EXPECT_EQ(first->GetCheck(), 1);
}

// The cases run in order on the same two buttons with no reset between them, so a later one also
// proves that an old check is cleared. After the byte has checked both, the selection 1 must
// uncheck the second button, and the plain int must then uncheck the first.
TEST_F(Radios, OtherKindsOfDataCheckTheButton)
{
    struct Case {
        void (*fill)(CtvDataControl&);
        int firstCheck, secondCheck;
    };
    const Case cases[] = {
        {[](CtvDataControl& c) { c.SetUndefined(true); }, 0, 0},
        {[](CtvDataControl& c) { c.SetByte(1); }, 1, 1},  // a byte says checked for every button
        {[](CtvDataControl& c) { c.SetIntValue2(1); }, 1, 0},
        {[](CtvDataControl& c) { c.SetInt(2); }, 0, 0},  // a plain int is no choice
    };
    for (const Case& c : cases) {
        for (CtwRadioButton* radio : {first, second}) {
            // FillControl comes first so that the case's data replaces what it put there;
            // UpdateValue then turns the data into the check.
            radio->FillControl();
            c.fill(radio->GetValueData());
            radio->UpdateValue();
        }
        EXPECT_EQ(first->GetCheck(), c.firstCheck);
        EXPECT_EQ(second->GetCheck(), c.secondCheck);
    }
}

TEST_F(Radios, FitsItsCaptionBesideTheBox)
{
    // The sizes below are built from these two box sizes, so a changed metric stops the test here
    // instead of showing up as a wrong width.
    ASSERT_EQ(ClfLookAndFeel::GetMetric(29), 13);
    ASSERT_EQ(ClfLookAndFeel::GetMetric(31), 10);
    CtvSize text;
    first->MeasureText(text);
    first->FitToContent();
    // A 40 x 14 caption gives 2 + 4 + 13 + 40 = 59 by max(14 + 2, 13) = 16.
    EXPECT_EQ(first->GetClientSize(), CtvSize(2 + 4 + 13 + text.width, std::max(text.height + 2, 13)));
    first->ModifyFlags(0, CtwWidget::kStyleSmall);
    // The style changes the font, so the caption has to be measured again before it can be used in
    // the expected size.
    first->MeasureText(text);  // in the small font
    first->FitToContent();
    EXPECT_EQ(first->GetClientSize(), CtvSize(2 + 4 + 10 + text.width, std::max(text.height + 2, 10)));
    EXPECT_EQ(first->GetButtonKind(), CtwRadioButton::kRadioButtonKind);
}

// The button keeps one picture for each look and tells checked from normal by the background
// colour index alone, 26 against 12.
TEST_F(Radios, ABitmapRadioDiffersOnlyByItsCheckedColourAndNeverTakesTheFocus)
{
    auto* radio = new CtwBitmapRadioButton;
    ASSERT_TRUE(radio->Create(panel, "", CtvRect(10, 70, 40, 100), 4));
    radio->BindData(kChoiceId, 1);
    const CtvBitmapInfo masked(10043, 24, 7, 10036);
    radio->SetBitmaps(&masked, &masked, &masked);

    const unsigned enabled = ClfStateEnabled;
    CtvBitmapInfo* normal = radio->GetStateBitmap(enabled);
    ASSERT_NE(normal, nullptr);
    EXPECT_EQ(*radio->GetStateBitmap(enabled | ClfStateHot), *normal);
    EXPECT_EQ(*radio->GetStateBitmap(0), *normal);  // disabled
    CtvBitmapInfo* checked = radio->GetStateBitmap(enabled | ClfStateChecked);
    ASSERT_NE(checked, nullptr);
    EXPECT_EQ(normal->GetColorIndex(), 12);
    EXPECT_EQ(checked->GetColorIndex(), 26);
    // Putting the normal colour into a copy of the checked picture and comparing the whole shows
    // that nothing else differs.
    CtvBitmapInfo uncoloured = *checked;
    uncoloured.SetColorIndex(12);
    EXPECT_EQ(uncoloured, *normal);
    // A picture without a mask keeps no background colour in either look.
    const CtvBitmapInfo keyed(818, CtvColor(255, 0, 255), 8, 0);
    // The second argument is the disabled picture. With null there, the state without the enabled
    // bit has no picture at all.
    radio->SetBitmaps(&keyed, nullptr, &keyed);
    EXPECT_EQ(radio->GetStateBitmap(enabled | ClfStateChecked)->GetColorIndex(), -1);
    EXPECT_EQ(radio->GetStateBitmap(0), nullptr);

    // Its size stays as created, and a click leaves the focus where it was.
    radio->FitToContent();
    EXPECT_EQ(radio->GetClientSize(), CtvSize(30, 30));
    // Another widget gets the focus first, so that the click has something it could wrongly take
    // away.
    first->TakeFocus();
    PointAt(*radio, {5, 5});
    driver.Click(radio->m_hWnd, POINT{5, 5});
    EXPECT_TRUE(first->HasFocus());
    EXPECT_FALSE(radio->HasFocus());
    EXPECT_EQ(part.committed.back(), (Commit{1, 1}));
}

// The main frame: it carries out command 600 and answers its update by checking it; command 601
// has no handler. It keeps what reached it.
class MainFrame : public CFrameWnd {
public:
    std::vector<int> commands;
    std::vector<std::string> prompts;  // texts, or "#id" for a string id
    BOOL OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* info) override
    {
        // Other commands go to the base class, which has no handler for 601; that is what makes
        // the idle update disable its button.
        if (id != 600)
            return CFrameWnd::OnCmdMsg(id, code, extra, info);
        // With info given, MFC asks only whether there is a handler, so the answer is yes and
        // nothing is recorded as carried out.
        if (info)
            return TRUE;
        if (code == CN_UPDATE_COMMAND_UI) {
            // For an update notification, extra points to the CCmdUI that represents the button
            // being updated.
            static_cast<CCmdUI*>(extra)->SetCheck(1);
            static_cast<CCmdUI*>(extra)->Enable(TRUE);
        } else {
            commands.push_back(static_cast<int>(id));
        }
        return TRUE;
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // The high bit marks a message that arrived, as opposed to a command that ran, so one list
        // holds both: 600 is stored as 0x10000258 on arrival and as plain 600 when carried out.
        if (message == WM_COMMAND)
            commands.push_back(static_cast<int>(LOWORD(wParam)) | 0x10000000);  // every arrival
        // The text comes in lParam; when that is null, wParam holds a string id, which is kept as
        // "#id".
        if (message == WM_SETMESSAGESTRING)
            prompts.push_back(lParam ? std::string(reinterpret_cast<const char*>(lParam))
                                     : "#" + std::to_string(static_cast<int>(wParam)));
        return CFrameWnd::WindowProc(message, wParam, lParam);
    }
};

// A multi-choice button's part that the bar and the collapse button reach.
class ChoiceOwner : public ProbeWidget, public CtwMultiChoiceButtonData {
public:
    int expansions = 0, collapses = 0;
    void Expand() override { ++expansions; }
    void Collapse() override { ++collapses; }
};

class ToolBars : public widget_test::WidgetFixture {
protected:
    void SetUp() override
    {
        // Each text has three parts separated by line breaks. The second is the one the frame
        // shows as status text.
        const std::pair<int, const char*> texts[] = {
            {700, "&Go\nGoes somewhere\nGo"}, {100007, "&Full Screen\nToggles Full Screen mode on and off\nToggle Full Screen"}};
        for (const auto& [id, text] : texts)
            CtvMessageServer::GetInstance()->Add(id, CtvString(text));
        ASSERT_TRUE(frame->Create(nullptr, "frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(500, 400, 900, 700)));
        // The bar finds the frame through the application's main window, so this must be set
        // before a click can send anything.
        AfxGetApp()->m_pMainWnd = frame;
        panel = Make<ChoiceOwner>();
        ASSERT_TRUE(panel->Create(kChildVisible, &host, "", CtvRect(0, 0, 400, 300), 1));
        bar = new CtwToolBarCtrl;
        ASSERT_TRUE(bar->Create(panel, "", CtvRect(0, 0, 10, 10), 1));
    }
    void TearDown() override
    {
        // Cleared before the window is destroyed, because the frame deletes itself then and the
        // application would be left with a dangling pointer.
        AfxGetApp()->m_pMainWnd = nullptr;
        frame->DestroyWindow();
    }
    // The pointer goes there first: a button's release counts as a click while it is over it.
    void ClickOn(CtwWidget* widget, POINT point = {5, 5})
    {
        PointAt(*widget, point);
        driver.Click(widget->m_hWnd, point);
    }
    // Picks the marked entries and strips the mark, giving the ids that reached the frame whether
    // or not they were handled.
    std::vector<int> Arrivals() const
    {
        std::vector<int> arrivals;
        for (int c : frame->commands)
            if (c & 0x10000000)
                arrivals.push_back(c & 0xFFFF);
        return arrivals;
    }

    MainFrame* frame = new MainFrame;  // deletes itself with its window
    ChoiceOwner* panel = nullptr;
    CtwToolBarCtrl* bar = nullptr;
};

// Ids go up by two for each item. The separator uses one up as well, so the button added after 2,
// 4 and 6 gets 10.
TEST_F(ToolBars, ButtonsGetEvenIdsAndTheBarFitsThemInARow)
{
    const CtvBitmapInfo picture(818, CtvColor(255, 0, 255), 8, 0);
    std::vector<int> ids;
    for (int command : {600, 601, 602})
        ids.push_back(bar->AddButton(command, picture, "", 700)->GetId());
    EXPECT_EQ(ids, (std::vector<int>{2, 4, 6}));
    EXPECT_EQ(bar->GetCommand(4), 601);
    EXPECT_EQ(bar->GetClientSize(), CtvSize(3 * 32 + 2, 32));  // spacing 1, margin 0
    // The second button starts after one 32-pixel button and one pixel of spacing.
    EXPECT_EQ(widget_test::PlaceInParent(bar->FindMappedItem(4)->m_hWnd).left, 33);
    EXPECT_NE(bar->AddSeparator(), nullptr);
    EXPECT_EQ(bar->AddBitmapButton(603, picture, picture, picture, picture, "", 700)->GetId(), 10);
    // A separator adds its width only once the bar is laid out again.
    bar->Relayout();
    // Four buttons of 32, a separator of 6 and four gaps of 1 make 138.
    EXPECT_EQ(bar->GetClientSize(), CtvSize(4 * 33 + 6, 32));
    bar->SetArrangement(CtwToolBarCtrl::kVertical);
    bar->Relayout();
    EXPECT_EQ(bar->GetClientSize(), CtvSize(32, 4 * 33 + 6));
    // No child of the bar takes the focus.
    auto* button = dynamic_cast<CtwButton*>(bar->FindMappedItem(2));
    EXPECT_TRUE(button->IsNoFocus());
}

// The clicks come before the idle update on purpose: the update disables the button for 601, and
// its click is needed to show that an unhandled command is sent all the same.
TEST_F(ToolBars, ClicksSendCommandsToTheFrameAndTheIdleUpdateDisablesUnhandledOnes)
{
    const CtvBitmapInfo picture(818, CtvColor(255, 0, 255), 8, 0);
    CtwButton* handled = bar->AddButton(600, picture, "", 700);
    CtwButton* unhandled = bar->AddButton(601, picture, "", 700);
    CtwButton* expand = bar->AddButton(CtwToolBarCtrl::kExpandCommand, picture, "", 700);
    CtwButton* embedded = bar->AddButton(CtwToolBarCtrl::kNoCommand, picture, "", 700);

    ClickOn(handled);
    ClickOn(unhandled);
    EXPECT_EQ(Arrivals(), (std::vector<int>{600, 601}));
    // Counts the unmarked 600, which is stored only when the frame carries the command out.
    EXPECT_EQ(std::count(frame->commands.begin(), frame->commands.end(), 600), 1);  // only 600 ran

    // The expand command goes to the multi-choice button the bar belongs to, never to the frame.
    ClickOn(expand);
    ClickOn(embedded);
    EXPECT_EQ(panel->expansions, 1);
    EXPECT_EQ(Arrivals().size(), 2u);

    bar->SendMessage(WM_IDLEUPDATECMDUI, TRUE, 0);
    EXPECT_TRUE(handled->IsWindowEnabled());
    EXPECT_EQ(handled->GetCheck(), 1);
    EXPECT_FALSE(unhandled->IsWindowEnabled());
    EXPECT_TRUE(expand->IsWindowEnabled());  // never asked
    EXPECT_TRUE(embedded->IsWindowEnabled());

    // Without a main frame a click sends nothing and the update leaves the buttons alone.
    AfxGetApp()->m_pMainWnd = nullptr;
    // Enabled again by hand, so that finding it still enabled after the next update proves the
    // update did nothing.
    unhandled->EnableWindow(TRUE);
    ClickOn(handled);
    bar->SendMessage(WM_IDLEUPDATECMDUI, TRUE, 0);
    EXPECT_EQ(Arrivals().size(), 2u);
    EXPECT_TRUE(unhandled->IsWindowEnabled());
}

TEST_F(ToolBars, PointingAtAButtonShowsItsStatusTextInTheFrame)
{
    CtwButton* button = bar->AddButton(600, CtvBitmapInfo(818, CtvColor(255, 0, 255), 8, 0), "", 700);
    PointAt(*button, {5, 5});
    ASSERT_FALSE(frame->prompts.empty());
    EXPECT_EQ(frame->prompts.back(), "Goes somewhere");
    // Once the pointer has left the button, the frame is sent a string id in place of a text.
    PointAt(host, {350, 250});
    EXPECT_EQ(frame->prompts.back(), "#57345");
}

TEST_F(ToolBars, TheFullScreenBarHasOneToggleButton)
{
    auto* fullScreen = new CtwFullScreenToolBarCtrl;
    ASSERT_TRUE(fullScreen->Create(panel, "", CtvRect(0, 100, 10, 110), 2));
    // The bar makes its button during Create, so it is found under the first id, 2, without a call
    // to AddButton.
    auto* toggle = dynamic_cast<CtwBitmapButton*>(fullScreen->FindMappedItem(2));
    ASSERT_NE(toggle, nullptr);
    EXPECT_EQ(fullScreen->GetChildren()->size(), 1u);
    EXPECT_EQ(toggle->GetClientSize(), CtvSize(28, 28));
    EXPECT_EQ(fullScreen->GetCommand(2), CtwFullScreenToolBarCtrl::kToggleCommand);
    EXPECT_EQ(toggle->GetMessageId(), CtwFullScreenToolBarCtrl::kToggleMessage);
    // All four start from an empty description, so a picture that GetBitmaps did not fill in would
    // fail the checks.
    CtvBitmapInfo normal(0, 0, 0, -1), disabled = normal, hot = normal, checked = normal;
    toggle->GetBitmaps(&normal, &disabled, &hot, &checked);
    EXPECT_EQ(normal.GetResourceId(), 10043);
    EXPECT_EQ(normal.GetMaskId(), 10036);
    EXPECT_EQ(normal.GetFrameIndex(), 7);
    EXPECT_EQ(normal.GetFrameSize(), 24);
    EXPECT_EQ(checked.GetResourceId(), 10043);  // the same picture on the checked background
    EXPECT_EQ(checked.GetMaskId(), 10036);
    EXPECT_EQ(disabled.GetResourceId(), 10038);
    EXPECT_EQ(disabled.GetMaskId(), 10041);
    EXPECT_EQ(hot.GetResourceId(), 10040);
    EXPECT_EQ(hot.GetMaskId(), 10042);
    ClickOn(toggle);
    EXPECT_EQ(Arrivals(), (std::vector<int>{815}));
}

// Follows the button from its two orientations through the layout of the bar to the click that
// folds the choices back.
TEST_F(ToolBars, TheCollapseButtonTurnsWithTheBarAndFoldsTheChoicesBack)
{
    auto* collapse = new CtwMCBCollapseButton;
    // The length is the long side in both orientations; the other side is 12. It replaces the
    // empty rectangle given to Create.
    collapse->SetLength(32);
    ASSERT_TRUE(collapse->Create(bar, "", CtvRect(0, 0, 0, 0), 9));
    // Registered without a command, so the bar lays the button out but its click sends nothing to
    // the frame. The click goes to the target set on the next line instead.
    bar->Register(CtwToolBarCtrl::kNoCommand, collapse, 700);
    collapse->SetTarget(panel);
    EXPECT_EQ(collapse->SetOrientation(0), CtvSize(32, 12));
    CtvBitmapInfo normal(0, 0, 0, -1), disabled = normal, hot = normal, checked = normal;
    collapse->GetBitmaps(&normal, &disabled, &hot, &checked);
    EXPECT_EQ(normal.GetResourceId(), CtwMCBCollapseButton::kHorizontalStrip);
    EXPECT_EQ(hot.GetFrameIndex(), 2);
    EXPECT_EQ(collapse->SetOrientation(1), CtvSize(12, 32));
    collapse->GetBitmaps(&normal, &disabled, &hot, &checked);
    EXPECT_EQ(normal.GetMaskId(), CtwMCBCollapseButton::kVerticalMask);
    EXPECT_EQ(disabled.GetFrameIndex(), 1);
    // In a horizontal bar it stands as a thin strip.
    bar->Relayout();
    // The collapse button is the bar's only item, so the bar takes exactly its size, 12 by 32, the
    // one it has in orientation 1.
    EXPECT_EQ(bar->GetClientSize(), CtvSize(12, 32));

    ClickOn(collapse, {3, 3});
    EXPECT_EQ(panel->collapses, 1);
    // After the click the button hides itself and also leaves the layout, so it would take up no
    // room the next time the bar is laid out.
    EXPECT_FALSE(collapse->IsShown());
    EXPECT_FALSE(collapse->IsInLayout());
    EXPECT_TRUE(Arrivals().empty());
}

}  // namespace
}  // namespace radio_tool_bar_test
