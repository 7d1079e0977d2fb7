// The roof variant dialog, opened through the roof exports on rectangular roofs of the roof
// library and worked as a person works it: the variant of each roof type, its sketches, the plan
// edge of the field in focus, one change applied by each variant's rules, the alignment, the
// defaults, the host's pages, its two companion dialogs, units, refusals and a picture of each
// variant. Expected heights come from the roof library's documented relations (HvRoof.h): the
// eaves height E = O + h for a knee wall h, a break B = O + H for a height H at the break, with
// O = tCon / cos n + tCov - (a + overhang) * tan n.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "HvCommon/HvCommon.h"
#include "HvRoof/HvRoofTest.h"
#include "hvdlg/core/CDachCB.h"
#include "hvdlg/core/CDachTabelleCB.h"
#include "hvdlg/core/CHvDlgApp.h"
#include "hvdlg/core/CMassSkizze.h"
#include "hvdlg/core/CMassWertDlg.h"
#include "hvdlg/core/DialogFabriken.h"
#include "hvdlg/core/tests/Latin1Text.h"
#include "hvdlg/roof/CDachVarianteDlg.h"
#include "hvdlg/roof/DachVarianteResources.h"
#include "hvdlg_host/DialogScript.h"
#include "hvdlg_host/RecordBuilders.h"
#include "mfc/AfxModuleState.h"
#include "mfc/CWnd.h"
#include "testsupport/OutputFolder.h"
#include "win/RecordingDC.h"
#include "win/WinGdi.h"
#include "RoofDialogTest.h"

