/*
 * Binds dialog template ids to factories, so that code holding just an id and a record can build
 * the matching dialog. Each factory builds its class with make_unique and returns it as a
 * unique_ptr to CDialog, so the caller owns the dialog and needs no include of the concrete class.
 * No dialog is built during registration, and an id can be served only after
 * RegistriereFensterDialoge has run.
 */
#include "hvdlg/window/FensterDialoge.h"

#include <memory>

#include "hvdlg/core/DialogFabriken.h"
#include "hvdlg/window/CDachFensterDlg.h"
#include "hvdlg/window/CFensterEinfachDlg.h"
#include "hvdlg/window/CFensterErweitert1Dlg.h"
#include "hvdlg/window/CFensterErweitert2Dlg.h"
#include "hvdlg/window/CFensterFestDlg.h"
#include "hvdlg/window/CLichtschachtDlg.h"
#include "hvdlg/window/CTuerDlg.h"
#include "hvdlg/window/WindowResources.h"

namespace hvdlg {

void RegistriereFensterDialoge()
{
    // Doors go through a registration function of their own, since their factory takes a TUER and
    // has no connection argument.
    RegistriereTuerDialog(IDD_TUER, [](CWnd* parent, int32_t einheit, TUER* kopie, CFensterCB* callback) {
        return std::unique_ptr<CDialog>(std::make_unique<CTuerDlg>(parent, einheit, kopie, callback));
    });
    // The last parameter stays unnamed because this class takes no door mode. It has to be there
    // all the same: the signature is shared with the macro editor's factory in
    // FensterMakroDialoge.cpp, which passes it on as tuerModus. The other window factories here
    // follow the same pattern.
    RegistriereFensterDialog(IDD_FENSTER_EINFACH, [](CWnd* parent, int32_t einheit, FENSTERALLG* kopie,
                                                     CFensterCB* callback, int32_t verbindung, int32_t) {
        return std::unique_ptr<CDialog>(
            std::make_unique<CFensterEinfachDlg>(parent, einheit, kopie, callback, verbindung));
    });
    RegistriereFensterDialog(IDD_FENSTER_ERWEITERT1, [](CWnd* parent, int32_t einheit, FENSTERALLG* kopie,
                                                        CFensterCB* callback, int32_t verbindung, int32_t) {
        return std::unique_ptr<CDialog>(
            std::make_unique<CFensterErweitert1Dlg>(parent, einheit, kopie, callback, verbindung));
    });
    RegistriereFensterDialog(IDD_FENSTER_ERWEITERT2, [](CWnd* parent, int32_t einheit, FENSTERALLG* kopie,
                                                        CFensterCB* callback, int32_t verbindung, int32_t) {
        return std::unique_ptr<CDialog>(
            std::make_unique<CFensterErweitert2Dlg>(parent, einheit, kopie, callback, verbindung));
    });
    RegistriereFensterDialog(IDD_FENSTER_FEST, [](CWnd* parent, int32_t einheit, FENSTERALLG* kopie,
                                                  CFensterCB* callback, int32_t verbindung, int32_t) {
        return std::unique_ptr<CDialog>(std::make_unique<CFensterFestDlg>(parent, einheit, kopie, callback, verbindung));
    });
    RegistriereFensterDialog(IDD_DACHFENSTER, [](CWnd* parent, int32_t einheit, FENSTERALLG* kopie,
                                                 CFensterCB* callback, int32_t verbindung, int32_t) {
        return std::unique_ptr<CDialog>(std::make_unique<CDachFensterDlg>(parent, einheit, kopie, callback, verbindung));
    });
    RegistriereFensterDialog(IDD_LICHTSCHACHT, [](CWnd* parent, int32_t einheit, FENSTERALLG* kopie,
                                                  CFensterCB* callback, int32_t verbindung, int32_t) {
        return std::unique_ptr<CDialog>(
            std::make_unique<CLichtschachtDlg>(parent, einheit, kopie, callback, verbindung));
    });
}

}  // namespace hvdlg
