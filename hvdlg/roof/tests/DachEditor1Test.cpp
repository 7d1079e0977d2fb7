// The first form of the roof editor, opened through the roof export on type-8 roofs of the roof
// library with the general setting that asks for it, and worked as a person works it.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "HvCommon/HvCommon.h"
#include "HvCommon/HvCommonTest.h"
#include "HvRoof/HvRoofTest.h"
#include "hvdlg/core/CHvDlgApp.h"
#include "hvdlg/core/DialogFabriken.h"
#include "hvdlg/roof/CDachEditor1Dlg.h"
#include "hvdlg/roof/DachResources.h"
#include "hvdlg_host/DialogScript.h"
#include "hvdlg_host/RecordBuilders.h"
#include "mfc/CDialog.h"
#include "testsupport/OutputFolder.h"
#include "RoofDialogTest.h"

namespace {

using roof_test::CallsNamed;

// A roof of four faces at these slopes and level-0 heights (cm).
hvdlg_host::RoofRecord Roof(std::vector<double> slopes, std::vector<double> heights)
{
    return hvdlg_host::RoofRecord(
        HvRoofTest_MakePolygonRoof(static_cast<int32_t>(slopes.size()), slopes.data(), heights.data()));
}

// The roof wizard as it answers after OK: its knee-wall distance, shift and amount.
class WizardStandIn : public CDialog {
public:
    WizardStandIn(int32_t action, float amount) : aktion(action), betrag(amount) {}
    INT_PTR DoModal() override { return IDOK; }
    float drempelAbstand = 35;
    int32_t aktion;
    float betrag;
};

class RoofEditorFirstForm : public roof_test::RoofEditorTest {
protected:
    void SetUp() override
    {
        RoofEditorTest::SetUp();
        GetHvDlgApp()->m_dachGenerell = 1;
        HvCommonTest_ClearMessages();
    }
    void TearDown() override
    {
        GetHvDlgApp()->m_dachGenerell = 0;
        hvdlg::VergissDialog(198);
        RoofEditorTest::TearDown();
    }

    static double Level(const DACH_Struktur* roof, int face, int level)
    {
        return roof->pTraufen[face].pFlaeche[level].dTraufhoehe;
    }
};

// ---- Showing a face ------------------------------------------------------------------------------

TEST_F(RoofEditorFirstForm, TheEavesAreTheQueryPlusTheCoveringEachRounded)
{
    hvdlg_host::RoofRecord roof = Roof({45, 45, 45, 45}, {250.126, 250, 250, 250});
    roof->generell.dDeckungsdicke = 8.004;
    roof->pTraufen[0].dUeberstand = 50;
    const int64_t result = Edit(roof, {[&](HWND dialog) {
        EXPECT_NEAR(Number(dialog, IDC_DACH_TRAUFHOEHE), 250.13 + 8.00, 1e-9);
        EXPECT_NEAR(Number(dialog, IDC_DACH_KNIESTOCK), 308.13, 1e-9) << "tan 45 x 50 above the eaves";
        EXPECT_TRUE(Enabled(dialog, IDC_DACH_ASSISTENT));
        EXPECT_EQ(Tabs(dialog), (std::vector<std::string>{"Versants", "Détails", "Charpente",
                                                          "Sections pièces de bois", "Généralités"}));
        Press(dialog, IDCANCEL);
    }});
    EXPECT_EQ(result, 0);
    EXPECT_EQ(Count("ExitDialog"), 1);
}

TEST_F(RoofEditorFirstForm, TheSlopeRadioFollowsTheFacesSlope)
{
    struct Case {
        double slope;
        int radio;
    };
    const Case cases[] = {{90, IDC_DACH_GIEBEL},          {38.0005, IDC_DACH_NEIGUNG_38}, {45, IDC_DACH_NEIGUNG_45},
                          {45.002, IDC_DACH_NEIGUNG_FREI}, {0, IDC_DACH_NEIGUNG_FREI}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slope);
        hvdlg_host::RoofRecord roof = Roof({c.slope, 30, 30, 30}, {250, 250, 250, 250});
        Edit(roof, {[&](HWND dialog) {
            for (int radio : {IDC_DACH_GIEBEL, IDC_DACH_NEIGUNG_38, IDC_DACH_NEIGUNG_45, IDC_DACH_NEIGUNG_FREI})
                EXPECT_EQ(Checked(dialog, radio), radio == c.radio) << radio;
            EXPECT_EQ(Enabled(dialog, IDC_DACH_NEIGUNG), c.radio == IDC_DACH_NEIGUNG_FREI);
            Press(dialog, IDCANCEL);
        }});
    }
}

