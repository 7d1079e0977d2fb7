/*
 * Builds the stair dialog of one id by handing its descriptor, the caller's arguments and two
 * class flags to the common base.
 */
#include "hvdlg/stairs/CTreppeZweiViertelGewendeltBetonDlg.h"

#include "hvdlg/stairs/TreppenBeschreibungenZweiViertel.h"
#include "hvdlg/stairs/ZweiViertelWendelRampeResources.h"

// One pair for the class, so every instance passes the same two flags.
int32_t CTreppeZweiViertelGewendeltBetonDlg::s_bGeaendert = 0;
int32_t CTreppeZweiViertelGewendeltBetonDlg::s_bSchliesst = 0;

CTreppeZweiViertelGewendeltBetonDlg::CTreppeZweiViertelGewendeltBetonDlg(CWnd* parent, int32_t einheit, TREPPENINFO* info, CTreppeCB* callback, TREPPE* treppe,
         int32_t sperre, int32_t verbindung)
    : CTreppeBasisDlg(*hvdlg::ZweiViertelWendelRampeBeschreibungVon(IDD_TREPPE_ZWEIVIERTEL_GEWENDELT_BETON), parent, einheit, info, callback,
                      treppe, sperre, verbindung, s_bGeaendert, s_bSchliesst)
{
}
