// The forms that work on the editor's plan: the selected area's joint and texture, and the scale
// of an imported drawing. Each runs over the test's copy of the engine with the element taken in.
#include <cstring>

#include "TegulonFixture.h"
#include "mfc/CWinApp.h"
#include "tegulon/FSpiegel.h"
#include "tegulon/FliesenProc.h"
#include "tegulon/Forms.h"
#include "tegulon/Points.h"
#include "tegulon/Program.h"
#include "tegulon/VerfliesenProc.h"
#include "tegulon/ZudedorBinding.h"
#include "tegulon/resource.h"
#include "testsupport/OutputFolder.h"
#include "tools/TileCatalogue.h"
#include "vqctrl/DoubleUnitEdit.h"
#include "win/PngWriter.h"
#include "win/WinMessageBox.h"
#include "win/WinWindow.h"
#include "win/WinWindowGeometry.h"
#include "zudedor_host/TileWindowActions.h"

namespace tegulon::testing {
namespace {

// The engine's record of the selected area: colour, then joint width, angle, origin x and y.
struct AreaValues {
    COLORREF colour = 0;
    float width = 0, angle = 0, x = 0, y = 0;
};

AreaValues ReadArea()
{
    unsigned char bytes[20] = {};
    EXPECT_EQ(Zudedor().fwExchangeBereichData(bytes, 1), 1);
    AreaValues values;
    std::memcpy(&values, bytes, 20);
    return values;
}

void WriteArea(const AreaValues& values)
{
    unsigned char bytes[20] = {};
    std::memcpy(bytes, &values, 20);
    Zudedor().fwExchangeBereichData(bytes, 0);
}

class AreaFormTest : public TegulonTest {
protected:
    void SetUp() override
    {
        TegulonTest::SetUp();
        daotest::TileCatalogueRows rows;
        rows.hersteller = {{1, "A"}};
        rows.serien = {{11, 1, "Mare"}};
        rows.tiles = {{501, 11, "Wandfliese-weiss", RecordWithTexture("weiss"), 100, "W", 1, 1, 1, 1, 1}};
        std::string error;
        ASSERT_TRUE(daotest::WriteTileCatalogue(Folder("Fliesen.mdb"), rows, error)) << error;
        UseScenario(ScenarioWithSuite("storey 1 height 2.5\nwall 10 0 0 4 0\n"));
        ASSERT_TRUE(Start());
        // The wall picked, a tile dropped on its area, the area selected.
        Pick(2, 0.05);
        driver.AdvanceTime(10);
        FSpiegel* editor = Editor();
        ASSERT_NE(editor, nullptr);
        HWND tiles = FindWindowExA(editor->GetSafeHwnd(), nullptr, "Fliesenspiegel", nullptr);
        RECT client{};
        GetClientRect(tiles, &client);
        ASSERT_TRUE(zudedor_host::DragTile(editor->GetSafeHwnd(), tiles, 0, POINT{client.right / 2, client.bottom / 2}));
        driver.RunUntilIdle();
        editor->MenuModeSelect_Click();
        PositionCallback(7, 2.0f, 0.5f);
        PositionCallback(9, 2.0f, 0.5f);
        ASSERT_TRUE(Zudedor().HasSelectedBereichTextur());
    }

