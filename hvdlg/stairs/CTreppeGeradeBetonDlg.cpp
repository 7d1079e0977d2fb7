/*
 * Binds the shared stair frame to the descriptor looked up for IDD_TREPPE_GERADE_BETON and to this
 * class's own two flags, which the frame keeps by reference.
 */
#include "hvdlg/stairs/CTreppeGeradeBetonDlg.h"

#include "hvdlg/stairs/StairResources.h"

int32_t CTreppeGeradeBetonDlg::s_bGeaendert = 0;
int32_t CTreppeGeradeBetonDlg::s_bSchliesst = 0;

CTreppeGeradeBetonDlg::CTreppeGeradeBetonDlg(CWnd* parent, int32_t einheit, TREPPENINFO* info, CTreppeCB* callback, TREPPE* treppe,
         int32_t sperre, int32_t verbindung)
    : CTreppeBasisDlg(*hvdlg::TreppenBeschreibungVon(IDD_TREPPE_GERADE_BETON), parent, einheit, info, callback, treppe, sperre,
                      verbindung, s_bGeaendert, s_bSchliesst)
{
}
