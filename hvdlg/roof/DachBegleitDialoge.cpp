/*
 * Supplies a factory for each companion dialog, filed under a resource id by which an opener looks
 * it up. A factory builds the dialog on the heap and, where there is an answer to read, returns it
 * together with pointers to the members that hold it. The caller runs the dialog and reads through
 * these pointers, which stay valid only while the dialog object lives.
 */
#include "hvdlg/roof/DachBegleitDialoge.h"

#include <memory>

#include "hvdlg/core/DialogFabriken.h"
#include "hvdlg/roof/CDachAssistentDlg.h"
#include "hvdlg/roof/CDachEigenschaftenDlg.h"
#include "hvdlg/roof/CDrempelPage2.h"
#include "hvdlg/roof/CDrempelSheet.h"
#include "hvdlg/roof/CTraufhoeheDlg.h"
#include "hvdlg/roof/DachBegleitResources.h"

namespace hvdlg {

void RegistriereDachBegleitDialoge()
{
    RegistriereTraufhoeheDialog(IDD_TRAUFHOEHE, [](CWnd* parent, int32_t nurDiese, int32_t dieseFlaeche,
                                                   int32_t gleicheHoehe, int32_t ganzesDach) {
        auto dialog = std::make_unique<CTraufhoeheDlg>(parent, nurDiese, dieseFlaeche, gleicheHoehe, ganzesDach);
        TraufhoeheDialog result;
        // Taken before the move, which empties the local pointer; the dialog itself stays where it
        // is, so the address holds.
        result.auswahl = &dialog->m_nAuswahl;
        result.dialog = std::move(dialog);
        return result;
    });
    RegistriereDachInfoDialog(IDD_DACH_EIGENSCHAFTEN, [](CWnd* parent, int32_t einheit, DACH_Struktur* dach) {
        return std::unique_ptr<CDialog>(std::make_unique<CDachEigenschaftenDlg>(parent, einheit, dach));
    });
    RegistriereDachAssistentDialog(IDD_DACH_ASSISTENT, [](CWnd* parent, int32_t einheit, DACH_Struktur* dach,
                                                          int32_t frage) {
        auto dialog = std::make_unique<CDachAssistentDlg>(parent, einheit, dach, frage);
        DachAssistentDialog result;
        // Matched by position, so the order has to follow the fields of DachAssistentErgebnis.
        result.ergebnis = {&dialog->m_rechner.m_a, &dialog->m_rechner.m_dv, &dialog->m_nVerschiebung,
                           &dialog->m_rechner.m_ha, &dialog->m_rechner.m_ht};
        result.dialog = std::move(dialog);
        return result;
    });
    // The sheet has no template of its own: it is known by its first page.
    RegistriereDrempelSheet(IDD_DREMPEL_SEITE1, [](const char* titel, CWnd* parent, uint32_t startSeite,
                                                   int32_t einheit, DACH_Struktur* dach) {
        auto sheet = std::make_unique<CDrempelSheet>(titel, parent, startSeite, einheit, dach);
        DrempelSheetDialog result;
        result.ergebnis = {&sheet->m_a, &sheet->m_dv, &sheet->m_nVerschiebung, &sheet->m_ha, &sheet->m_ht};
        // These four lead into the second page, which must exist as soon as the sheet is
        // constructed and live as long as the results are read.
        result.pfetteAbstand = &sheet->m_pSeite2->m_a;
        result.pfetteSenkrecht = &sheet->m_pSeite2->m_r;
        result.pfetteBreite = &sheet->m_pSeite2->m_b;
        result.pfetteDicke = &sheet->m_pSeite2->m_d;
        result.sheet = std::move(sheet);
        return result;
    });
}

}  // namespace hvdlg
