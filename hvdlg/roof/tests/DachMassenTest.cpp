// The roof's quantities and its timber list, opened as the roof editors open them.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "DachBegleitFixture.h"
#include "hvdlg/core/DialogFabriken.h"
#include "hvdlg/roof/CHolzlisteDlg.h"
#include "hvdlg/roof/DachBegleitResources.h"
#include "win/WinCommonControls.h"
#include "win/WinCommonDialogs.h"
#include "win/WinFont.h"
#include "win/WinGdiObjects.h"
#include "win/WinMessage.h"
#include "win/WinMessageBox.h"
#include "win/WinPaint.h"
#include "win/WinWindowGeometry.h"

namespace roof_test {
namespace {

using Quantities = RoofCompanionTest;

// Opens the quantities dialog through the factories with (no parent, unit, roof).
INT_PTR ShowQuantities(int32_t unit, DACH_Struktur* roof)
{
    // Makes the library's MFC module state current until the function returns, so that dialog
    // templates and other resources are looked up in the library and not in the test program.
    AFX_MANAGE_STATE(LibraryState());
    const hvdlg::DachInfoDialogFabrik* factory = hvdlg::FindeDachInfoDialog(IDD_DACH_EIGENSCHAFTEN);
    EXPECT_NE(factory, nullptr);
    // A missing factory gives -1, which is also what DoModal returns when a dialog can't be
    // created, so the callers' comparison with IDOK fails as well. The null check above is an
    // EXPECT because GoogleTest's ASSERT macros can't be used in a function that returns a value.
    return factory ? (*factory)(nullptr, unit, roof)->DoModal() : -1;
}

// The value fields that must stay empty when there is nothing to show: six quantities with a roof,
// a dormer and a total field each, less the dormer field of the valleys, so 17 ids.
constexpr int kValueFields[] = {IDC_DE_TRAUFEN_DACH,   IDC_DE_TRAUFEN_GAUBEN,   IDC_DE_TRAUFEN_GESAMT,
                                IDC_DE_UEBERSTAND_DACH, IDC_DE_UEBERSTAND_GAUBEN, IDC_DE_UEBERSTAND_GESAMT,
                                IDC_DE_FIRST_DACH,     IDC_DE_FIRST_GAUBEN,     IDC_DE_FIRST_GESAMT,
                                IDC_DE_GRAT_DACH,      IDC_DE_GRAT_GAUBEN,      IDC_DE_GRAT_GESAMT,
                                IDC_DE_KEHLE_DACH,     IDC_DE_KEHLE_GESAMT,     IDC_DE_DECKUNG_DACH,
                                IDC_DE_DECKUNG_GAUBEN, IDC_DE_DECKUNG_GESAMT};

// Runs the dialog once per unit code with the same scripted record. Metres are converted with 1 yd
// = 0.9144 m: 10 m gives 10.94 yd, 12.346 m gives 13.50 yd, and 100 m² divided by 0.83612736 gives
// 119.60 yd².
TEST_F(Quantities, ShowMetresOrYardsByUnit)
{
    DACHMASSEN scripted{};
    scripted.dach.dFirste = 10;  // m
    scripted.dach.dDeckung = 100;  // m²
    scripted.gauben.dKehlen = 7;  // not shown: the valleys have no dormer field
    // Deliberately not the sum of the parts, which would be 10 + 0. A dialog that added up roof
    // and dormers itself would show 10.00 here, so the expected 12.35 proves that the total is
    // taken from the record and rounded to two decimals.
    scripted.gesamt.dFirste = 12.346;
    struct Case {
        int32_t unit;
        const char* ridge;
        const char* total;
        const char* area;
        const char* lengthLabel;
        const char* areaLabel;
    };
    // The texts are compared with their leading blanks, so the padding to eight characters is part
    // of what is checked. The last row has metre values beside "cm" labels: an unknown unit
    // converts nothing and leaves the labels alone.
    const Case cases[] = {
        {0, "   10.00", "   12.35", "  100.00", "m", "m2"},     // mm: still metres
        {1, "   10.00", "   12.35", "  100.00", "m", "m2"},     // cm
        {2, "   10.00", "   12.35", "  100.00", "m", "m2"},     // m
        {3, "   10.94", "   13.50", "  119.60", "yd", "yd2"},   // in: yards
        {5, "   10.94", "   13.50", "  119.60", "yd", "yd2"},   // ft: yards
        {9, "   10.00", "   12.35", "  100.00", "cm", "cm²"},   // unknown unit: the template's labels
    };
    Roof roof(MakeRoof(2, {}));
    ASSERT_TRUE(roof);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.unit);
        HvRoofTest_ScriptQuantities(&scripted);
        // The first callable opens the dialog and blocks in its modal loop; the steps in braces
        // act on the open window. The last step has to close the dialog, or the call would not
        // return.
        const INT_PTR result = RunModal([&] { return ShowQuantities(c.unit, roof.get()); },
                                        {[&](HWND dialog) {
                                            EXPECT_EQ(Text(dialog, IDC_DE_FIRST_DACH), c.ridge);
                                            EXPECT_EQ(Text(dialog, IDC_DE_FIRST_GESAMT), c.total);
                                            EXPECT_EQ(Text(dialog, IDC_DE_DECKUNG_DACH), c.area);
                                            EXPECT_EQ(Text(dialog, IDC_DE_FIRST_DACH_E), c.lengthLabel);
                                            EXPECT_EQ(Text(dialog, IDC_DE_DECKUNG_GESAMT_E), c.areaLabel);
                                            // GetDlgItem returns null when the dialog has no such
                                            // child, so this demands that the control is absent,
                                            // not just empty or hidden.
                                            EXPECT_EQ(::GetDlgItem(dialog, 1493), nullptr) << "a dormer valley field";
                                            if (c.unit == 5)
                                                Save(dialog, "184.png");
                                            Press(dialog, IDOK);
                                        }});
        EXPECT_EQ(result, IDOK);
    }
    // The record is cleared, then measured for this roof into that same record.
    const auto inits = CallsOf("DachMassenInit"), measured = CallsOf("DachMassenBerechnen");
    // Both lists must have an entry before back() is called on them, since back() on an empty
    // vector is undefined.
    ASSERT_FALSE(inits.empty());
    ASSERT_FALSE(measured.empty());
    // The entries serve as positions in the call log, so the smaller one is the earlier call.
    // Clearing after measuring would wipe the results.
    EXPECT_LT(inits.back(), measured.back());
    // Call arguments are compared as doubles. A double holds whole numbers up to 2^53 exactly, so
    // a pointer below that keeps its identity through the cast.
    EXPECT_EQ(HvRoofTest_CallArgument(measured.back(), 0), static_cast<double>(reinterpret_cast<uintptr_t>(roof.get())));
    EXPECT_EQ(HvRoofTest_CallArgument(measured.back(), 1), HvRoofTest_CallArgument(inits.back(), 0));
}

