/*
 * Registers one factory under a dialog id; when invoked, it creates the dialog from the arguments
 * it is given and returns it inside a TreppenDialog.
 */
#include "hvdlg/stairs/KatalogTreppenDialoge.h"

#include <memory>

#include "hvdlg/core/DialogFabriken.h"
#include "hvdlg/stairs/CTrStufWerkDlg.h"
#include "hvdlg/stairs/StufWerkResources.h"

namespace hvdlg {

void RegistriereKatalogTreppenDialoge()
{
    // The lambda captures nothing, so it stays callable after this function returns.
    RegistriereTreppenDialog(IDD_TR_STUFWERK, [](CWnd* parent, int32_t einheit, TREPPENINFO* info,
                                                 CTreppeCB* callback, TREPPE* kopie, int32_t sperre,
                                                 int32_t verbindung) {
        return TreppenDialog{std::make_unique<CTrStufWerkDlg>(parent, einheit, info, callback, kopie, sperre, verbindung)};
    });
}

}  // namespace hvdlg
