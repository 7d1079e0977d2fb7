/*
 * Binds the customer-service box to its dialog template; CDialog does the rest.
 */
#include "hvdlg/stairs/CTrStufWerkInfoDlg.h"

#include "hvdlg/stairs/StufWerkResources.h"

CTrStufWerkInfoDlg::CTrStufWerkInfoDlg(CWnd* parent) : CDialog(IDD_TR_STUFWERK_INFO, parent) {}
