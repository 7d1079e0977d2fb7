/*
 * Chooses a descriptor by dialog id and leaves the rest to the base constructor, which receives it
 * with the caller's arguments and both static flags.
 */
#include "hvdlg/stairs/CTreppeZweiViertelPodestHolzDlg.h"

#include "hvdlg/stairs/TreppenBeschreibungenZweiViertel.h"
#include "hvdlg/stairs/ZweiViertelWendelRampeResources.h"

// Static, so the flags outlast each dialog; they start at 0.
int32_t CTreppeZweiViertelPodestHolzDlg::s_bGeaendert = 0;
int32_t CTreppeZweiViertelPodestHolzDlg::s_bSchliesst = 0;

CTreppeZweiViertelPodestHolzDlg::CTreppeZweiViertelPodestHolzDlg(CWnd* parent, int32_t einheit, TREPPENINFO* info, CTreppeCB* callback, TREPPE* treppe,
         int32_t sperre, int32_t verbindung)
    : CTreppeBasisDlg(*hvdlg::ZweiViertelWendelRampeBeschreibungVon(IDD_TREPPE_ZWEIVIERTEL_PODEST_HOLZ), parent, einheit, info, callback,
                      treppe, sperre, verbindung, s_bGeaendert, s_bSchliesst)
{
}
