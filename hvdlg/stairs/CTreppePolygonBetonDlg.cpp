/*
 * Sets up the polygon stair frame with its own descriptor and class-wide flags. The last two
 * arguments mean no stringers, and a plan test on each recalculation that can undo the input.
 */
#include "hvdlg/stairs/CTreppePolygonBetonDlg.h"

#include "hvdlg/stairs/PolygonTreppenBeschreibungen.h"
#include "hvdlg/stairs/PolygonTreppenResources.h"

int32_t CTreppePolygonBetonDlg::s_bGeaendert = 0;
int32_t CTreppePolygonBetonDlg::s_bSchliesst = 0;

CTreppePolygonBetonDlg::CTreppePolygonBetonDlg(CWnd* parent, int32_t einheit, TREPPENINFO* info, CTreppeCB* callback, TREPPE* treppe, int32_t sperre,
         int32_t verbindung)
    : CTreppePolygonBasisDlg(*hvdlg::PolygonTreppenBeschreibungVon(IDD_TREPPE_POLYGON_BETON), parent, einheit, info, callback, treppe,
                             sperre, verbindung, s_bGeaendert, s_bSchliesst, 0, true)
{
}
