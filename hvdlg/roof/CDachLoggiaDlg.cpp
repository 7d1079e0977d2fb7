#include "hvdlg/roof/CDachLoggiaDlg.h"

#include <cmath>

#include "hvdlg/roof/GaubenResources.h"

namespace {

constexpr double kDachGradZuRad = 0.017453292519943295;
constexpr double kLoggiaToleranz = 0.001;  // cm
constexpr double kSenkrechtesDach = 0.0001;  // |cos| of a vertical main roof
constexpr double kFlachesDach = 1e-6;  // |tan| of a flat main roof

}  // namespace

GaubenKlassenZustand CDachLoggiaDlg::s_zustand;

CDachLoggiaDlg::CDachLoggiaDlg(CWnd* parent, int32_t einheit, GAUBE* gaube, CGaubeCB* callback, int32_t a,
                               int32_t ohneFenster, int32_t verbindung)
    : CGaubeBasisDlg(*hvdlg::GaubenBeschreibungVon(IDD_DACH_LOGGIA), s_zustand, parent, einheit, gaube, callback, a,
                     ohneFenster, verbindung)
{
}

// In cm. Moving the loggia along the roof keeps its inner end where it was; a new eaves height
// or a new depth moves the other along the main roof's slope. A flat or vertical main roof gives
// no such relation: depth and eaves height stay as typed.
void CDachLoggiaDlg::VorDemSchreiben()
{
    GAUBE& g = *m_pGaube;
    float& abstand = Wert(IDC_GB_ABSTAND);
    float& traufhoehe = Wert(IDC_GB_LOGGIA_TRAUFHOEHE);
    float& tiefe = Wert(IDC_GB_TIEFE);
    const double alpha = g.dDachneigung * kDachGradZuRad;
    const double tangens = std::tan(alpha);
    const bool geneigt = std::isfinite(alpha) && std::fabs(std::cos(alpha)) > kSenkrechtesDach && std::fabs(tangens) > kFlachesDach;

    const double d = g.dAbstand - abstand;
    if (std::fabs(d) > kLoggiaToleranz) {
        tiefe = static_cast<float>(tiefe + d);
        g.dTiefe = tiefe;
    }
    const double e = (traufhoehe - GezeigterAufbau()) - g.dTraufhoehe;
    if (std::fabs(e) > kLoggiaToleranz && geneigt) {
        tiefe = static_cast<float>(e / tangens + tiefe);
        g.dTiefe = tiefe;
    }
    const double f = tiefe - g.dTiefe;
    if (std::fabs(f) > kLoggiaToleranz && geneigt) {
        traufhoehe = static_cast<float>(f * tangens + traufhoehe);
        g.dTraufhoehe = traufhoehe - GezeigterAufbau();
    }
}

void CDachLoggiaDlg::NachDemModus() { m_pGaube->dTraufhoehe = Wert(IDC_GB_LOGGIA_TRAUFHOEHE) - GezeigterAufbau(); }