TEST_F(RoofEditorFirstForm, Slope45OnAFaceWithoutEavesEnablesTheWizard)
{
    // A gable has no eaves over its plan side: the query fails and the wizard waits.
    hvdlg_host::RoofRecord roof = Roof({90, 30, 30, 30}, {250, 250, 250, 250});
    Edit(roof, {[&](HWND dialog) {
                    EXPECT_FALSE(Enabled(dialog, IDC_DACH_ASSISTENT));
                    Press(dialog, IDC_DACH_NEIGUNG_45);
                },
                [&](HWND dialog) {
                    EXPECT_TRUE(Enabled(dialog, IDC_DACH_ASSISTENT));
                    EXPECT_NEAR(Number(dialog, IDC_DACH_NEIGUNG), 45, 1e-9);
                    Press(dialog, IDCANCEL);
                }});
}

// ---- When changes are written ---------------------------------------------------------------------

TEST_F(RoofEditorFirstForm, AChangeIsWrittenOnlyByTheEventsThatApply)
{
    hvdlg_host::RoofRecord roof = Roof({45, 45, 45, 45}, {250, 250, 250, 250});
    const int64_t result = Edit(
        roof, {[&](HWND dialog) {
                   EXPECT_EQ(Count("SetHandle"), 1) << "the preview starts with the record";
                   Enter(dialog, IDC_DACH_UEBERSTAND, "80");
                   SelectTab(dialog, 1);
                   Press(dialog, IDC_DACH_RINNE);  // a check box: exchanged, not written
               },
               [&](HWND dialog) {
                   SelectTab(dialog, 2);
                   EXPECT_EQ(Count("SetHandle"), 1) << "leaving a field, a check box and a tab write nothing";
                   Press(dialog, IDC_DACH_APERCU);
               },
               [&](HWND dialog) {
                   EXPECT_EQ(Count("SetHandle"), 2);
                   ASSERT_NE(Shown(), nullptr);
                   EXPECT_EQ(Shown()->pTraufen[0].dUeberstand, 80);
                   Press(dialog, IDC_DACH_APERCU);  // nothing changed since: nothing to apply
               },
               [&](HWND dialog) {
                   EXPECT_EQ(Count("SetHandle"), 2);
                   EXPECT_EQ(link.Set(link.OpenDialog(127), {{IDC_DACH_UEBERSTAND, hvdlg_host::HostLink::Float(5)}}),
                             0)
                       << "the host sets nothing here";
                   hvdlg_host::DlgTransferVariant value{};
                   EXPECT_FALSE(link.Get(link.OpenDialog(127), IDC_DACH_UEBERSTAND, value));
                   Press(dialog, IDOK);
               }});
    EXPECT_EQ(result, 1);
    EXPECT_EQ(roof->pTraufen[0].dUeberstand, 80);
    EXPECT_EQ(roof->generell.bRinne, 0) << "the gutter switched off with the other values";
    EXPECT_EQ(roof->bBearbeitung, 0);
}

