/*
 * Hands the shared stair frame the descriptor for IDD_TREPPE_VIERTEL_GEWENDELT_BETON and this
 * class's two flags. The frame keeps references to all three, so the descriptor must outlive the
 * dialog.
 */
#include "hvdlg/stairs/CTreppeViertelGewendeltBetonDlg.h"

#include "hvdlg/stairs/StairResources.h"

int32_t CTreppeViertelGewendeltBetonDlg::s_bGeaendert = 0;
int32_t CTreppeViertelGewendeltBetonDlg::s_bSchliesst = 0;

CTreppeViertelGewendeltBetonDlg::CTreppeViertelGewendeltBetonDlg(CWnd* parent, int32_t einheit, TREPPENINFO* info, CTreppeCB* callback, TREPPE* treppe,
         int32_t sperre, int32_t verbindung)
    : CTreppeBasisDlg(*hvdlg::TreppenBeschreibungVon(IDD_TREPPE_VIERTEL_GEWENDELT_BETON), parent, einheit, info, callback, treppe, sperre,
                      verbindung, s_bGeaendert, s_bSchliesst)
{
}