TEST_F(Quantities, NoRoofOrAFailedMeasurementLeavesTheFieldsEmpty)
{
    Roof roof(MakeRoof(2, {}));
    ASSERT_TRUE(roof);
    // The first round passes a null roof, the second a real roof whose measurement is scripted to
    // answer 0. Both must end in the same empty dialog, which still closes with IDOK.
    for (const bool withRoof : {false, true}) {
        SCOPED_TRACE(withRoof);
        if (withRoof)
            HvRoofTest_ScriptAnswer("DachMassenBerechnen", 0);
        const INT_PTR result = RunModal([&] { return ShowQuantities(2, withRoof ? roof.get() : nullptr); },
                                        {[&](HWND dialog) {
                                            for (int id : kValueFields)
                                                EXPECT_EQ(Text(dialog, id), "") << id;
                                            EXPECT_FALSE(Visible(dialog, IDC_DE_HOLZLISTE));
                                            Press(dialog, IDOK);
                                        }});
        EXPECT_EQ(result, IDOK);
    }
}

TEST_F(Quantities, TheFullerVariantOpensTheTimberList)
{
    // Has to be set before the dialog opens, because the first step already expects the timber
    // list button to be visible.
    GetHvDlgApp()->m_halvoTyp = 1;
    Roof roof(MakeRoof(2, {}));
    ASSERT_TRUE(roof);
    std::string caption;
    // Kept from the first step for the last one, which presses OK on this window and ignores the
    // handle it is given.
    HWND quantities = nullptr;
    const INT_PTR result = RunModal([&] { return ShowQuantities(1, roof.get()); },
                                    {[&](HWND dialog) {
                                         quantities = dialog;
                                         EXPECT_TRUE(Visible(dialog, IDC_DE_HOLZLISTE));
                                         // Opens the timber list as a second modal dialog on top
                                         // of this one; the next step receives that window.
                                         Press(dialog, IDC_DE_HOLZLISTE);
                                     },
                                     [&](HWND list) {
                                         caption = driver.Inspect(list).text;
                                         // Ends the inner dialog alone. The quantities dialog is
                                         // still open beneath it and needs its own OK in the
                                         // following step.
                                         Press(list, IDOK);
                                     },
                                     [&](HWND) { Press(quantities, IDOK); }});
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(caption, "Liste sommaire des pièces de charpente");
    const auto built = CallsOf("DachOcxErzeugeHolzlisteM");
    // Exactly one call, which also makes the index 0 below valid.
    ASSERT_EQ(built.size(), 1u);
    EXPECT_EQ(HvRoofTest_CallArgument(built[0], 0), static_cast<double>(reinterpret_cast<uintptr_t>(roof.get())));
    // The list and groups it filled are the ones freed.
    const auto freed = CallsOf("DachOcxLoescheHolzlisteM");
    ASSERT_EQ(freed.size(), 1u);
    // The build call takes the roof first and then the list and the groups, the free call takes
    // just those two, so argument 1 there matches argument 0 here, and 2 matches 1.
    EXPECT_EQ(HvRoofTest_CallArgument(freed[0], 0), HvRoofTest_CallArgument(built[0], 1));
    EXPECT_EQ(HvRoofTest_CallArgument(freed[0], 1), HvRoofTest_CallArgument(built[0], 2));
}