TEST_F(RoofEditorFirstForm, NavigationWrapsAndTurnsThePreviewOnlyWhenAsked)
{
    hvdlg_host::RoofRecord roof = Roof({45, 40, 35, 30}, {250, 250, 250, 250});
    Edit(roof, {[&](HWND dialog) { Press(dialog, IDC_DACH_ZURUECK); },
                [&](HWND dialog) {
                    EXPECT_NEAR(Number(dialog, IDC_DACH_NEIGUNG), 30, 1e-9) << "from the first face to the last";
                    Press(dialog, IDC_DACH_WEITER);
                },
                [&](HWND dialog) {
                    EXPECT_NEAR(Number(dialog, IDC_DACH_NEIGUNG), 45, 1e-9) << "from the last face to the first";
                    EXPECT_EQ(Count("RotiereAnimiert"), 3);
                    Press(dialog, IDC_DACH_ROTATION);
                },
                [&](HWND dialog) { Press(dialog, IDC_DACH_WEITER); },
                [&](HWND dialog) {
                    EXPECT_NEAR(Number(dialog, IDC_DACH_NEIGUNG), 40, 1e-9);
                    EXPECT_EQ(Count("RotiereAnimiert"), 3) << "unchecked: the preview stays";
                    Press(dialog, IDCANCEL);
                }});
    // The start turns with animation, "<-----" without, "----->" with.
    std::vector<double> animate;
    for (const hvdlg_host::CallbackCall& call : recorder.Calls())
        if (call.operation == "RotiereAnimiert")
            animate.push_back(call.arguments.at(1));
    EXPECT_EQ(animate, (std::vector<double>{1, 0, 1}));
}

TEST_F(RoofEditorFirstForm, AppliquerMovesOnlyTheLowerLevel)
{
    hvdlg_host::RoofRecord roof(HvRoofTest_MakeRectangularRoof(5, 1000, 800, 45, 250));
    ASSERT_TRUE(roof);
    roof->lDachTyp = 8;
    std::vector<double> lower, upper;
    for (int i = 0; i < roof->lAnzahlFlaechen; ++i) {
        lower.push_back(Level(roof.get(), i, 0));
        upper.push_back(roof->pTraufen[i].lAnzahlNeigungen > 1 ? Level(roof.get(), i, 1) : 0);
    }
    const int64_t result = Edit(roof, {[&](HWND dialog) {
                                           SelectTab(dialog, 4);
                                           Enter(dialog, IDC_DACH_VERSCHIEBUNG, "10");
                                           Press(dialog, IDC_DACH_VERSCHIEBEN);
                                       },
                                       [&](HWND dialog) {
                                           EXPECT_NEAR(Number(dialog, IDC_DACH_VERSCHIEBUNG), 0, 1e-9);
                                           Press(dialog, IDOK);
                                       }});
    ASSERT_EQ(result, 1);
    for (int i = 0; i < roof->lAnzahlFlaechen; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(Level(roof.get(), i, 0), lower[static_cast<size_t>(i)] + 10, 1e-6);
        if (roof->pTraufen[i].lAnzahlNeigungen > 1)
            EXPECT_NEAR(Level(roof.get(), i, 1), upper[static_cast<size_t>(i)], 1e-9);
    }
}

// ---- The wizard ---------------------------------------------------------------------------------

TEST_F(RoofEditorFirstForm, TheWizardsShiftsActOnTheRoof)
{
    struct Case {
        int32_t action;
        float amount;
        double face0, face1;  // level-0 heights after OK
        const char* call;  // the roof library's shift called, or ""
    };
    const Case cases[] = {
        {1, 20, 270, 250, ""},  // the current face only
        {2, 20, 250, 250, "Dach32TraufenGleicherHoeheVerschieben"},
        {3, 20, 270, 270, ""},  // the whole roof
        {4, 20, 250, 250, "bDach32VerschiebeTraufenDieserFlaeche"},
        {1, 0.005f, 250, 250, ""},  // below 0.01 cm: nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        hvdlg::RegistriereDachAssistentDialog(198, [&](CWnd*, int32_t, DACH_Struktur*, int32_t mode) {
            EXPECT_EQ(mode, 1);
            auto stand = std::make_unique<WizardStandIn>(c.action, c.amount);
            hvdlg::DachAssistentDialog built;
            built.ergebnis.drempelAbstand = &stand->drempelAbstand;
            built.ergebnis.auswahl = &stand->aktion;
            built.ergebnis.verschiebung = &stand->betrag;
            built.dialog = std::move(stand);
            return built;
        });
        hvdlg_host::RoofRecord roof = Roof({45, 45, 45, 45}, {250, 250, 250, 250});
        HvRoofTest_ClearLog();
        const int64_t result = Edit(roof, {[&](HWND dialog) { Press(dialog, IDC_DACH_ASSISTENT); },
                                           [&](HWND dialog) { Press(dialog, IDOK); }});
        ASSERT_EQ(result, 1);
        EXPECT_NEAR(roof->generell.dDrempelAbstand, 35, 1e-6);
        if (std::string(c.call).empty()) {
            EXPECT_NEAR(Level(roof.get(), 0, 0), c.face0, 1e-6);
            EXPECT_NEAR(Level(roof.get(), 1, 0), c.face1, 1e-6);
        } else {
            const std::vector<int> calls = CallsNamed(c.call);
            ASSERT_EQ(calls.size(), 1u);
            EXPECT_NEAR(HvRoofTest_CallArgument(calls[0], 2), c.amount, 1e-6);
        }
    }
}

