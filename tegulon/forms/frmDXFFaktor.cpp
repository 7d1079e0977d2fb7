#include "tegulon/forms/frmDXFFaktor.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "mfc/CString.h"
#include "tegulon/Forms.h"
#include "tegulon/TegulonError.h"
#include "tegulon/Util.h"
#include "tegulon/ZudedorBinding.h"
#include "tegulon/forms/ColourSwatch.h"
#include "tegulon/resource.h"
#include "vqctrl/DoubleUnitEdit.h"
#include "win/WinWindowGeometry.h"

namespace tegulon {

namespace {

constexpr int kImportHelp = 10700;
// The engine's sizes, metres: the working area's bounding box and the imported sheet's.
constexpr int32_t kElementWidth = 49, kElementHeight = 50, kSheetWidth = 51, kSheetHeight = 52;
constexpr double kMaxFactor = 1e12;
const std::string kInputError = "Erreur d'entrée : ";

double EngineCentimetres(int32_t id)
{
    float metres = 0;
    Zudedor().ExchangeNumValue(id, &metres);
    return static_cast<double>(metres) * 100.0;
}

std::string ThreeDecimals(double value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.3f", value);
    return text;
}

}  // namespace

BEGIN_MESSAGE_MAP(frmDXFFaktor, CDialog)
    ON_BN_CLICKED(IDC_DXF_FREE, OnFree)
    ON_BN_CLICKED(IDC_DXF_KEEP, OnKeep)
    ON_BN_CLICKED(IDC_DXF_HELP, OnHelp)
    ON_WM_HELPINFO()
    ON_CONTROL(vqctrl::DUEN_VALUECHANGED, IDC_DXF_SCALE, OnScaleChange)
END_MESSAGE_MAP()

frmDXFFaktor::frmDXFFaktor(CWnd* owner) : CDialog(IDD_DXFFAKTOR, owner) { vqctrl::RegisterDoubleUnitEdit(); }

BOOL frmDXFFaktor::OnInitDialog()
{
    CDialog::OnInitDialog();
    RECT window{};
    GetWindowRect(&window);
    m_designedHeight = window.bottom - window.top;
    CheckRadioButton(IDC_DXF_FREE, IDC_DXF_KEEP, IDC_DXF_FREE);

    m_elementWidth = EngineCentimetres(kElementWidth);
    m_elementHeight = EngineCentimetres(kElementHeight);
    m_sheetWidth = EngineCentimetres(kSheetWidth);
    m_sheetHeight = EngineCentimetres(kSheetHeight);
    m_tooLarge = m_sheetWidth > m_elementWidth || m_sheetHeight > m_elementHeight;
    HWND field = GetDlgItem(IDC_DXF_SCALE)->GetSafeHwnd();
    ::EnableWindow(field, m_tooLarge);
    if (!m_tooLarge)
        return TRUE;
    SetDlgItemText(IDC_DXF_ELEM_W, ThreeDecimals(m_elementWidth).c_str());
    SetDlgItemText(IDC_DXF_ELEM_H, ThreeDecimals(m_elementHeight).c_str());
    SetDlgItemText(IDC_DXF_SHEET_W, ThreeDecimals(m_sheetWidth).c_str());
    SetDlgItemText(IDC_DXF_SHEET_H, ThreeDecimals(m_sheetHeight).c_str());
    // Too large means one of the element's sizes is smaller than the sheet's, so it is above 0.
    const double widthRatio = m_elementWidth > 0 ? m_sheetWidth / m_elementWidth : 0;
    const double heightRatio = m_elementHeight > 0 ? m_sheetHeight / m_elementHeight : 0;
    const double factor = std::max(widthRatio, heightRatio);
    SetDlgItemText(IDC_DXF_MINIMUM, ThreeDecimals(factor).c_str());
    vqctrl::SetDoubleRange(field, factor, kMaxFactor);
    vqctrl::SetDoubleValue(field, factor);
    ShowReducedSheet(factor);
    return TRUE;
}

void frmDXFFaktor::ShowReducedSheet(double factor)
{
    if (!(factor > 0))
        return;
    SetDlgItemText(IDC_DXF_REDUCED_W, ThreeDecimals(m_sheetWidth / factor).c_str());
    SetDlgItemText(IDC_DXF_REDUCED_H, ThreeDecimals(m_sheetHeight / factor).c_str());
}

void frmDXFFaktor::OnScaleChange()
{
    // A factor that does not read, or cannot divide the sheet, is told with its error number; the
    // reduced sheet keeps showing the last good one.
    double factor = 0;
    if (!vqctrl::GetDoubleValue(GetDlgItem(IDC_DXF_SCALE)->GetSafeHwnd(), factor))
        ShowMessage(kInputError + std::to_string(kErrorTypeMismatch));
    else if (!(factor > 0))
        ShowMessage(kInputError + std::to_string(kErrorDivisionByZero));
    else
        ShowReducedSheet(factor);
}

void frmDXFFaktor::SetHeight(int height)
{
    RECT window{};
    GetWindowRect(&window);
    SetWindowPos(nullptr, 0, 0, window.right - window.left, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void frmDXFFaktor::OnKeep()
{
    if (!m_tooLarge)
        return;
    // Down to the scale's line, with the margin the designed form keeps below its buttons.
    const RECT label = ControlRect(m_hWnd, IDC_DXF_SCALE_LABEL);
    const RECT help = ControlRect(m_hWnd, IDC_DXF_HELP);
    SetHeight(label.bottom + m_designedHeight - help.bottom);
}

void frmDXFFaktor::OnFree()
{
    if (m_tooLarge)
        SetHeight(m_designedHeight);
}

void frmDXFFaktor::OnOK()
{
    if (IsDlgButtonChecked(IDC_DXF_FREE) == BST_CHECKED) {
        scale = 0;
    } else if (m_tooLarge) {
        double factor = 0;
        if (!vqctrl::GetDoubleValue(GetDlgItem(IDC_DXF_SCALE)->GetSafeHwnd(), factor)) {
            // A factor below the minimum would leave the sheet larger than the element.
            CString message;
            message.LoadString(IDS_BAD_SCALE);
            MessageBox(message, kMessageCaption, MB_OK | MB_ICONEXCLAMATION);
            GetDlgItem(IDC_DXF_SCALE)->SetFocus();
            return;
        }
        scale = static_cast<float>(factor);
    } else {
        scale = 1;
    }
    CDialog::OnOK();
}

void frmDXFFaktor::OnCancel()
{
    scale = -1;
    CDialog::OnCancel();
}

void frmDXFFaktor::OnHelp() { ShowHelp(kImportHelp); }

BOOL frmDXFFaktor::OnHelpInfo(HELPINFO*)
{
    OnHelp();
    return TRUE;
}

float RunDXFFaktor(HWND owner)
{
    frmDXFFaktor form(owner ? CWnd::FromHandle(owner) : nullptr);
    form.DoModal();
    return form.scale;
}

}  // namespace tegulon
