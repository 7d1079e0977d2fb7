#include "tegulon/forms/frmDXFFaktor.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "fliesen/Zudedor.h"
#include "mfc/CString.h"
#include "tegulon/Forms.h"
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

float EngineMetres(int32_t id)
{
    float metres = 0;
    Zudedor().ExchangeNumValue(id, &metres);
    return metres;
}

double Centimetres(float metres) { return static_cast<double>(metres) * 100.0; }

std::string ThreeDecimals(double value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.3f", value);
    return text;
}

// The largest whole factor the engine places a sheet with: one that leaves its longer side (metres,
// as the engine holds it) no shorter than the smallest drawing it places, divided as it divides.
double LargestScale(float side)
{
    // From just above the quotient down to the first factor the engine's singles keep.
    double largest = std::ceil(static_cast<double>(side) / static_cast<double>(kSmallestPlacedDrawing)) + 1;
    while (largest > 1 && side / static_cast<float>(largest) < kSmallestPlacedDrawing)
        largest = std::floor(static_cast<double>(std::nextafter(static_cast<float>(largest), 0.0f)));
    return largest;
}

}  // namespace

BEGIN_MESSAGE_MAP(frmDXFFaktor, CDialog)
    ON_BN_CLICKED(IDC_DXF_FREE, OnFree)
    ON_BN_CLICKED(IDC_DXF_KEEP, OnKeep)
    ON_BN_CLICKED(IDC_DXF_HELP, OnHelp)
    ON_WM_HELPINFO()
    ON_CONTROL(vqctrl::DUEN_VALUECHANGED, IDC_DXF_SCALE, OnScaleChange)
    ON_EN_CHANGE(IDC_DXF_SCALE, OnScaleChange)
END_MESSAGE_MAP()

LRESULT frmDXFFaktor::ScaleField::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    const LRESULT result = CWnd::WindowProc(message, wParam, lParam);
    // The field's own edit changed its text.
    if (message == WM_COMMAND && HIWORD(wParam) == EN_CHANGE && ::IsWindow(m_hWnd))
        ::SendMessageA(::GetParent(m_hWnd), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), EN_CHANGE),
                       reinterpret_cast<LPARAM>(m_hWnd));
    return result;
}

frmDXFFaktor::frmDXFFaktor(CWnd* owner) : CDialog(IDD_DXFFAKTOR, owner) { vqctrl::RegisterDoubleUnitEdit(); }

BOOL frmDXFFaktor::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_scaleField.SubclassDlgItem(IDC_DXF_SCALE, this);
    RECT window{};
    GetWindowRect(&window);
    m_designedHeight = window.bottom - window.top;
    CheckRadioButton(IDC_DXF_FREE, IDC_DXF_KEEP, IDC_DXF_FREE);

    const float sheetWidth = EngineMetres(kSheetWidth), sheetHeight = EngineMetres(kSheetHeight);
    m_elementWidth = Centimetres(EngineMetres(kElementWidth));
    m_elementHeight = Centimetres(EngineMetres(kElementHeight));
    m_sheetWidth = Centimetres(sheetWidth);
    m_sheetHeight = Centimetres(sheetHeight);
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
    vqctrl::SetDoubleValue(field, factor);
    // The minimum is the factor as the field shows it, so that the factor offered is taken.
    if (!vqctrl::GetDoubleValue(field, m_minimum))
        m_minimum = factor;
    m_largest = LargestScale(std::max(sheetWidth, sheetHeight));
    ShowReducedSheet();
    return TRUE;
}

frmDXFFaktor::Reading frmDXFFaktor::ReadScale(double& factor) const
{
    if (!vqctrl::GetDoubleValue(GetDlgItem(IDC_DXF_SCALE)->GetSafeHwnd(), factor))
        return Reading::kNoNumber;
    if (factor < m_minimum)
        return Reading::kBelowMinimum;
    if (factor > m_largest)
        return Reading::kAboveLargest;
    return Reading::kScale;
}

void frmDXFFaktor::ShowReducedSheet()
{
    if (!m_tooLarge)
        return;
    double factor = 0;
    const bool scale = ReadScale(factor) == Reading::kScale;
    SetDlgItemText(IDC_DXF_REDUCED_W, scale ? ThreeDecimals(m_sheetWidth / factor).c_str() : "");
    SetDlgItemText(IDC_DXF_REDUCED_H, scale ? ThreeDecimals(m_sheetHeight / factor).c_str() : "");
}

void frmDXFFaktor::OnScaleChange() { ShowReducedSheet(); }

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
        // A refused factor is told by what is wrong with it, and the focus goes back to it.
        double factor = 0;
        const Reading reading = ReadScale(factor);
        if (reading == Reading::kNoNumber) {
            ResMsgBox(kMessageNotANumber, 64);
        } else if (reading == Reading::kBelowMinimum) {
            // The sheet would stay larger than the element.
            CString message;
            message.LoadString(IDS_BAD_SCALE);
            MessageBox(message, kMessageCaption, MB_OK | MB_ICONEXCLAMATION);
        } else if (reading == Reading::kAboveLargest) {
            char largest[64];
            std::snprintf(largest, sizeof largest, "%.0f", m_largest);
            CString message;
            message.Format(IDS_SCALE_TOO_LARGE, largest);
            MessageBox(message, kMessageCaption, MB_OK | MB_ICONEXCLAMATION);
        }
        if (reading != Reading::kScale) {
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
