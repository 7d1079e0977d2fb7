/*
 * Supplies the common stair dialog with the descriptor of its id, the caller's arguments and two
 * flags.
 */
#include "hvdlg/stairs/CWendeltreppeDlg.h"

#include "hvdlg/stairs/TreppenBeschreibungenZweiViertel.h"
#include "hvdlg/stairs/ZweiViertelWendelRampeResources.h"

// Separate from the other stair classes' flags, but shared by all instances of this one.
int32_t CWendeltreppeDlg::s_bGeaendert = 0;
int32_t CWendeltreppeDlg::s_bSchliesst = 0;

CWendeltreppeDlg::CWendeltreppeDlg(CWnd* parent, int32_t einheit, TREPPENINFO* info, CTreppeCB* callback, TREPPE* treppe,
         int32_t sperre, int32_t verbindung)
    : CTreppeBasisDlg(*hvdlg::ZweiViertelWendelRampeBeschreibungVon(IDD_WENDELTREPPE), parent, einheit, info, callback,
                      treppe, sperre, verbindung, s_bGeaendert, s_bSchliesst)
{
}
