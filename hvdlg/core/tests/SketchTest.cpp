// The dimension sketch over a dialog of the tests' own, its value dialog, and the two small
// controls (hover button, coloured label), driven headless.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "HvCommon/HvCommonTest.h"
#include "hvdlg/core/CFarbLabel.h"
#include "hvdlg/core/CHoverButton.h"
#include "hvdlg/core/CHvDialog.h"
#include "hvdlg/core/CMassSkizze.h"
#include "hvdlg_host/DialogScript.h"
#include "hvdlg_host/HostLink.h"
#include "hvdlg_host/HvDlgHost.h"
#include "mfc/CDataExchange.h"
#include "testsupport/OutputFolder.h"
#include "win/PngWriter.h"
#include "win/RecordingDC.h"
#include "win/WinControlStyles.h"
#include "win/WinDC.h"
#include "win/WinDecoration.h"
#include "win/WinFont.h"
#include "win/WinMessage.h"
#include "win/WinPaint.h"
#include "win/WinShell.h"
#include "win/WinSysColor.h"
#include "win/WinWindow.h"
#include "win/WinWindowGeometry.h"
#include "win/WinWindowTree.h"
#include "win/WinWindowValues.h"
#include "win/testing/Driver.h"
#include "win/testing/OwnSettings.h"

namespace {

constexpr int kOwner = 902, kPlaceholder = 1100, kLabelLink = 1140, kHover = 1141;
// The four arrays run in parallel: index i in each belongs to the same dimension, which the sketch
// knows as entry i + 1.
constexpr int kEdits[] = {1101, 1102, 1103}, kMarkers[] = {1111, 1112, 1113}, kLabels[] = {1121, 1122, 1123},
              kUnits[] = {1131, 1132, 1133};
constexpr UINT kSketchPicture = 213;  // one of the library's sketches
constexpr COLORREF kBlue = RGB(0, 0, 255), kGrey = RGB(180, 180, 180), kRed = RGB(255, 0, 0);
// A position in the sketch's grid: x counts columns from the left, y counts rows from the bottom.
struct Cell {
    int x, y;
};
// In the order of kEdits: depth, left, right. Left and right share row 57, so only their columns
// tell them apart; the click test uses this.
constexpr Cell kCells[] = {{31, 46}, {9, 57}, {21, 57}};

// A dialog with three dimensions on a sketch: depth and left as doubles, right as a float.
class SketchOwner : public CHvDialog {
public:
    SketchOwner() : CHvDialog(kOwner, nullptr) {}

    BOOL OnInitDialog() override
    {
        CHvDialog::OnInitDialog();
        placeholder.Attach(::GetDlgItem(m_hWnd, kPlaceholder));
        // The second index picks edit, label, marker, unit, in that order, which is the order
        // SetzeMass takes them in below. It is not the order in which the id arrays are declared.
        for (int i = 0; i < 3; ++i)
            for (int k = 0; k < 4; ++k)
                held[i][k].Attach(::GetDlgItem(m_hWnd, (k == 0 ? kEdits : k == 1 ? kLabels : k == 2 ? kMarkers : kUnits)[i]));
        sketch = std::make_unique<CMassSkizze>(kOwner, this, &placeholder, kSketchPicture);
        sketch->SetzeAnzahlMasse(3);
        // Expected() in the fixture divides by the same 34 and 62, so the two places must change
        // together.
        sketch->SetzeRaster(34, 62);
        // The sketch numbers its entries from 1, so index 0 becomes entry 1. It is handed pointers
        // to members of this dialog, which therefore have to outlive it.
        for (int i = 0; i < 3; ++i)
            sketch->SetzeMass(i + 1, kCells[i].x, kCells[i].y, &held[i][0], &held[i][1], &held[i][2], &held[i][3]);
        // Values are tied to the id of the edit field, not to the entry number, and the setter
        // must match the type of the member.
        sketch->SetzeWertDouble(kEdits[0], &depth);
        sketch->SetzeWertDouble(kEdits[1], &left);
        sketch->SetzeWertFloat(kEdits[2], &right);
        // The value dialog carries this title, and the double click test finds the dialog by it.
        sketch->SetzeTitel("Esquisse d'essai");
        return TRUE;
    }
    // Exchanges the same members whose addresses the sketch holds, so a value the sketch writes
    // can reach the edit fields through the dialog's own data exchange.
    void DoDataExchange(CDataExchange* exchange) override
    {
        DDX_Double(exchange, kEdits[0], depth, 1);
        DDX_Double(exchange, kEdits[1], left, 1);
        DDX_Float(exchange, kEdits[2], right, 1);
    }
    // The sketch goes first, while the controls it was given still exist. The CWnd members then
    // let go of their handles before the windows are destroyed, so none of them is left holding a
    // dead window.
    void Close()
    {
        sketch.reset();
        placeholder.Detach();
        for (auto& row : held)
            for (CWnd& control : row)
                control.Detach();
        DestroyWindow();
    }
    // The letter's point of entry i (1-based) in the dialog's client coordinates.
    POINT Marker(int i)
    {
        CPoint screen;
        EXPECT_EQ(sketch->LiefereMarkenPosition(i, screen), 1);
        // LiefereMarkenPosition answers in screen coordinates, while FindeMass and OnKlick take
        // the dialog's client coordinates.
        ScreenToClient(&screen);
        return screen;
    }

