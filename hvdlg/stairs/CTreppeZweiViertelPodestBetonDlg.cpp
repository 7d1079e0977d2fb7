/*
 * Ties one dialog id to the common stair dialog: the base gets the looked-up descriptor, the
 * caller's arguments and two static flags.
 */
#include "hvdlg/stairs/CTreppeZweiViertelPodestBetonDlg.h"

#include "hvdlg/stairs/TreppenBeschreibungenZweiViertel.h"
#include "hvdlg/stairs/ZweiViertelWendelRampeResources.h"

int32_t CTreppeZweiViertelPodestBetonDlg::s_bGeaendert = 0;
int32_t CTreppeZweiViertelPodestBetonDlg::s_bSchliesst = 0;

// The lookup result is dereferenced at once, so the lookup must know this id.
CTreppeZweiViertelPodestBetonDlg::CTreppeZweiViertelPodestBetonDlg(CWnd* parent, int32_t einheit, TREPPENINFO* info, CTreppeCB* callback, TREPPE* treppe,
         int32_t sperre, int32_t verbindung)
    : CTreppeBasisDlg(*hvdlg::ZweiViertelWendelRampeBeschreibungVon(IDD_TREPPE_ZWEIVIERTEL_PODEST_BETON), parent, einheit, info, callback,
                      treppe, sperre, verbindung, s_bGeaendert, s_bSchliesst)
{
}
