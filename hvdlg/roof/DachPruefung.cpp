/*
 * Checks a changed roof and goes back to the earlier state when the new one is rejected. A caller
 * takes KopieVorAenderung before the change and hands the copy to DachPruefen afterwards; the copy
 * is made only for roofs with dormers, and without it the check accepts the roof at once. Each
 * rejection passes through Verwerfen, which restores from the copy. The remaining functions
 * translate the eaves picture and guard face indices.
 */
#include "hvdlg/roof/DachPruefung.h"

#include "HvCommon/HvCommon.h"
#include "HvRoof/HvRoof.h"
#include "hvdlg/core/CHvDlgApp.h"
#include "hvdlg/roof/DachResources.h"
#include "mfc/CWinApp.h"
#include "win/WinMessageBox.h"

namespace hvdlg {
namespace {

constexpr int32_t kSparrenkopfTyp = 201;

enum { kGeprueft = 0, kGaubeAussen = 1, kFehlgeschlagen = 2 };

int32_t Gauben(const DACH_Struktur& dach) { return dach.pGauben ? dach.pGauben->lAnzahl : 0; }

// Returns false in every case, so that DachPruefen can return it directly. Message 0 means silent,
// and korrigiert is only set here, never cleared.
bool Verwerfen(DACH_Struktur*& dach, const DACH_Struktur* vorher, UINT meldung, int32_t& korrigiert)
{
    if (meldung)
        AfxMessageBox(LoadHvDlgString(meldung), MB_OK | MB_ICONWARNING);
    DachZuruecksetzen(dach, vorher);
    korrigiert = 1;
    return false;
}

}  // namespace

// The returned copy belongs to the caller; neither the check nor the restoring frees it.
DACH_Struktur* KopieVorAenderung(const DACH_Struktur* dach)
{
    DACH_Struktur* kopie = nullptr;
    if (dach && Gauben(*dach) > 0 && !Dach32CopyHandle(dach, &kopie))
        kopie = nullptr;
    return kopie;
}

bool DachPruefen(DACH_Struktur*& dach, const DACH_Struktur* vorher, int32_t& korrigiert)
{
    if (!vorher || !dach)
        return true;
    if (!Dach32AusmittlungMansarddachVieleck(0, dach))
        return Verwerfen(dach, vorher, IDS_DACH_NICHT_BERECHENBAR, korrigiert);
    if (Gauben(*dach) <= 0)
        return true;
    switch (Dach32lVaterFlaechenAktualisieren(dach)) {
    case kGeprueft:
        break;
    case kGaubeAussen:
        return Verwerfen(dach, vorher, IDS_DACH_GAUBE_AUSSEN, korrigiert);
    default:
        // The dormers could not be placed at all: the roof is no more usable than one that does
        // not compute, so it goes back and says so.
        return Verwerfen(dach, vorher, IDS_DACH_NICHT_BERECHENBAR, korrigiert);
    }
    if (!Dach32AusmittlungMansarddachVieleck(1, dach))
        return Verwerfen(dach, vorher, IDS_DACH_NICHT_BERECHENBAR, korrigiert);
    if (!Dach32bTestGaubeAnpassen(dach))
        return true;
    // Refusing the adjustment undoes the whole change, without a further message.
    if (AfxMessageBox(LoadHvDlgString(IDS_DACH_GAUBEN_ANPASSEN), MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
        return Verwerfen(dach, vorher, 0, korrigiert);
    if (!Dach32bGaubenEventuellAnpassen(dach))
        return Verwerfen(dach, vorher, IDS_DACH_ANPASSUNG_FEHLER, korrigiert);
    if (Dach32AusmittlungMansarddachVieleck(1, dach))
        return true;
    return Verwerfen(dach, vorher, IDS_DACH_NICHT_BERECHENBAR, korrigiert);
}

// On success dach points to a new record, so pointers into the old one become invalid, while
// vorher stays untouched.
void DachZuruecksetzen(DACH_Struktur*& dach, const DACH_Struktur* vorher)
{
    // Saved first, because the copy carries the values from before the change and freeing destroys
    // the current ones.
    const int32_t flaeche = dach ? dach->lAktKante : 0;
    const int32_t detailliert = dach ? dach->bDetailliert : 0;
    DACH_Struktur* kopie = nullptr;
    if (!Dach32CopyHandle(vorher, &kopie))
        return;  // the changed record stays rather than none
    Dach32FreeHandle(&dach);
    dach = kopie;
    dach->bBearbeitung = 1;
    dach->bGeaendert = 1;
    dach->lAktKante = flaeche;
    dach->bDetailliert = detailliert;
}

// Both fields have to fit: lSparrenkopfTyp 201 with lGesimsTyp 0 is picture 0, 0 with 202 is
// picture 2, and 201 with 202 is none, so -1.
int DarstellungLesen(const DACH_GENERELLES& block)
{
    if (block.lSparrenkopfTyp != 0)
        return block.lGesimsTyp == 0 ? 0 : -1;
    switch (block.lGesimsTyp) {
    case 201:
        return 1;
    case 202:
        return 2;
    case 203:
        return 3;
    default:
        return -1;
    }
}

void DarstellungSchreiben(int index, DACH_GENERELLES& block)
{
    block.lSparrenkopfTyp = index == 0 ? kSparrenkopfTyp : 0;
    // The final 201 covers each index left over, -1 included.
    block.lGesimsTyp = index == 0 ? 0 : index == 2 ? 202 : index == 3 ? 203 : 201;
}

bool FlaecheGueltig(const DACH_Struktur& dach, int32_t index, const char* quelle, int zeile)
{
    // The range is tested before the index is used; with 4 faces, 0 to 3 pass.
    if (index >= 0 && index < dach.lAnzahlFlaechen && dach.pTraufen && dach.pTraufen[index].pFlaeche &&
        dach.pTraufen[index].lAnzahlNeigungen > 0)
        return true;
    HvCommon_Message("internal Error: Out of Bound!", 0, 0, quelle, zeile);
    return false;
}

}  // namespace hvdlg
