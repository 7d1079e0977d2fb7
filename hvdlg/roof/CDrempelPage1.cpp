/*
 * Runs a property page whose roof values are calculated by a member calculator: the page forwards
 * field, mouse and paint messages to m_rechner and calls its Zeige when values must be shown
 * afresh. The sheet is the shared state between pages. Leaving this page writes the results to it
 * in centimetres, and entering the page takes a changed height back from it in the dialog unit.
 */
#include "hvdlg/roof/CDrempelPage1.h"

#include <cmath>

#include "hvdlg/core/CoreResources.h"
#include "hvdlg/roof/CDrempelSheet.h"
#include "hvdlg/roof/DachAssistentFelder.h"
#include "hvdlg/roof/DachBegleitResources.h"
#include "mfc/CPaintDC.h"

namespace {

constexpr int32_t kSeite1Rundung = -3;  // heights in thousandths

}  // namespace

// The range entries catch every control id from IDC_DA_HA to IDC_DA_HS, so a new id placed between
// them reaches these handlers too.
BEGIN_MESSAGE_MAP(CDrempelPage1, CHvPropertyPage)
    ON_WM_PAINT()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_DESTROY()
    ON_CONTROL_RANGE(EN_CHANGE, IDC_DA_HA, IDC_DA_HS, OnFeldGeaendert)
    ON_CONTROL_RANGE(EN_KILLFOCUS, IDC_DA_HA, IDC_DA_HS, OnFeldVerlassen)
    ON_CONTROL_RANGE(EN_SETFOCUS, IDC_DA_HA, IDC_DA_HS, OnFeldFokus)
    ON_CBN_SELCHANGE(IDC_DA_HOEHEN, OnHoeheGewaehlt)
END_MESSAGE_MAP()

CDrempelPage1::CDrempelPage1(CDrempelSheet* sheet)
    : CHvPropertyPage(IDD_DREMPEL_SEITE1, 0, 0), m_rechner(kSeite1Rundung), m_pSheet(sheet)
{
}

void CDrempelPage1::DoDataExchange(CDataExchange* exchange)
{
    CHvPropertyPage::DoDataExchange(exchange);
    hvdlg::TauscheAssistentFelder(*this, exchange, m_rechner);
}

BOOL CDrempelPage1::OnInitDialog()
{
    CHvPropertyPage::OnInitDialog();
    m_rechner.Oeffne(this, IDD_DREMPEL_SEITE1, m_pSheet->m_pDach, m_pSheet->m_einheit);
    m_pSheet->m_nVerschiebung = 0;
    m_pSheet->m_ht0 = m_rechner.m_ht0;  // still in cm: the unit is applied below
    float factor = 1;
    m_rechner.m_umrechner.GetFaktorNachCm(m_pSheet->m_einheit, factor);
    m_pSheet->m_ht0 *= factor;
    m_rechner.Zeige();
    return TRUE;
}

BOOL CDrempelPage1::OnSetActive()
{
    // A height changed on the other page comes in as if typed into the eaves height.
    if (m_hWnd && std::fabs(m_pSheet->m_dv) > 0.001f) {
        // Zeige puts the new height into the field, then the member gets its old value back. Regel
        // therefore finds the state that typing leaves behind: new value in the field, previous
        // one in m_ht.
        float factor = 1;
        m_rechner.m_umrechner.GetFaktorVonCm(m_pSheet->m_einheit, factor);
        const float previous = m_rechner.m_ht;
        m_rechner.m_ht = m_pSheet->m_ht * factor;
        m_rechner.Zeige();
        m_rechner.m_ht = previous;
        m_rechner.m_bearbeitet = true;
        m_rechner.Regel(IDC_DA_HT);
    }
    return CHvPropertyPage::OnSetActive();
}

BOOL CDrempelPage1::OnKillActive()
{
    // Lengths are scaled to centimetres; with metres as the unit, 2.5 becomes 250. The sheet is
    // filled before the base class decides, so it holds these values even if leaving is refused.
    float factor = 1;
    m_rechner.m_umrechner.GetFaktorNachCm(m_pSheet->m_einheit, factor);
    m_pSheet->m_a = m_rechner.m_a * factor;
    m_pSheet->m_ha = m_rechner.m_ha * factor;
    m_pSheet->m_ht = m_rechner.m_ht * factor;
    m_pSheet->m_dv = m_rechner.m_dv * factor;
    return CHvPropertyPage::OnKillActive();
}

void CDrempelPage1::OnCancel()
{
    m_pSheet->m_abgebrochen = 1;
    CHvPropertyPage::OnCancel();
}

void CDrempelPage1::OnFeldGeaendert(UINT id) { m_rechner.OnFeldGeaendert(static_cast<int>(id)); }

void CDrempelPage1::OnFeldVerlassen(UINT id) { m_rechner.OnFeldVerlassen(static_cast<int>(id), true); }

void CDrempelPage1::OnFeldFokus(UINT id) { m_rechner.OnFeldFokus(static_cast<int>(id)); }

void CDrempelPage1::OnHoeheGewaehlt() { m_rechner.OnHoeheGewaehlt(); }

void CDrempelPage1::OnPaint()
{
    // Constructing the paint context validates the update region; without it Windows would keep
    // sending WM_PAINT.
    CPaintDC dc(this);
    m_rechner.OnPaint();
}

void CDrempelPage1::OnLButtonDown(UINT flags, CPoint point)
{
    m_rechner.OnKlick(point);
    CHvPropertyPage::OnLButtonDown(flags, point);
}

void CDrempelPage1::OnLButtonDblClk(UINT flags, CPoint point)
{
    m_rechner.OnDoppelklick(point, true);
    CHvPropertyPage::OnLButtonDblClk(flags, point);
}

void CDrempelPage1::OnDestroy()
{
    // The calculator closes first, while the page's window still exists.
    m_rechner.Schliesse();
    CHvPropertyPage::OnDestroy();
}
