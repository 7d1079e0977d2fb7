/*
 * Sets up the shared dormer frame with the descriptor of IDD_GAUBE_SATTEL; the base keeps a
 * reference to the static state.
 */
#include "hvdlg/roof/CGaubeSattelDlg.h"

#include "hvdlg/roof/GaubenResources.h"

GaubenKlassenZustand CGaubeSattelDlg::s_zustand;

CGaubeSattelDlg::CGaubeSattelDlg(CWnd* parent, int32_t einheit, GAUBE* gaube, CGaubeCB* callback, int32_t a, int32_t ohneFenster,
          int32_t verbindung)
    : CGaubeBasisDlg(*hvdlg::GaubenBeschreibungVon(IDD_GAUBE_SATTEL), s_zustand, parent, einheit, gaube, callback, a, ohneFenster,
                     verbindung)
{
}