    HWND Form() const { return driver.FindTopLevel(nullptr, "Propriétés de la surface texturée"); }
    HWND Field(int id) const { return driver.FindControl(Form(), id); }
    void Retype(int id, const char* text)
    {
        SetWindowTextA(Field(id), "");
        driver.Click(Field(id));
        driver.Type(text);
    }
};

TEST_F(AreaFormTest, ShowsTheAreasRecordAndAppliesTheChangedOne)
{
    WriteArea({RGB(10, 20, 30), 0.3f, 15, 0.1f, 0.2f});
    driver.Then([&] {
        ASSERT_NE(Form(), nullptr);
        EXPECT_EQ(driver.Inspect(Field(IDC_BO_BREITE)).text, "0.3");
        EXPECT_EQ(driver.Inspect(Field(IDC_BO_GRAD)).text, "15");
        EXPECT_EQ(driver.Inspect(Field(IDC_BO_X)).text, "0.1");
        EXPECT_EQ(driver.Inspect(Field(IDC_BO_Y)).text, "0.2");
        win::SavePng(driver.Capture(Form()), test_support::OutputPath("tegulon-bereichsoptionen.png"));
        driver.Click(Field(IDC_BO_COLOUR));
    });
    driver.CancelCommonDialog();
    driver.Then([&] { driver.Click(Field(IDC_BO_COLOUR)); });
    driver.AnswerColorDialog(RGB(200, 0, 0));
    driver.Then([&] {
        Retype(IDC_BO_BREITE, "0,5");
        Retype(IDC_BO_GRAD, "30");
        driver.Click(Field(IDOK));
    });
    RunBereichsoptionen(nullptr);
    EXPECT_TRUE(driver.ScriptDone());
    ASSERT_EQ(driver.CommonDialogs().size(), 2u);
    EXPECT_EQ(driver.CommonDialogs()[0].title, "Couleur de rainure");
    const AreaValues area = ReadArea();
    EXPECT_EQ(area.colour, RGB(200, 0, 0));
    EXPECT_FLOAT_EQ(area.width, 0.5f);
    EXPECT_FLOAT_EQ(area.angle, 30);
    EXPECT_FLOAT_EQ(area.x, 0.1f);
    EXPECT_FLOAT_EQ(area.y, 0.2f);
}

// A value refused, by the form (a joint width out of range, a text that is no number) or by the
// engine (an origin or angle beyond what a plan holds, beside a width and angle it would take), is
// told; nothing is applied, and the form keeps every typed value with the focus on the refused
// one. Corrected, the whole record is applied.
TEST_F(AreaFormTest, ARefusedValueIsToldAndNothingIsApplied)
{
    WriteArea({RGB(10, 20, 30), 0.3f, 15, 0.1f, 0.2f});
    const std::string width = "La largeur du joint doit être comprise entre 0 et 100 cm.";
    const std::string refused = "La surface n'a pas été modifiée : ";
    const std::string bounds = " dépasse les limites de -1000000 à 1000000 ";
    struct Case {
        int field;
        const char* text;
        std::string message;
    };
    const Case cases[] = {
        {IDC_BO_BREITE, "120", width},
        {IDC_BO_BREITE, "-1", width},
        {IDC_BO_GRAD, "trente",
         "Une valeur saisie n'a pas pu être convertie en expression numérique. Veuillez vérifier la saisie."},
        {IDC_BO_X, "2000000", refused + "l'origine x 2000000 m" + bounds + "m."},
        {IDC_BO_X, "1e30", refused + "l'origine x 1e+30 m" + bounds + "m."},
        {IDC_BO_Y, "-1e39", refused + "l'origine y" + bounds + "m."},
        {IDC_BO_GRAD, "5e6", refused + "l'angle de rotation 5000000 degrés" + bounds + "degrés."},
    };
    // What is typed beside the refused value, each a value the area takes.
    const std::pair<int, const char*> beside[] = {{IDC_BO_BREITE, "1"}, {IDC_BO_GRAD, "30"}, {IDC_BO_X, "0.7"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        driver.Then([&] {
            for (const auto& [field, text] : beside)
                if (field != c.field)
                    Retype(field, text);
            Retype(c.field, c.text);
            driver.Click(Field(IDOK));
        });
        driver.AnswerMessageBox(IDOK, c.message);
        driver.Then([&] {
            ASSERT_NE(Form(), nullptr) << "the form stays open";
            EXPECT_EQ(driver.Inspect(Field(c.field)).text, c.text);
            for (const auto& [field, text] : beside)
                if (field != c.field)
                    EXPECT_EQ(driver.Inspect(Field(field)).text, text) << "nothing typed is lost";
            const HWND focus = GetFocus();
            EXPECT_TRUE(focus == Field(c.field) || IsChild(Field(c.field), focus)) << "the focus is on the refused value";
            driver.Click(Field(IDCANCEL));
        });
        RunBereichsoptionen(nullptr);
        EXPECT_TRUE(driver.ScriptDone());
        const AreaValues area = ReadArea();
        EXPECT_FLOAT_EQ(area.width, 0.3f) << "nothing applied";
        EXPECT_FLOAT_EQ(area.angle, 15);
        EXPECT_FLOAT_EQ(area.x, 0.1f);
        EXPECT_FLOAT_EQ(area.y, 0.2f);
    }

    driver.Then([&] {
        Retype(IDC_BO_BREITE, "1");
        Retype(IDC_BO_GRAD, "30");
        Retype(IDC_BO_X, "2000000");
        driver.Click(Field(IDOK));
    });
    driver.AnswerMessageBox(IDOK, cases[3].message);
    driver.Then([&] {
        // Typed straight away, the correction goes to the refused field.
        SetWindowTextA(Field(IDC_BO_X), "");
        driver.Type("0.5");
    });
    driver.Then([&] { driver.Click(Field(IDOK)); });
    RunBereichsoptionen(nullptr);
    EXPECT_TRUE(driver.ScriptDone());
    EXPECT_EQ(Form(), nullptr);
    const AreaValues area = ReadArea();
    EXPECT_FLOAT_EQ(area.width, 1);
    EXPECT_FLOAT_EQ(area.angle, 30);
    EXPECT_FLOAT_EQ(area.x, 0.5f);
    EXPECT_FLOAT_EQ(area.y, 0.2f);
}

// The import's scale over a wall of `length` x 2.5 m and an imported sheet of w x h metres.
class ImportScaleTest : public TegulonTest {
protected:
    void Prepare(float length, float sheetWidth, float sheetHeight)
    {
        UseScenario(ScenarioWithSuite("storey 1 height 2.5\nwall 10 0 0 " + std::to_string(length) + " 0\n"));
        ASSERT_TRUE(Start());
        ASSERT_TRUE(RetileElement(10, kKeyWallSide, true));
        ScopedPointList sheet;
        sheet.Add(0.1f, 0.1f);
        sheet.Add(0.1f + sheetWidth, 0.1f);
        sheet.Add(0.1f + sheetWidth, 0.1f + sheetHeight);
        sheet.Add(0.1f, 0.1f + sheetHeight);
        ASSERT_NE(Zudedor().fwImportPolygonFromFile(&sheet.List(), 0, 1), 0);
    }
    HWND Form() const { return driver.FindTopLevel(nullptr, "Importer Feuille"); }
    std::string Text(int id) const { return driver.Inspect(driver.FindControl(Form(), id)).text; }
    int Height() const
    {
        RECT window{};
        GetWindowRect(Form(), &window);
        return window.bottom - window.top;
    }
};

TEST_F(ImportScaleTest, ALargeSheetShowsItsMinimumFactorAndTheReducedSheet)
{
    Prepare(2, 3, 2);
    int designed = 0;
    driver.Then([&] {
        ASSERT_NE(Form(), nullptr);
        designed = Height();
        EXPECT_EQ(driver.Inspect(driver.FindControl(Form(), IDC_DXF_FREE)).check, BST_CHECKED);
        const std::pair<int, const char*> shown[] = {
            {IDC_DXF_ELEM_W, "200.000"},    {IDC_DXF_ELEM_H, "250.000"},    {IDC_DXF_SHEET_W, "300.000"},
            {IDC_DXF_SHEET_H, "200.000"},   {IDC_DXF_MINIMUM, "1.500"},     {IDC_DXF_REDUCED_W, "200.000"},
            {IDC_DXF_REDUCED_H, "133.333"}, {IDC_DXF_SCALE, "1.5"}};
        for (const auto& [id, text] : shown)
            EXPECT_EQ(Text(id), text) << id;
        EXPECT_TRUE(driver.Inspect(driver.FindControl(Form(), IDC_DXF_SCALE)).enabled);
        win::SavePng(driver.Capture(Form()), test_support::OutputPath("tegulon-dxffaktor.png"));
        driver.Click(driver.FindControl(Form(), IDC_DXF_KEEP));
    });
    driver.Then([&] {
        // Grown down to the scale's line: its label is inside the form now.
        EXPECT_GT(Height(), designed);
        RECT label{}, form{};
        GetWindowRect(driver.FindControl(Form(), IDC_DXF_SCALE_LABEL), &label);
        GetWindowRect(Form(), &form);
        EXPECT_LT(label.bottom, form.bottom);
        win::SavePng(driver.Capture(Form()), test_support::OutputPath("tegulon-dxffaktor-grown.png"));
        const HWND field = driver.FindControl(Form(), IDC_DXF_SCALE);
        SetWindowTextA(field, "");
        driver.Click(field);
        driver.Type("2");
    });
    // Input given in a step is taken when the step has returned: the checks follow in the next.
    driver.Then([&] {
        const HWND field = driver.FindControl(Form(), IDC_DXF_SCALE);
        EXPECT_EQ(Text(IDC_DXF_REDUCED_W), "150.000");
        EXPECT_EQ(Text(IDC_DXF_REDUCED_H), "100.000");
        // Below the minimum the sheet would not fit: refused, the form stays.
        SetWindowTextA(field, "1,2");
        driver.Click(driver.FindControl(Form(), IDOK));
    });
    driver.AnswerMessageBox(IDOK, "Entrez une échelle au moins égale à la réduction minimale nécessaire.");
    driver.Then([&] {
        ASSERT_NE(Form(), nullptr);
        SetWindowTextA(driver.FindControl(Form(), IDC_DXF_SCALE), "2,5");
        driver.Click(driver.FindControl(Form(), IDC_DXF_FREE));
    });
    driver.Then([&] {
        EXPECT_EQ(Height(), designed) << "back to the designed height";
        driver.Click(driver.FindControl(Form(), IDC_DXF_KEEP));
        driver.Click(driver.FindControl(Form(), IDOK));
    });
    EXPECT_FLOAT_EQ(RunDXFFaktor(nullptr), 2.5f);
    EXPECT_TRUE(driver.ScriptDone());

    // The free placement and the cancel.
    driver.Then([&] { driver.Click(driver.FindControl(Form(), IDOK)); });
    EXPECT_EQ(RunDXFFaktor(nullptr), 0.0f);
    driver.Then([&] { driver.Click(driver.FindControl(Form(), IDCANCEL)); });
    EXPECT_EQ(RunDXFFaktor(nullptr), -1.0f);
    EXPECT_TRUE(driver.ScriptDone());
}

// Each factor the import cannot take is told by what is wrong with it, and the form stays with
// the focus on it; the reduced sheet follows every text of the field and shows nothing while it
// holds no factor that would be taken. A sheet of 3 x 1.5 km on a wall of 4 m: from 750 up to the
// 3000000 that leaves it a millimetre long, which the engine places.
TEST_F(ImportScaleTest, EachRefusedFactorIsToldByItsFault)
{
    Prepare(4, 3000, 1500);
    const std::string notANumber =
        "Une valeur saisie n'a pas pu être convertie en expression numérique. Veuillez vérifier la saisie.";
    const std::string belowMinimum = "Entrez une échelle au moins égale à la réduction minimale nécessaire.";
    const std::string aboveLargest =
        "Entrez une échelle d'au plus 3000000 : au-delà, la feuille réduite mesurerait moins d'un millimètre.";
    struct Case {
        const char* text;
        const char* reducedWidth;  // "" for none
        std::string refusal;       // "" when OK takes the factor
    };
    const Case cases[] = {
        {"1e3", "300.000", ""},   {"abc", "", notANumber},        {"1e30", "", aboveLargest},
        {"3000001", "", aboveLargest}, {"", "", notANumber},        {"700", "", belowMinimum},
        {"-1", "", belowMinimum}, {"3000000", "0.100", ""},
    };
    auto field = [&] { return driver.FindControl(Form(), IDC_DXF_SCALE); };
    driver.Then([&] { driver.Click(driver.FindControl(Form(), IDC_DXF_KEEP)); });
    for (const Case& c : cases) {
        driver.Then([&] {
            SCOPED_TRACE(c.text);
            SetWindowTextA(field(), "");
            driver.Click(field());
            driver.Type(c.text);
        });
        driver.Then([&] {
            SCOPED_TRACE(c.text);
            EXPECT_EQ(Text(IDC_DXF_REDUCED_W), c.reducedWidth);
            if (!c.refusal.empty())
                driver.Click(driver.FindControl(Form(), IDOK));
        });
        if (c.refusal.empty())
            continue;
        driver.AnswerMessageBox(IDOK, c.refusal);
        driver.Then([&] {
            SCOPED_TRACE(c.text);
            ASSERT_NE(Form(), nullptr) << "the form stays open";
            EXPECT_EQ(Text(IDC_DXF_SCALE), c.text);
            EXPECT_TRUE(IsChild(field(), GetFocus())) << "the focus is back on the factor";
        });
    }
    driver.Then([&] {
        EXPECT_EQ(Text(IDC_DXF_REDUCED_H), "0.050");
        driver.Click(driver.FindControl(Form(), IDOK));
    });
    const float scale = RunDXFFaktor(nullptr);
    EXPECT_TRUE(driver.ScriptDone());
    EXPECT_EQ(scale, 3000000.0f);
    ScopedPointList none;
    EXPECT_EQ(Zudedor().fwImportPolygonFromFile(&none.List(), scale, 3), 1) << "the engine places the sheet";
}

// The factor the form offers is taken as it stands, also one it cannot show whole (4/3).
TEST_F(ImportScaleTest, TheOfferedFactorIsTaken)
{
    Prepare(3, 4, 2);
    driver.Then([&] {
        EXPECT_EQ(Text(IDC_DXF_MINIMUM), "1.333");
        driver.Click(driver.FindControl(Form(), IDC_DXF_KEEP));
        driver.Click(driver.FindControl(Form(), IDOK));
    });
    EXPECT_FLOAT_EQ(RunDXFFaktor(nullptr), 4.0f / 3);
    EXPECT_TRUE(driver.ScriptDone());
}

// The sizes show whole, the widest a plan allows too (2000 km in cm): a sheet of 3 km on a wall of
// 4 m, the form grown over its lower part.
TEST_F(ImportScaleTest, SizeFieldsShowTheirWholeValue)
{
    Prepare(4, 3000, 2);
    driver.Then([&] { driver.Click(driver.FindControl(Form(), IDC_DXF_KEEP)); });
    driver.Then([&] {
        EXPECT_EQ(Text(IDC_DXF_SHEET_W), "300000.000");
        win::SavePng(driver.Capture(Form()), test_support::OutputPath("tegulon-dxffaktor-large.png"));
        for (int id : {IDC_DXF_ELEM_W, IDC_DXF_ELEM_H, IDC_DXF_SHEET_W, IDC_DXF_SHEET_H, IDC_DXF_REDUCED_W,
                       IDC_DXF_REDUCED_H}) {
            const HWND field = driver.FindControl(Form(), id);
            HDC dc = GetDC(field);
            SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageA(field, WM_GETFONT, 0, 0)));
            RECT client{};
            GetClientRect(field, &client);
            for (const std::string& text : {Text(id), std::string("200000000.000")}) {
                SIZE extent{};
                GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &extent);
                EXPECT_LE(extent.cx, client.right) << id << " " << text;
            }
            ReleaseDC(field, dc);
        }
        driver.Click(driver.FindControl(Form(), IDCANCEL));
    });
    EXPECT_EQ(RunDXFFaktor(nullptr), -1.0f);
    EXPECT_TRUE(driver.ScriptDone());
}

TEST_F(ImportScaleTest, ASheetThatFitsKeepsItsSize)
{
    Prepare(4, 1, 1);
    driver.Then([&] {
        const int designed = Height();
        EXPECT_FALSE(driver.Inspect(driver.FindControl(Form(), IDC_DXF_SCALE)).enabled);
        EXPECT_EQ(Text(IDC_DXF_MINIMUM), "");
        driver.Click(driver.FindControl(Form(), IDC_DXF_KEEP));
        EXPECT_EQ(Height(), designed) << "nothing to reduce, nothing to show";
        driver.Click(driver.FindControl(Form(), IDOK));
    });
    EXPECT_EQ(RunDXFFaktor(nullptr), 1.0f);
    EXPECT_TRUE(driver.ScriptDone());
}

}  // namespace
}  // namespace tegulon::testing
