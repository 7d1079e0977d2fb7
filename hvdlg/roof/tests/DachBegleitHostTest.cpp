// Every roof companion dialog run as the host runs the dialog exports: ended once with OK and
// once with Cancel, each window and tab written as PNG, its texts as the resources hold them.
#include <filesystem>
#include <map>

#include "DachBegleitFixture.h"
#include "hvdlg/core/DialogFabriken.h"
#include "hvdlg/roof/DachBegleitResources.h"
#include "hvdlg_host/DialogScript.h"
#include "hvdlg_host/HostLink.h"
#include "mfc/CPropertySheet.h"
#include "win/WinPropertySheet.h"

namespace roof_test {
namespace {

using HostRun = RoofCompanionTest;

// Runs a table of dialogs twice, first ending each with OK and then with Cancel. Each case
// supplies the call that opens the dialog and the texts to compare, while RunExport drives it,
// takes the captures and returns the result.
TEST_F(HostRun, EachDialogEndsWithOkOrCancelAndShowsItsTexts)
{
    Roof roof(MakeRoof(2, {}));
    ASSERT_TRUE(roof);
    // SetUp puts this back to 0 before every test, so the change does not carry over to others.
    GetHvDlgApp()->m_halvoTyp = 1;
    // Wraps a call so that the module state is switched when the dialog actually runs, not when
    // the table is built. The callable is copied into the inner lambda because the parameter ends
    // with this one.
    auto modal = [](const std::function<INT_PTR()>& run) {
        return [run] {
            AFX_MANAGE_STATE(LibraryState());
            return static_cast<int64_t>(run());
        };
    };
    struct Case {
        int32_t id;
        std::function<int64_t()> call;
        std::map<int32_t, std::string> texts;
        int64_t ok, cancel;  // the results
        // Zero means the dialog itself is checked. Otherwise the button is clicked and openedTexts
        // is compared instead of texts, while ok and cancel still refer to the outer dialog's
        // result.
        int32_t opened = 0;  // a dialog it opens from its button of that id, checked instead
        std::map<int32_t, std::string> openedTexts = {};
    };
    const Case cases[] = {
        {IDD_DACH_EIGENSCHAFTEN,
         modal([&] { return (*hvdlg::FindeDachInfoDialog(IDD_DACH_EIGENSCHAFTEN))(nullptr, 1, roof.get())->DoModal(); }),
         {{IDC_DE_HOLZLISTE, "Pièces de bois..."}, {IDC_DACH_HILFE, "Aide"}, {IDC_DE_DECKUNG_DACH_E, "m2"}},
         IDOK, IDCANCEL},
        // The timber list, from the quantities' button.
        {IDD_DACH_EIGENSCHAFTEN,
         modal([&] { return (*hvdlg::FindeDachInfoDialog(IDD_DACH_EIGENSCHAFTEN))(nullptr, 1, roof.get())->DoModal(); }),
         {},
         IDOK, IDCANCEL, IDC_DE_HOLZLISTE,
         {{IDC_HOLZLISTE_SPEICHERN, "Enregistrer..."}, {IDCANCEL, "Annuler"}, {IDC_DACH_HILFE, "Aide"}}},
        {IDD_TRAUFHOEHE,
         modal([] { return (*hvdlg::FindeTraufhoeheDialog(IDD_TRAUFHOEHE))(nullptr, 1, 1, 1, 1).dialog->DoModal(); }),
         {{IDC_TRAUFE_NUR_DIESE, "Déplacer cet égout uniquement"},
          {IDC_TRAUFE_DIESE_FLAECHE, "Déplacer tous les égouts de ce versant de toiture"},
          {IDC_TRAUFE_GLEICHE_HOEHE, "Déplacer tous les égouts de même hauteur"},
          {IDC_TRAUFE_GANZES_DACH, "Déplacer toute la toiture"}},
         IDOK, IDCANCEL},
        {IDD_DACH_ASSISTENT,
         modal([&] {
             // The struct returned by the factory is a temporary that lives until the end of the
             // full expression, so it lasts until DoModal has returned.
             return (*hvdlg::FindeDachAssistentDialog(IDD_DACH_ASSISTENT))(nullptr, 1, roof.get(), 1).dialog->DoModal();
         }),
         {{IDC_DA_PIEDROIT, "Piédroit"},
          {IDC_DA_ARASE, "Arase"},
          {IDC_DA_TRAUFE, "Ligne d'égout"},
          {IDC_DA_HS_TEXT, "Sous-face de\nchevrons :"},
          {IDC_DA_DV_TEXT, "Déplacemt. vertical de :"},
          {IDC_DA_HOEHEN_TEXT, "Valeur appliquée à la toiture"}},
         IDOK, IDCANCEL},
        {IDD_DREMPEL_SEITE1,
         modal([&] {
             // The sheet is kept in a named variable because its flags must be changed between
             // creation and DoModal.
             hvdlg::DrempelSheetDialog sheet = (*hvdlg::FindeDrempelSheet(IDD_DREMPEL_SEITE1))(
                 GetHvDlgApp()->LoadStringID(IDS_DREMPEL_TITEL), nullptr, 0, 1, roof.get());
             // Removes the Apply button. The flag takes effect only if it is set before the
             // sheet's window is created.
             sheet.sheet->m_psh.dwFlags |= PSH_NOAPPLYNOW;
             return sheet.sheet->DoModal();
         }),
         {{IDC_DA_PIEDROIT, "Piédroit"},
          {IDC_DA_HOEHEN_TEXT, "Valeur appliquée à la toiture"},
          {IDC_DP_MODUS_TRAUFE, "Ht. à l'égout"},
          {IDC_DP_MODUS_DREMPEL, "Piédroit"},
          {IDC_DP_MODUS_SENKRECHT, "Perpendiculaire"},
          {IDC_DP_R_TEXT, "Épaisseur à la perpendiculaire :"},
          {IDC_DP_D_TEXT, "Épais. :"}},
         IDOK, IDCANCEL},
    };
    hvdlg_host::HostLink link;
    for (const int end : {IDOK, IDCANCEL}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(c.id) + (end == IDOK ? " OK" : " Cancel"));
            hvdlg_host::RunOptions options;
            options.folder = test_support::OutputPath("host");
            std::filesystem::create_directories(options.folder);
            // Keeps the pictures of the OK runs apart from those of the Cancel runs, as both go
            // into the same folder.
            options.prefix = end == IDOK ? "ok" : "cancel";
            options.endWith = end;
            options.unlinkedIds = {c.id};
            // The script only collects the faults; they are reported after the run, once the
            // dialog has closed.
            std::vector<std::string> faults;
            hvdlg_host::DialogScript script;
            if (c.opened) {
                // Both are ended by the run, the timber list first.
                options.unlinkedIds.push_back(IDD_HOLZLISTE);
                // Two cases share the id of the properties dialog, so the one that opens the
                // timber list needs a prefix of its own.
                options.prefix += "-opened";
                // The order matters: the texts can be read only after the click has brought up the
                // timber list, which is the window passed to the check.
                script.Click(c.opened).WaitFor(IDD_HOLZLISTE).Do("check the texts", [&](HWND dialog) {
                    faults = hvdlg_host::CheckTexts(driver, dialog, "218", c.openedTexts);
                });
            } else {
                script.Do("check the texts", [&](HWND dialog) {
                    faults = hvdlg_host::CheckTexts(driver, dialog, std::to_string(c.id), c.texts);
                });
            }
            const hvdlg_host::ExportRun run = hvdlg_host::RunExport(driver, link, c.call, script, options);
            for (const std::string& fault : faults)
                ADD_FAILURE() << fault;
            for (const std::string& error : run.errors)
                ADD_FAILURE() << error;
            // Compared for the dialog that c.call opened, also in the case where the timber list
            // was ended before it.
            EXPECT_EQ(run.result, end == IDOK ? c.ok : c.cancel);
            EXPECT_FALSE(run.captures.empty());
            if (c.id == IDD_DREMPEL_SEITE1)
                EXPECT_EQ(run.captures.size(), 3u) << "the sheet and each of its two tabs";
        }
    }
}

}  // namespace
}  // namespace roof_test