// ---- Timber list -----------------------------------------------------------------------------------

HOLZSTUECK Piece(const char* name, int32_t count, float width, float thickness, float length)
{
    // Zeroes every member, so whatever isn't set below is 0. All measures are in metres: a width
    // of 0.08 appears in the list as 8.0 cm.
    HOLZSTUECK piece{};
    piece.lAnzahl = count;
    piece.fBreite = width;
    piece.fDicke = thickness;
    piece.fLaenge = length;
    // Cuts a name that is too long for the field and still ends it with a zero byte.
    std::snprintf(piece.szBezeichnung, sizeof piece.szBezeichnung, "%s", name);
    return piece;
}

// Indexed by the group numbers given with the pieces: 0 is the first name, 1 the second. The
// second dimension is fixed because the array is handed over as rows of 128 characters.
const char kGroupNames[2][128] = {"Bois massif", "Bois lamellé-collé"};

// The list's rows, each as its ten texts.
std::vector<std::vector<std::string>> Rows(HWND list)
{
    std::vector<std::vector<std::string>> rows;
    const int count = static_cast<int>(::SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
    for (int row = 0; row < count; ++row) {
        std::vector<std::string> texts;
        for (int column = 0; column < CHolzlisteDlg::kSpalten; ++column) {
            // Cleared for every cell, so a cell that delivers no text reads as an empty string and
            // not as its neighbour's.
            char text[256] = {};
            // The row travels in the message's wParam; the structure has to carry just the column,
            // the buffer and its size.
            LVITEMA item{};
            item.iSubItem = column;
            item.pszText = text;
            item.cchTextMax = sizeof text;
            ::SendMessageA(list, LVM_GETITEMTEXTA, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
            texts.emplace_back(text);
        }
        rows.push_back(texts);
    }
    return rows;
}

// The headings and texts of the list that their columns cut (a cell's text stands 6 pixels in from
// each side), and the columns' widths when together they pass the list's own.
std::string CutTexts(HWND list)
{
    HWND header = reinterpret_cast<HWND>(::SendMessageA(list, LVM_GETHEADER, 0, 0));
    HDC dc = ::GetDC(list);
    // A fresh device context has the system font selected. Without the list's own font the
    // measured widths would not be those drawn on screen. The previous font goes back in before
    // the context is released.
    HGDIOBJ before = ::SelectObject(dc, reinterpret_cast<HGDIOBJ>(::SendMessageA(list, WM_GETFONT, 0, 0)));
    std::string cut;
    int total = 0;
    const std::vector<std::vector<std::string>> rows = Rows(list);
    for (int column = 0; column < CHolzlisteDlg::kSpalten; ++column) {
        const int width = static_cast<int>(::SendMessageA(list, LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(column), 0));
        total += width;
        char heading[64] = {};
        HDITEMA item{};
        // The header fills in only the members named in the mask, so without this flag the heading
        // would stay empty.
        item.mask = HDI_TEXT;
        item.pszText = heading;
        item.cchTextMax = sizeof heading;
        ::SendMessageA(header, HDM_GETITEMA, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&item));
        // The heading is measured along with the cells of its column and held to the same margin.
        std::vector<std::string> texts{heading};
        for (const auto& row : rows)
            texts.push_back(row[static_cast<size_t>(column)]);
        for (const std::string& text : texts) {
            SIZE size{};
            ::GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &size);
            // 6 pixels on each side make 12: a text 50 pixels wide needs a column of at least 62,
            // and at 61 it is reported.
            if (size.cx + 12 > width)
                cut += "\"" + text + "\" ";
        }
    }
    ::SelectObject(dc, before);
    ::ReleaseDC(list, dc);
    RECT client{};
    ::GetClientRect(list, &client);
    // The client area leaves out borders and a visible scroll bar, so a sum above it means that
    // the columns can't all be seen without scrolling sideways.
    if (total > client.right - client.left)
        cut += "columns " + std::to_string(total) + " wide in " + std::to_string(client.right - client.left);
    // Empty when everything fits. Otherwise it names the offending texts, so that a failed
    // comparison shows what was cut.
    return cut;
}

