/*
 * Files the creating functions for the two-quarter-turn stairs, the helical stair and the ramp
 * under their dialog ids. RegistriereZweiViertelTreppenDialoge makes six such entries and builds
 * no dialog; each function constructs its dialog when it is run and returns it with its ownership.
 */
#include "hvdlg/stairs/ZweiViertelTreppenDialoge.h"

#include <memory>

#include "hvdlg/core/DialogFabriken.h"
#include "hvdlg/stairs/CRampeDlg.h"
#include "hvdlg/stairs/CTreppeZweiViertelGewendeltBetonDlg.h"
#include "hvdlg/stairs/CTreppeZweiViertelGewendeltHolzDlg.h"
#include "hvdlg/stairs/CTreppeZweiViertelPodestBetonDlg.h"
#include "hvdlg/stairs/CTreppeZweiViertelPodestHolzDlg.h"
#include "hvdlg/stairs/CWendeltreppeDlg.h"
#include "hvdlg/stairs/ZweiViertelWendelRampeResources.h"

namespace hvdlg {

namespace {

// None of these dialogs takes newel posts: the dispatcher's post members stay null.
template <class Dialog>
void RegistriereOhnePfosten(int32_t dialogId)
{
    // One template serves all six because their constructors take the same seven arguments in the
    // same order; a dialog with another constructor would not compile here.
    RegistriereTreppenDialog(dialogId, [](CWnd* parent, int32_t einheit, TREPPENINFO* info, CTreppeCB* callback,
                                          TREPPE* kopie, int32_t sperre, int32_t verbindung) {
        return TreppenDialog{std::make_unique<Dialog>(parent, einheit, info, callback, kopie, sperre, verbindung)};
    });
}

}  // namespace

void RegistriereZweiViertelTreppenDialoge()
{
    // The id is a plain number to the template, so class and id must be kept matching by hand.
    RegistriereOhnePfosten<CTreppeZweiViertelPodestHolzDlg>(IDD_TREPPE_ZWEIVIERTEL_PODEST_HOLZ);
    RegistriereOhnePfosten<CTreppeZweiViertelPodestBetonDlg>(IDD_TREPPE_ZWEIVIERTEL_PODEST_BETON);
    RegistriereOhnePfosten<CTreppeZweiViertelGewendeltHolzDlg>(IDD_TREPPE_ZWEIVIERTEL_GEWENDELT_HOLZ);
    RegistriereOhnePfosten<CTreppeZweiViertelGewendeltBetonDlg>(IDD_TREPPE_ZWEIVIERTEL_GEWENDELT_BETON);
    RegistriereOhnePfosten<CWendeltreppeDlg>(IDD_WENDELTREPPE);
    RegistriereOhnePfosten<CRampeDlg>(IDD_RAMPE);
}

}  // namespace hvdlg
