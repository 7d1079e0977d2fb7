// The roof editor of faces, opened through the roof export on type-8 and type-13 roofs of the roof
// library and worked as a person works it: faces and their types, undo and redo, refusals of the
// roof library, the host's values, and pictures of every page.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "HvCommon/HvCommon.h"
#include "HvCommon/HvCommonTest.h"
#include "HvRoof/HvRoofTest.h"
#include "hvdlg/core/CHvDlgApp.h"
#include "hvdlg/core/DialogFabriken.h"
#include "hvdlg/core/tests/SkizzenBuchstaben.h"
#include "hvdlg/roof/CDachEditor2Dlg.h"
#include "hvdlg/roof/DachResources.h"
#include "hvdlg_host/DialogScript.h"
#include "hvdlg_host/RecordBuilders.h"
#include "testsupport/OutputFolder.h"
#include "mfc/AfxModuleState.h"
#include "mfc/CDialog.h"
#include "mfc/CPropertySheet.h"
#include "RoofDialogTest.h"
#include "ZweiteEbene.h"

namespace {

constexpr double kPiDrittel = 1.0471975511965976;

// A roof of faces at these slopes and level-0 heights (cm), every overhang 50 cm.
hvdlg_host::RoofRecord EditorRoof(std::vector<double> slopes, std::vector<double> heights)
{
    hvdlg_host::RoofRecord roof(
        HvRoofTest_MakePolygonRoof(static_cast<int32_t>(slopes.size()), slopes.data(), heights.data()));
    for (int i = 0; i < roof->lAnzahlFlaechen; ++i)
        roof->pTraufen[i].dUeberstand = 50;
    return roof;
}

using roof_test::SecondLevel;
using sketch_letters::ExpectLetters;

class RoofEditor : public roof_test::RoofEditorTest {
protected:
    void SetUp() override
    {
        RoofEditorTest::SetUp();
        GetHvDlgApp()->m_dachGenerell = 0;
        HvCommonTest_ClearMessages();
    }