namespace {

using namespace hvdlg::dachvariante;

// The factor from degrees to radians, pi / 180. The roof records hold slopes in degrees while
// std::tan and std::cos take radians, so a slope used in an expected height goes through it.
constexpr double kGrad = 0.017453292519943295;
// The colour expected for the letter of a disabled field, as opposed to the blue of an enabled
// field and the red of the focused one.
constexpr COLORREF kGrau = RGB(180, 180, 180);

// The part of the eaves height that does not depend on the knee wall (HvRoof.h).
double Offset(const DACH_Struktur& roof, int e)
{
    const DACH_TRAUFE& t = roof.pTraufen[e];
    // The slope of the lowest face counts here. On an edge with a break, the upper face at index 1
    // has no part in the offset.
    const double n = t.pFlaeche[0].dNeigung * kGrad;
    const DACH_GENERELLES& g = roof.generell;
    // The result depends on the record's present overhang and slope, so a check must pass the roof
    // after the change if either was changed. At 35 degrees each centimetre of overhang takes
    // about 0.70 cm off the offset, because tan 35 is 0.7002.
    return g.dKonstruktionsdicke / std::cos(n) + g.dDeckungsdicke - (g.dDrempelAbstand + t.dUeberstand) * std::tan(n);
}

double Eaves(const DACH_Struktur& roof, int e) { return roof.pTraufen[e].pFlaeche[0].dTraufhoehe; }
// Reads the second face of the edge, so it has a meaning just where lAnzahlNeigungen is at least
// 2. A check that cannot take this for granted asserts the count first.
double Break(const DACH_Struktur& roof, int e) { return roof.pTraufen[e].pFlaeche[1].dTraufhoehe; }

// A roof of that type on a 10 m x 8 m plan at 35 degrees, eaves at 250 cm.
hvdlg_host::RoofRecord VariantRoof(int32_t type)
{
    // The lengths are in centimetres: 1000 by 800 is the 10 m by 8 m plan. The 800 comes back as
    // the span between edges 0 and 2 in the shed's expected heights, so a change here has to be
    // made there as well.
    return hvdlg_host::RoofRecord(HvRoofTest_MakeRectangularRoof(type, 1000, 800, 35, 250));
}

// Looks in the permanent handle map, so no temporary wrapper is created for a foreign window. The
// result is null for a window without a permanent object or with an object of another class, which
// callers check before they use members where that is in question.
CDachVarianteDlg* Dialog(HWND window) { return dynamic_cast<CDachVarianteDlg*>(CWnd::FromHandlePermanent(window)); }

// ShowDachEditDialog is called with a void** where DachEditDialog takes the record's address as it
// is. The cast changes the type alone: both exports get the address of the same roof pointer.
void** Address(hvdlg_host::RoofRecord& roof) { return reinterpret_cast<void**>(roof.Address()); }

// A host-built callback object that answers SetHandle as told and notes its calls.
class EigenerRueckruf : public CDachCB {
public:
    int32_t SetHandle(DACH_Struktur*) override
    {
        calls.push_back("SetHandle");
        // The scripted answers are used up from the front, one for a call, and afterwards
        // setHandle answers for good. With answers {1, 1} and setHandle 0 the calls get 1, 1, 0, 0
        // and so on, which lets a test accept the opening and refuse a later hand-over.
        if (!answers.empty()) {
            const int32_t answer = answers.front();
            answers.erase(answers.begin());
            return answer;
        }
        return setHandle;
    }
    int32_t InitDialogNew(CPreView*, int32_t, HWND*, HWND*) override
    {
        calls.push_back("InitDialogNew");
        return 0;
    }
    int32_t RotiereAnimiert(float, int32_t) override
    {
        calls.push_back("RotiereAnimiert");
        return 0;
    }
    // Accepts the roof unless a test sets 0, the answer that stands for a host's refusal.
    int32_t setHandle = 1;
    std::vector<int32_t> answers;  // SetHandle's first answers, then setHandle
    // The method names in the order they were called. Tests read the front entry to see that the
    // preview was set up before anything else was asked of the object.
    std::vector<std::string> calls;
};

using hvdlg_test::Latin1;

// A click on the tab, taken at once.
void SelectVariantTab(HWND dialog, int index)
{
    // The item rectangle comes in the tab control's client coordinates, the same ones the mouse
    // messages carry, so its centre needs no conversion. Index 0 is the dialog's own page and
    // index 1 the first page joined by the host.
    HWND tabs = ::GetDlgItem(dialog, IDC_DV_TABS);
    RECT item{};
    ::SendMessageA(tabs, TCM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
    const LPARAM at = MAKELPARAM((item.left + item.right) / 2, (item.top + item.bottom) / 2);
    ::SendMessageA(tabs, WM_LBUTTONDOWN, MK_LBUTTON, at);
    ::SendMessageA(tabs, WM_LBUTTONUP, 0, at);
}

class RoofVariants : public roof_test::RoofDialogTest {
protected:
    void SetUp() override
    {
        RoofDialogTest::SetUp();
        // The unit and the INI path sit in the application object, which outlives a single test,
        // so both are set again here. With unit 1 the fields show the record's own centimetres: an
        // overhang of 50 reads "50".
        GetHvDlgApp()->m_massEinheit = 1;
        GetHvDlgApp()->m_iniPfad = "";
    }

    // Through the table-form export; the last step ends the dialog.
    int64_t Edit(hvdlg_host::RoofRecord& roof, const std::vector<Step>& steps)
    {
        // The steps have to be queued before the export is called, since the export returns only
        // when the dialog has ended. A step list whose last step leaves the dialog open would
        // therefore not get back here.
        Queue(steps);
        const int64_t result = host.exports.elements.DachEditDialog(nullptr, roof.Address(), recorder.Roof(), 0, 0);
        // Catches a dialog that ended early, with steps still waiting: the checks inside those
        // steps would otherwise be skipped without a failure.
        EXPECT_TRUE(driver.ScriptDone());
        return result;
    }
    int Count(const std::string& operation) const
    {
        // Counts over the whole test, not over the last dialog, because the recorder goes on
        // collecting. A test that opens several dialogs takes the count beforehand and compares
        // the difference.
        int n = 0;
        for (const std::string& op : recorder.Operations(hvdlg_host::Table::Roof))
            n += op == operation;
        return n;
    }
    const DACH_Struktur* Shown() const
    {
        // The newest record the recorder kept, or null when there is none yet. Callers assert that
        // it is not null before they read the flags the dialog handed over.
        const auto& records = recorder.Records();
        return records.empty() ? nullptr : static_cast<const DACH_Struktur*>(records.back().record.get());
    }
    // A value typed and left: the focus moves on to "Aperçu" (which only validates).
    void Type(HWND dialog, int id, const char* text)
    {
        ::SetFocus(::GetDlgItem(dialog, id));
        ::SetDlgItemTextA(dialog, id, text);
        Press(dialog, IDC_DV_APERCU);
    }
    std::vector<std::string> NoticeKinds() const
    {
        // Lists the notices in the order they were sent since the test began. Tests use it in two
        // ways: counting one kind before and after a step, or looking at the last entry to check
        // an order of events.
        std::vector<std::string> kinds;
        for (const hvdlg_host::LinkNotice& n : link.Notices())
            kinds.push_back(n.kind);
        return kinds;
    }
};

// ---- Variants and sketches -----------------------------------------------------------------------

TEST_F(RoofVariants, EachRoofTypeOpensItsVariantWithItsNameAndSketches)
{
    struct Case {
        int32_t type;
        const char* caption;
        int cross, longitudinal;  // sketch letters
        bool n2, lh1;  // two fields that tell the variants apart
    };
    // Types 4, 9 and 10 are expected to open with the same sketches and enabled fields as the
    // gable, type 2, and differ from it in the caption alone.
    const Case cases[] = {
        {6, "Toiture à versant unique", 7, 2, false, false},
        {2, "Toiture en bâtière à deux versants", 8, 2, true, false},
        {3, "Toiture en croupe", 8, 8, true, true},
        {5, "Toiture en demi-croupe", 8, 8, true, true},
        {11, "Toiture à la Mansart et pignons", 12, 2, true, false},
        {7, "Toiture à la Mansart en croupes", 12, 6, true, false},
        {12, "Toiture en berceau", 7, 2, false, false},
        {14, "Toiture en bâtière avec pans coyautés", 12, 2, true, false},
        {1, "Toiture en terrasse", 5, 2, false, false},
        {4, "", 8, 2, true, false},
        {9, "", 8, 2, true, false},
        {10, "", 8, 2, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        hvdlg_host::RoofRecord roof = VariantRoof(c.type);
        ASSERT_TRUE(roof);
        // Puts the host's scripted answers back to their defaults. The recorded calls stay, which
        // is why the next line notes where the two counters stand.
        recorder.Script() = {};
        const int initDialog = Count("InitDialog"), initDialogNew = Count("InitDialogNew");
        // The captures are by reference, which holds because Edit does not return before the step
        // has run and the dialog has ended.
        Edit(roof, {[&](HWND dialog) {
            char caption[128] = "";
            ::GetWindowTextA(dialog, caption, sizeof caption);
            EXPECT_STREQ(caption, c.caption);
            CDachVarianteDlg* d = Dialog(dialog);
            ASSERT_NE(d, nullptr);
            ASSERT_NE(d->SkizzeQuer(), nullptr);
            EXPECT_EQ(d->SkizzeQuer()->Anzahl(), c.cross);
            EXPECT_EQ(d->SkizzeLaengs()->Anzahl(), c.longitudinal);
            EXPECT_EQ(Enabled(dialog, IDC_DV_N2), c.n2);
            EXPECT_EQ(Enabled(dialog, IDC_DV_H3), c.lh1);
            EXPECT_EQ(Enabled(dialog, IDC_DV_SYMMETRIE), c.type == 6) << "mirroring is the shed's";
            // The host draws the preview: the placeholder keeps no window object of the library's.
            EXPECT_EQ(d->m_pPreView, nullptr);
            EXPECT_EQ(CWnd::FromHandlePermanent(::GetDlgItem(dialog, IDC_DV_VORSCHAU)), nullptr);
            Press(dialog, IDCANCEL);
        }});
        // Opened with a host table, the dialog asks for its preview through InitDialog exactly
        // once and leaves InitDialogNew alone. The callback object without a table takes the other
        // way, where InitDialogNew is its first call.
        EXPECT_EQ(Count("InitDialog"), initDialog + 1);
        EXPECT_EQ(Count("InitDialogNew"), initDialogNew);
    }
}

// The letters a sketch writes, once each (a field with two letters has both written for each of
// its entries), with the colour last written in, through a recording DC in place of its own.
struct Buchstabe {
    std::string text;
    // The position is rounded to whole cells, so comparisons against the layout table allow one
    // cell of difference.
    int x, y;  // grid cell, counted from the bottom left
    COLORREF farbe;
};
std::vector<Buchstabe> Buchstaben(HWND placeholder, CMassSkizze& sketch, CWnd* fokus)
{
    // The sketch draws through the handle inside m_pClientDC. Its own handle is taken out and kept
    // so that it can be put back before the function returns; otherwise the sketch would go on
    // drawing into a deleted DC.
    const HDC own = sketch.m_pClientDC->Detach();
    const HDC recording = win::CreateRecordingDC(400, 400);
    ::SetTextAlign(recording, TA_BOTTOM | TA_CENTER);
    sketch.m_pClientDC->Attach(recording);
    // All letters are written first and the focused one again after them. The second writing
    // carries the focus colour, and the loop below lets the later record win.
    sketch.MarkiereAlle();
    if (fokus)
        sketch.MarkiereFokus(fokus);
    RECT area{};
    ::GetClientRect(placeholder, &area);
    // The size of one grid cell in pixels, kept as a fraction. Rounded to whole pixels, the error
    // would add up over the columns and shift letters near the far edge.
    const float cw = float(area.right) / kRasterX, ch = float(area.bottom) / kRasterY;
    std::vector<Buchstabe> letters;
    for (const win::DrawingRecord& r : win::GetDrawingRecords(recording)) {
        if (r.call != "ExtTextOut")
            continue;
        // The text's reference point is its bottom centre (the sketch's alignment).
        SIZE size{};
        ::GetTextExtentPoint32A(recording, r.text.c_str(), static_cast<int>(r.text.size()), &size);
        // The record holds the upper left corner of the text, so half the width is added to get
        // its centre. With cells 10 pixels wide, a letter 10 pixels wide drawn at x = 45 has its
        // centre at 50 and stands in column 5.
        const int x = static_cast<int>(std::lround(float(r.arguments[0] + size.cx / 2) / cw));
        // Rows count upwards from the bottom edge while pixels count downwards, hence the
        // subtraction. In an area 200 pixels high with cells of 10, a letter drawn at y = 92 and
        // 16 high ends at 108, which is 92 above the bottom and rounds to row 9.
        const int y = static_cast<int>(std::lround(float(area.bottom - (r.arguments[1] + size.cy)) / ch));
        bool known = false;
        for (Buchstabe& b : letters)
            if (b.text == r.text && std::abs(b.x - x) <= 1 && std::abs(b.y - y) <= 1) {
                // The same text within one cell is taken as the same letter written again, so just
                // its colour is replaced. A text found at (5, 9) and again at (6, 9) stays one
                // entry, while one at (8, 9) becomes a second.
                b.farbe = r.textColor;
                known = true;
            }
        if (!known)
            letters.push_back({r.text, x, y, r.textColor});
    }
    // The recording handle has to leave the object before the sketch's own handle goes back in,
    // and before it is deleted. The object then holds the DC it had on entry, ready for the next
    // drawing.
    sketch.m_pClientDC->Detach();
    sketch.m_pClientDC->Attach(own);
    ::DeleteDC(recording);
    return letters;
}

// Every letter once, at its cell; the order the sketch writes them in is its own (a field's
// letters one after the other).
void ExpectLetters(std::vector<Buchstabe> letters, std::vector<Marke> marks, HWND dialog)
{
    // The sizes must agree before the loop runs, because it indexes the letters by the number of
    // marks. A missing or additional letter ends the comparison here.
    ASSERT_EQ(letters.size(), marks.size());
    // Both lists are sorted by column and then by row, so they pair up whatever the writing order
    // was. The parameters are copies: the caller's letters, which it goes through again for their
    // colours, and the layout table keep their order.
    std::sort(letters.begin(), letters.end(), [](const Buchstabe& a, const Buchstabe& b) {
        return a.x != b.x ? a.x < b.x : a.y < b.y;
    });
    std::sort(marks.begin(), marks.end(),
              [](const Marke& a, const Marke& b) { return a.x != b.x ? a.x < b.x : a.y < b.y; });
    for (size_t i = 0; i < marks.size(); ++i) {
        // A mark names its field by an index into the field table, and the table gives the static
        // control beside that field. Its text carries the letter in brackets, such as "(ü1)", so
        // the sketch is compared with what the user reads next to the input.
        const FeldZeile& z = kFeldTabelle[marks[i].feld];
        char marker[16] = "";
        ::GetDlgItemTextA(dialog, z.marke, marker, sizeof marker);
        SCOPED_TRACE(marker);
        EXPECT_EQ("(" + letters[i].text + ")", marker);
        EXPECT_NEAR(letters[i].x, marks[i].x, 1);
        EXPECT_NEAR(letters[i].y, marks[i].y, 1);
    }
}

TEST_F(RoofVariants, LettersStandOnTheirCellsBlueAndTheFocusedOneRed)
{
    for (int32_t type : {6, 2, 3, 5, 11, 7, 12, 14, 1}) {
        SCOPED_TRACE(type);
        hvdlg_host::RoofRecord roof = VariantRoof(type);
        Edit(roof, {[&](HWND dialog) {
            CDachVarianteDlg* d = Dialog(dialog);
            ASSERT_NE(d, nullptr);
            // The dialog's own variant number picks the layout row, so the expectation follows the
            // variant that was opened rather than the roof type.
            const SkizzenZeile& zeile = kSkizzen[d->m_nVariante];
            CWnd* ue1 = CWnd::FromHandle(::GetDlgItem(dialog, IDC_DV_UE1));
            // The field ü1 is passed as the focused one for the cross section, and none for the
            // longitudinal section. Red may thus appear on one letter of the first sketch and
            // nowhere in the second.
            const auto quer = Buchstaben(::GetDlgItem(dialog, IDC_DV_QUER_SKIZZE), *d->SkizzeQuer(), ue1);
            const auto laengs = Buchstaben(::GetDlgItem(dialog, IDC_DV_LAENGS_SKIZZE), *d->SkizzeLaengs(), nullptr);
            ExpectLetters(quer, zeile.quer, dialog);
            ExpectLetters(laengs, zeile.laengs, dialog);
            for (const Buchstabe& b : quer)
                EXPECT_EQ(b.farbe, b.text == "ü1" ? RGB(255, 0, 0) : RGB(0, 0, 255)) << b.text;
            for (const Buchstabe& b : laengs)
                EXPECT_EQ(b.farbe, RGB(0, 0, 255)) << b.text;
            Press(dialog, IDCANCEL);
        }});
    }
}

// The screen point of a sketch's letter of that field, in the dialog's client area.
POINT LetterPoint(HWND dialog, CMassSkizze& sketch, int edit)
{
    CPoint at;
    // Entries count from 1 and may have no field, so both are checked. When a field has several
    // entries, the position of its last one remains. The position comes in screen coordinates and
    // is turned into client coordinates afterwards, as WM_LBUTTONDBLCLK expects them.
    for (int i = 1; i <= sketch.Anzahl(); ++i)
        if (sketch.LiefereEingabe(i) && sketch.LiefereEingabe(i)->GetDlgCtrlID() == edit)
            sketch.LiefereMarkenPosition(i, at);
    POINT client{at.x, at.y};
    ::ScreenToClient(dialog, &client);
    return client;
}

TEST_F(RoofVariants, ADoubleClickEditsTheLettersValueAndADisabledOneIsGreyAndEditsNothing)
{
    hvdlg_host::RoofRecord roof = VariantRoof(6);
    std::vector<COLORREF> colours;
    Edit(roof, {[&](HWND dialog) {
        CDachVarianteDlg* d = Dialog(dialog);
        CMassSkizze& quer = *d->SkizzeQuer();
        const POINT at = LetterPoint(dialog, quer, IDC_DV_UE2);
        // The step is handed to the driver before the double click is sent, so that it is waiting
        // when the value dialog appears. It finds that dialog as the active window, since no
        // handle to it exists yet.
        driver.Then([&] {
            HWND value = ::GetActiveWindow();
            ::SetDlgItemTextA(value, IDC_MASSWERT_WERT, "65");
            driver.Click(::GetDlgItem(value, IDOK));
        });
        ::SendMessageA(dialog, WM_LBUTTONDBLCLK, 0, MAKELPARAM(at.x, at.y));
        driver.RunUntilIdle();
        EXPECT_EQ(Text(dialog, IDC_DV_UE2), "65");
        // A field disabled (as a variant that does not offer it would): its letter greys and a
        // double click on it edits nothing.
        ::EnableWindow(::GetDlgItem(dialog, IDC_DV_UE2), FALSE);
        for (const Buchstabe& b : Buchstaben(::GetDlgItem(dialog, IDC_DV_QUER_SKIZZE), quer, nullptr))
            if (b.text == "ü2")
                colours.push_back(b.farbe);
        // The stored value is kept from before the second double click. Comparing it afterwards
        // shows that no value dialog changed the disabled field; a step waiting for such a dialog
        // is not queued.
        const double kept = d->m_dUeberstand[1];
        ::SendMessageA(dialog, WM_LBUTTONDBLCLK, 0, MAKELPARAM(at.x, at.y));
        driver.RunUntilIdle();
        EXPECT_EQ(d->m_dUeberstand[1], kept);
        ::EnableWindow(::GetDlgItem(dialog, IDC_DV_UE2), TRUE);
        Press(dialog, IDOK);
    }});
    // Exactly one grey entry is expected, so this fails both when the letter has another colour
    // and when it is missing from the sketch.
    EXPECT_EQ(colours, (std::vector<COLORREF>{kGrau}));
    EXPECT_NEAR(roof->pTraufen[2].dUeberstand, 65, 1e-9) << "side 2 of the shed stands on plan edge 2";
}

// ---- The plan edge of the field in focus ---------------------------------------------------------

TEST_F(RoofVariants, TheFocusedFieldSelectsItsSidesPlanEdge)
{
    hvdlg_host::RoofRecord roof = VariantRoof(11);
    std::vector<int32_t> edges;
    size_t before = 0;
    Edit(roof, {[&](HWND dialog) {
                    ::SetFocus(::GetDlgItem(dialog, IDC_DV_UE3));
                    edges.push_back(Dialog(dialog)->m_pDach->lAktKante);
                    // Marks the end of the calls made so far, so the search below sees only those
                    // caused by moving the focus to the second field, whose side stands on another
                    // edge.
                    before = recorder.Calls().size();
                    ::SetFocus(::GetDlgItem(dialog, IDC_DV_N2));
                    edges.push_back(Dialog(dialog)->m_pDach->lAktKante);
                    Press(dialog, IDCANCEL);
                }});
    EXPECT_EQ(edges, (std::vector<int32_t>{3, 0})) << "side 3 stands on edge 3; the upper slope on side 1's edge 0";
    std::vector<std::string> after;
    for (size_t i = before; i < recorder.Calls().size(); ++i)
        after.push_back(recorder.Calls()[i].operation);
    // The host sees the newly selected edge before the preview turns to it.
    const auto turn = std::find(after.begin(), after.end(), "RotiereAnimiert");
    // Both asserts are needed before the step backwards: the rotation must have been found, and it
    // must not be the first call, or there would be no predecessor to look at.
    ASSERT_NE(turn, after.end());
    ASSERT_NE(turn, after.begin());
    EXPECT_EQ(*(turn - 1), "SetHandle");
}

TEST_F(RoofVariants, LeavingAnUnchangedFieldStillHandsTheRoofOverAndReloads)
{
    hvdlg_host::RoofRecord roof = VariantRoof(2);
    int handles = 0;
    Edit(roof, {[&](HWND dialog) {
                    // The count is taken before the focus is set, so setting the focus and leaving
                    // the field together may hand the roof over just once. Field ü1 stands on edge
                    // 0.
                    handles = Count("SetHandle");
                    // A text the record does not hold, in a field that is not left: the reload shows the record.
                    ::SetFocus(::GetDlgItem(dialog, IDC_DV_UE1));
                    Press(dialog, IDC_DV_APERCU);
                },
                [&](HWND dialog) {
                    EXPECT_EQ(Count("SetHandle"), handles + 1);
                    ASSERT_NE(Shown(), nullptr);
                    // While the dialog is open the record goes to the host marked as changed and
                    // as being edited, even though no value differs. After OK the editing mark is
                    // expected to be 0 again.
                    EXPECT_EQ(Shown()->bGeaendert, 1);
                    EXPECT_EQ(Shown()->bBearbeitung, 1);
                    EXPECT_EQ(Text(dialog, IDC_DV_UE1), "50");
                    Press(dialog, IDCANCEL);
                }});
}

// ---- One change, by each variant's rules ---------------------------------------------------------

TEST_F(RoofVariants, EachVariantAppliesOneChangeByItsRules)
{
    struct Case {
        const char* name;
        int32_t type;
        int field;
        const char* text;
        // Both roofs are whole records: the one before is copied once the dialog is open, the one
        // after is the host's roof after OK. A check can thus look at edges that must not have
        // moved as well as at the one that was changed.
        std::function<void(const DACH_Struktur& before, const DACH_Struktur& after)> check;
        const char* libraryCall;  // a call of the roof library the change makes, or null
        std::function<void(DACH_Struktur&)> prepare = nullptr;  // the host's roof before the dialog
    };
    const Case cases[] = {
        {"shed: an overhang of 0 is stored as the least overhang", 6, IDC_DV_UE1, "0",
         [](const DACH_Struktur&, const DACH_Struktur& a) { EXPECT_NEAR(a.pTraufen[0].dUeberstand, 0.01, 1e-12); },
         nullptr},
        {"shed: the knee wall moves the high side with it", 6, IDC_DV_H1, "200",
         [](const DACH_Struktur&, const DACH_Struktur& a) {
             // The eaves are compared with the documented sum of offset and knee wall. The offset
             // is taken from the roof after the change, like the height itself.
             EXPECT_NEAR(Eaves(a, 0), Offset(a, 0) + 200, 1e-6);
             const double span = 800, wall = a.pTraufen[0].pFlaeche[0].dWanddicke;
             // The high side's knee wall follows from the rise over the span between the inner
             // wall faces. With walls of 30 cm that is 800 - 60 = 740 cm, times tan 35 about 518
             // cm, so a low side of 200 gives about 718 cm. The next line lets the library turn it
             // into an eaves height on edge 2.
             const double oben = 200 + (span - 2 * wall) * std::tan(35 * kGrad);
             EXPECT_NEAR(Eaves(a, 2), dDach32GetTraufhoehe(&a, 2, oben), 1e-6);
         },
         nullptr},
        {"gable: the overhang keeps the eaves; the knee wall follows", 2, IDC_DV_UE1, "80",
         [](const DACH_Struktur& b, const DACH_Struktur& a) {
             EXPECT_NEAR(a.pTraufen[0].dUeberstand, 80, 1e-12);
             // The overhang goes from 50 to 80, which lowers the offset by 30 * tan 35, about 21
             // cm. As the eaves stay where they were, the knee wall has to come out about 21 cm
             // higher.
             EXPECT_NEAR(Eaves(a, 0), Eaves(b, 0), 1e-6) << "the knee wall is taken after the change";
             EXPECT_NEAR(a.pTraufen[2].dUeberstand, b.pTraufen[2].dUeberstand, 1e-12);
         },
         nullptr},
        {"gable: the slope of side 2 alone", 2, IDC_DV_N2, "40",
         [](const DACH_Struktur& b, const DACH_Struktur& a) {
             // For the gable the second slope belongs to side 2 and is the first face of edge 2.
             // The mansard variants use the same field for the upper face of both cross sides.
             EXPECT_NEAR(a.pTraufen[2].pFlaeche[0].dNeigung, 40, 1e-12);
             EXPECT_NEAR(a.pTraufen[0].pFlaeche[0].dNeigung, b.pTraufen[0].pFlaeche[0].dNeigung, 1e-12);
         },
         nullptr},
        {"hipped: a knee wall gives all four eaves its height", 3, IDC_DV_H3, "300",
         [](const DACH_Struktur&, const DACH_Struktur& a) {
             // The field belongs to side 3, which stands on edge 3, so the expected height is
             // worked out there. A hipped roof keeps one eaves height around the plan, so the
             // other three edges must arrive at the same value.
             const double eaves = Offset(a, 3) + 300;
             for (int e = 0; e < 4; ++e)
                 EXPECT_NEAR(Eaves(a, e), eaves, 1e-6) << e;
         },
         nullptr},
        {"half-hipped: the wall thickness of both cross sides", 5, IDC_DV_D1, "30",
         [](const DACH_Struktur&, const DACH_Struktur& a) {
             EXPECT_NEAR(a.pTraufen[0].pFlaeche[0].dWanddicke, 30, 1e-12);
             EXPECT_NEAR(a.pTraufen[2].pFlaeche[0].dWanddicke, 30, 1e-12);
         },
         nullptr},
        {"mansard: a knee wall above the break lifts both sections' breaks", 11, IDC_DV_H1, "600",
         [](const DACH_Struktur& b, const DACH_Struktur& a) {
             // Makes sure that the case tests what it is for: the typed 600 has to lie above the
             // present break, measured from the offset, less 1 cm. If the test roof were changed
             // so that it did not, the breaks would have no reason to move.
             ASSERT_LT(Break(b, 0) - Offset(b, 0) - 1, 600) << "the knee wall passes the break";
             // How far the eaves rise, from the old record to the new knee wall. Both breaks must
             // rise by the same amount, so the height between eaves and break is preserved on
             // edges 0 and 2.
             const double delta = (Offset(a, 0) + 600) - Eaves(b, 0);
             EXPECT_NEAR(Eaves(a, 0), Offset(a, 0) + 600, 1e-6);
             EXPECT_NEAR(Eaves(a, 2), Eaves(a, 0), 1e-6);
             EXPECT_NEAR(Break(a, 0), Break(b, 0) + delta, 0.02);
             EXPECT_NEAR(Break(a, 2), Break(b, 2) + delta, 0.02);
             for (int e : {1, 3})
                 EXPECT_EQ(a.pTraufen[e].lAnzahlNeigungen, 1) << "the gable ends get no break";
         },
         "dDach32KnickhoeheFuerHoehe2"},
        {"mansard: a face without a break gets one 1 cm above its eaves", 11, IDC_DV_N2, "40",
         [](const DACH_Struktur&, const DACH_Struktur& a) {
             // The preparation cut this edge down to one face, so the count has to be 2 again
             // before the second face is read. The new break lies 1 cm above the eaves and carries
             // the typed slope; edge 2, which kept its break, gets the slope too.
             ASSERT_EQ(a.pTraufen[0].lAnzahlNeigungen, 2);
             EXPECT_NEAR(a.pTraufen[0].pFlaeche[1].dNeigung, 40, 1e-12);
             EXPECT_NEAR(Break(a, 0), Eaves(a, 0) + 1, 1e-9);
             EXPECT_NEAR(a.pTraufen[2].pFlaeche[1].dNeigung, 40, 1e-12);
         },
         "Dach32Realloc",
         [](DACH_Struktur& roof) { roof.pTraufen[0].lAnzahlNeigungen = 1; }},
        {"mansard hipped: the upper slope of both cross sides", 7, IDC_DV_N2, "50",
         [](const DACH_Struktur&, const DACH_Struktur& a) {
             EXPECT_NEAR(a.pTraufen[0].pFlaeche[1].dNeigung, 50, 1e-12);
             EXPECT_NEAR(a.pTraufen[2].pFlaeche[1].dNeigung, 50, 1e-12);
         },
         nullptr},
        {"barrel: the rise goes into the section parameters and the vault is rebuilt", 12, IDC_DV_H2, "150",
         [](const DACH_Struktur&, const DACH_Struktur& a) { EXPECT_NEAR(a.dSeite2Hoehe, 150, 1e-12); },
         "Dach32ErzeugeTonnendach"},
        {"kicked eaves: the second gable's own overhang is applied", 14, IDC_DV_UE4, "80",
         [](const DACH_Struktur& b, const DACH_Struktur& a) {
             // The fourth overhang stands on edge 1 and the third on edge 3. Typing 80 into the
             // fourth must reach edge 1 and leave edge 3 as it was.
             EXPECT_NEAR(a.pTraufen[1].dUeberstand, 80, 1e-12);
             EXPECT_NEAR(a.pTraufen[3].dUeberstand, b.pTraufen[3].dUeberstand, 1e-12);
         },
         nullptr},
        {"kicked eaves: the first knee wall typed is applied and the gables get no break", 14, IDC_DV_H1, "120",
         [](const DACH_Struktur&, const DACH_Struktur& a) {
             EXPECT_NEAR(Eaves(a, 0), Offset(a, 0) + 120, 1e-6);
             EXPECT_NEAR(Eaves(a, 2), Eaves(a, 0), 1e-6);
             for (int e : {1, 3})
                 EXPECT_EQ(a.pTraufen[e].lAnzahlNeigungen, 1) << e;
         },
         nullptr},
        {"kicked eaves: the break counts from the eaves", 14, IDC_DV_H2, "45",
         [](const DACH_Struktur&, const DACH_Struktur& a) {
             // The typed height is measured from the eaves here, not from the offset as on the
             // other broken roofs. With the eaves at 250 cm, 45 puts the break at 295 cm.
             EXPECT_NEAR(Break(a, 0), Eaves(a, 0) + 45, 1e-6);
             EXPECT_NEAR(Break(a, 2), Eaves(a, 2) + 45, 1e-6);
         },
         nullptr},
        {"flat: the other overhangs one by one", 1, IDC_DV_UE4, "70",
         [](const DACH_Struktur&, const DACH_Struktur& a) {
             EXPECT_NEAR(a.pTraufen[1].dUeberstand, 70, 1e-12);
             // The flat roof keeps a slope of 0.0001 degrees rather than 0, hence the tolerance of
             // 0.001. The other three edges carry 90, the slope of an upright face.
             EXPECT_NEAR(a.pTraufen[0].pFlaeche[0].dNeigung, 0, 1e-3);
             for (int e : {1, 2, 3})
                 EXPECT_EQ(a.pTraufen[e].pFlaeche[0].dNeigung, 90) << e;
             EXPECT_EQ(a.dSeite1Neigung, 0.0001);
         },
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        hvdlg_host::RoofRecord roof = VariantRoof(c.type);
        ASSERT_TRUE(roof);
        if (c.prepare)
            c.prepare(*roof.get());
        // Two starting points are noted for the search in the library's calls. A prepared roof may
        // already be completed while the dialog opens, so its search starts here; the other cases
        // start after opening, so that calls made by opening do not count as the change's.
        const int opened = HvRoofTest_CallCount();
        DACH_Struktur* before = nullptr;
        int from = 0;
        Edit(roof, {[&](HWND dialog) {
                        // The record as the dialog holds it once open (the alignment was written).
                        ASSERT_TRUE(Dach32CopyHandle(Dialog(dialog)->m_pDach, &before));
                        from = HvRoofTest_CallCount();
                        Type(dialog, c.field, c.text);
                    },
                    [&](HWND dialog) { Press(dialog, IDOK); }});
        // The copy is made inside a step, and an assert that fails there leaves just that step.
        // This check stops the test before a null record is read.
        ASSERT_NE(before, nullptr);
        c.check(*before, *roof.get());
        if (c.libraryCall)
            EXPECT_FALSE(roof_test::CallsNamed(c.libraryCall, c.prepare ? opened : from).empty()) << c.libraryCall;
        Dach32FreeHandle(&before);
    }
}

TEST_F(RoofVariants, AVerticalShedFaceIsComputedAndShownAt89Point9)
{
    hvdlg_host::RoofRecord roof = VariantRoof(6);
    // At 90 degrees the tangent has no finite value, so the height of the high side could not be
    // worked out from the slope as stored.
    roof->pTraufen[0].pFlaeche[0].dNeigung = 90;
    Edit(roof, {[&](HWND dialog) {
        EXPECT_EQ(Text(dialog, IDC_DV_N1), "89.9");
        CDachVarianteDlg* d = Dialog(dialog);
        const double wall = d->m_dWanddicke[0];
        // The same rise as for an ordinary shed, with tan 89.9 being about 573. Walls of 30 cm
        // leave 740 cm, which gives a height of roughly 424,000 cm: huge, but finite and
        // comparable.
        const double expected = d->m_dHoehe[0] + (800 - 2 * wall) * std::tan(89.9 * kGrad);
        EXPECT_NEAR(d->m_dHoehe[1], expected, 0.01);
        // 89.9 lies outside the slope field's range: the host ends the dialog, no field is left.
        EXPECT_EQ(link.End(link.OpenDialog(127), 0), 1);
    }});
}

TEST_F(RoofVariants, TwoFieldsChangedBeforeOneApplyTheFirstChangeWins)
{
    hvdlg_host::RoofRecord roof = VariantRoof(2);
    Edit(roof, {[&](HWND dialog) {
                    ::SetFocus(::GetDlgItem(dialog, IDC_DV_UE1));
                    ::SetDlgItemTextA(dialog, IDC_DV_UE1, "70");
                    ::SetDlgItemTextA(dialog, IDC_DV_N1, "30");  // the focus stays in ü1
                    // Leaving ü1 applies one change. The overhang is found first and taken, then
                    // the fields are filled from the record again, which overwrites the 30 typed
                    // into the slope field without the record having seen it.
                    Press(dialog, IDC_DV_APERCU);
                },
                [&](HWND dialog) {
                    EXPECT_EQ(Text(dialog, IDC_DV_N1), "35") << "the record's slope is shown again";
                    Press(dialog, IDOK);
                }});
    EXPECT_NEAR(roof->pTraufen[0].dUeberstand, 70, 1e-12);
    EXPECT_NEAR(roof->pTraufen[0].pFlaeche[0].dNeigung, 35, 1e-12);
}

// ---- Alignment and what OK stores ----------------------------------------------------------------

TEST_F(RoofVariants, PlanEdgesOfTheSidesByAlignmentAndMirroring)
{
    struct Case {
        int32_t ausrichtung;
        int spiegel;
        std::vector<int32_t> kanten;
    };
    // Each list names the plan edges of sides 1 to 4. Sides 1 and 2 lie opposite each other, as do
    // 3 and 4. Mirroring swaps the two edges within each pair, so {0, 2, 3, 1} becomes {2, 0, 1,
    // 3}; turning to vertical moves the first pair to edges 3 and 1 and the second to 2 and 0.
    const Case cases[] = {{IDC_DV_HORIZONTAL, 0, {0, 2, 3, 1}},
                          {IDC_DV_HORIZONTAL, 1, {2, 0, 1, 3}},
                          {IDC_DV_VERTIKAL, 0, {3, 1, 2, 0}},
                          {IDC_DV_VERTIKAL, 1, {1, 3, 0, 2}}};
    hvdlg_host::RoofRecord roof = VariantRoof(6);
    // The dialog object is created here directly and not through an export, so the test itself has
    // to switch MFC to the library's module state while the object lives.
    AFX_MANAGE_STATE(roof_test::LibraryState());
    CDachVarianteDlg dialog(nullptr, 1, roof.get(), nullptr, 0, 0);
    for (const Case& c : cases) {
        dialog.m_nAusrichtung = c.ausrichtung;
        dialog.m_bSymmetrie = c.spiegel;
        // The assignment needs nothing but the two members set above, so no window is opened. The
        // edges are worked out anew on each call and do not build on those of the previous case.
        dialog.OrdneKantenZu();
        EXPECT_EQ(std::vector<int32_t>(dialog.m_nKante, dialog.m_nKante + 4), c.kanten);
    }
}

TEST_F(RoofVariants, SwitchingAGableToVerticalWritesEveryValueOntoTheNewEdges)
{
    hvdlg_host::RoofRecord roof = VariantRoof(2);
    Edit(roof, {[&](HWND dialog) {
                    EXPECT_TRUE(Checked(dialog, IDC_DV_HORIZONTAL));
                    Press(dialog, IDC_DV_VERTIKAL);
                },
                [&](HWND dialog) {
                    EXPECT_TRUE(Checked(dialog, IDC_DV_VERTIKAL));
                    EXPECT_EQ(std::vector<int32_t>(Dialog(dialog)->m_nKante, Dialog(dialog)->m_nKante + 4),
                              (std::vector<int32_t>{3, 1, 2, 0}));
                    Press(dialog, IDOK);
                }});
    // Sides 1 and 2 (slope 35, knee wall as before) now stand on edges 3 and 1; the gables on 2 and 0.
    for (int e : {3, 1}) {
        EXPECT_NEAR(roof->pTraufen[e].pFlaeche[0].dNeigung, 35, 1e-12) << e;
        EXPECT_NEAR(roof->pTraufen[e].dUeberstand, 50, 1e-12) << e;
    }
    for (int e : {2, 0})
        EXPECT_EQ(roof->pTraufen[e].pFlaeche[0].dNeigung, 90) << e;
    // Eaves less offset is the knee wall. Comparing the two differences shows that both sides kept
    // the same knee wall on their new edges.
    EXPECT_NEAR(Eaves(*roof.get(), 3) - Offset(*roof.get(), 3), Eaves(*roof.get(), 1) - Offset(*roof.get(), 1), 1e-6);
    EXPECT_EQ(roof->bVertikal, 1);
}

TEST_F(RoofVariants, OkStoresTheSectionsAndHandsTheRoofOverWithoutAskingToClose)
{
    struct Case {
        int32_t type;
        std::function<void(const DACH_Struktur&)> check;
    };
    const Case cases[] = {
        {6, [](const DACH_Struktur& a) {
             // A section without a slope of its own is stored as 90 degrees with height 0. For the
             // shed that concerns the high side and the ends, for the gable sections 3 and 4.
             EXPECT_EQ(a.dSeite2Neigung, 90);
             EXPECT_EQ(a.dSeite3Hoehe, 0);
             EXPECT_NEAR(a.dSeite1Neigung, 35, 1e-12);
         }},
        {3, [](const DACH_Struktur& a) {
             EXPECT_NEAR(a.dSeite3Neigung, 35, 1e-12);
             EXPECT_NEAR(a.dSeite4Hoehe, a.dSeite1Hoehe, 0.01);
         }},
        {7, [](const DACH_Struktur& a) {
             EXPECT_EQ(a.dSeite4Neigung, a.dSeite2Neigung) << "the cross break stands for the longitudinal";
             EXPECT_EQ(a.dSeite4Hoehe, a.dSeite2Hoehe);
             EXPECT_EQ(a.dSeite4Ueberstand, a.dSeite1Ueberstand);
         }},
        {12, [](const DACH_Struktur& a) {
             EXPECT_EQ(a.dSeite1Neigung, -7) << "the barrel writes no slope";
             EXPECT_EQ(a.dSeite2Ueberstand, a.dSeite1Ueberstand);
         }},
        {2, [](const DACH_Struktur& a) {
             EXPECT_NEAR(a.dSeite2Neigung, 35, 1e-12);
             EXPECT_EQ(a.dSeite3Neigung, 90);
             EXPECT_EQ(a.dSeite4Hoehe, 0);
         }},
        {11, [](const DACH_Struktur& a) {
             EXPECT_EQ(a.dSeite2Ueberstand, a.dSeite1Ueberstand);
             EXPECT_NEAR(a.dSeite2Neigung, 35, 1e-12) << "the upper slope";
             EXPECT_EQ(a.dSeite4Neigung, 90);
         }},
        {14, [](const DACH_Struktur& a) {
             // The stored height of the kicked eaves is the distance from the eaves to the break,
             // as in its input field, and not a height above the offset.
             EXPECT_NEAR(a.dSeite2Hoehe, 30, 0.01) << "the break above the eaves";
             EXPECT_EQ(a.dSeite3Hoehe, 0);
         }},
        {1, [](const DACH_Struktur& a) {
             EXPECT_EQ(a.dSeite1Neigung, 0.0001);
             EXPECT_EQ(a.dSeite2Neigung, 90);
             EXPECT_EQ(a.dSeite2Hoehe, 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        hvdlg_host::RoofRecord roof = VariantRoof(c.type);
        // A value no roof has, so that a section slope the dialog does not write can be told from
        // one it does. It is expected to survive for the barrel alone.
        roof->dSeite1Neigung = -7;
        // The current edge starts at 2 and the step moves it again by focusing ü3, so the 0
        // expected after OK must have been written by the dialog.
        roof->lAktKante = 2;
        // Mirrored as the record says (the shed's mirror would put its slope on a gable here).
        roof->bGespiegelt = c.type == 6 ? 0 : 1;
        // The host is set to refuse closing. The dialog still ends with 1 and no CanClose is
        // counted, which shows that OK does not ask; cancelling does.
        recorder.Script().canClose = {0};
        EXPECT_EQ(Edit(roof, {[&](HWND dialog) {
                      ::SetFocus(::GetDlgItem(dialog, IDC_DV_UE3));
                      Press(dialog, IDC_DV_ALLE_GEBAEUDE);
                  },
                               [&](HWND dialog) { Press(dialog, IDOK); }}),
                  1);
        c.check(*roof.get());
        EXPECT_EQ(roof->bGeaendert, 1);
        EXPECT_EQ(roof->bBearbeitung, 0);
        EXPECT_EQ(roof->lAktKante, 0);
        EXPECT_EQ(roof->generell.bAlleGebaeude, 1);
        EXPECT_EQ(roof->bVertikal, 0);
        EXPECT_EQ(roof->bGespiegelt, c.type == 6 ? 0 : 1) << "kept as the record had it";
        // The cross wall thickness in the record's head has to agree with the face on edge 0. The
        // two are compared within 0.01 cm, not for equality.
        EXPECT_NEAR(roof->dWanddickeQuer, roof->pTraufen[0].pFlaeche[0].dWanddicke, 0.01);
        EXPECT_EQ(Count("CanClose"), 0);
        // Takes back the refusal before the next roof type opens its dialog.
        recorder.Script() = {};
    }
}

// ---- Defaults ------------------------------------------------------------------------------------

TEST_F(RoofVariants, DefaultsWriteTheVariantsKeysInOrderThenTellTheHost)
{
    struct Case {
        int32_t type;
        std::vector<std::string> keys;  // between "Alignement" and "Sur tous les bâtiments"
    };
    const Case cases[] = {
        {6, {"Réfléchie", "Débord1", "Pente1", "Haut. piédroit1", "Débord2", "Débord3", "Débord4", "Épais. mur1"}},
        {12, {"Débord1", "Haut. piédroit", "Flèche haute", "Débord3", "Débord4", "Épais. mur1", "Épais. mur2"}},
        {3, {"Débord1", "Pente1", "Haut. piédroit1", "Débord2", "Pente2", "Haut. piédroit2", "Débord3", "Pente3",
             "Haut. piédroit3", "Pente4", "Haut. piédroit4", "Débord4", "Épais. mur1", "Épais. mur2"}},
    };
    win::TemporaryFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        { std::ofstream(folder.Posix("suite.ini")) << "; defaults\n"; }
        // The file has to exist already, since without it no defaults are written. Its stream was
        // closed at the end of the inner block, so the comment line is on disk before the dialog
        // touches the file.
        GetHvDlgApp()->m_iniPfad = folder.Windows("suite.ini").c_str();
        hvdlg_host::RoofRecord roof = VariantRoof(c.type);
        std::string section;
        // Earlier cases have left their own notices in the list, so the number is taken first and
        // one more is expected at the end.
        int standardBefore = 0;
        for (const std::string& kind : NoticeKinds())
            standardBefore += kind == "standard";
        Edit(roof, {[&](HWND dialog) {
            char caption[128] = "";
            ::GetWindowTextA(dialog, caption, sizeof caption);
            // The caption doubles as the name of the INI section. It is read from the open dialog
            // because it is needed again after the window is gone.
            section = caption;
            Type(dialog, IDC_DV_UE1, "60");
            Press(dialog, IDC_DV_PAR_DEFAUT);
        },
                    [&](HWND dialog) { Press(dialog, IDCANCEL); }});
        std::stringstream text;
        text << std::ifstream(folder.Posix("suite.ini")).rdbuf();
        const std::string file = text.str();
        std::vector<std::string> keys = {"Alignement"};
        keys.insert(keys.end(), c.keys.begin(), c.keys.end());
        keys.push_back("Sur tous les bâtiments");
        // The file is searched as raw bytes, in which accented letters are stored as Latin-1, so
        // names are converted before each search.
        size_t at = file.find("[" + Latin1(section) + "]");
        ASSERT_NE(at, std::string::npos) << file;
        for (const std::string& key : keys) {
            // The line break and the equals sign pin down the whole key: "Haut. piédroit" is not
            // found in a line that starts with "Haut. piédroit1=". Searching from the previous hit
            // makes the order part of the check, as a key written too early is no longer found.
            const size_t found = file.find("\n" + Latin1(key) + "=", at);
            ASSERT_NE(found, std::string::npos) << key << "\n" << file;
            at = found + 1;
        }
        // The values are read back through the INI functions, so the comparison does not hang on
        // how many digits the number was written with. The typed overhang of 60 must have reached
        // the file, and 0 stands for the horizontal alignment.
        HvMiniFile* ini = mini_open(nullptr, folder.Posix("suite.ini").c_str(), HVCOMMON_MINI_READ_ONLY);
        ASSERT_NE(ini, nullptr);
        double overhang = 0;
        int32_t alignment = -1;
        EXPECT_EQ(mini_read_double(ini, section.c_str(), "Débord1", &overhang), 0);
        EXPECT_EQ(mini_read_long(ini, section.c_str(), "Alignement", &alignment), 0);
        mini_close(&ini);
        EXPECT_NEAR(overhang, 60, 1e-9);
        EXPECT_EQ(alignment, 0);
        int standard = 0;
        for (const std::string& kind : NoticeKinds())
            standard += kind == "standard";
        EXPECT_EQ(standard, standardBefore + 1);
    }
}

// Without an INI file nothing is written and no one is told; a refused field writes nothing
// either, but the host hears of it (it stores its own part of the defaults).
TEST_F(RoofVariants, DefaultsWithoutAnIniFileOrFromARefusedField)
{
    win::TemporaryFolder folder;
    // The path is set but no such file exists in the new folder, and the dialog is not expected to
    // create one for its defaults.
    GetHvDlgApp()->m_iniPfad = folder.Windows("missing.ini").c_str();
    hvdlg_host::RoofRecord roof = VariantRoof(2);
    Edit(roof, {[&](HWND dialog) { Press(dialog, IDC_DV_PAR_DEFAUT); },
                [&](HWND dialog) { Press(dialog, IDCANCEL); }});
    for (const std::string& kind : NoticeKinds())
        EXPECT_NE(kind, "standard");

    { std::ofstream(folder.Posix("suite.ini")) << "; defaults\n"; }
    GetHvDlgApp()->m_iniPfad = folder.Windows("suite.ini").c_str();
    Edit(roof, {[&](HWND dialog) {
                    ::SetFocus(::GetDlgItem(dialog, IDC_DV_PAR_DEFAUT));  // the field is read, not left
                    ::SetDlgItemTextA(dialog, IDC_DV_UE1, "abc");
                    Press(dialog, IDC_DV_PAR_DEFAUT);
                },
                Step::Answer(IDOK),
                [&](HWND dialog) {
                    ::SetDlgItemTextA(dialog, IDC_DV_UE1, "50");
                    Press(dialog, IDCANCEL);
                }});
    // The list covers both dialogs. The first one sent no such notice, as checked above, so the
    // single one comes from the refused field.
    int standard = 0;
    for (const std::string& kind : NoticeKinds())
        standard += kind == "standard";
    EXPECT_EQ(standard, 1);
    std::stringstream text;
    text << std::ifstream(folder.Posix("suite.ini")).rdbuf();
    // The file must still hold exactly what was put there, so not even an empty section may be
    // added when a field is refused.
    EXPECT_EQ(text.str(), "; defaults\n");
}

// ---- Host pages, help, companions ----------------------------------------------------------------

TEST_F(RoofVariants, HostPagesGrowTheDialogOnceAndTheThirtyThirdIsRefused)
{
    hvdlg_host::RoofRecord roof = VariantRoof(2);
    Edit(roof, {[&](HWND dialog) {
        // The handle is asked for by the number the roof editor signs on with. Getting one at all
        // shows that the dialog has joined the link, and the pages below are joined to it.
        void* d = link.OpenDialog(127);
        ASSERT_NE(d, nullptr) << "the dialog joins the host link as the roof editor";
        EXPECT_FALSE(Visible(dialog, IDC_DV_TABS));
        RECT before{}, after{}, fieldBefore{}, fieldAfter{};
        ::GetWindowRect(dialog, &before);
        ::GetWindowRect(::GetDlgItem(dialog, IDC_DV_UE1), &fieldBefore);
        EXPECT_EQ(link.Join(d, link.MakePage("Page 1"), false), 1);
        ::GetWindowRect(dialog, &after);
        ::GetWindowRect(::GetDlgItem(dialog, IDC_DV_UE1), &fieldAfter);
        EXPECT_TRUE(Visible(dialog, IDC_DV_TABS));
        // How far the lower right corner moves when the first page arrives and the tab row
        // appears.
        const int dx = after.right - before.right, dy = after.bottom - before.bottom;
        EXPECT_GT(dx, 0);
        EXPECT_GT(dy, 0);
        // The dialog's own fields move along with the growth, less 9 pixels in each direction. If
        // the window grew by 20 pixels, the field would stand 11 further on.
        EXPECT_EQ(fieldAfter.left - fieldBefore.left, dx - 9);
        EXPECT_EQ(fieldAfter.top - fieldBefore.top, dy - 9);
        // Together with the page joined above this makes 32, the most the dialog takes. Each must
        // be accepted so that the refusal of the next one is due to the limit.
        for (int i = 2; i <= 32; ++i)
            EXPECT_EQ(link.Join(d, link.MakePage("Page " + std::to_string(i)), false), 1) << i;
        RECT last{};
        ::GetWindowRect(dialog, &last);
        EXPECT_EQ(last.right, after.right) << "the dialog grows once";
        EXPECT_EQ(link.Join(d, link.MakePage("Page 33"), false), 0);
        SelectVariantTab(dialog, 1);
        EXPECT_FALSE(Visible(dialog, IDC_DV_UE1)) << "the own page hides behind a host page";
        // Help is pressed while a host page is in front. The following step expects exactly one
        // help notice on the link.
        Press(dialog, IDC_DV_AIDE);
    },
                [&](HWND dialog) {
                    int help = 0;
                    for (const std::string& kind : NoticeKinds())
                        help += kind == "help";
                    EXPECT_EQ(help, 1);
                    Press(dialog, IDCANCEL);
                }});
}

TEST_F(RoofVariants, ACancelTheHostRefusesKeepsTheDialogWithoutItsPages)
{
    hvdlg_host::RoofRecord roof = VariantRoof(2);
    // The host refuses the first cancel and allows the second. The refusal is what gives the
    // second step an open dialog to look at, and the two CanClose calls at the end show that it
    // was asked each time.
    recorder.Script().canClose = {0, 1};
    size_t endAt = 0;
    EXPECT_EQ(Edit(roof, {[&](HWND dialog) {
                      EXPECT_EQ(link.Join(link.OpenDialog(127), link.MakePage("Page"), true), 1);
                      Press(dialog, IDCANCEL);
                  },
                           [&](HWND dialog) {
                               EXPECT_TRUE(::IsWindowVisible(dialog)) << "still open";
                               // The joined page is gone although the dialog stays. The last
                               // notice being "end" fits this: the pages are told to finish as
                               // part of cancelling, and the refusal does not bring them back.
                               EXPECT_EQ(Dialog(dialog)->m_angehaengt, 0);
                               const auto kinds = NoticeKinds();
                               endAt = kinds.size();
                               EXPECT_EQ(kinds.back(), "end") << "the pages went before the host was asked";
                               Press(dialog, IDCANCEL);
                           }}),
              0);
    EXPECT_EQ(Count("CanClose"), 2);
    EXPECT_GT(endAt, 0u);
}

TEST_F(RoofVariants, ExtendedCopiesTheParametersBackOnlyAfterOk)
{
    for (int endWith : {IDOK, IDCANCEL}) {
        SCOPED_TRACE(endWith == IDOK ? "ok" : "cancel");
        hvdlg_host::RoofRecord roof = VariantRoof(2);
        DACH_GENERELLES before{};
        DACH_GENERELLES after{};
        HWND main = nullptr, parameters = nullptr;
        Edit(roof, {[&](HWND dialog) {
                        main = dialog;
                        // Copied by value from the dialog's working record, not from the host's
                        // roof, since that is where the companion dialog's values would arrive.
                        before = Dialog(dialog)->m_pDach->generell;
                        Press(dialog, IDC_DV_ERWEITERT);
                    },
                    [&](HWND dialog) {
                        parameters = dialog;
                        EXPECT_NE(dialog, main) << "the roof parameters dialog is open";
                        ::SetDlgItemTextA(dialog, IDC_DACH_KONSTRUKTION, "31");
                        Press(dialog, endWith);
                    },
                    [&](HWND) {
                        // The companion must be gone before the result is read. Both window
                        // handles were kept by the earlier steps, because the main dialog is
                        // addressed again here without being the window the step was given.
                        EXPECT_FALSE(::IsWindow(parameters));
                        ASSERT_NE(Dialog(main), nullptr);
                        after = Dialog(main)->m_pDach->generell;
                        Press(main, IDCANCEL);
                    }});
        if (endWith == IDOK) {
            EXPECT_EQ(after.dKonstruktionsdicke, 31);
        } else {
            // After cancelling, the whole block is compared byte by byte, so a value copied back
            // by mistake shows even if it is not among the fields this test knows.
            EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0) << "byte-equal";
        }
    }
}

TEST_F(RoofVariants, InfosHandsTheRoofOverThenShowsItsProperties)
{
    hvdlg_host::RoofRecord roof = VariantRoof(2);
    std::string last;
    Edit(roof, {[&](HWND dialog) { Press(dialog, IDC_DV_INFOS); },
                [&](HWND properties) {
                    // Read at the moment the properties window appears, so the last recorded
                    // operation is the one made just before it opened.
                    last = recorder.Operations(hvdlg_host::Table::Roof).back();
                    // The properties window has to be a dialog of its own, not the roof dialog
                    // once more, so its object must differ from that of its parent.
                    EXPECT_NE(Dialog(properties), Dialog(::GetParent(properties)));
                    Press(properties, IDOK);
                },
                [&](HWND dialog) { Press(dialog, IDCANCEL); }});
    EXPECT_EQ(last, "SetHandle");
}

// ---- Units and refusals --------------------------------------------------------------------------

TEST_F(RoofVariants, LengthsShowInTheDialogUnitAndSlopesStay)
{
    struct Case {
        int32_t unit;
        double factor;  // cm to the unit, rounded to six decimals
    };
    // Unit 3 turns an overhang of 50 cm into 50 * 0.393701 = 19.685, unit 2 into 0.5, and unit 9
    // leaves it at 50. The tolerance is relative, about 0.002 in the first case, so it stays
    // meaningful for small units too.
    const Case cases[] = {{2, 0.01}, {3, 0.393701}, {5, 0.032808}, {9, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.unit);
        GetHvDlgApp()->m_massEinheit = c.unit;
        hvdlg_host::RoofRecord roof = VariantRoof(2);
        Edit(roof, {[&](HWND dialog) {
            CDachVarianteDlg* d = Dialog(dialog);
            // Opening writes the values onto the edges and back (cm and the unit): a few in 100000 may go.
            EXPECT_NEAR(d->m_dUeberstand[0], 50 * c.factor, 50 * c.factor * 1e-4);
            // The wall thickness is rounded in centimetres first and converted afterwards. The
            // other order would give a different expectation in the coarser units.
            const double wall = HvCommon_PRound(roof->pTraufen[0].pFlaeche[0].dWanddicke, -2) * c.factor;
            EXPECT_NEAR(d->m_dWanddicke[0], wall, std::fabs(wall) * 1e-4 + 1e-9);
            EXPECT_EQ(d->m_dNeigung[0], 35);
            EXPECT_EQ(Text(dialog, IDC_DV_N1), "35");
            Press(dialog, IDCANCEL);
        }});
    }
}

TEST_F(RoofVariants, BadInputIsRefusedAndNothingIsApplied)
{
    struct Case {
        int field;
        const char* text;
    };
    // Four ways to be refused: a text that is no number, a slope above its range, a slope below
    // it, and a number too large for a double.
    const Case cases[] = {{IDC_DV_UE1, "abc"}, {IDC_DV_N1, "81"}, {IDC_DV_N1, "0.04"}, {IDC_DV_H1, "1e400"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        hvdlg_host::RoofRecord roof = VariantRoof(2);
        const double overhang = roof->pTraufen[0].dUeberstand, slope = roof->pTraufen[0].pFlaeche[0].dNeigung;
        std::string original;
        Edit(roof, {[&](HWND dialog) {
                        // The valid text is kept so that it can be put back later. With the bad
                        // text still in the field, OK would be refused again and the dialog would
                        // not end.
                        original = Text(dialog, c.field);
                        Type(dialog, c.field, c.text);
                    },
                    Step::Answer(IDOK),
                    [&](HWND dialog) {
                        EXPECT_EQ(::GetDlgCtrlID(::GetFocus()), c.field) << "the focus stays in the field";
                        ::SetDlgItemTextA(dialog, c.field, original.c_str());
                        Press(dialog, IDOK);
                    }});
        // The dialog was left with OK, so anything taken over from the bad input would now be in
        // the host's roof.
        EXPECT_NEAR(roof->pTraufen[0].dUeberstand, overhang, 1e-12);
        EXPECT_NEAR(roof->pTraufen[0].pFlaeche[0].dNeigung, slope, 1e-12);
    }
}

TEST_F(RoofVariants, ARoofTheHostRefusesOrWithoutFourEdgesOpensNothing)
{
    // Without a host table: the library's own preview, and a host object that refuses the roof.
    hvdlg_host::RoofRecord roof = VariantRoof(2);
    EigenerRueckruf callback;
    callback.setHandle = 0;
    const DACH_Struktur* held = roof.get();
    EXPECT_EQ(host.exports.elements.ShowDachEditDialog(nullptr, Address(roof), &callback), 0);
    // A refusal at the start leaves the caller's pointer alone: it is still the same record,
    // neither replaced nor freed by the export.
    EXPECT_EQ(roof.get(), held);
    ASSERT_FALSE(callback.calls.empty());
    EXPECT_EQ(callback.calls.front(), "InitDialogNew");

    double slopes[] = {35, 35, 35};
    double heights[] = {250, 250, 250};
    hvdlg_host::RoofRecord triangle(HvRoofTest_MakePolygonRoof(3, slopes, heights));
    // The triangle is given the gable's type, which does have a variant. What keeps the dialog
    // shut is then the number of edges and not the type.
    triangle->lDachTyp = 2;
    EXPECT_EQ(host.exports.elements.DachEditDialog(nullptr, triangle.Address(), recorder.Roof(), 0, 0), 0);
    // The first call used the callback object and not the recorder, so an empty list here means
    // that the triangle caused no call to the host at all.
    EXPECT_TRUE(recorder.Calls().empty()) << "no dialog was shown";
}

TEST_F(RoofVariants, AHostRefusingTheRoofOnAnEdgeChangeCancelsTheDialog)
{
    hvdlg_host::RoofRecord roof = VariantRoof(2);
    const double overhang = roof->pTraufen[3].dUeberstand;
    EigenerRueckruf callback;
    callback.answers = {1, 1};  // the start, and the first field's own edge
    // The third hand-over, made when the focus goes to ü3 on another plan edge, is the first to be
    // refused. No step presses Cancel: the refusal itself has to end the dialog, with 0 as the
    // result.
    callback.setHandle = 0;
    Queue({[&](HWND dialog) {
        ::SetFocus(::GetDlgItem(dialog, IDC_DV_UE3));  // side 3 stands on another plan edge
    }});
    EXPECT_EQ(host.exports.elements.ShowDachEditDialog(nullptr, Address(roof), &callback), 0);
    EXPECT_TRUE(driver.ScriptDone());
    EXPECT_EQ(roof->pTraufen[3].dUeberstand, overhang) << "the host's roof is untouched";
}

TEST_F(RoofVariants, DetailedRepresentationStartsClearAndFlipsTheRecordsFlag)
{
    hvdlg_host::RoofRecord roof = VariantRoof(2);
    // The flag is set in the record, yet the box opens unchecked. Pressing it checks the box and
    // turns the flag from 1 to 0, so the press inverts the record's value and does not copy the
    // state of the box.
    roof->bDetailliert = 1;
    Edit(roof, {[&](HWND dialog) {
                    EXPECT_FALSE(Checked(dialog, IDC_DV_DETAILLIERT));
                    Press(dialog, IDC_DV_DETAILLIERT);
                },
                [&](HWND dialog) {
                    ASSERT_NE(Shown(), nullptr);
                    EXPECT_EQ(Shown()->bDetailliert, 0);
                    Press(dialog, IDOK);
                }});
    EXPECT_EQ(roof->bDetailliert, 0);
}

TEST_F(RoofVariants, WithoutAHostTableTheDialogShowsTheRoofItself)
{
    hvdlg_host::RoofRecord roof = VariantRoof(2);
    EigenerRueckruf callback;
    Queue({[&](HWND dialog) {
        // Without a host table the library draws the preview itself and so owns a preview object.
        // With a table this pointer is expected to be null.
        EXPECT_NE(Dialog(dialog)->m_pPreView, nullptr);
        Press(dialog, IDOK);
    }});
    EXPECT_EQ(host.exports.elements.ShowDachEditDialog(nullptr, Address(roof), &callback), 1);
    EXPECT_TRUE(driver.ScriptDone());
    EXPECT_EQ(callback.calls.front(), "InitDialogNew");
}

// ---- Pictures ------------------------------------------------------------------------------------

TEST_F(RoofVariants, EveryVariantIsCapturedAndItsTextsAreThoseOfTheResources)
{
    for (int32_t type : {6, 2, 3, 5, 11, 7, 12, 14, 1})
        for (int endWith : {IDOK, IDCANCEL}) {
            SCOPED_TRACE(std::to_string(type) + (endWith == IDOK ? " ok" : " cancel"));
            hvdlg_host::RoofRecord roof = VariantRoof(type);
            hvdlg_host::DialogScript script;
            // Filled inside the script but judged after the run, so the dialog has already been
            // closed when a wrong text is reported.
            std::vector<std::string> faults;
            script.WaitFor(127).Do("texts", [&](HWND dialog) {
                faults = hvdlg_host::CheckTexts(driver, dialog, "231",
                                                {{IDC_DV_QUER_GRUPPE, "Coupe transversale"},
                                                 {IDC_DV_LAENGS_GRUPPE, "Coupe longitudinale"},
                                                 {IDC_DV_N2_TEXT, "Pente 2 :"},
                                                 {IDC_DV_UE1_MARKE, "(ü1)"},
                                                 {IDC_DV_ERWEITERT, "Étendu..."},
                                                 {IDC_DV_ALLE_GEBAEUDE,
                                                  "Recouvrir automatiquement tous les bâtiments d'une toiture"}});
            });
            script.Click(endWith);
            hvdlg_host::RunOptions options;
            options.folder = test_support::OutputPath("");
            // The prefix holds both the way the dialog ends and the roof type, as in
            // "ok-variant-type6", so the pictures of one round do not overwrite those of another.
            options.prefix = std::string(endWith == IDOK ? "ok" : "cancel") + "-variant-type" + std::to_string(type);
            const hvdlg_host::ExportRun run = hvdlg_host::RunExport(
                driver, link,
                [&] {
                    return int64_t{
                        host.exports.elements.DachEditDialog(nullptr, roof.Address(), recorder.Roof(), 0, 0)};
                },
                script, options);
            EXPECT_TRUE(run.errors.empty()) << (run.errors.empty() ? "" : run.errors.front());
            EXPECT_TRUE(faults.empty()) << (faults.empty() ? "" : faults.front());
            // The export's result has to follow the button: 1 after OK and 0 after Cancel, for
            // each variant.
            EXPECT_EQ(run.result, endWith == IDOK ? 1 : 0);
            EXPECT_EQ(run.captures.size(), 2u) << "the dialog and its one tab";
        }
}

}  // namespace
