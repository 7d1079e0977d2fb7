/*
 * Hands the shared dormer frame the descriptor of IDD_GAUBE_WALM and the static state that the
 * base refers to.
 */
#include "hvdlg/roof/CGaubeWalmDlg.h"

#include "hvdlg/roof/GaubenResources.h"

GaubenKlassenZustand CGaubeWalmDlg::s_zustand;

CGaubeWalmDlg::CGaubeWalmDlg(CWnd* parent, int32_t einheit, GAUBE* gaube, CGaubeCB* callback, int32_t a, int32_t ohneFenster,
          int32_t verbindung)
    : CGaubeBasisDlg(*hvdlg::GaubenBeschreibungVon(IDD_GAUBE_WALM), s_zustand, parent, einheit, gaube, callback, a, ohneFenster,
                     verbindung)
{
}