    // More decimals than the value dialog shows, so that its rounding to 12.346 can be seen.
    double depth = 12.34567, left = 4;
    float right = 6;
    CWnd placeholder;
    CWnd held[3][4];
    // Declared last and so destroyed first, before the CWnd members it points to, even if Close
    // was not called.
    std::unique_ptr<CMassSkizze> sketch;
};

class Sketch : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A failed assertion leaves SetUp at once, but TearDown still runs; that is why it checks
        // owner for null.
        ASSERT_TRUE(host.Load()) << host.Error();
        host.exports.setup.DialogSetzeMassEinheit(1);
        owner = std::make_unique<SketchOwner>();
        ASSERT_TRUE(owner->Create(kOwner, nullptr));
        owner->ShowWindow(SW_SHOW);
        // Handles the pending messages of the newly shown dialog before the placeholder's size is
        // read.
        driver.RunUntilIdle();
        ::GetClientRect(owner->placeholder.m_hWnd, &area);
    }
    void TearDown() override
    {
        if (owner)
            owner->Close();
    }
    HWND Item(int id) const { return ::GetDlgItem(owner->m_hWnd, id); }
    // The letter's expected bottom centre in the placeholder's client coordinates.
    POINT Expected(const Cell& c) const
    {
        // For an area of 340 by 620 a cell is 10 by 10 pixels, so {31, 46} lands at x = 310 and y
        // = 620 - 460 = 160. The offset is cut to whole pixels before it is subtracted from the
        // bottom; the letter test compares y exactly, so this rounding matters.
        const float cw = float(area.right) / 34, ch = float(area.bottom) / 62;
        return {static_cast<int>(float(c.x) * cw), area.bottom - static_cast<int>(float(c.y) * ch)};
    }

    win::testing::OwnSettings settings;
    win::testing::Driver driver;
    hvdlg_host::HostEnvironment environment;
    hvdlg_host::HostLink link;
    hvdlg_host::HvDlgHost host;
    // Declared after host, so the dialog is destroyed before the host it depends on.
    std::unique_ptr<SketchOwner> owner;
    RECT area{};
};

// Records what the sketch writes, in place of its DC on the placeholder.
class RecordedLetters {
public:
    // Swaps the handle inside the sketch's DC object, so the sketch draws as usual without
    // knowing. The sketch must outlive this object, which keeps a reference to it.
    explicit RecordedLetters(CMassSkizze& sketch) : m_sketch(sketch)
    {
        // The recording DC gets this alignment by hand, since a new DC does not inherit it. The
        // check ensures that the copy matches what the sketch really uses.
        EXPECT_EQ(::GetTextAlign(*sketch.m_pClientDC), UINT(TA_BOTTOM | TA_CENTER));
        m_own = sketch.m_pClientDC->Detach();
        m_recording = win::CreateRecordingDC(400, 400);
        ::SetTextAlign(m_recording, TA_BOTTOM | TA_CENTER);
        sketch.m_pClientDC->Attach(m_recording);
    }
    // The sketch gets its own handle back before the recording DC is deleted, so it never holds a
    // deleted one.
    ~RecordedLetters()
    {
        m_sketch.m_pClientDC->Detach();
        m_sketch.m_pClientDC->Attach(m_own);
        ::DeleteDC(m_recording);
    }
    // Returns the text output since the previous call and empties the recording, so each step of a
    // test sees only its own letters. Other kinds of drawing calls are dropped.
    std::vector<win::DrawingRecord> Take()
    {
        std::vector<win::DrawingRecord> records;
        for (const win::DrawingRecord& r : win::GetDrawingRecords(m_recording))
            if (r.call == "ExtTextOut")
                records.push_back(r);
        win::ClearDrawingRecords(m_recording);
        return records;
    }
    // The bottom centre of a recorded letter (the record holds its top left).
    POINT BottomCentre(const win::DrawingRecord& r) const
    {
        // Undoes the alignment: a letter 7 wide and 16 high recorded at 97, 150 has its bottom
        // centre at 97 + 3 = 100 and 150 + 16 = 166.
        SIZE size{};
        ::GetTextExtentPoint32A(m_recording, r.text.c_str(), int(r.text.size()), &size);
        return {static_cast<LONG>(r.arguments[0] + size.cx / 2), static_cast<LONG>(r.arguments[1] + size.cy)};
    }

private:
    CMassSkizze& m_sketch;
    HDC m_own = nullptr;
    HDC m_recording = nullptr;
};