// ---- Refusals and faults ------------------------------------------------------------------------

TEST_F(RoofEditorFirstForm, ARefusedChangeRestoresTheRoofAndOkHandsBackThePreviousRecord)
{
    struct Case {
        const char* function;  // scripted to refuse
        int32_t answer;
        int button;  // the answer to the message
        const char* message;
    };
    const Case cases[] = {
        {"Dach32AusmittlungMansarddachVieleck", 0, IDOK, "Saisie non autorisée : la toiture ne peut être calculée."},
        {"Dach32lVaterFlaechenAktualisieren", 1, IDOK, "Saisie non autorisée : une lucarne au moins"},
        // The dormers could not be placed at all: restored and said, like a roof that does not compute.
        {"Dach32lVaterFlaechenAktualisieren", 2, IDOK, "Saisie non autorisée : la toiture ne peut être calculée."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.function) + " " + std::to_string(c.answer));
        hvdlg_host::RoofRecord roof = Roof({45, 45, 45, 45}, {250, 250, 250, 250});
        roof->pTraufen[0].dUeberstand = 50;
        HvRoofTest_AddDormer(roof.get(), 0, 500, 120);  // a dormer: each change is checked with a copy
        const size_t before = driver.MessageBoxes().size();
        const int64_t result = Edit(roof, {[&](HWND dialog) {
                                               Enter(dialog, IDC_DACH_UEBERSTAND, "90");
                                               HvRoofTest_ScriptAnswer(c.function, c.answer);
                                               Press(dialog, IDC_DACH_APERCU);
                                           },
                                           Step::Answer(c.button),
                                           [&](HWND dialog) {
                                               EXPECT_NEAR(Number(dialog, IDC_DACH_UEBERSTAND), 50, 1e-9)
                                                   << "the controls show the roof as it was";
                                               Enter(dialog, IDC_DACH_UEBERSTAND, "95");
                                               HvRoofTest_ScriptAnswer(c.function, c.answer);
                                               Press(dialog, IDOK);
                                           },
                                           Step::Answer(c.button)});
        EXPECT_EQ(result, 1) << "OK ends the editor even when its last change is refused";
        EXPECT_EQ(roof->pTraufen[0].dUeberstand, 50) << "the host gets the roof from before the change";
        ASSERT_EQ(driver.MessageBoxes().size(), before + 2);
        EXPECT_NE(driver.MessageBoxes()[before].text.find(c.message), std::string::npos)
            << driver.MessageBoxes()[before].text;
        HvRoofTest_ClearScript();
    }
}

