/*
 * Keeps the ridge height and the front slope of a dormer in step around the shared frame's load
 * and store. Loading derives the ridge from opening height, width and slope. Before each store the
 * fields are compared with the record and with the remembered ridge, which decides whether ridge
 * or slope is worked out anew.
 */
#include "hvdlg/roof/CGaubeDreieckDlg.h"

#include <cmath>

#include "hvdlg/roof/GaubenResources.h"

namespace {

constexpr double kNeigungGradZuRad = 0.017453292519943295;
constexpr double kNeigungRadZuGrad = 57.29577951308232;
constexpr double kFirstToleranz = 0.001;  // cm and degrees

// A difference up to the tolerance counts as unchanged, which absorbs float rounding.
bool Anders(double a, double b) { return std::fabs(a - b) > kFirstToleranz; }

}  // namespace

GaubenKlassenZustand CGaubeDreieckDlg::s_zustand;

CGaubeDreieckDlg::CGaubeDreieckDlg(CWnd* parent, int32_t einheit, GAUBE* gaube, CGaubeCB* callback, int32_t a,
                                   int32_t ohneFenster, int32_t verbindung)
    : CGaubeBasisDlg(*hvdlg::GaubenBeschreibungVon(IDD_GAUBE_DREIECK), s_zustand, parent, einheit, gaube, callback, a,
                     ohneFenster, verbindung)
{
}

void CGaubeDreieckDlg::NachDemLaden()
{
    const double firsthoehe =
        Wert(IDC_GB_OEFFNUNGSHOEHE) + std::tan(Wert(IDC_GB_FRONT_NEIGUNG) * kNeigungGradZuRad) * Wert(IDC_GB_BREITE) / 2;
    Wert(IDC_GB_FIRSTHOEHE) = std::isfinite(firsthoehe) ? static_cast<float>(firsthoehe) : 0.0f;
    m_letzteFirsthoehe = Wert(IDC_GB_FIRSTHOEHE);
}

void CGaubeDreieckDlg::VorDemSchreiben() { FirstUndNeigungAbgleichen(); }

// In cm. A changed opening height, width or slope gives the ridge height; a ridge height that
// differs from the one last worked out gives the slope.
void CGaubeDreieckDlg::FirstUndNeigungAbgleichen()
{
    // The record still holds the values from before this edit, so comparing with it shows what was
    // changed.
    const GAUBE& g = *m_pGaube;
    const float oeffnung = Wert(IDC_GB_OEFFNUNGSHOEHE);
    const float breite = Wert(IDC_GB_BREITE);
    float& neigung = Wert(IDC_GB_FRONT_NEIGUNG);
    float& firsthoehe = Wert(IDC_GB_FIRSTHOEHE);
    if (Anders(g.dOeffnungshoehe, oeffnung - GezeigterAufbau()) || Anders(g.dBreite, breite) ||
        Anders(g.dNeigungLinks, neigung)) {
        const double h = oeffnung + std::tan(neigung * kNeigungGradZuRad) * breite * 0.5;
        // A result that is not finite or is too large is dropped, and the old ridge stays.
        if (std::isfinite(h) && std::fabs(h) <= 1e30) {
            firsthoehe = static_cast<float>(h);
            m_letzteFirsthoehe = firsthoehe;
        }
    }
    if (Anders(m_letzteFirsthoehe, firsthoehe - GezeigterAufbau())) {
        // Opening 100, width 200 and ridge 200 give atan2(100, 100), so 45 degrees; a zero width
        // causes no division by zero.
        neigung = static_cast<float>(std::atan2(firsthoehe - oeffnung, breite * 0.5) * kNeigungRadZuGrad);
        m_letzteFirsthoehe = firsthoehe;
    }
}

void CGaubeDreieckDlg::HoehenbezugWechselt() { m_letzteFirsthoehe -= m_aufbau; }

// Scaled along with the fields, or a mere change of unit would look like a typed ridge.
void CGaubeDreieckDlg::ZusatzUmrechnen(float faktor) { m_letzteFirsthoehe *= faktor; }

float CGaubeDreieckDlg::StandardWert() { return Wert(IDC_GB_FIRSTHOEHE); }
