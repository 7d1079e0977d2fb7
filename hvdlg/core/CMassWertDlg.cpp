/*
 * Lets the user type one value of a sketch and writes it back to the variable it came from.
 * OnInitDialog asks the sketch for title, label, unit, position and value, fits the controls and
 * the dialog's place to them and fills the field through DoDataExchange. OnOK runs the exchange
 * the other way and stores the number in the type the sketch names. The sketch pointer may be
 * null: both methods then leave out their sketch part.
 */
#include "hvdlg/core/CMassWertDlg.h"

#include "HvCommon/HvCommon.h"
#include "hvdlg/core/CMassSkizze.h"
#include "hvdlg/core/CoreResources.h"
#include "mfc/CDataExchange.h"
#include "mfc/CRect.h"
#include "mfc/CString.h"

namespace {

constexpr double kWertGrenze = 100000;  // what the field takes, either sign
constexpr int32_t kRundung = -3;  // the value shows to thousandths

CRect Fenster(const CWnd* window)
{
    CRect r;
    window->GetWindowRect(&r);
    return r;
}

// Sets a control's size, its top-left corner where it is.
void SetzeGroesse(CWnd* control, int width, int height)
{
    control->SetWindowPos(nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace

void VerschiebeControl(CWnd* dialog, CWnd* control, int dx, int dy)
{
    if (!dialog || !control)
        return;
    CRect r = Fenster(control);
    // The rectangle is in screen pixels, but a child is placed relative to its parent's client
    // area, hence the conversion before the shift.
    dialog->ScreenToClient(&r);
    control->SetWindowPos(nullptr, r.left + dx, r.top + dy, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

CMassWertDlg::CMassWertDlg(CWnd* owner, int entry, CMassSkizze* sketch)
    : CHvDialog(IDD_MASSWERT, owner), m_nummer(entry), m_pSkizze(sketch), m_pOwner(owner)
{
}

void CMassWertDlg::DoDataExchange(CDataExchange* exchange)
{
    CHvDialog::DoDataExchange(exchange);
    DDX_Double(exchange, IDC_MASSWERT_WERT, m_wert, 1);
    // Follows the exchange of the same field, so that on OK it tests the number just read. With
    // 100001 UpdateData fails, and OnOK keeps the dialog open.
    DDV_MinMaxDouble(exchange, m_wert, -kWertGrenze, kWertGrenze, 1);
}

BOOL CMassWertDlg::OnInitDialog()
{
    CHvDialog::OnInitDialog();
    if (!m_pSkizze)
        return TRUE;
    CWnd* label = m_pSkizze->LiefereBeschriftung(m_nummer);
    CWnd* unit = m_pSkizze->LiefereEinheit(m_nummer);
    CWnd* caption = m_pSkizze->LiefereZusatz(m_nummer);

    CString title;
    if (caption)
        caption->GetWindowText(title);
    else
        m_pSkizze->LiefereTitel(title);
    SetWindowText(title);

    CWnd* text = GetDlgItem(IDC_MASSWERT_TEXT);
    CWnd* edit = GetDlgItem(IDC_MASSWERT_WERT);
    CWnd* unitText = GetDlgItem(IDC_MASSWERT_EINHEIT);
    CPoint marker;
    // Without the three controls or a position from the sketch the layout stays as it is; the
    // texts and the value further down are set all the same.
    if (text && edit && unitText && m_pSkizze->LiefereMarkenPosition(m_nummer, marker)) {
        // The dialog takes the sizes of the owner's label and unit, so that it reads as they do.
        int dx = 0;
        if (label) {
            const CRect own = Fenster(label), old = Fenster(text);
            SetzeGroesse(text, own.Width(), own.Height());
            // Half the growth in height goes upward, so the text keeps its middle line: from 14 to
            // 20 pixels high it moves by 6 / -2 = -3.
            VerschiebeControl(this, text, 0, (old.top + own.Height() - old.bottom) / -2);
            dx = own.Width() - old.Width();
        }
        VerschiebeControl(this, edit, dx, 0);
        VerschiebeControl(this, unitText, dx, 0);
        if (unit) {
            const CRect own = Fenster(unit), old = Fenster(unitText);
            SetzeGroesse(unitText, own.Width(), own.Height());
            // dx now sums both growths: a label 20 pixels wider and a unit 5 wider move the field
            // by 20, the buttons and the dialog's right edge by 25.
            dx += own.Width() - old.Width();
        }
        CRect window = Fenster(this);
        SetzeGroesse(this, window.Width() + dx, window.Height());
        VerschiebeControl(this, GetDlgItem(IDOK), dx, 0);
        VerschiebeControl(this, GetDlgItem(IDCANCEL), dx, 0);

        // The field's left edge goes to the letter, the dialog's top to the letter's foot.
        CPoint client(0, 0);
        ClientToScreen(&client);
        const CRect field = Fenster(edit);
        window = Fenster(this);
        int left = marker.x + (client.x - field.left);
        const int right = left + window.Width();
        if (m_pOwner) {
            const CRect owner = Fenster(m_pOwner);
            if (left < owner.left)
                left = owner.left;
            // With an owner from 100 to 500 and a dialog 150 wide at 400, the right edge would be
            // 550, so left becomes 350.
            if (owner.right < right)
                left = owner.right - window.Width();
        }
        SetWindowPos(nullptr, left, marker.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    CString name;
    if (unit) {
        unit->GetWindowText(name);
        SetDlgItemText(IDC_MASSWERT_EINHEIT, name);
    }
    if (label) {
        label->GetWindowText(name);
        SetDlgItemText(IDC_MASSWERT_TEXT, name);
    }
    const void* value = m_pSkizze->LiefereWert(m_nummer);
    // The pointer is untyped, so the kind decides how it is read; another kind leaves m_wert as it
    // is.
    switch (m_pSkizze->LiefereWertArt(m_nummer)) {
    case WERT_FLOAT:
        m_wert = HvCommon_PRound(*static_cast<const float*>(value), kRundung);
        break;
    case WERT_DOUBLE:
        m_wert = HvCommon_PRound(*static_cast<const double*>(value), kRundung);
        break;
    default:
        break;
    }
    UpdateData(FALSE);
    return TRUE;
}

void CMassWertDlg::OnOK()
{
    if (!UpdateData(TRUE))
        return;  // the exchange showed why; the dialog stays
    if (m_pSkizze) {
        void* value = m_pSkizze->LiefereWert(m_nummer);
        switch (m_pSkizze->LiefereWertArt(m_nummer)) {
        case WERT_FLOAT:
            *static_cast<float*>(value) = static_cast<float>(m_wert);
            break;
        case WERT_DOUBLE:
            *static_cast<double*>(value) = m_wert;
            break;
        default:
            break;
        }
    }
    EndDialog(IDOK);
}
