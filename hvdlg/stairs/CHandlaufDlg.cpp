/*
 * Edits two panel intervals through a single field. m_intervall is the working value and m_seite
 * says which side it belongs to, so the two change together: OnInitDialog loads the left side,
 * OnSeite stores the field and loads the other side, and OnOK stores the side still showing. The
 * sketch is built over the same controls and values in OnInitDialog and is driven by the paint,
 * click and focus handlers until OnDestroy.
 */
#include "hvdlg/stairs/CHandlaufDlg.h"

#include "hvdlg/core/CMassSkizze.h"
#include "hvdlg/stairs/PolygonTreppenResources.h"
#include "mfc/CDC.h"
#include "mfc/CDataExchange.h"
#include "win/WinWindow.h"

namespace {

constexpr double kHandlaufGrenze = 99999;
constexpr int kHandlaufRasterX = 55, kHandlaufRasterY = 35;

}  // namespace

BEGIN_MESSAGE_MAP(CHandlaufDlg, CHvDialog)
    ON_WM_PAINT()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_DESTROY()
    ON_CONTROL_RANGE(BN_CLICKED, IDC_HL_LINKS, IDC_HL_RECHTS, OnSeite)
    ON_CONTROL_RANGE(EN_SETFOCUS, IDC_HL_ABSTAND, IDC_HL_ABSTAND, OnFeldFokus)
    ON_CONTROL_RANGE(EN_SETFOCUS, IDC_HL_INTERVALL, IDC_HL_INTERVALL, OnFeldFokus)
END_MESSAGE_MAP()

CHandlaufDlg::CHandlaufDlg(CWnd* parent, int32_t einheit)
    : CHvDialog(IDD_HANDLAUF, parent), m_seite(IDC_HL_LINKS), m_einheit(einheit)
{
}

CHandlaufDlg::~CHandlaufDlg() { delete m_pSkizze; }

void CHandlaufDlg::OnDestroy()
{
    // The sketch goes first because it was handed the window objects that m_halter releases next.
    // The null pointer makes the destructor's delete a no-op and lets later handlers skip the
    // sketch.
    delete m_pSkizze;
    m_pSkizze = nullptr;
    m_halter.LoeseAlle();
    CHvDialog::OnDestroy();
}

// Returns a reference so that callers can both read and assign through it; a value other than the
// right radio means the left side.
double& CHandlaufDlg::Intervall(int seite) { return seite == IDC_HL_RECHTS ? m_intervallRechts : m_intervallLinks; }

void CHandlaufDlg::DoDataExchange(CDataExchange* exchange)
{
    CHvDialog::DoDataExchange(exchange);
    DDX_Double(exchange, IDC_HL_INTERVALL, m_intervall, 1);
    DDV_MinMaxDouble(exchange, m_intervall, 0, kHandlaufGrenze, 1);
    // Exchanged even when the stair has no stringers: hidden, it comes back as it was given.
    DDX_Double(exchange, IDC_HL_ABSTAND, m_abstand, 1);
    DDV_MinMaxDouble(exchange, m_abstand, -kHandlaufGrenze, kHandlaufGrenze, 1);
}

