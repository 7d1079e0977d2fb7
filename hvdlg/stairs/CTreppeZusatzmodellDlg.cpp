/*
 * Sets up the polygon stair frame with stringers and without the plan test. The railing dialog can
 * therefore change the stringer sizes, and Anwenden passes straight to the shared frame.
 */
#include "hvdlg/stairs/CTreppeZusatzmodellDlg.h"

#include "hvdlg/stairs/PolygonTreppenBeschreibungen.h"
#include "hvdlg/stairs/PolygonTreppenResources.h"

int32_t CTreppeZusatzmodellDlg::s_bGeaendert = 0;
int32_t CTreppeZusatzmodellDlg::s_bSchliesst = 0;

CTreppeZusatzmodellDlg::CTreppeZusatzmodellDlg(CWnd* parent, int32_t einheit, TREPPENINFO* info, CTreppeCB* callback, TREPPE* treppe, int32_t sperre,
         int32_t verbindung)
    : CTreppePolygonBasisDlg(*hvdlg::PolygonTreppenBeschreibungVon(IDD_TREPPE_ZUSATZMODELL), parent, einheit, info, callback, treppe,
                             sperre, verbindung, s_bGeaendert, s_bSchliesst, 1, false)
{
}
