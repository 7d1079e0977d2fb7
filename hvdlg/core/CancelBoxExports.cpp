// The cancel box's exports for the host.
#include "hvdlg/core/CAbbruchDlg.h"
#include "hvdlg/core/HvDlgApi.h"

HVDLG_EXPORT int32_t ZeigeAbbruchDialog(const char* text) { return hvdlg::ZeigeAbbruch(text); }

HVDLG_EXPORT int32_t AbbruchDialogWurdeAbgebrochen() { return hvdlg::AbbruchAbgefragt(); }

HVDLG_EXPORT int32_t BeendeAbbruchDialog() { return hvdlg::BeendeAbbruch(); }
