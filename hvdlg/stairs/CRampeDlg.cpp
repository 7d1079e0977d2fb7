/*
 * Passes the shared stair dialog base the description looked up for IDD_RAMPE, the caller's
 * arguments and two class-wide flags, and adds no behaviour of its own here.
 */
#include "hvdlg/stairs/CRampeDlg.h"

#include "hvdlg/stairs/TreppenBeschreibungenZweiViertel.h"
#include "hvdlg/stairs/ZweiViertelWendelRampeResources.h"

int32_t CRampeDlg::s_bGeaendert = 0;
int32_t CRampeDlg::s_bSchliesst = 0;

CRampeDlg::CRampeDlg(CWnd* parent, int32_t einheit, TREPPENINFO* info, CTreppeCB* callback, TREPPE* treppe,
         int32_t sperre, int32_t verbindung)
    : CTreppeBasisDlg(*hvdlg::ZweiViertelWendelRampeBeschreibungVon(IDD_RAMPE), parent, einheit, info, callback,
                      treppe, sperre, verbindung, s_bGeaendert, s_bSchliesst)
{
}
