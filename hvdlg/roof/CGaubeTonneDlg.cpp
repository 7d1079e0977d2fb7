/*
 * Runs the shared dormer frame on the descriptor of IDD_GAUBE_TONNE and corrects the covering
 * thickness once the fields are in the record.
 */
#include "hvdlg/roof/CGaubeTonneDlg.h"

#include "hvdlg/roof/GaubenResources.h"

namespace {

constexpr double kDuennsteDeckung = 0.01;  // cm
constexpr double kErsatzDeckung = 1.0;  // cm

}  // namespace

GaubenKlassenZustand CGaubeTonneDlg::s_zustand;

CGaubeTonneDlg::CGaubeTonneDlg(CWnd* parent, int32_t einheit, GAUBE* gaube, CGaubeCB* callback, int32_t a,
                               int32_t ohneFenster, int32_t verbindung)
    : CGaubeBasisDlg(*hvdlg::GaubenBeschreibungVon(IDD_GAUBE_TONNE), s_zustand, parent, einheit, gaube, callback, a,
                     ohneFenster, verbindung)
{
}

void CGaubeTonneDlg::NachDemSchreiben()
{
    // Zero and negative values are replaced too; only the record changes here, not the working
    // value.
    if (m_pGaube->dDeckungsdicke < kDuennsteDeckung)
        m_pGaube->dDeckungsdicke = kErsatzDeckung;
}
