/*
 * Runs the modal roof assistant as a thin shell: field, list, paint and mouse messages are handed
 * to m_rechner, which holds the values and does the work. It is opened in OnInitDialog and closed
 * in OnDestroy. OnOK converts the result to cm, and once the window is gone PostNcDestroy settles
 * m_nVerschiebung, which the caller can read afterwards.
 */
#include "hvdlg/roof/CDachAssistentDlg.h"

#include <cmath>

#include "hvdlg/roof/CTraufhoeheDlg.h"
#include "hvdlg/roof/DachAssistentFelder.h"
#include "hvdlg/roof/DachBegleitResources.h"
#include "mfc/CDataExchange.h"
#include "mfc/CPaintDC.h"

namespace {

constexpr int32_t kAssistentRundung = -2;  // heights in hundredths

}  // namespace

// The range entries take every id from IDC_DA_HA to IDC_DA_HS, so a control numbered between them
// is routed to these handlers too.
BEGIN_MESSAGE_MAP(CDachAssistentDlg, CHvDialog)
    ON_WM_PAINT()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_DESTROY()
    ON_CONTROL_RANGE(EN_CHANGE, IDC_DA_HA, IDC_DA_HS, OnFeldGeaendert)
    ON_CONTROL_RANGE(EN_KILLFOCUS, IDC_DA_HA, IDC_DA_HS, OnFeldVerlassen)
    ON_CONTROL_RANGE(EN_SETFOCUS, IDC_DA_HA, IDC_DA_HS, OnFeldFokus)
    ON_CBN_SELCHANGE(IDC_DA_HOEHEN, OnHoeheGewaehlt)
END_MESSAGE_MAP()

CDachAssistentDlg::CDachAssistentDlg(CWnd* parent, int32_t unit, DACH_Struktur* roof, int32_t frageBeimSchliessen)
    : CHvDialog(IDD_DACH_ASSISTENT, parent),
      m_rechner(kAssistentRundung),
      m_frageBeimSchliessen(frageBeimSchliessen),
      m_pDach(roof),
      m_einheit(unit)
{
}

void CDachAssistentDlg::DoDataExchange(CDataExchange* exchange)
{
    CHvDialog::DoDataExchange(exchange);
    hvdlg::TauscheAssistentFelder(*this, exchange, m_rechner);
}

BOOL CDachAssistentDlg::OnInitDialog()
{
    CHvDialog::OnInitDialog();
    // Both results are reset here, so a dialog shown a second time does not inherit an earlier
    // cancel or shift.
    m_abbruch = false;
    m_nVerschiebung = kTraufeKeine;
    m_rechner.Oeffne(this, IDD_DACH_ASSISTENT, m_pDach, m_einheit);
    m_rechner.Zeige();
    return TRUE;
}

void CDachAssistentDlg::OnFeldGeaendert(UINT id) { m_rechner.OnFeldGeaendert(static_cast<int>(id)); }

// After a cancel the flag passed on is false, so a focus loss while the dialog closes is told
// apart from a normal one.
void CDachAssistentDlg::OnFeldVerlassen(UINT id) { m_rechner.OnFeldVerlassen(static_cast<int>(id), !m_abbruch); }

void CDachAssistentDlg::OnFeldFokus(UINT id) { m_rechner.OnFeldFokus(static_cast<int>(id)); }

void CDachAssistentDlg::OnHoeheGewaehlt() { m_rechner.OnHoeheGewaehlt(); }

void CDachAssistentDlg::OnPaint()
{
    // Although dc is not passed on, constructing it validates the update region; without that
    // Windows would keep sending WM_PAINT.
    CPaintDC dc(this);
    m_rechner.OnPaint();
}

void CDachAssistentDlg::OnLButtonDown(UINT flags, CPoint point)
{
    m_rechner.OnKlick(point);
    CHvDialog::OnLButtonDown(flags, point);
}

void CDachAssistentDlg::OnLButtonDblClk(UINT flags, CPoint point)
{
    m_rechner.OnDoppelklick(point, !m_abbruch);
    CHvDialog::OnLButtonDblClk(flags, point);
}

void CDachAssistentDlg::OnOK()
{
    // Enter in a field applies its rule first; a field that cannot be read keeps the dialog open.
    if (m_rechner.m_bearbeitet && !m_rechner.RegelDesFokus())
        return;
    // The fields are checked in the unit they are shown in; the caller reads cm.
    if (!UpdateData(TRUE))
        return;
    // This must follow UpdateData, since another exchange would read the fields in their shown
    // unit over the cm values.
    m_rechner.NachCm();
    EndDialog(IDOK);
}

void CDachAssistentDlg::OnCancel()
{
    // Set before the base class closes the dialog, because OnFeldVerlassen and PostNcDestroy both
    // read it.
    m_abbruch = true;
    CHvDialog::OnCancel();
}

void CDachAssistentDlg::OnDestroy()
{
    m_rechner.Schliesse();
    CHvDialog::OnDestroy();
}

// A cancel, or a caller that wants no question, yields kTraufeNurDiese. Otherwise the question is
// put only if m_dv moved by more than 0.001: 0.5 asks, while 0.0005 leaves the kTraufeKeine from
// OnInitDialog. m_dv and m_ht0 are read after Schliesse, so closing must not clear them.
void CDachAssistentDlg::PostNcDestroy()
{
    CHvDialog::PostNcDestroy();
    // The question comes after the assistant's window is gone.
    if (!m_frageBeimSchliessen || m_abbruch)
        m_nVerschiebung = kTraufeNurDiese;
    else if (std::fabs(m_rechner.m_dv) > 0.001f)
        m_nVerschiebung = CDachAssistentRechner::FrageVerschiebung(m_pDach, m_rechner.m_ht0);
}
