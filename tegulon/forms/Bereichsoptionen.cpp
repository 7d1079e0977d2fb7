#include "tegulon/forms/Bereichsoptionen.h"

#include <cstdint>
#include <cstring>
#include <string>

#include "fliesen/PlanRefusal.h"

#include "mfc/CString.h"
#include "tegulon/Forms.h"
#include "tegulon/Util.h"
#include "tegulon/ZudedorBinding.h"
#include "tegulon/forms/ColourSwatch.h"
#include "tegulon/resource.h"
#include "vqctrl/DoubleUnitEdit.h"
#include "win/WinError.h"
#include "win/WinPaint.h"

namespace tegulon {

namespace {

constexpr int kAreaHelp = 10600;

// The engine's record of the selected area: joint colour (32 bits), then singles: joint width
// (cm), texture angle (degrees), texture origin x and y (metres).
struct AreaRecord {
    COLORREF colour = 0;
    float width = 0, angle = 0, x = 0, y = 0;
};
constexpr size_t kAreaRecordSize = 20;

AreaRecord ReadRecord(const unsigned char* bytes)
{
    AreaRecord record;
    std::memcpy(&record.colour, bytes, 4);
    std::memcpy(&record.width, bytes + 4, 4);
    std::memcpy(&record.angle, bytes + 8, 4);
    std::memcpy(&record.x, bytes + 12, 4);
    std::memcpy(&record.y, bytes + 16, 4);
    return record;
}

void WriteRecord(const AreaRecord& record, unsigned char* bytes)
{
    std::memcpy(bytes, &record.colour, 4);
    std::memcpy(bytes + 4, &record.width, 4);
    std::memcpy(bytes + 8, &record.angle, 4);
    std::memcpy(bytes + 12, &record.x, 4);
    std::memcpy(bytes + 16, &record.y, 4);
}

// The field of the value the engine named when it refused the record; 0 when it named none.
int RefusedField(DWORD refusal)
{
    switch (refusal) {
    case fliesen::kAreaJointWidthRefused: return IDC_BO_BREITE;
    case fliesen::kAreaAngleRefused: return IDC_BO_GRAD;
    case fliesen::kAreaOriginXRefused: return IDC_BO_X;
    case fliesen::kAreaOriginYRefused: return IDC_BO_Y;
    default: return 0;
    }
}

}  // namespace

BEGIN_MESSAGE_MAP(Bereichsoptionen, CDialog)
    ON_WM_PAINT()
    ON_BN_CLICKED(IDC_BO_COLOUR, OnColour)
    ON_BN_CLICKED(IDC_BO_HELP, OnHelp)
    ON_WM_HELPINFO()
END_MESSAGE_MAP()

Bereichsoptionen::Bereichsoptionen(CWnd* owner) : CDialog(IDD_BEREICHSOPTIONEN, owner)
{
    vqctrl::RegisterDoubleUnitEdit();
}

BOOL Bereichsoptionen::OnInitDialog()
{
    CDialog::OnInitDialog();
    unsigned char bytes[kAreaRecordSize] = {};
    Zudedor().fwExchangeBereichData(bytes, 1);
    const AreaRecord record = ReadRecord(bytes);
    m_colour = record.colour;
    vqctrl::SetDoubleValue(GetDlgItem(IDC_BO_BREITE)->GetSafeHwnd(), SingleAsDecimal(record.width));
    vqctrl::SetDoubleValue(GetDlgItem(IDC_BO_GRAD)->GetSafeHwnd(), SingleAsDecimal(record.angle));
    vqctrl::SetDoubleValue(GetDlgItem(IDC_BO_X)->GetSafeHwnd(), SingleAsDecimal(record.x));
    vqctrl::SetDoubleValue(GetDlgItem(IDC_BO_Y)->GetSafeHwnd(), SingleAsDecimal(record.y));
    return TRUE;
}

void Bereichsoptionen::OnPaint()
{
    PAINTSTRUCT paint;
    HDC dc = ::BeginPaint(m_hWnd, &paint);
    PaintSwatch(m_hWnd, dc, IDC_BO_SWATCH, m_colour);
    ::EndPaint(m_hWnd, &paint);
}

void Bereichsoptionen::OnColour()
{
    if (ChooseTitledColour(m_hWnd, "Couleur de rainure", m_colour))
        ::InvalidateRect(m_hWnd, nullptr, TRUE);
}

void Bereichsoptionen::OnOK()
{
    double values[4] = {};
    const int fields[4] = {IDC_BO_BREITE, IDC_BO_GRAD, IDC_BO_X, IDC_BO_Y};
    for (int i = 0; i < 4; ++i) {
        if (!vqctrl::GetDoubleValue(GetDlgItem(fields[i])->GetSafeHwnd(), values[i])) {
            ResMsgBox(kMessageNotANumber, 64);
            GetDlgItem(fields[i])->SetFocus();
            return;
        }
    }
    // A joint width outside 0 to 100 cm is refused with a word why; the form stays as it is so
    // that nothing typed is lost.
    if (values[0] < 0 || values[0] > kMaxJointWidth) {
        CString message;
        message.LoadString(IDS_BAD_JOINT_WIDTH);
        MessageBox(message, kMessageCaption, MB_OK | MB_ICONEXCLAMATION);
        GetDlgItem(IDC_BO_BREITE)->SetFocus();
        return;
    }
    AreaRecord record;
    record.colour = m_colour;
    record.width = NearestSingle(values[0]);
    record.angle = NearestSingle(values[1]);
    record.x = NearestSingle(values[2]);
    record.y = NearestSingle(values[3]);
    unsigned char bytes[kAreaRecordSize] = {};
    WriteRecord(record, bytes);
    if (Zudedor().fwExchangeBereichData(bytes, 0) == 0) {
        // The engine takes the record whole or not at all: its reason is told, and the form stays
        // with what was typed, the focus on the value it refused.
        const DWORD refused = GetLastError();
        const std::string message = "La surface n'a pas été modifiée : " + PlanRefusalReason(refused);
        MessageBox(message.c_str(), kMessageCaption, MB_OK | MB_ICONEXCLAMATION);
        if (const int field = RefusedField(refused))
            GetDlgItem(field)->SetFocus();
        return;
    }
    CDialog::OnOK();
}

void Bereichsoptionen::OnHelp() { ShowHelp(kAreaHelp); }

BOOL Bereichsoptionen::OnHelpInfo(HELPINFO*)
{
    OnHelp();
    return TRUE;
}

void RunBereichsoptionen(HWND owner)
{
    Bereichsoptionen form(owner ? CWnd::FromHandle(owner) : nullptr);
    form.DoModal();
}

}  // namespace tegulon
