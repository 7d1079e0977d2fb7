/*
 * Keeps the answer as a code in m_nAuswahl and treats the radio buttons as a picture of it.
 * Opening preselects an allowed answer, a click replaces the code, and ZeigeAuswahl then sets the
 * buttons from it. kRadios and m_erlaubt share one index, so the table's order must match the
 * constructor's flags.
 */
#include "hvdlg/roof/CTraufhoeheDlg.h"

#include "hvdlg/roof/DachBegleitResources.h"

namespace {

// The radios top to bottom and the code each stands for.
constexpr struct {
    int id;
    int32_t code;
} kRadios[] = {
    {IDC_TRAUFE_NUR_DIESE, kTraufeNurDiese},
    {IDC_TRAUFE_DIESE_FLAECHE, kTraufeDieseFlaeche},
    {IDC_TRAUFE_GLEICHE_HOEHE, kTraufeGleicheHoehe},
    {IDC_TRAUFE_GANZES_DACH, kTraufeGanzesDach},
};

}  // namespace

BEGIN_MESSAGE_MAP(CTraufhoeheDlg, CDialog)
    ON_CONTROL_RANGE(BN_CLICKED, IDC_TRAUFE_NUR_DIESE, IDC_TRAUFE_GANZES_DACH, OnAuswahl)
END_MESSAGE_MAP()

CTraufhoeheDlg::CTraufhoeheDlg(CWnd* parent, int32_t nurDiese, int32_t dieseFlaeche, int32_t gleicheHoehe,
                               int32_t ganzesDach)
    : CDialog(IDD_TRAUFHOEHE, parent), m_erlaubt{nurDiese, dieseFlaeche, gleicheHoehe, ganzesDach}
{
}

BOOL CTraufhoeheDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_nAuswahl = kTraufeKeine;
    // Going upwards lets each allowed radio overwrite those below it: flags 0, 1, 0, 1 give first
    // 3, then 4. With no flag set the code stays kTraufeKeine.
    for (int i = 3; i >= 0; --i) {
        if (CWnd* radio = GetDlgItem(kRadios[i].id))
            radio->EnableWindow(m_erlaubt[i] ? TRUE : FALSE);
        if (m_erlaubt[i])
            m_nAuswahl = kRadios[i].code;  // the topmost allowed one wins
    }
    ZeigeAuswahl();
    return TRUE;
}

void CTraufhoeheDlg::ZeigeAuswahl()
{
    for (const auto& radio : kRadios)
        CheckDlgButton(radio.id, radio.code == m_nAuswahl ? BST_CHECKED : BST_UNCHECKED);
    if (UpdateData(TRUE))
        UpdateData(FALSE);
}

void CTraufhoeheDlg::OnAuswahl(UINT)
{
    // The focused radio decides: a click moves the focus to its radio before the notification.
    const HWND focus = ::GetFocus();
    // Without focus, or with it on another control, no table entry matches and the earlier choice
    // stays.
    const int id = focus ? ::GetDlgCtrlID(focus) : 0;
    for (int i = 0; i < 4; ++i)
        if (kRadios[i].id == id && m_erlaubt[i])
            m_nAuswahl = kRadios[i].code;
    ZeigeAuswahl();
}

void CTraufhoeheDlg::OnCancel()
{
    // Drops the preselected code, so cancelling leaves no answer behind.
    m_nAuswahl = kTraufeKeine;
    CDialog::OnCancel();
}
