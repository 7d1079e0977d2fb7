/*
 * Opens the shared dormer frame on the descriptor of IDD_GAUBE_SCHLEPP, with one static state for
 * the instances of the class.
 */
#include "hvdlg/roof/CGaubeSchleppDlg.h"

#include "hvdlg/roof/GaubenResources.h"

GaubenKlassenZustand CGaubeSchleppDlg::s_zustand;

CGaubeSchleppDlg::CGaubeSchleppDlg(CWnd* parent, int32_t einheit, GAUBE* gaube, CGaubeCB* callback, int32_t a, int32_t ohneFenster,
          int32_t verbindung)
    : CGaubeBasisDlg(*hvdlg::GaubenBeschreibungVon(IDD_GAUBE_SCHLEPP), s_zustand, parent, einheit, gaube, callback, a, ohneFenster,
                     verbindung)
{
}
