/*
 * Ties the shared dormer frame to the descriptor of IDD_GAUBE_GESCHWUNGEN and to a static state
 * that outlives the single dialog.
 */
#include "hvdlg/roof/CGaubeGeschwungenDlg.h"

#include "hvdlg/roof/GaubenResources.h"

GaubenKlassenZustand CGaubeGeschwungenDlg::s_zustand;

CGaubeGeschwungenDlg::CGaubeGeschwungenDlg(CWnd* parent, int32_t einheit, GAUBE* gaube, CGaubeCB* callback, int32_t a, int32_t ohneFenster,
          int32_t verbindung)
    : CGaubeBasisDlg(*hvdlg::GaubenBeschreibungVon(IDD_GAUBE_GESCHWUNGEN), s_zustand, parent, einheit, gaube, callback, a, ohneFenster,
                     verbindung)
{
}