TEST_F(Sketch, LettersSitAtTheirCellsCountedFromTheBottomInTheColourOfTheirFieldsState)
{
    ::EnableWindow(Item(kEdits[1]), FALSE);  // l: disabled, grey
    // Without a value pointer the entry cannot be edited, which greys its letter although the
    // field itself is enabled.
    owner->sketch->SetzeWertFloat(kEdits[2], nullptr);  // r: no value pointer, grey
    RecordedLetters letters(*owner->sketch);
    owner->sketch->MarkiereAlle();
    const std::vector<win::DrawingRecord> all = letters.Take();
    // Stops here on a wrong count, because the loop below indexes three records.
    ASSERT_EQ(all.size(), 3u);
    const char* names[] = {"t", "l", "r"};
    const COLORREF colours[] = {kBlue, kGrey, kGrey};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(names[i]);
        EXPECT_EQ(all[size_t(i)].text, names[i]);
        EXPECT_EQ(all[size_t(i)].textColor, colours[i]);
        const POINT at = letters.BottomCentre(all[size_t(i)]), expected = Expected(kCells[i]);
        EXPECT_NEAR(at.x, expected.x, 1);  // half a width rounds either way
        EXPECT_EQ(at.y, expected.y);
    }
    // Only the letter of the focused field is written again, now in red; the other two are not
    // redrawn.
    owner->sketch->MarkiereFokus(CWnd::FromHandle(Item(kEdits[0])));
    const std::vector<win::DrawingRecord> focus = letters.Take();
    ASSERT_EQ(focus.size(), 1u);
    EXPECT_EQ(focus[0].text, "t");
    EXPECT_EQ(focus[0].textColor, kRed);
    owner->sketch->MarkiereFokus(CWnd::FromHandle(Item(kEdits[1])));
    EXPECT_TRUE(letters.Take().empty()) << "a disabled field's letter is not highlighted";
}