TEST_F(RoofEditorFirstForm, CanCloseRefusedKeepsTheEditorOpen)
{
    hvdlg_host::RoofRecord roof = Roof({45, 45, 45, 45}, {250, 250, 250, 250});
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

TEST_F(RoofEditorFirstForm, BadValuesNeverPutANonFiniteNumberIntoTheRecord)
{
    struct Case {
        const char *slope, *overhang;
    };
    const Case cases[] = {{"0", "0"}, {"90", "50"}, {"89.9999", "1000"}, {"0", "1000"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.slope) + " " + c.overhang);
        hvdlg_host::RoofRecord roof = Roof({45, 45, 45, 45}, {250, 250, 250, 250});
        const int64_t result = Edit(roof, {[&](HWND dialog) {
                                               Enter(dialog, IDC_DACH_NEIGUNG, c.slope);
                                               Enter(dialog, IDC_DACH_UEBERSTAND, c.overhang);
                                               Press(dialog, IDC_DACH_APERCU);
                                           },
                                           [&](HWND dialog) {
                                               EXPECT_TRUE(std::isfinite(Number(dialog, IDC_DACH_KNIESTOCK)));
                                               Press(dialog, IDOK);
                                           }});
        ASSERT_EQ(result, 1);
        const DACH_GENERELLES& b = roof->generell;
        for (double value : {b.dKonstruktionsdicke, b.dDeckungsdicke, b.dRinnendurchmesser, b.dUeberstandMax})
            EXPECT_TRUE(std::isfinite(value));
        for (int i = 0; i < roof->lAnzahlFlaechen; ++i) {
            EXPECT_TRUE(std::isfinite(roof->pTraufen[i].dUeberstand));
            EXPECT_TRUE(std::isfinite(Level(roof.get(), i, 0)));
            EXPECT_TRUE(std::isfinite(roof->pTraufen[i].pFlaeche[0].dNeigung));
        }
    }
}

TEST_F(RoofEditorFirstForm, AFaceIndexBeyondTheCountIsReportedNotFollowed)
{
    hvdlg_host::RoofRecord roof = Roof({45, 45, 45, 45}, {250, 250, 250, 250});
    roof->lAktKante = 9;
    const int64_t result = Edit(roof, {[&](HWND dialog) { Press(dialog, IDOK); }});
    EXPECT_EQ(result, 1);
    bool reported = false;
    for (int i = 0; i < HvCommonTest_MessageCount(); ++i)
        reported |= std::string(HvCommonTest_Message(i)).find("internal Error: Out of Bound!") != std::string::npos;
    EXPECT_TRUE(reported);
}

// ---- Through the host ---------------------------------------------------------------------------

TEST_F(RoofEditorFirstForm, EveryTabIsCapturedAndItsTextsAreThoseOfTheResources)
{
    for (int endWith : {IDOK, IDCANCEL}) {
        hvdlg_host::RoofRecord roof = Roof({45, 45, 45, 45}, {250, 250, 250, 250});
        hvdlg_host::DialogScript script;
        std::vector<std::string> faults;
        script.WaitFor(IDD_DACH_EDITOR1).Do("texts", [&](HWND dialog) {
            faults = hvdlg_host::CheckTexts(driver, dialog, "127",
                                            {{IDC_DACH_FLAECHE_TEXT, "Sélection du versant :"},
                                             {IDC_DACH_ROTATION, "Rotation animée"},
                                             {IDC_DACH_GIEBEL, "Pignon (90°)"},
                                             {IDC_DACH_APERCU, "Aperçu"},
                                             {1095, "Faîtages / Arêtiers"},
                                             {1322, "Déplacement vertical de la toiture :"}});
        });
        script.Click(endWith);
        hvdlg_host::RunOptions options;
        options.folder = test_support::OutputPath("");
        options.prefix = endWith == IDOK ? "ok" : "cancel";
        const hvdlg_host::ExportRun run = hvdlg_host::RunExport(
            driver, link,
            [&] { return int64_t{host.exports.elements.DachEditDialog(nullptr, roof.Address(), recorder.Roof(), 0, 0)}; },
            script, options);
        EXPECT_TRUE(run.errors.empty()) << (run.errors.empty() ? "" : run.errors.front());
        EXPECT_TRUE(faults.empty()) << (faults.empty() ? "" : faults.front());
        EXPECT_EQ(run.result, endWith == IDOK ? 1 : 0);
        EXPECT_EQ(run.captures.size(), 6u) << "the editor and its five tabs";
    }
}

}  // namespace
