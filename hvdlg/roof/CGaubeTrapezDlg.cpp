/*
 * Supplies the shared dormer frame with the descriptor of IDD_GAUBE_TRAPEZ and the static state,
 * and leaves its hooks at their defaults.
 */
#include "hvdlg/roof/CGaubeTrapezDlg.h"

#include "hvdlg/roof/GaubenResources.h"

GaubenKlassenZustand CGaubeTrapezDlg::s_zustand;

CGaubeTrapezDlg::CGaubeTrapezDlg(CWnd* parent, int32_t einheit, GAUBE* gaube, CGaubeCB* callback, int32_t a, int32_t ohneFenster,
          int32_t verbindung)
    : CGaubeBasisDlg(*hvdlg::GaubenBeschreibungVon(IDD_GAUBE_TRAPEZ), s_zustand, parent, einheit, gaube, callback, a, ohneFenster,
                     verbindung)
{
}
