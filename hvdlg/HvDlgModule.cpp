// The library's one application object.
#include "hvdlg/core/CHvDlgApp.h"

namespace {

// Every folder of element dialogs registers its dialogs here, when the library starts.
void RegistriereDialoge() {}

CHvDlgApp theApp(RegistriereDialoge);

}  // namespace

CHvDlgApp* GetHvDlgApp() { return &theApp; }
