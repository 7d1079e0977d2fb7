/*
 * Ties eight dialog ids to the code that builds the straight and quarter-turn stair dialogs.
 * RegistriereTreppenDialoge builds no dialog itself: it only hands a creating function for each id
 * to RegistriereTreppenDialog. Such a function, when run, passes its arguments on to the dialog's
 * constructor and gives the new object away as the owned part of a TreppenDialog.
 */
#include "hvdlg/stairs/TreppenDialoge.h"

#include <memory>

#include "hvdlg/core/DialogFabriken.h"
#include "hvdlg/stairs/CTreppeGeradeBetonDlg.h"
#include "hvdlg/stairs/CTreppeGeradeHolzDlg.h"
#include "hvdlg/stairs/CTreppeViertelGewendeltBetonDlg.h"
#include "hvdlg/stairs/CTreppeViertelGewendeltHolzDlg.h"
#include "hvdlg/stairs/CTreppeViertelPodestBetonDlg.h"
#include "hvdlg/stairs/CTreppeViertelPodestHolzDlg.h"
#include "hvdlg/stairs/CTreppeViertelRadialBetonDlg.h"
#include "hvdlg/stairs/CTreppeViertelRadialHolzDlg.h"
#include "hvdlg/stairs/StairResources.h"

namespace hvdlg {

namespace {

// These dialogs take no newel posts: the dispatcher's post members stay null.
template <class Dialog>
void Registriere(int32_t dialogId)
{
    // The function captures nothing, so the id is only the key it is filed under and the class
    // comes from the template argument alone.
    RegistriereTreppenDialog(dialogId, [](CWnd* parent, int32_t einheit, TREPPENINFO* info, CTreppeCB* callback,
                                          TREPPE* kopie, int32_t sperre, int32_t verbindung) {
        return TreppenDialog{std::make_unique<Dialog>(parent, einheit, info, callback, kopie, sperre, verbindung)};
    });
}

}  // namespace

void RegistriereTreppenDialoge()
{
    // No compiler check ties a class to its id: a swapped pair would still build and would open
    // the wrong dialog.
    Registriere<CTreppeGeradeHolzDlg>(IDD_TREPPE_GERADE_HOLZ);
    Registriere<CTreppeGeradeBetonDlg>(IDD_TREPPE_GERADE_BETON);
    Registriere<CTreppeViertelPodestHolzDlg>(IDD_TREPPE_VIERTEL_PODEST_HOLZ);
    Registriere<CTreppeViertelPodestBetonDlg>(IDD_TREPPE_VIERTEL_PODEST_BETON);
    Registriere<CTreppeViertelGewendeltHolzDlg>(IDD_TREPPE_VIERTEL_GEWENDELT_HOLZ);
    Registriere<CTreppeViertelGewendeltBetonDlg>(IDD_TREPPE_VIERTEL_GEWENDELT_BETON);
    Registriere<CTreppeViertelRadialHolzDlg>(IDD_TREPPE_VIERTEL_RADIAL_HOLZ);
    Registriere<CTreppeViertelRadialBetonDlg>(IDD_TREPPE_VIERTEL_RADIAL_BETON);
}

}  // namespace hvdlg
