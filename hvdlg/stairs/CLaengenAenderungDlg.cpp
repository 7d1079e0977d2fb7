#include "hvdlg/stairs/CLaengenAenderungDlg.h"

#include <algorithm>
#include <cmath>

#include "hvdlg/stairs/PolygonTreppenResources.h"
#include "mfc/CDataExchange.h"
#include "win/WinWindow.h"
#include "win/WinWindowTree.h"

namespace {

constexpr float kKeineAenderung = 0.0001f;  // cm; a smaller change moves nothing
constexpr double kKuerzesteStrecke = 0.00001;  // cm; a shorter segment gives no direction
// An end may be shortened by up to its segment's length and this much more.
constexpr double kSpielraum = 0.1;
constexpr int kOptionen[] = {IDC_LA_ANFANG_FEST, IDC_LA_ENDE_FEST, IDC_LA_KONZENTRISCH};

int32_t Punkte(const TREPPE& treppe) { return std::clamp(treppe.poly.lPolyPunkte, 0, kTreppePolyPunkte); }

// Moves point `punkt` by `weg` along the segment from `von` to `punkt`; false when that segment
// is too short to give a direction.
bool SchiebeEnde(TREPPE_POLYGON& poly, int von, int punkt, float weg)
{
    const double dx = double(poly.fPolyX[punkt]) - poly.fPolyX[von];
    const double dy = double(poly.fPolyY[punkt]) - poly.fPolyY[von];
    const double laenge = std::hypot(dx, dy);
    if (!(laenge >= kKuerzesteStrecke))
        return false;
    poly.fPolyX[punkt] = static_cast<float>(poly.fPolyX[punkt] + weg * dx / laenge);
    poly.fPolyY[punkt] = static_cast<float>(poly.fPolyY[punkt] + weg * dy / laenge);
    return true;
}

}  // namespace

BEGIN_MESSAGE_MAP(CLaengenAenderungDlg, CHvDialog)
    ON_CONTROL_RANGE(BN_CLICKED, IDC_LA_ANFANG_FEST, IDC_LA_KONZENTRISCH, OnOption)
END_MESSAGE_MAP()

CLaengenAenderungDlg::CLaengenAenderungDlg(CWnd* parent, int32_t einheit, TREPPE* treppe, float aenderung)
    : CHvDialog(IDD_LAENGEN_AENDERUNG, parent), m_einheit(einheit), m_pTreppe(treppe), m_aenderung(aenderung),
      m_gewaehlt(IDC_LA_ANFANG_FEST)
{
}

void CLaengenAenderungDlg::DoDataExchange(CDataExchange* exchange)
{
    CHvDialog::DoDataExchange(exchange);
    DDX_Float(exchange, IDC_LA_AENDERUNG, m_anzeige, 1);
}

BOOL CLaengenAenderungDlg::OnInitDialog()
{
    CHvDialog::OnInitDialog();
    CString name;
    if (m_umrechner.LadeEinheitName(m_einheit, name))
        SetDlgItemText(IDC_LA_EINHEIT, name);
    float faktor = 1;
    m_umrechner.GetFaktorVonCm(m_einheit, faktor);
    m_anzeige = m_aenderung * faktor;

    m_laengenBekannt =
        m_pTreppe && Treppen32PolyGetAnAustrittsLaengen(m_pTreppe, &m_anfangsLaenge, &m_endLaenge) != 0;
    if (!m_laengenBekannt) {
        std::fill(std::begin(m_moeglich), std::end(m_moeglich), 0);
    } else if (m_aenderung < -kKeineAenderung) {
        const double a = std::fabs(double(m_aenderung));
        const double anfang = m_anfangsLaenge + kSpielraum, ende = m_endLaenge + kSpielraum;
        if (a > anfang) {
            m_moeglich[0] = 0;
            m_gewaehlt = IDC_LA_ENDE_FEST;
        }
        if (a > ende) {
            m_moeglich[1] = 0;
            m_gewaehlt = IDC_LA_KONZENTRISCH;
        }
        if (a / 2 > anfang || a / 2 > ende) {
            m_moeglich[2] = 0;
            m_gewaehlt = 0;
        }
    }
    CheckRadioButton(IDC_LA_ANFANG_FEST, IDC_LA_KONZENTRISCH, m_gewaehlt);
    for (int i = 0; i < 3; ++i)
        if (CWnd* option = GetDlgItem(kOptionen[i]))
            option->EnableWindow(m_moeglich[i]);
    // Without the end lengths, or with no way to place the change, the stair cannot follow a new
    // length: only "Annuler" ends the question, so the caller keeps its stair as it was.
    if (!m_laengenBekannt || m_gewaehlt == 0)
        if (CWnd* ok = GetDlgItem(IDOK))
            ok->EnableWindow(FALSE);
    UpdateData(FALSE);
    return TRUE;
}

void CLaengenAenderungDlg::OnOption(UINT id)
{
    // The radio that has the focus is the chosen one (keyboard and mouse alike).
    const int fokus = ::GetDlgCtrlID(::GetFocus());
    m_gewaehlt = fokus >= IDC_LA_ANFANG_FEST && fokus <= IDC_LA_KONZENTRISCH ? fokus : static_cast<int>(id);
    CheckRadioButton(IDC_LA_ANFANG_FEST, IDC_LA_KONZENTRISCH, m_gewaehlt);
}

void CLaengenAenderungDlg::OnOK()
{
    if (!m_laengenBekannt || m_gewaehlt == 0)
        return;  // nothing can be applied: ending with IDOK would report a change never made
    switch (m_gewaehlt) {
    case IDC_LA_ANFANG_FEST:
        Verschiebe(0, m_aenderung);
        break;
    case IDC_LA_ENDE_FEST:
        Verschiebe(m_aenderung, 0);
        break;
    default:
        Verschiebe(m_aenderung / 2, m_aenderung / 2);
        break;
    }
    CHvDialog::OnOK();
}

void CLaengenAenderungDlg::Verschiebe(float anfang, float ende)
{
    if (!m_pTreppe)
        return;
    TREPPE_POLYGON& poly = m_pTreppe->poly;
    const int32_t n = Punkte(*m_pTreppe);
    if (std::fabs(anfang) > kKeineAenderung) {
        // A positive change moves point 0 away from point 1.
        if (n < 2 || !SchiebeEnde(poly, 1, 0, anfang))
            return;
    }
    if (std::fabs(ende) > kKeineAenderung) {
        if (n < 2 || !SchiebeEnde(poly, n - 2, n - 1, ende))
            return;
    }
    Treppen32PolyGetAnAustrittsLaengen(m_pTreppe, &m_anfangsLaenge, &m_endLaenge);
}