INT_PTR ShowTimberList(DACH_Struktur* roof, CHolzlisteDlg*& shown)
{
    AFX_MANAGE_STATE(LibraryState());
    CHolzlisteDlg dialog(nullptr, roof);
    // The dialog is a local object, so the pointer handed out is valid only while DoModal runs,
    // that is, within the steps.
    shown = &dialog;
    return dialog.DoModal();
}

// Adds to the common fixture a mouse click on a column heading, for the tests that sort.
class TimberListTest : public RoofCompanionTest {
protected:
    // Clicks the heading of that column.
    void ClickColumn(HWND dialog, int column)
    {
        HWND list = ::GetDlgItem(dialog, IDC_HOLZLISTE_LISTE);
        HWND header = reinterpret_cast<HWND>(::SendMessageA(list, LVM_GETHEADER, 0, 0));
        RECT r{};
        ::SendMessageA(header, HDM_GETITEMRECT, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&r));
        // The rectangle is in the header's client coordinates. The middle is used because a press
        // near a column's edge would grab the divider and resize it instead of sorting.
        driver.Click(header, POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    }
    CHolzlisteDlg* shown = nullptr;
};

TEST_F(TimberListTest, GroupsGiveSubtotalAndBlankRowsNumberedAcrossGroups)
{
    const HOLZSTUECK pieces[] = {Piece("Chevron", 4, 0.08f, 0.20f, 5.0f), Piece("Panne sablière", 1, 0.1f, 0.2f, 10.0f),
                                 Piece("Chevron", 2, 0.08f, 0.20f, 4.0f), Piece("Panne faîtière", 1, 0.12f, 0.24f, 8.0f),
                                 Piece("Poinçon", 2, 0.1f, 0.1f, 1.0f)};
    // One entry per piece, in the same order: the first three belong to "Bois massif", the last
    // two to "Bois lamellé-collé".
    const int32_t groups[] = {0, 0, 0, 1, 1};
    HvRoofTest_ScriptTimberList(pieces, groups, 5, kGroupNames, 2);
    Roof roof(MakeRoof(2, {}));
    std::vector<std::vector<std::string>> rows;
    std::string cut;
    const INT_PTR result = RunModal([&] { return ShowTimberList(roof.get(), shown); },
                                    {[&](HWND dialog) {
                                        rows = Rows(::GetDlgItem(dialog, IDC_HOLZLISTE_LISTE));
                                        cut = CutTexts(::GetDlgItem(dialog, IDC_HOLZLISTE_LISTE));
                                        Save(dialog, "218.png");
                                        Press(dialog, IDOK);
                                    }});
    EXPECT_EQ(result, IDOK);
    // Three pieces, their total, a blank row, two pieces and their total; sorted first by the
    // length of one piece (the library's key 2).
    ASSERT_EQ(rows.size(), 8u);
    // Two pieces of 8 by 20 cm and 4 m: the total length is 2 × 4 = 8 m and the volume 0.016 × 8 =
    // 0.128 m³. The area includes the cut ends: 0.56 m girth × 8 m = 4.48, plus four ends of
    // 0.016, gives 4.544 m².
    const std::vector<std::string> first = {"1", "Chevron", "2", "   8.0 cm", "  20.0 cm", "  4.00 m", "   8.00 m",
                                            "   4.544 m2", "  0.128 m3", "Bois massif"};
    EXPECT_EQ(rows[0], first);
    // Same section and name as the row above, yet a row of its own, since the length differs. Four
    // ends more than the other: 0.56 × 20 + 8 × 0.016 = 11.328 m².
    const std::vector<std::string> piece = {"2", "Chevron", "4", "   8.0 cm", "  20.0 cm", "  5.00 m", "  20.00 m",
                                            "  11.328 m2", "  0.320 m3", "Bois massif"};
    EXPECT_EQ(rows[1], piece);
    EXPECT_EQ(rows[2][0], "3");
    // Sums of the first group alone: 8 + 20 + 10 = 38 m, 4.544 + 11.328 + 6.040 = 21.912 m² and
    // 0.128 + 0.320 + 0.200 = 0.648 m³.
    const std::vector<std::string> total = {"", "", "", "", "", "Total :", "  38.00 m", "  21.912 m2", "  0.648 m3", ""};
    EXPECT_EQ(rows[3], total);
    EXPECT_EQ(rows[4], std::vector<std::string>(10, ""));
    // The numbering runs on past the total and blank rows. The 1 m piece precedes the 8 m one
    // although it was given last, so sorting works within the group.
    EXPECT_EQ(rows[5][0], "4");
    EXPECT_EQ(rows[5][1], "Poinçon");
    EXPECT_EQ(rows[5][9], "Bois lamellé-collé");
    EXPECT_EQ(rows[6][0], "5");
    // The last group's total closes the list; no blank row follows it, which is why there are
    // eight rows and not nine.
    EXPECT_EQ(rows[7][5], "Total :");
    // The list is wide enough for every heading and text: the columns that need it grow.
    EXPECT_EQ(cut, "");
    // The library's entries are freed with the dialog.
    const auto freed = CallsOf("DachOcxLoescheHolzlisteM");
    ASSERT_EQ(freed.size(), 1u);
    EXPECT_EQ(HvRoofTest_CallResult(freed[0]), 1);
}

