/*
 * Lets the user edit the number and size of a section's glazing bars beside two explanatory
 * pictures. The constructor copies the parameter and loads the pictures for its shape,
 * OnInitDialog prepares a memory DC and a client DC for each, and OnPaint has Zeichne stretch one
 * onto the other. Index 0 stands for the first direction and 1 for the second throughout. The
 * parameter is taken as const, so the edited values end up in the public members.
 */
#include "hvdlg/window/CSprossenDlg.h"

#include "hvdlg/core/CHvDlgApp.h"
#include "hvdlg/window/CFensterBasisDlg.h"
#include "hvdlg/window/WindowResources.h"
#include "mfc/AfxModuleState.h"
#include "mfc/CClientDC.h"
#include "mfc/CDataExchange.h"
#include "mfc/CPaintDC.h"
#include "win/WinText.h"

namespace {

constexpr int kSprossenMaxAnzahl = 100;
// Since it is not converted, the limit depends on the unit: 2 m in millimetres, but 20 m in
// centimetres.
constexpr float kSprossenMaxMass = 2000;  // in the caller's unit, whichever it is

}  // namespace

BEGIN_MESSAGE_MAP(CSprossenDlg, CHvDialog)
    ON_WM_PAINT()
END_MESSAGE_MAP()

CSprossenDlg::CSprossenDlg(CWnd* parent, const SprossenParameter& parameter, int32_t unit)
    : CHvDialog(IDD_SPROSSEN, parent), m_einheit(unit), m_titel(parameter.titel), m_form(parameter.form),
      m_breite(parameter.breite), m_dicke(parameter.dicke), m_anzahl1(parameter.anzahl1),
      m_anzahl2(parameter.anzahl2)
{
    // The pictures are the library's, whichever module called.
    AFX_MANAGE_STATE(AfxModuleStateOf(reinterpret_cast<const void*>(&GetHvDlgApp)));
    m_bitmap[0].LoadBitmap(BildErste(m_form));
    m_bitmap[1].LoadBitmap(BildZweite(m_form));
}

CSprossenDlg::~CSprossenDlg()
{
    // The old bitmap goes back first, so that m_bitmap is no longer selected when its own
    // destructor runs. A dialog that was never shown has none of these objects, which the checks
    // and the delete of null allow for.
    for (int i = 0; i < 2; ++i) {
        if (m_pAlteBitmap[i])
            m_speicherDC[i].SelectObject(m_pAlteBitmap[i]);
        if (m_speicherDC[i].GetSafeHdc())
            m_speicherDC[i].DeleteDC();
        delete m_pClientDC[i];
    }
}

UINT CSprossenDlg::BildErste(int32_t form)
{
    return form == kOberlichtDreieckig ? IDB_SPR_DREIECK_PARALLEL
           : form == kOberlichtGebogen ? IDB_SPR_BOGEN_KONZENTRISCH
                              : IDB_SPR_WAAGRECHT;
}

UINT CSprossenDlg::BildZweite(int32_t form)
{
    return form == kOberlichtDreieckig ? IDB_SPR_DREIECK_STRAHLEN
           : form == kOberlichtGebogen ? IDB_SPR_BOGEN_STRAHLEN
                              : IDB_SPR_SENKRECHT;
}

BOOL CSprossenDlg::OnInitDialog()
{
    CHvDialog::OnInitDialog();
    CString caption;
    GetWindowText(caption);
    SetWindowText(caption + " (" + m_titel + ")");
    // For a plain top the group titles from the dialog resource stay as they are.
    if (m_form == kOberlichtDreieckig || m_form == kOberlichtGebogen) {
        SetDlgItemText(IDC_SPR_GRUPPE_ERSTE,
                       LoadHvDlgString(m_form == kOberlichtDreieckig ? IDS_SPR_PARALLEL : IDS_SPR_KONZENTRISCH));
        SetDlgItemText(IDC_SPR_GRUPPE_ZWEITE, LoadHvDlgString(IDS_SPR_STRAHLEN));
    }
    const int pictures[2] = {IDC_SPR_BILD_ERSTE, IDC_SPR_BILD_ZWEITE};
    for (int i = 0; i < 2; ++i) {
        CWnd* control = GetDlgItem(pictures[i]);
        // Without its control a picture gets no client DC, and Zeichne then skips it.
        if (!control)
            continue;
        m_pClientDC[i] = new CClientDC(control);
        m_pClientDC[i]->SetTextAlign(TA_BOTTOM | TA_CENTER);
        control->GetClientRect(&m_bildRect[i]);
        m_speicherDC[i].CreateCompatibleDC(m_pClientDC[i]);
        if (m_bitmap[i].GetSafeHandle()) {
            // The replaced bitmap is remembered for the destructor. The source rectangle takes the
            // bitmap's own pixel size, so pictures of different sizes each fill their control.
            m_pAlteBitmap[i] = m_speicherDC[i].SelectObject(static_cast<CGdiObject*>(&m_bitmap[i]));
            BITMAP info{};
            m_bitmap[i].GetBitmap(&info);
            m_quellRect[i].SetRect(0, 0, info.bmWidth, info.bmHeight);
        }
    }
    // The values arrive in the caller's unit: only its name is shown.
    CString name;
    if (m_umrechner.LadeEinheitName(m_einheit, name)) {
        SetDlgItemText(IDC_SPR_BREITE_EINHEIT, name);
        SetDlgItemText(IDC_SPR_DICKE_EINHEIT, name);
    }
    return TRUE;
}

void CSprossenDlg::DoDataExchange(CDataExchange* exchange)
{
    CHvDialog::DoDataExchange(exchange);
    DDX_Float(exchange, IDC_SPR_BREITE, m_breite, 1);
    // Each range check directly follows the exchange of its field, because a refusal puts the
    // focus back on the field exchanged last.
    DDV_MinMaxFloat(exchange, m_breite, 0, kSprossenMaxMass, 1);
    DDX_Float(exchange, IDC_SPR_DICKE, m_dicke, 1);
    DDV_MinMaxFloat(exchange, m_dicke, 0, kSprossenMaxMass, 1);
    DDX_Long(exchange, IDC_SPR_ANZAHL_ERSTE, m_anzahl1, 0);
    CFensterBasisDlg::DDV_Anzahl(exchange, m_anzahl1, 0, kSprossenMaxAnzahl);
    DDX_Long(exchange, IDC_SPR_ANZAHL_ZWEITE, m_anzahl2, 0);
    CFensterBasisDlg::DDV_Anzahl(exchange, m_anzahl2, 0, kSprossenMaxAnzahl);
}

void CSprossenDlg::Zeichne()
{
    for (int i = 0; i < 2; ++i)
        if (m_pClientDC[i] && m_bitmap[i].GetSafeHandle())
            m_pClientDC[i]->StretchBlt(m_bildRect[i].left, m_bildRect[i].top, m_bildRect[i].Width(),
                                       m_bildRect[i].Height(), &m_speicherDC[i], 0, 0, m_quellRect[i].Width(),
                                       m_quellRect[i].Height(), SRCCOPY);
}

void CSprossenDlg::OnPaint()
{
    // Needed although nothing is drawn through it: it validates the window's update region,
    // without which WM_PAINT would keep coming. The drawing itself goes to the controls' own DCs.
    CPaintDC dc(this);
    Zeichne();
}
