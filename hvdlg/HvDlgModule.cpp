// The library's one application object.
#include "hvdlg/core/CHvDlgApp.h"
#include "hvdlg/roof/DachBegleitDialoge.h"
#include "hvdlg/roof/DachDialoge.h"
#include "hvdlg/stairs/TreppenDialoge.h"
#include "hvdlg/window/FensterDialoge.h"
#include "hvdlg/window/FensterMakroDialoge.h"

namespace {

// Every folder of element dialogs registers its dialogs here, when the library starts.
void RegistriereDialoge()
{
    hvdlg::RegistriereFensterDialoge();
    hvdlg::RegistriereFensterMakroDialoge();
    hvdlg::RegistriereDachBegleitDialoge();
    hvdlg::RegistriereDachDialoge();
    hvdlg::RegistriereTreppenDialoge();
}

CHvDlgApp theApp(RegistriereDialoge);

}  // namespace

CHvDlgApp* GetHvDlgApp() { return &theApp; }
