// The library's one application object.
#include "hvdlg/core/CHvDlgApp.h"
#include "hvdlg/roof/DachBegleitDialoge.h"
#include "hvdlg/roof/DachDialoge.h"
#include "hvdlg/roof/GaubenDialoge.h"
#include "hvdlg/stairs/KatalogTreppenDialoge.h"
#include "hvdlg/stairs/PolygonTreppenDialoge.h"
#include "hvdlg/stairs/TreppenDialoge.h"
#include "hvdlg/stairs/ZweiViertelTreppenDialoge.h"
#include "hvdlg/window/FensterDialoge.h"
#include "hvdlg/window/FensterMakroDialoge.h"

namespace {

// Every folder of element dialogs registers its dialogs here, when the library starts.
void RegistriereDialoge()
{
    // The calls run one after another in this order, and a new folder of dialogs needs its own
    // call here.
    hvdlg::RegistriereFensterDialoge();
    hvdlg::RegistriereFensterMakroDialoge();
    hvdlg::RegistriereDachBegleitDialoge();
    hvdlg::RegistriereDachDialoge();
    hvdlg::RegistriereGaubenDialoge();
    hvdlg::RegistriereTreppenDialoge();
    hvdlg::RegistriereZweiViertelTreppenDialoge();
    hvdlg::RegistrierePolygonTreppenDialoge();
    hvdlg::RegistriereKatalogTreppenDialoge();
}

// The constructor gets the function itself, not its result, so building the object does not by
// itself register anything.
CHvDlgApp theApp(RegistriereDialoge);

}  // namespace

// Being in an unnamed namespace, theApp can't be named from other source files; they reach it
// here. The pointer is never null and must not be deleted.
CHvDlgApp* GetHvDlgApp() { return &theApp; }
