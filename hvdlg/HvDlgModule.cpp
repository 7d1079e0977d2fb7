// The library's one application object.
#include "hvdlg/core/CHvDlgApp.h"

namespace {

CHvDlgApp theApp;

}  // namespace

CHvDlgApp* GetHvDlgApp() { return &theApp; }
