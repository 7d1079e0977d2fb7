// Multi-choice buttons in a tool bar: the choice the data value shows, clicks, the palette that a
// press on the arrow or a held press opens, expanding into the bar and collapsing, and the arrow's
// colours.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "WidgetTestHost.h"
#include "core/CtvDataControl.h"
#include "core/CtvDataServer.h"
#include "core/CtvDataServerPart.h"
#include "core/CtvMessageServer.h"
#include "framework/CtvBitmapInfo.h"
#include "mfc/CDC.h"
#include "mfc/CFrameWnd.h"
#include "mfc/CWinApp.h"
#include "testsupport/OutputFolder.h"
#include "widgets/CtwMCBCollapseButton.h"
#include "widgets/CtwMultiChoiceBitmapButton.h"
#include "widgets/CtwMultiChoiceButton.h"
#include "widgets/CtwSeparator.h"
#include "widgets/CtwToolBarCtrl.h"
#include "win/PngWriter.h"
#include "win/RecordingDC.h"
#include "win/Surface.h"

namespace multi_choice_button_test {
namespace {

using widget_test::kChildVisible;
using widget_test::ProbeWidget;

// The main frame keeps every command that reaches it.
class MainFrame : public CFrameWnd {
public:
    std::vector<int> commands;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_COMMAND)
            commands.push_back(static_cast<int>(LOWORD(wParam)));
        return CFrameWnd::WindowProc(message, wParam, lParam);
    }
};

constexpr int kValueId = 81;

// The kernel's value: an int or a list selection, or undefined.
class ValuePart : public CtvDataServerPart {
public:
    void DeclareIds() override { RegisterValue(kValueId); }
    void GetValue(CtvDataControl* c) override
    {
        if (undefined)
            c->SetUndefined(true);
        else if (asListSelection)
            c->SetListSelection(answer);
        else
            c->SetInt(answer);
    }
    int answer = 0;
    bool asListSelection = false;
    bool undefined = false;
};

const CtvBitmapInfo kPicture(818, CtvColor(255, 0, 255), 8, 0);
constexpr int kButtonId = 10;
// Choice key to command.
constexpr int kCommandOf[10] = {0, 0, 602, 0, 0, 605, 0, 0, 0, 609};

