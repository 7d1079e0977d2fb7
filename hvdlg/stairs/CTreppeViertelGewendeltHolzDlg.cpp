/*
 * Hands the shared stair frame the descriptor for IDD_TREPPE_VIERTEL_GEWENDELT_HOLZ. The edited
 * and closing flags are static and passed by reference, so they outlast the dialog and keep their
 * last values.
 */
#include "hvdlg/stairs/CTreppeViertelGewendeltHolzDlg.h"

#include "hvdlg/stairs/StairResources.h"

int32_t CTreppeViertelGewendeltHolzDlg::s_bGeaendert = 0;
int32_t CTreppeViertelGewendeltHolzDlg::s_bSchliesst = 0;

CTreppeViertelGewendeltHolzDlg::CTreppeViertelGewendeltHolzDlg(CWnd* parent, int32_t einheit, TREPPENINFO* info, CTreppeCB* callback, TREPPE* treppe,
         int32_t sperre, int32_t verbindung)
    : CTreppeBasisDlg(*hvdlg::TreppenBeschreibungVon(IDD_TREPPE_VIERTEL_GEWENDELT_HOLZ), parent, einheit, info, callback, treppe, sperre,
                      verbindung, s_bGeaendert, s_bSchliesst)
{
}
