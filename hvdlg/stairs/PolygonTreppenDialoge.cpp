/*
 * Registers three dialogs through one template, which differ only in class and dialog id. Each
 * factory returns the new dialog together with the addresses of its post count and post pointer,
 * so the receiver can reach both members without knowing the class.
 */
#include "hvdlg/stairs/PolygonTreppenDialoge.h"

#include <memory>

#include "hvdlg/core/DialogFabriken.h"
#include "hvdlg/stairs/CTreppePolygonBetonDlg.h"
#include "hvdlg/stairs/CTreppePolygonHolzDlg.h"
#include "hvdlg/stairs/CTreppeZusatzmodellDlg.h"
#include "hvdlg/stairs/PolygonTreppenResources.h"

namespace hvdlg {

namespace {

// The dispatcher hands these dialogs the newel-post objects through their two members.
template <class Dialog>
void RegistriereMitPfosten(int32_t dialogId)
{
    RegistriereTreppenDialog(dialogId, [](CWnd* parent, int32_t einheit, TREPPENINFO* info, CTreppeCB* callback,
                                          TREPPE* kopie, int32_t sperre, int32_t verbindung) {
        auto dialog = std::make_unique<Dialog>(parent, einheit, info, callback, kopie, sperre, verbindung);
        // Both addresses are taken before the move, which empties the local pointer. They stay
        // valid afterwards, as only ownership moves, but no longer than the dialog lives.
        int32_t* anzahl = &dialog->m_pfostenAnzahl;
        CPfostenObjekt** pfosten = &dialog->m_pPfosten;
        return TreppenDialog{std::move(dialog), anzahl, pfosten};
    });
}

}  // namespace

void RegistrierePolygonTreppenDialoge()
{
    RegistriereMitPfosten<CTreppePolygonBetonDlg>(IDD_TREPPE_POLYGON_BETON);
    RegistriereMitPfosten<CTreppePolygonHolzDlg>(IDD_TREPPE_POLYGON_HOLZ);
    RegistriereMitPfosten<CTreppeZusatzmodellDlg>(IDD_TREPPE_ZUSATZMODELL);
}

}  // namespace hvdlg