TEST_F(TimberListTest, AColumnClickSortsByItsKeyOnceAndRewritesTheRows)
{
    // Chosen so that each key gives a different order: single lengths 1, 2, 9 give C B A, total
    // lengths 3, 9, 10 give C A B, and the names give A B C.
    const HOLZSTUECK pieces[] = {Piece("A", 1, 0.1f, 0.1f, 9.0f), Piece("B", 5, 0.1f, 0.1f, 2.0f),
                                 Piece("C", 3, 0.1f, 0.1f, 1.0f)};
    const int32_t groups[] = {0, 0, 0};
    HvRoofTest_ScriptTimberList(pieces, groups, 3, kGroupNames, 1);
    Roof roof(MakeRoof(2, {}));
    auto names = [](HWND dialog) {
        std::string order;
        // Total and blank rows have no designation and so add nothing to the string.
        for (const auto& row : Rows(::GetDlgItem(dialog, IDC_HOLZLISTE_LISTE)))
            order += row[1] + (row[1].empty() ? "" : " ");
        return order;
    };
    auto sorts = [] { return CallsOf("DachOcxSortiereHolzliste"); };
    std::vector<int32_t> before;
    RunModal([&] { return ShowTimberList(roof.get(), shown); },
             {[&](HWND dialog) {
                  EXPECT_EQ(names(dialog), "C B A ");  // by the length of one piece
                  before = sorts();
                  ASSERT_EQ(before.size(), 1u);
                  EXPECT_EQ(HvRoofTest_CallArgument(before[0], 0), 2);
                  ClickColumn(dialog, 6);  // "Long. totale"
              },
              [&](HWND dialog) {
                  const auto after = sorts();
                  ASSERT_EQ(after.size(), 2u);
                  // The key is not the column's index: column 6 sorts by key 8.
                  EXPECT_EQ(HvRoofTest_CallArgument(after[1], 0), 8);
                  EXPECT_EQ(names(dialog), "C A B ");  // 3, 9 and 10 m in all, in the same four rows
                  EXPECT_EQ(Rows(::GetDlgItem(dialog, IDC_HOLZLISTE_LISTE)).size(), 4u);
                  // Numbers follow the position after sorting. A now stands second and reads "2",
                  // where it was third before.
                  EXPECT_EQ(Rows(::GetDlgItem(dialog, IDC_HOLZLISTE_LISTE))[1][0], "2");
                  // Repeats the click on the column already sorted by. This click and the next two
                  // get a step each, and the count is checked once all three have been handled.
                  ClickColumn(dialog, 6);
              },
              [&](HWND dialog) { ClickColumn(dialog, 0); },
              [&](HWND dialog) { ClickColumn(dialog, 9); },
              [&](HWND dialog) {
                  EXPECT_EQ(sorts().size(), 2u) << "the same column again and columns 0 and 9 sort nothing";
                  ClickColumn(dialog, 1);  // designation, key 1
              },
              [&](HWND dialog) {
                  const auto after = sorts();
                  ASSERT_EQ(after.size(), 3u);
                  EXPECT_EQ(HvRoofTest_CallArgument(after[2], 0), 1);
                  EXPECT_EQ(names(dialog), "A B C ");
                  Press(dialog, IDOK);
              }});
}