TEST_F(Sketch, AClickTakesTheNearestLetterThatCanBeEdited)
{
    // Letters 2 and 3 lie in one row, so the midpoint is equally far from both, or a pixel nearer
    // to l when the halving drops a remainder: 90 and 211 give 150. Expecting 2 also settles that
    // a tie goes to the lower entry.
    auto between = [&](int a, int b) {
        const POINT p = owner->Marker(a), q = owner->Marker(b);
        return POINT{(p.x + q.x) / 2, (p.y + q.y) / 2};
    };
    RECT placeholder{};
    ::GetWindowRect(Item(kPlaceholder), &placeholder);
    POINT corner{placeholder.left + 1, placeholder.top + 1}, outside{placeholder.right + 5, placeholder.top + 5};
    ::ScreenToClient(owner->m_hWnd, &corner);
    ::ScreenToClient(owner->m_hWnd, &outside);
    struct Case {
        const char* name;
        POINT point;
        int expected;
    };
    // There is no distance limit inside the sketch: the corner is far from every letter and still
    // yields l, which sits near the top left. A point outside the placeholder yields 0.
    const Case cases[] = {
        {"on t", owner->Marker(1), 1},
        {"between l and r", between(2, 3), 2},
        {"far from every letter, top left", corner, 2},
        {"outside the sketch", outside, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(owner->sketch->FindeMass(c.point), c.expected) << c.name;

    ::SetDlgItemTextA(owner->m_hWnd, kEdits[2], "6");
    const POINT r = owner->Marker(3);
    // OnKlick answers 1 for a hit, whichever entry was hit, here the third. FindeMass is the one
    // that returns the entry number.
    EXPECT_EQ(owner->sketch->OnKlick(r.x, r.y), 1);
    EXPECT_EQ(::GetFocus(), Item(kEdits[2]));
    DWORD start = 0, end = 0;
    ::SendMessageA(Item(kEdits[2]), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 0u);
    // The field holds the single character "6", so a full selection runs from 0 to 1.
    EXPECT_EQ(end, 1u) << "the whole text is selected";

    // A letter without a value pointer, or of a disabled field, is not hit.
    owner->sketch->SetzeWertDouble(kEdits[0], nullptr);
    // The position of a letter can still be asked for after its entry has lost its value pointer,
    // so the click lands exactly on t.
    const POINT t = owner->Marker(1);
    EXPECT_EQ(owner->sketch->OnKlick(t.x, t.y), 0);
    EXPECT_EQ(::GetFocus(), Item(kEdits[2])) << "the focus stays";
    ::EnableWindow(Item(kEdits[1]), FALSE);
    // Entry 3 can still be edited at this point, yet the answer is 0: a click on a letter that
    // cannot be edited does not pass to another one.
    EXPECT_EQ(owner->sketch->FindeMass(owner->Marker(2)), 0);
    ::ShowWindow(Item(kPlaceholder), SW_HIDE);
    EXPECT_EQ(owner->sketch->FindeMass(owner->Marker(3)), 0) << "a hidden sketch takes no click";
}

TEST_F(Sketch, ADoubleClickOpensTheValueDialogAtTheLetterAndKeepsItOpenOnARefusal)
{
    const POINT t = owner->Marker(1);
    CPoint letter;
    // Kept in screen coordinates, unlike t, because it is compared with the dialog's window
    // rectangle.
    owner->sketch->LiefereMarkenPosition(1, letter);
    // Filled by the queued steps while the value dialog is open and checked once OnDoppelklick has
    // returned.
    std::string shown, label, unit, title;
    RECT placed{};
    bool stillOpen = false;
    // Only the difference counts, so boxes shown earlier do not matter.
    const size_t boxes = driver.MessageBoxes().size();
    // The steps must be queued before the double click, since OnDoppelklick does not return until
    // the value dialog is closed. They run in order: enter 200000, answer the range message, enter
    // 7.25.
    driver.Then([&] {
        HWND dialog = driver.FindTopLevel("#32770", "Esquisse d'essai");
        ASSERT_TRUE(dialog);
        auto text = [&](int id) {
            char buffer[64] = "";
            ::GetDlgItemTextA(dialog, id, buffer, sizeof buffer);
            return std::string(buffer);
        };
        shown = text(1715);
        label = text(1716);
        unit = text(1713);
        char caption[64] = "";
        ::GetWindowTextA(dialog, caption, sizeof caption);
        title = caption;
        ::GetWindowRect(dialog, &placed);
        EXPECT_TRUE(win::SavePng(driver.Capture(dialog), test_support::OutputPath("213.png")));
        ::SetDlgItemTextA(dialog, 1715, "200000");
        driver.Click(::GetDlgItem(dialog, IDOK));
    });
    driver.AnswerMessageBox(IDOK, std::string("La valeur saisie doit être comprise entre -1e+05 et 1e+05."));
    driver.Then([&] {
        // Looked up again rather than remembered, to show that the dialog survived the refusal.
        HWND dialog = driver.FindTopLevel("#32770", "Esquisse d'essai");
        stillOpen = dialog && ::IsWindowVisible(dialog);
        ASSERT_TRUE(dialog);
        ::SetDlgItemTextA(dialog, 1715, "7.25");
        driver.Click(::GetDlgItem(dialog, IDOK));
    });
    EXPECT_EQ(owner->sketch->OnDoppelklick(t.x, t.y), 1);
    // Confirms that every queued step ran; a step left over would mean that the values checked
    // below were not all collected.
    EXPECT_TRUE(driver.ScriptDone());
    EXPECT_EQ(shown, "12.346") << "rounded to thousandths";
    EXPECT_EQ(label, "Profondeur :");
    EXPECT_EQ(unit, "cm");
    EXPECT_EQ(title, "Esquisse d'essai");
    EXPECT_EQ(placed.top, letter.y) << "the dialog's top at the letter";
    EXPECT_EQ(driver.MessageBoxes().size(), boxes + 1) << "the range message once";
    EXPECT_TRUE(stillOpen);
    // The sketch wrote the value through the pointer given to SetzeWertDouble.
    EXPECT_EQ(owner->depth, 7.25);
    char text[32] = "";
    ::GetDlgItemTextA(owner->m_hWnd, kEdits[0], text, sizeof text);
    EXPECT_EQ(std::string(text), "7.25") << "the owner shows the new value";
}

// The small controls on the same dialog.
class SmallControls : public Sketch {};

TEST_F(SmallControls, TheHoverButtonIsFlatRaisedOrPushedAndShiftsItsContentWhenPressed)
{
    CHoverButton button;
    ASSERT_TRUE(button.SubclassDlgItem(kHover, owner.get()));
    // The low four bits of a button's style hold its type.
    EXPECT_EQ(button.GetStyle() & 0xF, DWORD(BS_OWNERDRAW));
    // The pixels are left unset; the test looks only at the calls and their arguments, not at the
    // image.
    HBITMAP picture = ::CreateBitmap(8, 6, 1, 32, nullptr);
    struct Case {
        const char* name;
        UINT state;
        int hover;
        HBITMAP bitmap;
        const char* text;
        long frame;  // the DrawFrameControl state, -1: none (flat)
        int shift;
    };
    // The order matters: for text and for picture, the row at rest comes before the pressed one,
    // because it supplies the position from which the shift is measured. The picture rows also
    // carry a text, and only the picture may be drawn.
    const Case cases[] = {
        {"at rest", 0, 0, nullptr, "Survol", -1, 0},
        {"under the pointer", 0, 1, nullptr, "Survol", DFCS_BUTTONPUSH, 0},
        {"pressed", ODS_SELECTED, 1, nullptr, "Survol", DFCS_BUTTONPUSH | DFCS_PUSHED, 1},
        {"empty", 0, 1, nullptr, "", DFCS_BUTTONPUSH, 0},
        {"picture", 0, 0, picture, "Survol", -1, 0},
        {"picture pressed", ODS_SELECTED, 0, picture, "Survol", DFCS_BUTTONPUSH | DFCS_PUSHED, 1},
        {"picture disabled", ODS_DISABLED, 0, picture, "Survol", -1, 0},
    };
    RECT rect{};
    ::GetClientRect(button.m_hWnd, &rect);
    POINT restText{}, restPicture{};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set directly, so that each state can be drawn without moving a pointer.
        button.m_hover = c.hover;
        button.SetBitmap(c.bitmap);
        button.SetWindowText(c.text);
        HDC recording = win::CreateRecordingDC(rect.right, rect.bottom);
        // Calls DrawItem with a hand-made request, so the button paints on the recording DC
        // instead of the screen.
        DRAWITEMSTRUCT item{ODT_BUTTON, UINT(kHover), 0, ODA_DRAWENTIRE, c.state, button.m_hWnd, recording, rect, 0};
        button.DrawItem(&item);
        long frame = -1;
        std::vector<win::DrawingRecord> content;
        for (const win::DrawingRecord& r : win::GetDrawingRecords(recording)) {
            // The state is the last argument of the call. If no frame is drawn, frame stays -1,
            // which the table uses for flat.
            if (r.call == "DrawFrameControl")
                frame = long(r.arguments.back());
            if (r.call == "ExtTextOut" || r.call == "DrawState")
                content.push_back(r);
        }
        EXPECT_EQ(frame, c.frame);
        if (!*c.text && !c.bitmap) {
            EXPECT_TRUE(content.empty()) << "only the frame";
        } else {
            ASSERT_EQ(content.size(), 1u);
            const POINT at{LONG(content[0].arguments[0]), LONG(content[0].arguments[1])};
            POINT& rest = c.bitmap ? restPicture : restText;
            // State 0 sets the reference position; pressed rows must then lie one pixel right and
            // down, disabled ones at the same place.
            if (!c.state)
                rest = at;
            EXPECT_EQ(at.x, rest.x + c.shift);
            EXPECT_EQ(at.y, rest.y + c.shift);
            if (c.bitmap) {
                EXPECT_EQ(content[0].call, "DrawState");
                // The picture must be drawn greyed exactly when the button is disabled.
                EXPECT_EQ((content[0].arguments[4] & DSS_DISABLED) != 0, (c.state & ODS_DISABLED) != 0);
            }
        }
        ::DeleteDC(recording);
    }
    // The button lets go of the picture before it is deleted.
    button.SetBitmap(nullptr);
    ::DeleteObject(picture);
    // The window belongs to the dialog and lives on after this object, so its messages must stop
    // going to button before button is destroyed.
    button.UnsubclassWindow();
}

// Counts its repaints.
class CountedHoverButton : public CHoverButton {
public:
    void DrawItem(LPDRAWITEMSTRUCT item) override
    {
        ++draws;
        CHoverButton::DrawItem(item);
    }
    int draws = 0;
};

TEST_F(SmallControls, TheHoverButtonTracksTheLeaveOnceAndFallsFlatWhenThePointerGoes)
{
    CountedHoverButton button;
    ASSERT_TRUE(button.SubclassDlgItem(kHover, owner.get()));
    driver.RunUntilIdle();
    // Taken after the pending messages are handled, so repaints from setting up the button are not
    // counted as hover repaints.
    const int atRest = button.draws;
    driver.MoveTo(button.m_hWnd, POINT{5, 5});
    driver.RunUntilIdle();
    EXPECT_EQ(button.m_hover, 1);
    EXPECT_EQ(button.draws, atRest + 1) << "entering repaints the button raised";
    driver.MoveTo(button.m_hWnd, POINT{8, 6});
    driver.RunUntilIdle();
    EXPECT_EQ(button.m_hover, 1);
    EXPECT_EQ(button.draws, atRest + 1) << "a second move while hovering starts nothing";
    driver.MoveTo(owner->m_hWnd, POINT{2, 2});
    driver.RunUntilIdle();
    EXPECT_EQ(button.m_hover, 0) << "the pointer left: flat again";
    // Two repaints for the whole visit, one on entering and one on leaving.
    EXPECT_EQ(button.draws, atRest + 2);
    button.UnsubclassWindow();
}

TEST_F(SmallControls, TheLabelTakesItsColoursAndFontAndLaunchesOnlyWhenALink)
{
    CFarbLabel label;
    ASSERT_TRUE(label.SubclassDlgItem(kLabelLink, owner.get()));
    // Each setter returns the label, so the calls can be chained.
    label.SetTextColor(RGB(200, 0, 0)).SetFontSize(12).SetFontName("Arial");
    HDC recording = win::CreateRecordingDC(300, 40);
    ::SendMessageA(label.m_hWnd, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(recording), 0);
    // Without this flag the test would pass if the text were never drawn, since the checks in the
    // loop would not run.
    bool drawn = false;
    for (const win::DrawingRecord& r : win::GetDrawingRecords(recording))
        if (r.text == "https://example.org/") {
            drawn = true;
            // A negative font height asks for the height of the characters themselves, without the
            // internal leading.
            EXPECT_EQ(r.fontHeight, -12) << "12 pixels of character height";
            EXPECT_EQ(r.textColor, RGB(200, 0, 0));
            EXPECT_EQ(r.backgroundMode, TRANSPARENT);
        }
    EXPECT_TRUE(drawn);
    ::DeleteDC(recording);

    // The background shows at the next repaint, not before.
    driver.RunUntilIdle();
    auto corner = [&] {
        const win::Surface picture = driver.Capture(label.m_hWnd);
        // Reads a pixel two in from the bottom right and masks off the top byte, leaving only the
        // three colour bytes.
        return picture.Row(picture.Height() - 2)[picture.Width() - 2] & 0xFFFFFFu;  // clear of the text
    };
    const uint32_t before = corner();
    label.SetBkColor(RGB(0, 128, 0));
    // Handles everything pending, so a repaint requested by SetBkColor would show up in the next
    // check.
    driver.RunUntilIdle();
    EXPECT_EQ(corner(), before);
    label.Invalidate();
    driver.RunUntilIdle();
    // Green is the middle byte, so 128 gives 0x008000 whether red or blue comes first.
    EXPECT_EQ(corner(), 0x008000u);

    // In place before the first click, so it collects the launch requests of both clicks.
    win::ShellRequestRecorder shell;
    // A static takes no clicks of the pointer unless it notifies; its parent may pass them on.
    auto click = [&] { ::SendMessageA(label.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3)); };
    click();
    EXPECT_TRUE(shell.requests.empty()) << "a plain label launches nothing";
    label.SetLink(true);
    click();
    ASSERT_EQ(shell.requests.size(), 1u);
    // The target is the label's own text, the same string that was found drawn above.
    EXPECT_EQ(shell.requests[0].target, "https://example.org/");
    label.UnsubclassWindow();
}

}  // namespace
