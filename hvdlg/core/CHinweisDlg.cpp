/*
 * Opens the note's template and carries its tick box to and from m_nichtMehrAnzeigen.
 */
#include "hvdlg/core/CHinweisDlg.h"

#include "hvdlg/core/CoreResources.h"
#include "mfc/CDataExchange.h"

CHinweisDlg::CHinweisDlg(CWnd* parent) : CDialog(IDD_HINWEIS, parent) {}

void CHinweisDlg::DoDataExchange(CDataExchange* exchange) { DDX_Check(exchange, IDC_HINWEIS_NICHT_MEHR, m_nichtMehrAnzeigen); }