TEST_F(TimberListTest, TheCaptionNamesATimberConstruction)
{
    struct Case {
        int32_t type;
        int32_t timber;
        const char* caption;
    };
    // The special caption needs both type 13 and the timber flag; the other two cases each drop
    // one of these conditions.
    const Case cases[] = {{13, 1, "Liste des pièces de bois"},
                          {13, 0, "Liste sommaire des pièces de charpente"},
                          {3, 1, "Liste sommaire des pièces de charpente"}};
    for (const Case& c : cases) {
        Roof roof(MakeRoof(c.type, {}));
        ASSERT_TRUE(roof);
        roof->generell.bHolzkonstruktion = c.timber;
        std::string caption;
        RunModal([&] { return ShowTimberList(roof.get(), shown); },
                 {[&](HWND dialog) {
                     caption = driver.Inspect(dialog).text;
                     Press(dialog, IDCANCEL);
                 }});
        EXPECT_EQ(caption, c.caption) << c.type << " " << c.timber;
    }
}

TEST_F(TimberListTest, SavesANewFileAndRefusesAPathTooLongToKeep)
{
    win::TemporaryFolder folder;
    Roof roof(MakeRoof(2, {}));
    const std::string path = folder.Posix("charpente.txt");
    // The name alone has 250 + 4 = 254 characters, so with the folder in front the path passes 255
    // wherever the temporary folder lies.
    const std::string tooLong = folder.Posix(std::string(250, 'c') + ".txt");
    RunModal([&] { return ShowTimberList(roof.get(), shown); },
             {[&](HWND dialog) {
                  // The answer is laid down before the press, because the file dialog opens while
                  // the button is being handled.
                  driver.CancelCommonDialog();
                  Press(dialog, IDC_HOLZLISTE_SPEICHERN);
              },
              [&](HWND dialog) {
                  EXPECT_TRUE(std::filesystem::is_empty(folder.PosixPath())) << "Cancel writes nothing";
                  driver.AnswerFileDialog({tooLong});
                  driver.AnswerMessageBox(IDOK, "Le chemin du fichier dépasse 255 caractères. Veuillez choisir un "
                                                "chemin plus court ; rien n'a été enregistré.");
                  Press(dialog, IDC_HOLZLISTE_SPEICHERN);
              },
              [&](HWND dialog) {
                  EXPECT_TRUE(std::filesystem::is_empty(folder.PosixPath())) << "a long path writes nothing";
                  driver.AnswerFileDialog({path});
                  Press(dialog, IDC_HOLZLISTE_SPEICHERN);
              },
              [&](HWND dialog) { Press(dialog, IDOK); }});
    // One file dialog for each press: cancelled, too long, accepted. The refusal's message box is
    // not counted here.
    ASSERT_EQ(driver.CommonDialogs().size(), 3u);
    const win::CommonDialogRecord& record = driver.CommonDialogs().back();
    EXPECT_EQ(record.kind, win::CommonDialogRecord::Kind::Save);
    EXPECT_EQ(record.flags & OFN_FILEMUSTEXIST, 0u) << "a new file can be made";
    // An existing file is replaced only after the user has agreed.
    EXPECT_NE(record.flags & OFN_OVERWRITEPROMPT, 0u);
    ASSERT_EQ(record.filters.size(), 2u);
    EXPECT_EQ(record.filters[0].second, "*.txt");
    // Of the three attempts just the last reached the library's writing function.
    ASSERT_EQ(CallsOf("DachOcxHolzlisteInDateiM").size(), 1u);
    // Binary mode keeps the bytes as written, without translating line ends.
    std::ifstream file(path, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("Chevron"), std::string::npos) << text;
}

}  // namespace
}  // namespace roof_test
