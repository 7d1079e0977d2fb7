/*
 * Ties each dormer dialog class to its dialog id in the core factories. One template supplies a
 * factory per class that differs only in the type it builds, so every class registered here needs
 * a constructor taking the same seven arguments in the same order.
 */
#include "hvdlg/roof/GaubenDialoge.h"

#include <memory>

#include "hvdlg/core/DialogFabriken.h"
#include "hvdlg/roof/CDachLoggiaDlg.h"
#include "hvdlg/roof/CGaubeDreieckDlg.h"
#include "hvdlg/roof/CGaubeGeschwungenDlg.h"
#include "hvdlg/roof/CGaubeSattelDlg.h"
#include "hvdlg/roof/CGaubeSchleppDlg.h"
#include "hvdlg/roof/CGaubeTonneDlg.h"
#include "hvdlg/roof/CGaubeTrapezDlg.h"
#include "hvdlg/roof/CGaubeWalmDlg.h"
#include "hvdlg/roof/GaubenResources.h"

namespace hvdlg {

namespace {

template <class Dialog>
void Registriere(int32_t dialogId)
{
    // The explicit return type converts the unique_ptr of the concrete dialog to one of CDialog,
    // which gives all the factories one common signature.
    RegistriereGaubenDialog(dialogId, [](CWnd* parent, int32_t einheit, GAUBE* kopie, CGaubeCB* callback, int32_t a,
                                         int32_t b, int32_t verbindung) -> std::unique_ptr<CDialog> {
        return std::make_unique<Dialog>(parent, einheit, kopie, callback, a, b, verbindung);
    });
}

}  // namespace

void RegistriereGaubenDialoge()
{
    Registriere<CGaubeSchleppDlg>(IDD_GAUBE_SCHLEPP);
    Registriere<CGaubeTrapezDlg>(IDD_GAUBE_TRAPEZ);
    Registriere<CGaubeSattelDlg>(IDD_GAUBE_SATTEL);
    Registriere<CGaubeWalmDlg>(IDD_GAUBE_WALM);
    Registriere<CGaubeDreieckDlg>(IDD_GAUBE_DREIECK);
    Registriere<CGaubeTonneDlg>(IDD_GAUBE_TONNE);
    Registriere<CGaubeGeschwungenDlg>(IDD_GAUBE_GESCHWUNGEN);
    Registriere<CDachLoggiaDlg>(IDD_DACH_LOGGIA);
}

}  // namespace hvdlg