    // A face value typed and left: the click elsewhere moves the focus first, which applies.
    void Type(HWND dialog, int id, const char* text, int clickOn = IDC_DACH_APERCU)
    {
        ::SetFocus(::GetDlgItem(dialog, id));
        ::SetDlgItemTextA(dialog, id, text);
        Press(dialog, clickOn);
    }
    std::vector<int64_t> SubObjects() const
    {
        std::vector<int64_t> faces;
        for (const hvdlg_host::LinkNotice& n : link.Notices())
            if (n.kind == "subobject")
                faces.push_back(n.arguments.at(0));
        return faces;
    }
    static int CheckedType(HWND dialog)
    {
        for (int id : {1735, 1736, 1737, 1738, 1739, 1740, 1743, 1744})
            if (Checked(dialog, id))
                return id;
        return 0;
    }
};

// ---- Faces and their types ------------------------------------------------------------------------

TEST_F(RoofEditor, NavigationWrapsReportsTheFaceAndTurnsThePreviewOnlyWhenAsked)
{
    hvdlg_host::RoofRecord roof = EditorRoof({45, 40, 35, 30}, {250, 250, 250, 250});
    const float edge = Dach32HoleGrundrisskantenWinkel(roof.get());
    Edit(roof, {[&](HWND dialog) {
                    EXPECT_EQ(Tabs(dialog), (std::vector<std::string>{"Versant de toiture", "Détails", "Charpente",
                                                                      "Sections pièces de bois", "Généralités"}));
                    EXPECT_TRUE(Visible(dialog, IDC_DACH_F_N1));
                    Press(dialog, IDC_DACH_ZURUECK);
                },
                [&](HWND dialog) {
                    EXPECT_NEAR(Number(dialog, IDC_DACH_F_N1), 30, 1e-9) << "from the first face to the last";
                    Press(dialog, IDC_DACH_WEITER);
                },
                [&](HWND dialog) {
                    EXPECT_NEAR(Number(dialog, IDC_DACH_F_N1), 45, 1e-9) << "from the last face to the first";
                    EXPECT_EQ(Count("RotiereAnimiert"), 3);
                    Press(dialog, IDC_DACH_ROTATION);
                },
                [&](HWND dialog) { Press(dialog, IDC_DACH_WEITER); },
                [&](HWND dialog) {
                    EXPECT_NEAR(Number(dialog, IDC_DACH_F_N1), 40, 1e-9);
                    EXPECT_EQ(Count("RotiereAnimiert"), 3) << "unchecked: the preview stays";
                    Press(dialog, IDCANCEL);
                }});
    std::vector<double> animate;
    double firstAngle = 0;
    for (const hvdlg_host::CallbackCall& call : recorder.Calls())
        if (call.operation == "RotiereAnimiert") {
            if (animate.empty())
                firstAngle = call.arguments.at(0);
            animate.push_back(call.arguments.at(1));
        }
    EXPECT_EQ(animate, (std::vector<double>{1, 0, 1})) << "start and \"----->\" animate, \"<-----\" does not";
    EXPECT_NEAR(firstAngle, edge + kPiDrittel, 1e-5);
    EXPECT_EQ(SubObjects(), (std::vector<int64_t>{3, 0, 1}));
}

TEST_F(RoofEditor, EachFaceShowsTheTypeItsLevelsMake)
{
    struct Case {
        const char* name;
        std::vector<double> slopes;
        double upperSlope;  // < 0: one level
        int type;
        const char* caption;
        bool h2;  // the type offers h2
    };
    const Case cases[] = {
        {"gable", {90, 45, 45, 45}, -1, IDC_DACH_TYP_PIGNON, "Pignon", false},
        {"almost flat upper level", {45, 45, 45, 45}, 0.5, IDC_DACH_TYP_SIMPLE, "Versant simple", false},
        {"steeper below", {60, 45, 45, 45}, 30, IDC_DACH_TYP_MANSART, "Versant à la Mansart", true},
        {"steeper above", {30, 45, 45, 45}, 45, IDC_DACH_TYP_COYAUTES, "Toiture à pans coyautés", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        hvdlg_host::RoofRecord roof = EditorRoof(c.slopes, {250, 250, 250, 250});
        if (c.upperSlope >= 0)
            SecondLevel(roof.get(), 0, c.upperSlope, 450);
        Edit(roof, {[&](HWND dialog) {
            EXPECT_EQ(CheckedType(dialog), c.type);
            EXPECT_EQ(Text(dialog, IDC_DACH_TYP_GRUPPE), c.caption);
            EXPECT_EQ(Enabled(dialog, IDC_DACH_F_H2), c.h2);
            EXPECT_EQ(Enabled(dialog, IDC_DACH_F_N1), c.type != IDC_DACH_TYP_PIGNON);
            Press(dialog, IDCANCEL);
        }});
    }
}

TEST_F(RoofEditor, ATwoLevelTypeSavesItsCorrectedValuesAndShowsThem)
{
    struct Case {
        int type;
        const char *n1, *n2, *h2;
        double shownN2, shownH2;  // < -1e8: not checked
    };
    const Case cases[] = {
        {IDC_DACH_TYP_MANSART, "45", "45", nullptr, 35, -1e9},
        {IDC_DACH_TYP_COYAUTES, "75", "75", nullptr, 65, -1e9},
        {IDC_DACH_TYP_COYAUTES, "30", "45", "0", 45, 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + " " + c.n1 + "/" + c.n2);
        hvdlg_host::RoofRecord roof = EditorRoof({45, 45, 45, 45}, {250, 250, 250, 250});
        const int64_t result = Edit(roof, {[&](HWND dialog) { Press(dialog, c.type); },
                                           [&](HWND dialog) {
                                               EXPECT_EQ(CheckedType(dialog), c.type);
                                               if (c.h2)
                                                   Type(dialog, IDC_DACH_F_H2, c.h2);
                                               Type(dialog, IDC_DACH_F_N1, c.n1);
                                           },
                                           [&](HWND dialog) { Type(dialog, IDC_DACH_F_N2, c.n2); },
                                           [&](HWND dialog) {
                                               EXPECT_NEAR(Number(dialog, IDC_DACH_F_N2), c.shownN2, 1e-9);
                                               if (c.shownH2 > -1e8)
                                                   EXPECT_NEAR(Number(dialog, IDC_DACH_F_H2), c.shownH2, 1e-9);
                                               Press(dialog, IDOK);
                                           }});
        ASSERT_EQ(result, 1);
        ASSERT_EQ(roof->pTraufen[0].lAnzahlNeigungen, 2);
        EXPECT_NEAR(roof->pTraufen[0].pFlaeche[1].dNeigung, c.shownN2, 1e-9);
    }
}

TEST_F(RoofEditor, ASingleFaceMakesTheOthersGablesAndUndoBringsThemBack)
{
    hvdlg_host::RoofRecord roof = EditorRoof({45, 40, 35, 30}, {250, 250, 250, 250});
    const int64_t result = Edit(roof, {[&](HWND dialog) { Press(dialog, IDC_DACH_TYP_UNIQUE); },
                                       [&](HWND dialog) {
                                           ASSERT_NE(Shown(), nullptr);
                                           for (int i = 1; i < 4; ++i)
                                               EXPECT_EQ(Shown()->pTraufen[i].pFlaeche[0].dNeigung, 90) << i;
                                           EXPECT_EQ(CheckedType(dialog), IDC_DACH_TYP_UNIQUE);
                                           Press(dialog, IDC_DACH_UNDO);
                                       },
                                       [&](HWND dialog) {
                                           EXPECT_EQ(CheckedType(dialog), IDC_DACH_TYP_SIMPLE);
                                           Press(dialog, IDOK);
                                       }});
    ASSERT_EQ(result, 1);
    const double slopes[] = {45, 40, 35, 30};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(roof->pTraufen[i].pFlaeche[0].dNeigung, slopes[i]) << i;
}

TEST_F(RoofEditor, AGableIsRefusedWhenNoOtherFaceSlopes)
{
    hvdlg_host::RoofRecord roof = EditorRoof({45, 90, 90, 90}, {250, 250, 250, 250});
    const size_t before = driver.MessageBoxes().size();
    const int64_t result = Edit(roof, {[&](HWND dialog) { Press(dialog, IDC_DACH_TYP_PIGNON); },
                                       Step::Answer(IDOK),
                                       [&](HWND dialog) {
                                           EXPECT_EQ(CheckedType(dialog), IDC_DACH_TYP_SIMPLE);
                                           Press(dialog, IDOK);
                                       }});
    ASSERT_EQ(result, 1);
    ASSERT_EQ(driver.MessageBoxes().size(), before + 1);
    EXPECT_NE(driver.MessageBoxes()[before].text.find("ont une pente de 90 degrés"), std::string::npos);
    EXPECT_EQ(roof->pTraufen[0].pFlaeche[0].dNeigung, 45);
}

// ---- Undo and redo --------------------------------------------------------------------------------

TEST_F(RoofEditor, UndoKeepsTheLastFiftyStatesAndRedoOutlivesANewChange)
{
    hvdlg_host::RoofRecord roof = EditorRoof({45, 45, 45, 45}, {250, 250, 250, 250});
    std::vector<Step> steps;
    LRESULT empty = 0;
    steps.push_back([&](HWND dialog) {
        empty = ::SendDlgItemMessageA(dialog, IDC_DACH_UNDO, BM_GETIMAGE, IMAGE_BITMAP, 0);
        Press(dialog, IDC_DACH_UNDO);  // nothing to undo
    });
    steps.push_back([&](HWND dialog) {
        EXPECT_EQ(Count("SetHandle"), 1);
        EXPECT_NEAR(Number(dialog, IDC_DACH_F_UEBERSTAND), 50, 1e-9);
        Type(dialog, IDC_DACH_F_UEBERSTAND, "1");
    });
    for (int k = 2; k <= 60; ++k)
        steps.push_back([&, k](HWND dialog) { Type(dialog, IDC_DACH_F_UEBERSTAND, std::to_string(k).c_str()); });
    steps.push_back([&](HWND dialog) {
        EXPECT_NEAR(Number(dialog, IDC_DACH_F_UEBERSTAND), 60, 1e-9);
        EXPECT_NE(::SendDlgItemMessageA(dialog, IDC_DACH_UNDO, BM_GETIMAGE, IMAGE_BITMAP, 0), empty)
            << "the undo button shows that there are steps";
        Press(dialog, IDC_DACH_UNDO);
    });
    for (int k = 1; k < 60; ++k)
        steps.push_back([&](HWND dialog) { Press(dialog, IDC_DACH_UNDO); });
    steps.push_back([&](HWND dialog) {
        EXPECT_NEAR(Number(dialog, IDC_DACH_F_UEBERSTAND), 10, 1e-9) << "fifty steps back from 60";
        EXPECT_EQ(::SendDlgItemMessageA(dialog, IDC_DACH_UNDO, BM_GETIMAGE, IMAGE_BITMAP, 0), empty);
        Press(dialog, IDC_DACH_REDO);
    });
    steps.push_back([&](HWND dialog) {
        EXPECT_NEAR(Number(dialog, IDC_DACH_F_UEBERSTAND), 11, 1e-9);
        Type(dialog, IDC_DACH_F_UEBERSTAND, "99");
    });
    steps.push_back([&](HWND dialog) { Press(dialog, IDC_DACH_REDO); });
    steps.push_back([&](HWND dialog) {
        EXPECT_NEAR(Number(dialog, IDC_DACH_F_UEBERSTAND), 12, 1e-9) << "a new change left the redo steps";
        Press(dialog, IDC_DACH_UNDO);
    });
    steps.push_back([&](HWND dialog) {
        EXPECT_NEAR(Number(dialog, IDC_DACH_F_UEBERSTAND), 99, 1e-9);
        Press(dialog, IDOK);
    });
    ASSERT_EQ(Edit(roof, steps), 1);
    EXPECT_EQ(roof->pTraufen[0].dUeberstand, 99);
}

// ---- Refusals -------------------------------------------------------------------------------------

TEST_F(RoofEditor, ARefusedChangeSaysWhyRestoresTheControlsAndIsNoUndoStep)
{
    struct Case {
        std::vector<std::pair<const char*, int32_t>> script;  // exports scripted to refuse
        std::vector<int> answers;  // to the messages, in order
        const char* message;  // the first message
    };
    const Case cases[] = {
        {{{"Dach32AusmittlungMansarddachVieleck", 0}}, {IDOK}, "la toiture ne peut être calculée."},
        {{{"Dach32lVaterFlaechenAktualisieren", 1}}, {IDOK}, "une lucarne au moins est à l'extérieur"},
        // The dormers could not be placed at all: taken back and said, as for a roof that does not compute.
        {{{"Dach32lVaterFlaechenAktualisieren", 2}}, {IDOK}, "la toiture ne peut être calculée."},
        {{{"Dach32bTestGaubeAnpassen", 1}}, {IDCANCEL}, "requiert l'adaptation"},
        {{{"Dach32bTestGaubeAnpassen", 1}, {"Dach32bGaubenEventuellAnpassen", 0}},
         {IDOK, IDOK},
         "requiert l'adaptation"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        hvdlg_host::RoofRecord roof = EditorRoof({45, 45, 45, 45}, {250, 250, 250, 250});
        // A dormer on another face: each change is checked with a copy, and the changes of face 0
        // (whose eaves move with its overhang) leave the dormer where it sits.
        HvRoofTest_AddDormer(roof.get(), 2, 250, 120);
        const size_t before = driver.MessageBoxes().size();
        auto refuse = [&] {
            for (const auto& [function, answer] : c.script)
                HvRoofTest_ScriptAnswer(function, answer);
        };
        std::vector<Step> steps;
        steps.push_back([&](HWND dialog) {
            refuse();
            Type(dialog, IDC_DACH_F_UEBERSTAND, "90");
        });
        for (int answer : c.answers)
            steps.push_back(Step::Answer(answer));
        steps.push_back([&](HWND dialog) {
            EXPECT_NEAR(Number(dialog, IDC_DACH_F_UEBERSTAND), 50, 1e-9) << "the controls show the roof as it was";
            Type(dialog, IDC_DACH_F_UEBERSTAND, "70");
        });
        steps.push_back([&](HWND dialog) { Press(dialog, IDC_DACH_UNDO); });
        steps.push_back([&](HWND dialog) {
            EXPECT_NEAR(Number(dialog, IDC_DACH_F_UEBERSTAND), 50, 1e-9);
            Press(dialog, IDC_DACH_UNDO);
        });
        steps.push_back([&](HWND dialog) {
            EXPECT_NEAR(Number(dialog, IDC_DACH_F_UEBERSTAND), 50, 1e-9) << "the refused state was never a step";
            Press(dialog, IDC_DACH_REDO);
        });
        // The last change is refused by OK itself: the editor still ends with OK.
        steps.push_back([&](HWND dialog) {
            ::SetDlgItemTextA(dialog, IDC_DACH_F_UEBERSTAND, "95");
            ::SetFocus(::GetDlgItem(dialog, IDOK));
            refuse();
            Press(dialog, IDOK);
        });
        for (int answer : c.answers)
            steps.push_back(Step::Answer(answer));
        EXPECT_EQ(Edit(roof, steps), 1);
        EXPECT_EQ(roof->pTraufen[0].dUeberstand, 70) << "the host gets the roof from before the refused change";
        ASSERT_EQ(driver.MessageBoxes().size(), before + 2 * c.answers.size());
        EXPECT_NE(driver.MessageBoxes()[before].text.find(c.message), std::string::npos)
            << driver.MessageBoxes()[before].text;
        if (c.answers.size() == 2)
            EXPECT_NE(driver.MessageBoxes()[before + 1].text.find("n'a pas pu être effectuée"), std::string::npos);
        HvRoofTest_ClearScript();
    }
}

TEST_F(RoofEditor, AnOverhangBeyondTheFirstFormsRangeLeavesLaterExchangesFree)
{
    // The first form's hidden slope group would refuse any overhang above 1000 cm from then on.
    hvdlg_host::RoofRecord roof = EditorRoof({45, 45, 45, 45}, {250, 250, 250, 250});
    const size_t before = driver.MessageBoxes().size();
    const int64_t result = Edit(roof, {[&](HWND dialog) { Type(dialog, IDC_DACH_F_UEBERSTAND, "1500"); },
                                       [&](HWND dialog) { SelectTab(dialog, 1); },
                                       [&](HWND dialog) {
                                           EXPECT_TRUE(Visible(dialog, IDC_DACH_RINNE)) << "the tab changed";
                                           Press(dialog, IDOK);
                                       }});
    EXPECT_EQ(result, 1);
    EXPECT_EQ(driver.MessageBoxes().size(), before);
    EXPECT_EQ(roof->pTraufen[0].dUeberstand, 1500);
}

TEST_F(RoofEditor, CanCloseRefusedKeepsTheEditorOpen)
{
    hvdlg_host::RoofRecord roof = EditorRoof({45, 45, 45, 45}, {250, 250, 250, 250});
    recorder.Script().canClose = {0};
    bool open = false;
    const int64_t result = Edit(roof, {[&](HWND dialog) { Press(dialog, IDCANCEL); },
                                       [&](HWND dialog) {
                                           open = ::IsWindowVisible(dialog) != FALSE;
                                           Press(dialog, IDCANCEL);
                                       }});
    EXPECT_TRUE(open);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(Count("CanClose"), 2);
}

// ---- The host's values ----------------------------------------------------------------------------

TEST_F(RoofEditor, TheHostSetsOnlyTheMemberWhileCalculationIsOff)
{
    hvdlg_host::RoofRecord roof = EditorRoof({45, 45, 45, 45}, {250, 250, 250, 250});
    GetHvDlgApp()->m_massEinheit = 2;  // m: the host still speaks cm
    const int64_t result = Edit(
        roof, {[&](HWND dialog) {
            void* editor = link.OpenDialog(127);
            ASSERT_NE(editor, nullptr) << "the editor joins the host link under the first form's id";
            const int handed = Count("SetHandle");
            EXPECT_EQ(link.Set(editor, {{IDC_DACH_F_UEBERSTAND, hvdlg_host::HostLink::Float(120)},
                                        {IDC_DACH_RINNE, hvdlg_host::HostLink::Long(1)},
                                        {4242, hvdlg_host::HostLink::Long(1)}}),
                      2);
            hvdlg_host::DlgTransferVariant value{};
            ASSERT_TRUE(link.Get(editor, IDC_DACH_F_UEBERSTAND, value));
            EXPECT_FLOAT_EQ(value.value.real, 120);
            EXPECT_EQ(Count("SetHandle"), handed) << "nothing applied";
            EXPECT_NEAR(Number(dialog, IDC_DACH_F_UEBERSTAND), 0.5, 1e-9) << "nor shown";
            EXPECT_EQ(Shown()->pTraufen[0].dUeberstand, 50);
            Press(dialog, IDCANCEL);
        }});
    GetHvDlgApp()->m_massEinheit = 1;
    EXPECT_EQ(result, 0);
}

// ---- Type 13 ----------------------------------------------------------------------------------

TEST_F(RoofEditor, ARoofOfTypeThirteenShowsOnlyTheRoofWidePages)
{
    struct Case {
        const char* name;
        bool holzrahmen, reduziert;
        const char* caption;
        std::vector<std::string> tabs;
        std::vector<int> shown, hidden;
    };
    const Case cases[] = {
        {"plain",
         false,
         false,
         "Éditeur de toiture",
         {"Détails", "Charpente", "Sections pièces de bois", "Généralités"},
         {IDC_DACH_RINNE, IDC_DACH_DETAILLIERT, IDC_DACH_ROTATION},
         {IDC_DACH_WEITER, IDC_DACH_ZURUECK, IDC_DACH_UNDO, IDC_DACH_REDO, IDC_DACH_F_N1}},
        {"timber frame",
         true,
         false,
         "Charpente Mur/Couverture",
         {"Charpente"},
         {IDC_DACH_TEXTUR_HOLZ, IDC_DACH_SUCHE_HOLZ_EDITOR},
         {IDC_DACH_SPARREN, IDC_DACH_DETAILLIERT, IDC_DACH_ROTATION, IDC_DACH_ALLE_GEBAEUDE, IDC_DACH_WEITER}},
        {"reduced",
         false,
         true,
         "Éditeur de toiture",
         {"Détails", "Généralités"},
         {IDC_DACH_RINNE},
         {IDC_DACH_PFETTENKOEPFE, IDC_DACH_FASE_LAENGE, IDC_DACH_ORTGANG, IDC_DACH_WEITER}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        hvdlg_host::RoofRecord roof(HvRoofTest_MakeRectangularRoof(13, 1000, 800, 45, 250));
        ASSERT_TRUE(roof);
        roof->bHolzrahmenbau = c.holzrahmen ? 1 : 0;
        roof->generell.bHolzkonstruktion = c.reduziert ? 1 : 0;
        roof->generell.lTraufeDetailliert = 2;
        const int64_t result = Edit(roof, {[&](HWND dialog) {
            char caption[64] = "";
            ::GetWindowTextA(dialog, caption, sizeof caption);
            EXPECT_STREQ(caption, c.caption);
            EXPECT_EQ(Tabs(dialog), c.tabs);
            for (int id : c.shown)
                EXPECT_TRUE(Visible(dialog, id)) << id;
            for (int id : c.hidden)
                EXPECT_FALSE(Visible(dialog, id)) << id;
            EXPECT_FALSE(Enabled(dialog, IDC_DACH_PFETTENKOEPFE));
            if (c.reduziert)
                EXPECT_FALSE(Checked(dialog, IDC_DACH_TRAUFE_DETAILLIERT)) << "forced off for a reduced roof";
            Press(dialog, IDOK);
        }});
        ASSERT_EQ(result, 1);
        EXPECT_EQ(roof->bDetailliert, c.holzrahmen ? 1 : 0);
        EXPECT_EQ(roof->lDachTyp, 13);
    }
}

// ---- Bad input ------------------------------------------------------------------------------------

TEST_F(RoofEditor, BadValuesNeverPutANonFiniteNumberIntoTheRecord)
{
    struct Case {
        int type;
        const char *slope, *overhang;
    };
    const Case cases[] = {{IDC_DACH_TYP_SIMPLE, "0", "0"},       {IDC_DACH_TYP_SIMPLE, "90", "50"},
                          {IDC_DACH_TYP_SIMPLE, "89.9999", "0"}, {IDC_DACH_TYP_COYAUTES, "0", "0"},
                          {IDC_DACH_TYP_MANSART, "90", "0"},     {IDC_DACH_TYP_CROUPE_AJOUREE, "0", "0"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + " " + c.slope + " " + c.overhang);
        hvdlg_host::RoofRecord roof = EditorRoof({45, 45, 45, 45}, {250, 250, 250, 250});
        auto finite = [](const DACH_Struktur* r) {
            bool all = true;
            for (int i = 0; i < r->lAnzahlFlaechen; ++i) {
                const DACH_TRAUFE& f = r->pTraufen[i];
                all &= std::isfinite(f.dUeberstand);
                for (int e = 0; e < f.lAnzahlNeigungen; ++e)
                    all &= std::isfinite(f.pFlaeche[e].dNeigung) && std::isfinite(f.pFlaeche[e].dTraufhoehe);
            }
            return all;
        };
        const int64_t result = Edit(roof, {[&](HWND dialog) { Press(dialog, c.type); },
                                           [&](HWND dialog) { Type(dialog, IDC_DACH_F_N1, c.slope); },
                                           [&](HWND dialog) {
                                               EXPECT_TRUE(finite(Shown()));
                                               Type(dialog, IDC_DACH_F_UEBERSTAND, c.overhang);
                                           },
                                           [&](HWND dialog) {
                                               EXPECT_TRUE(finite(Shown()));
                                               Press(dialog, IDOK);
                                           }});
        ASSERT_EQ(result, 1);
        EXPECT_TRUE(finite(roof.get()));
    }
}

TEST_F(RoofEditor, AFaceIndexBeyondTheCountIsReportedNotFollowed)
{
    hvdlg_host::RoofRecord roof = EditorRoof({45, 45, 45, 45}, {250, 250, 250, 250});
    roof->lAktKante = 9;
    const int64_t result = Edit(roof, {[&](HWND dialog) { Press(dialog, IDOK); }});
    EXPECT_EQ(result, 1);
    bool reported = false;
    for (int i = 0; i < HvCommonTest_MessageCount(); ++i)
        reported |= std::string(HvCommonTest_Message(i)).find("internal Error: Out of Bound!") != std::string::npos;
    EXPECT_TRUE(reported);
}

// ---- Sketches and pictures ----------------------------------------------------------------------

TEST_F(RoofEditor, TheSketchesWriteTheirLettersAtTheirCells)
{
    hvdlg_host::RoofRecord roof = EditorRoof({60, 45, 45, 45}, {250, 250, 250, 250});
    SecondLevel(roof.get(), 0, 30, 450);
    AFX_MANAGE_STATE(roof_test::LibraryState());
    const hvdlg::DachDialogFabrik* factory = hvdlg::FindeDachDialog(IDD_DACH_EDITOR2);
    ASSERT_NE(factory, nullptr);
    hvdlg::DachDialog built = (*factory)(nullptr, 1, roof.get(), nullptr, 0, 0);
    auto* editor = dynamic_cast<CDachEditor2Dlg*>(built.dialog.get());
    ASSERT_NE(editor, nullptr);
    Queue({[&](HWND dialog) {
        EXPECT_TRUE(Visible(dialog, IDC_DACH_SKIZZE_MANSART)) << "the sketch of the face's type";
        EXPECT_FALSE(Visible(dialog, IDC_DACH_SKIZZE_SIMPLE));
        EXPECT_FALSE(Visible(dialog, IDC_DACH_F_N1_TEXT)) << "the sketch stands in for the labels";
        ExpectLetters(::GetDlgItem(dialog, IDC_DACH_SKIZZE_MANSART), *editor->Skizze(IDC_DACH_TYP_MANSART), 26, 40,
                      {{"ü", 20, 3}, {"h1", 10, 16}, {"n1", 17, 25}, {"h2", 3, 20}, {"n2", 3, 35}});
        ExpectLetters(::GetDlgItem(dialog, IDC_DACH_SKIZZE_TERRASSE), *editor->Skizze(IDC_DACH_TYP_TERRASSE), 26, 40,
                      {{"ü", 20, 3}, {"h1", 10, 22}});
        Press(dialog, IDC_DACH_SCHEMA);
    },
           [&](HWND dialog) {
               EXPECT_FALSE(Visible(dialog, IDC_DACH_SKIZZE_MANSART));
               EXPECT_TRUE(Visible(dialog, IDC_DACH_F_N1_TEXT));
               Press(dialog, IDCANCEL);
           }});
    EXPECT_EQ(built.dialog->DoModal(), IDCANCEL);
    EXPECT_TRUE(driver.ScriptDone());
}

// Host pages join as further tabs; the one that needs a second row of tabs makes the tab control
// and the dialog grow by that row and moves the pages' controls down by it, in both editors.
TEST_F(RoofEditor, APageNeedingASecondTabRowGrowsTheEditor)
{
    for (int32_t generell : {0, 1}) {
        SCOPED_TRACE(generell ? "first form" : "editor of faces");
        GetHvDlgApp()->m_dachGenerell = generell;
        hvdlg_host::RoofRecord roof = EditorRoof({45, 40, 35, 30}, {250, 250, 250, 250});
        Edit(roof, {[&](HWND dialog) {
            HWND tabs = ::GetDlgItem(dialog, IDC_DACH_TABS);
            auto box = [](HWND window) {
                RECT r{};
                ::GetWindowRect(window, &r);
                return r;
            };
            auto rows = [tabs] { return static_cast<int>(::SendMessageA(tabs, TCM_GETROWCOUNT, 0, 0)); };
            const int rowsBefore = rows();
            const RECT dialogBefore = box(dialog), tabsBefore = box(tabs);
            const RECT pageBefore = box(::GetDlgItem(dialog, 1092)), okBefore = box(::GetDlgItem(dialog, IDOK));
            HWND page = nullptr;
            for (int i = 1; i <= 8 && rows() == rowsBefore; ++i) {
                page = link.MakePage("Page de l'hôte n° " + std::to_string(i));
                ASSERT_EQ(link.Join(link.OpenDialog(127), page, false), 1);
                if (rows() == rowsBefore)
                    EXPECT_EQ(box(dialog).bottom, dialogBefore.bottom) << "one row still holds every tab";
            }
            ASSERT_GT(rows(), rowsBefore);
            const int dy = box(tabs).bottom - tabsBefore.bottom;
            EXPECT_GT(dy, 0);
            EXPECT_EQ(box(dialog).bottom - dialogBefore.bottom, dy);
            EXPECT_EQ(box(::GetDlgItem(dialog, 1092)).top - pageBefore.top, dy) << "the pages' controls move down";
            EXPECT_EQ(box(::GetDlgItem(dialog, IDOK)).top, okBefore.top) << "what lies beside the tabs stays";
            RECT area{};
            ::GetClientRect(tabs, &area);
            ::SendMessageA(tabs, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&area));
            RECT placed{};
            ::GetWindowRect(page, &placed);
            POINT corner{placed.left, placed.top};
            ::ScreenToClient(tabs, &corner);
            EXPECT_EQ(corner.y, area.top) << "the page lies in the new display area";
            Press(dialog, IDCANCEL);
        }});
    }
    GetHvDlgApp()->m_dachGenerell = 0;
}

// "Assistant..." opens the knee-wall sheet in the fuller product variant and the roof wizard in the
// others, in the editor of faces and in the roof parameters; the first editor always opens the
// wizard. Stand-ins of both answer OK at once with no shift.
TEST_F(RoofEditor, TheProductVariantChoosesTheAssistant)
{
    struct Confirmed : CDialog {
        INT_PTR DoModal() override { return IDOK; }
    };
    struct ConfirmedSheet : CPropertySheet {
        INT_PTR DoModal() override { return IDOK; }
    };
    std::vector<std::string> opened;
    hvdlg::RegistriereDachAssistentDialog(198, [&](CWnd* parent, int32_t, DACH_Struktur*, int32_t ask) {
        opened.push_back("wizard " + std::to_string(ask) + (parent ? " with a parent" : ""));
        return hvdlg::DachAssistentDialog{std::make_unique<Confirmed>(), {}};
    });
    hvdlg::RegistriereDrempelSheet(280, [&](const char* title, CWnd*, uint32_t, int32_t, DACH_Struktur*) {
        opened.push_back(std::string("sheet ") + title);
        return hvdlg::DrempelSheetDialog{std::make_unique<ConfirmedSheet>(), {}};
    });
    struct Case {
        const char* caller;
        uint16_t variant;
        const char* expected;
    };
    const Case cases[] = {
        {"229", 1, "sheet Assistant de toiture"}, {"229", 0, "wizard 1"}, {"229", 2, "wizard 1"},
        {"127", 1, "wizard 1"},                   {"133", 1, "sheet Assistant de toiture"}, {"133", 0, "wizard 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.caller) + " in variant " + std::to_string(c.variant));
        opened.clear();
        GetHvDlgApp()->m_halvoTyp = c.variant;
        if (std::string(c.caller) == "133") {
            Open(roof_test::Defaults(), EINHEIT_CM, Table(),
                 {[&](HWND dialog) { Press(dialog, IDC_DACH_PARAMETER_ASSISTENT); },
                  [&](HWND dialog) { Press(dialog, IDCANCEL); }});
        } else {
            GetHvDlgApp()->m_dachGenerell = std::string(c.caller) == "127";
            hvdlg_host::RoofRecord roof = EditorRoof({45, 40, 35, 30}, {250, 250, 250, 250});
            Edit(roof, {[&](HWND dialog) { Press(dialog, IDC_DACH_ASSISTENT); },
                        [&](HWND dialog) { Press(dialog, IDCANCEL); }});
        }
        EXPECT_EQ(opened, std::vector<std::string>{c.expected});
    }
    GetHvDlgApp()->m_dachGenerell = 0;
    hvdlg::VergissDialog(198);
    hvdlg::VergissDialog(280);
}

TEST_F(RoofEditor, EveryTabIsCapturedAndItsTextsAreThoseOfTheResources)
{
    struct Case {
        int32_t type;
        bool holzrahmen;
        size_t captures;  // the editor and each tab
    };
    const Case cases[] = {{8, false, 6}, {13, false, 5}, {13, true, 2}};
    for (const Case& c : cases)
        for (int endWith : {IDOK, IDCANCEL}) {
            SCOPED_TRACE(std::to_string(c.type) + (c.holzrahmen ? " timber frame" : "") +
                         (endWith == IDOK ? " ok" : " cancel"));
            hvdlg_host::RoofRecord roof(HvRoofTest_MakeRectangularRoof(c.type, 1000, 800, 45, 250));
            ASSERT_TRUE(roof);
            roof->bHolzrahmenbau = c.holzrahmen ? 1 : 0;
            hvdlg_host::DialogScript script;
            std::vector<std::string> faults;
            std::map<int32_t, std::string> texts = {{IDC_DACH_APERCU, "Aperçu"}, {IDC_DACH_INFOS, "Infos..."}};
            if (c.type == 8)
                texts.insert({{IDC_DACH_FLAECHE_TEXT, "Sélection du versant :"},
                                           {IDC_DACH_ROTATION, "Rotation animée"},
                                           {IDC_DACH_SCHEMA, "Schéma"},
                                           {IDC_DACH_TYPEN_GRUPPE, "Types de versants de toiture"},
                                           {IDC_DACH_F_H1_TEXT, "Hauteur 1 :"},
                                           {IDC_DACH_F_N2_MARKE, "(n2)"},
                                           {1322, "Déplacement vertical de la toiture :"}});
            script.WaitFor(IDD_DACH_EDITOR1).Do("texts", [&](HWND dialog) {
                faults = hvdlg_host::CheckTexts(driver, dialog, "229", texts);
            });
            script.Click(endWith);
            hvdlg_host::RunOptions options;
            options.folder = test_support::OutputPath("");
            options.prefix = std::string(endWith == IDOK ? "ok" : "cancel") + "-type" + std::to_string(c.type) +
                             (c.holzrahmen ? "-timber" : "");
            const hvdlg_host::ExportRun run = hvdlg_host::RunExport(
                driver, link,
                [&] {
                    return int64_t{host.exports.elements.DachEditDialog(nullptr, roof.Address(), recorder.Roof(), 0, 0)};
                },
                script, options);
            EXPECT_TRUE(run.errors.empty()) << (run.errors.empty() ? "" : run.errors.front());
            EXPECT_TRUE(faults.empty()) << (faults.empty() ? "" : faults.front());
            EXPECT_EQ(run.result, endWith == IDOK ? 1 : 0);
            EXPECT_EQ(run.captures.size(), c.captures);
        }
}

}  // namespace