class MultiChoice : public widget_test::WidgetFixture {
protected:
    void SetUp() override
    {
        // The built-in texts of the expand and collapse buttons.
        CtvMessageServer::GetInstance()->Add(100000, CtvString("#\nExpands this button\nExpand"));
        CtvMessageServer::GetInstance()->Add(100001, CtvString("#\nCollapses this button\nCollapse"));
        CtvMessageServer::GetInstance()->Add(700, CtvString("&Go\nGoes somewhere\nGo"));
        ASSERT_TRUE(frame->Create(nullptr, "frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(500, 400, 900, 700)));
        AfxGetApp()->m_pMainWnd = frame;
        kernel.AttachPart(&part);
        app.SetDataServer(&kernel);
        panel = Make();
        ASSERT_TRUE(panel->Create(kChildVisible, &host, "", CtvRect(0, 0, 400, 300), 1));
        bar = new CtwToolBarCtrl;
        ASSERT_TRUE(bar->Create(panel, "", CtvRect(0, 0, 10, 10), 1));
        ASSERT_NE(bar->AddButton(600, kPicture, "", 700, 1), nullptr);
        button = new CtwMultiChoiceButton;
        for (int key : {5, 2, 9})
            button->AddChoice(key, kCommandOf[key], CtvBitmapInfo(818, CtvColor(255, 0, 255), 8, key), "", 700);
        ASSERT_TRUE(button->Create(bar, "", CtvRect(0, 0, 32, 32), kButtonId));
        button->BindData(kValueId, 0);
        bar->Register(601, button, 700);
        ASSERT_NE(bar->AddButton(620, kPicture, "", 700, 20), nullptr);
    }
    void TearDown() override
    {
        app.SetDataServer(nullptr);
        AfxGetApp()->m_pMainWnd = nullptr;
        frame->DestroyWindow();
    }
    void ShowValue(int value, bool asListSelection = false)
    {
        part.answer = value;
        part.asListSelection = asListSelection;
        app.RefreshWidget(button, CtvWidget::kRefreshValue);
    }
    std::vector<int> BarIds() const
    {
        std::vector<int> ids;
        for (const auto& [id, child] : *bar->GetChildren())
            ids.push_back(id);
        return ids;
    }
    bool PaletteOpen() const { return button->GetPalette() && button->GetPalette()->IsPopupOpen(); }

    ValuePart part;
    CtvDataServer kernel;
    MainFrame* frame = new MainFrame;  // deletes itself with its window
    ProbeWidget* panel = nullptr;
    CtwToolBarCtrl* bar = nullptr;
    CtwMultiChoiceButton* button = nullptr;
};

TEST_F(MultiChoice, TheDataValuePicksTheChoiceAndTheBarSendsItsCommand)
{
    // No choice shown yet: a value that is no key shows the lowest key.
    ShowValue(7);
    EXPECT_EQ(button->GetCurrentKey(), 2);
    EXPECT_EQ(bar->GetCommand(kButtonId), 602);
    EXPECT_EQ(button->GetBitmap()->GetFrameIndex(), 2);
    // Afterwards a value that is no key keeps the shown choice.
    ShowValue(4);
    EXPECT_EQ(button->GetCurrentKey(), 2);

    ShowValue(9, true);
    EXPECT_EQ(button->GetCurrentKey(), 9);
    EXPECT_EQ(bar->GetCommand(kButtonId), 609);
    EXPECT_EQ(button->GetBitmap()->GetFrameIndex(), 9);
    // The same value again changes nothing: the mapping stays as someone else left it.
    bar->RegisterExisting(777, button, 700);
    ShowValue(9);
    EXPECT_EQ(bar->GetCommand(kButtonId), 777);


    // A quick click sends the current choice's command and commits nothing; no palette.
    button->SelectChoice(5);
    PointAt(*button, {5, 5});
    driver.Click(button->m_hWnd, POINT{5, 5});
    EXPECT_EQ(frame->commands, (std::vector<int>{605}));
    EXPECT_FALSE(PaletteOpen());

    // An undefined value is no choice.
    part.undefined = true;
    ShowValue(9);
    EXPECT_EQ(button->GetCurrentKey(), 5);
}

TEST_F(MultiChoice, APressOnTheArrowOrAHeldPressOpensThePaletteWithoutAClick)
{
    ShowValue(2);
    PointAt(*button, {29, 29});
    driver.Press(button->m_hWnd, POINT{29, 29});
    ASSERT_TRUE(PaletteOpen());
    driver.Release(button->m_hWnd, POINT{29, 29});
    EXPECT_TRUE(frame->commands.empty());

    // One button per choice in key order, a separator and the expand button.
    CtwToolBarCtrl* palette = button->GetPalette();
    ASSERT_EQ(palette->GetChildren()->size(), 5u);
    std::vector<int> commands;
    for (const auto& [id, child] : *palette->GetChildren())
        commands.push_back(palette->GetCommand(id));
    EXPECT_EQ(commands, (std::vector<int>{602, 605, 609, 0, CtwToolBarCtrl::kExpandCommand}));
    auto* expand = dynamic_cast<CtwButton*>(palette->FindMappedItem(10));
    ASSERT_NE(expand, nullptr);
    EXPECT_EQ(expand->GetMessageId(), 100000);
    palette->ClosePopup();

    // Held for 150 ms away from the arrow: the palette opens once, and the press makes no click.
    PointAt(*button, {5, 5});
    driver.Press(button->m_hWnd, POINT{5, 5});
    driver.AdvanceTime(149);
    EXPECT_FALSE(PaletteOpen());
    driver.AdvanceTime(1);
    EXPECT_TRUE(PaletteOpen());
    driver.AdvanceTime(600);
    driver.Release(button->m_hWnd, POINT{5, 5});
    EXPECT_TRUE(PaletteOpen());
    EXPECT_EQ(palette, button->GetPalette());  // built once
    EXPECT_TRUE(frame->commands.empty());

    // The palette's expand button expands the multi-choice button into its bar.
    PointAt(*expand, {5, 5});
    driver.Click(expand->m_hWnd, POINT{5, 5});
    EXPECT_FALSE(PaletteOpen());
    EXPECT_TRUE(button->IsExpanded());
}

TEST_F(MultiChoice, ExpandingPutsTheChoicesIntoTheBarAndCollapsingTakesThemOut)
{
    button->Expand();
    EXPECT_EQ(BarIds(), (std::vector<int>{1, 9, 10, 12, 13, 14, 15, 16, 20}));
    EXPECT_FALSE(button->IsShown());
    EXPECT_FALSE(button->IsInLayout());
    EXPECT_EQ(bar->GetCommand(12), 602);
    EXPECT_EQ(bar->GetCommand(13), 605);
    EXPECT_EQ(bar->GetCommand(14), 609);
    EXPECT_NE(dynamic_cast<CtwSeparator*>(bar->FindMappedItem(9)), nullptr);
    EXPECT_NE(dynamic_cast<CtwSeparator*>(bar->FindMappedItem(16)), nullptr);
    CtwMCBCollapseButton* collapse = button->GetCollapseButton();
    ASSERT_EQ(bar->FindMappedItem(15), collapse);
    EXPECT_EQ(collapse->GetMessageId(), 100001);
    EXPECT_EQ(bar->GetCommand(15), CtwToolBarCtrl::kNoCommand);

    button->Expand();
    EXPECT_EQ(BarIds().size(), 9u);

    // The collapse button's click folds the choices back and hides it.
    PointAt(*collapse, {3, 3});
    driver.Click(collapse->m_hWnd, POINT{3, 3});
    EXPECT_EQ(BarIds(), (std::vector<int>{1, 10, 15, 20}));
    EXPECT_TRUE(button->IsShown());
    EXPECT_TRUE(button->IsInLayout());
    EXPECT_FALSE(collapse->IsShown());
    EXPECT_TRUE(frame->commands.empty());

    button->Expand();
    EXPECT_EQ(button->GetCollapseButton(), collapse);
    EXPECT_TRUE(collapse->IsShown());
    EXPECT_EQ(BarIds(), (std::vector<int>{1, 9, 10, 12, 13, 14, 15, 16, 20}));
    button->Collapse();
    button->Collapse();
    EXPECT_EQ(BarIds(), (std::vector<int>{1, 10, 15, 20}));
}

TEST_F(MultiChoice, ExpandingDoesNothingWhenAnIdItNeedsIsTaken)
{
    struct Case {
        int id;
        bool separator;
        bool expands;
    };
    const Case cases[] = {
        {13, false, false},  // a choice's id
        {15, false, false},  // the collapse button's
        {9, false, false},  // the separator before is needed and its id is taken
        {9, true, true},  // a separator before already: none needed
        {16, false, false},  // the separator after
        {16, true, true},
        {17, false, true},  // the separator after goes to 16
    };
    delete bar->FindMappedItem(20);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        CtwWidget* other = c.separator ? bar->AddSeparator(c.id) : bar->AddButton(630, kPicture, "", 700, c.id);
        ASSERT_NE(other, nullptr);
        const std::vector<int> before = BarIds();
        button->Expand();
        EXPECT_EQ(button->IsExpanded(), c.expands);
        EXPECT_EQ(button->IsShown(), !c.expands);
        if (!c.expands)
            EXPECT_EQ(BarIds(), before);
        button->Collapse();
        EXPECT_TRUE(button->IsShown());
        delete other;
    }
}

TEST_F(MultiChoice, TheArrowIsOrangeUnderThePointerBlackElsewhereAndGreyWhenDisabled)
{
    struct Case {
        POINT pointer;
        bool enabled;
        COLORREF fill, outline;
    };
    const Case cases[] = {
        {{29, 29}, true, RGB(255, 128, 64), RGB(96, 96, 96)},
        {{5, 5}, true, RGB(0, 0, 0), RGB(255, 255, 255)},
        {{29, 29}, false, RGB(128, 128, 128), RGB(255, 255, 255)},
    };
    for (const Case& c : cases) {
        button->EnableWindow(c.enabled);
        PointAt(host, {350, 250});
        PointAt(*button, c.pointer);
        CDC dc;
        dc.Attach(win::CreateRecordingDC(32, 32));
        button->SetDC(&dc);
        button->Paint(button->GetDraw());
        button->Ctq2DDisplay::SetDC(nullptr);
        std::vector<win::DrawingRecord> polygons;
        for (const win::DrawingRecord& record : win::GetDrawingRecords(dc.m_hDC))
            if (record.call == "Polygon")
                polygons.push_back(record);
        ::DeleteDC(dc.Detach());
        ASSERT_EQ(polygons.size(), 1u);
        EXPECT_EQ(polygons[0].brushColor, c.fill);
        EXPECT_EQ(polygons[0].penColor, c.outline);
        EXPECT_EQ(polygons[0].Describe(), "Polygon(30,30,30,24,24,30)");
    }
}

TEST_F(MultiChoice, ABitmapButtonShowsAndExpandsIntoFourPictureChoices)
{
    auto* bitmaps = new CtwMultiChoiceBitmapButton;
    const CtvBitmapInfo normal(818, CtvColor(255, 0, 255), 8, 1), disabled(818, CtvColor(255, 0, 255), 8, 2),
        hot(818, CtvColor(255, 0, 255), 8, 3);
    bitmaps->AddChoice(1, 640, normal, disabled, hot, normal, 700);
    ASSERT_TRUE(bitmaps->Create(bar, "", CtvRect(0, 0, 32, 32), 40));
    bar->Register(601, bitmaps, 700);
    bitmaps->SelectChoice(3);
    EXPECT_EQ(bitmaps->GetCurrentKey(), 1);
    EXPECT_EQ(bar->GetCommand(40), 640);
    CtvBitmapInfo got(0, 0, 0, -1), gotDisabled = got, gotHot = got, gotChecked = got;
    bitmaps->GetBitmaps(&got, &gotDisabled, &gotHot, &gotChecked);
    EXPECT_EQ(gotHot.GetFrameIndex(), 3);
    bitmaps->Expand();
    auto* choice = dynamic_cast<CtwBitmapButton*>(bar->FindMappedItem(42));
    ASSERT_NE(choice, nullptr);
    choice->GetBitmaps(&got, &gotDisabled, &gotHot, &gotChecked);
    EXPECT_EQ(gotDisabled.GetFrameIndex(), 2);
    EXPECT_EQ(bar->GetCommand(42), 640);
}

// Pixels of exactly that colour in a window, as the window system composed it.
int CountColour(win::testing::Driver& driver, HWND window, uint32_t rgb)
{
    const win::Surface picture = driver.Capture(window);
    int count = 0;
    for (int y = 0; y < picture.Height(); ++y)
        for (int x = 0; x < picture.Width(); ++x)
            count += (picture.Row(y)[x] & 0xFFFFFF) == rgb;
    return count;
}

// The bar with the button, its open palette and the bar expanded, one above the other, in the
// test's build folder for a person to look at. What each must show: the button the arrow of its
// palette (black, not hot), the palette's expand button its double chevron, and the expanded bar
// the collapse button's chevrons.
TEST_F(MultiChoice, Gallery)
{
    constexpr uint32_t kBlack = 0x000000;
    constexpr int kExpandPixels = 2 * 9 * 2 - 4;  // two chevrons of nine rows, two pixels thick, less overlaps
    ShowValue(5);
    std::vector<win::Surface> pictures;
    pictures.push_back(driver.Capture(bar->m_hWnd));
    EXPECT_GT(CountColour(driver, button->m_hWnd, kBlack), 0) << "no arrow on the button";
    PointAt(*button, {29, 29});
    driver.Press(button->m_hWnd, POINT{29, 29});
    driver.Release(button->m_hWnd, POINT{29, 29});
    ASSERT_TRUE(PaletteOpen());
    pictures.push_back(driver.Capture(button->GetPalette()->m_hWnd));
    CtwToolBarCtrl* palette = button->GetPalette();
    CtwWidget* expand = nullptr;
    for (const auto& [id, child] : *palette->GetChildren())
        if (palette->GetCommand(id) == CtwToolBarCtrl::kExpandCommand)
            expand = child;
    ASSERT_NE(expand, nullptr);
    EXPECT_GE(CountColour(driver, expand->m_hWnd, kBlack), kExpandPixels) << "the expand button shows no chevrons";
    button->GetPalette()->ClosePopup();
    button->Expand();
    pictures.push_back(driver.Capture(bar->m_hWnd));
    CtwWidget* collapse = bar->FindMappedItem(kButtonId + 2 + 3);
    ASSERT_NE(collapse, nullptr);
    EXPECT_GT(CountColour(driver, collapse->m_hWnd, kBlack), 0) << "the collapse button shows no chevrons";

    int width = 0, height = 0;
    for (const win::Surface& picture : pictures) {
        width = std::max(width, picture.Width());
        height += picture.Height() + 8;
    }
    ASSERT_GT(width, 0);
    win::Surface gallery(width + 16, height + 8);
    for (int y = 0; y < gallery.Height(); ++y)
        for (int x = 0; x < gallery.Width(); ++x)
            gallery.Row(y)[x] = 0xFFFFFFFFu;
    int top = 8;
    for (const win::Surface& picture : pictures) {
        for (int y = 0; y < picture.Height(); ++y)
            std::copy(picture.Row(y), picture.Row(y) + picture.Width(), gallery.Row(top + y) + 8);
        top += picture.Height() + 8;
    }
    EXPECT_TRUE(win::SavePng(gallery, test_support::OutputPath("widget-gallery-multi-choice.png")));
}

}  // namespace
}  // namespace multi_choice_button_test