BOOL CHandlaufDlg::OnInitDialog()
{
    CHvDialog::OnInitDialog();
    CString name;
    if (m_umrechner.LadeEinheitName(m_einheit, name))
        for (int id : {IDC_HL_INTERVALL_EINHEIT, IDC_HL_ABSTAND_EINHEIT})
            SetDlgItemText(id, name);

    delete m_pSkizze;
    m_pSkizze = new CMassSkizze(IDD_HANDLAUF, this, m_halter.Halte(this, IDC_HL_SKIZZE), IDB_HL_SKIZZE);
    m_pSkizze->SetzeAnzahlMasse(2);
    m_pSkizze->SetzeRaster(kHandlaufRasterX, kHandlaufRasterY);
    m_pSkizze->SetzeMass(1, 50, 30, m_halter.Halte(this, IDC_HL_INTERVALL), m_halter.Halte(this, IDC_HL_INTERVALL_TEXT),
                         m_halter.Halte(this, IDC_HL_INTERVALL_MARKE), m_halter.Halte(this, IDC_HL_INTERVALL_EINHEIT),
                         m_halter.Halte(this, IDC_HL_GRUPPE_PANEELE));
    m_pSkizze->SetzeMass(2, 4, 6, m_halter.Halte(this, IDC_HL_ABSTAND), m_halter.Halte(this, IDC_HL_ABSTAND_TEXT),
                         m_halter.Halte(this, IDC_HL_ABSTAND_MARKE), m_halter.Halte(this, IDC_HL_ABSTAND_EINHEIT),
                         m_halter.Halte(this, IDC_HL_GRUPPE_WANGEN));
    // The sketch gets the address of the working value, so this one pointer serves whichever side
    // is selected.
    m_pSkizze->SetzeWertDouble(IDC_HL_INTERVALL, &m_intervall);
    m_pSkizze->SetzeWertDouble(IDC_HL_ABSTAND, &m_abstand);

    if (!m_wangen)
        for (int id : {IDC_HL_ABSTAND_TEXT, IDC_HL_ABSTAND, IDC_HL_ABSTAND_MARKE, IDC_HL_ABSTAND_EINHEIT,
                       IDC_HL_GRUPPE_WANGEN})
            if (CWnd* control = GetDlgItem(id))
                control->ShowWindow(SW_HIDE);

    m_intervall = m_intervallLinks;
    m_seite = IDC_HL_LINKS;
    CheckRadioButton(IDC_HL_LINKS, IDC_HL_RECHTS, m_seite);
    UpdateData(FALSE);
    return TRUE;
}

void CHandlaufDlg::OnSeite(UINT)
{
    const int geklickt = IsDlgButtonChecked(IDC_HL_RECHTS) == BST_CHECKED ? IDC_HL_RECHTS : IDC_HL_LINKS;
    if (geklickt == m_seite)
        return;
    // The radios have already moved, but the field still holds the old side's text, so that is
    // validated and saved before the other side is loaded. With left 12 and right 20, typing 15
    // and clicking right stores 15 as left, then shows 20.
    if (!UpdateData(TRUE)) {
        // The refused value stays on its side.
        CheckRadioButton(IDC_HL_LINKS, IDC_HL_RECHTS, m_seite);
        return;
    }
    Intervall(m_seite) = m_intervall;
    m_intervall = Intervall(geklickt);
    m_seite = geklickt;
    UpdateData(FALSE);
}

void CHandlaufDlg::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    // The other side was stored when OnSeite left it, or was never shown, so only the visible one
    // is still to be saved.
    Intervall(m_seite) = m_intervall;
    CHvDialog::OnOK();
}

void CHandlaufDlg::MarkiereFokus()
{
    if (!m_pSkizze)
        return;
    m_pSkizze->MarkiereAlle();
    m_pSkizze->MarkiereFokus(GetFocus());
}

void CHandlaufDlg::OnFeldFokus(UINT) { MarkiereFokus(); }

void CHandlaufDlg::OnPaint()
{
    // CPaintDC validates the update region even when there is no sketch; without it Windows would
    // keep sending WM_PAINT.
    CPaintDC dc(this);
    if (m_pSkizze)
        m_pSkizze->Zeichne();
    MarkiereFokus();
}

void CHandlaufDlg::OnLButtonDown(UINT flags, CPoint point)
{
    if (m_pSkizze)
        m_pSkizze->OnKlick(point.x, point.y);
    CHvDialog::OnLButtonDown(flags, point);
}

void CHandlaufDlg::OnLButtonDblClk(UINT flags, CPoint point)
{
    if (m_pSkizze)
        m_pSkizze->OnDoppelklick(point.x, point.y);
    CHvDialog::OnLButtonDblClk(flags, point);
}
