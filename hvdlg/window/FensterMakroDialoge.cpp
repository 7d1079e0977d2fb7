/*
 * Registers the factory that, unlike those in FensterDialoge.cpp, passes the door mode on, so that
 * one CFeMakro class serves windows and doors; the caller owns the dialog it returns.
 */
#include "hvdlg/window/FensterMakroDialoge.h"

#include <memory>

#include "hvdlg/core/DialogFabriken.h"
#include "hvdlg/window/CFeMakro.h"
#include "hvdlg/window/FensterMakroResources.h"

namespace hvdlg {

void RegistriereFensterMakroDialoge()
{
    RegistriereFensterDialog(IDD_FE_MAKRO, [](CWnd* parent, int32_t einheit, FENSTERALLG* kopie, CFensterCB* callback,
                                              int32_t verbindung, int32_t tuerModus) {
        return std::unique_ptr<CDialog>(
            std::make_unique<CFeMakro>(parent, einheit, kopie, callback, verbindung, tuerModus));
    });
}

}  // namespace hvdlg
