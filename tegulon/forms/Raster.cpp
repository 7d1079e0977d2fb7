#include "tegulon/forms/Raster.h"

#include <cstdio>
#include <string>

#include "mfc/CString.h"
#include "tegulon/FSpiegel.h"
#include "tegulon/Forms.h"
#include "tegulon/Program.h"
#include "tegulon/Util.h"
#include "tegulon/resource.h"
#include "vqctrl/DoubleUnitEdit.h"

namespace tegulon {

namespace {

constexpr int kGridHelp = 10400;

// The fixed spacings of the options "12,5 cm" to "100 cm", in metres.
struct FixedSpacing {
    UINT option;
    float distance;
};
constexpr FixedSpacing kFixed[] = {
    {IDC_RASTER_125, 0.125f}, {IDC_RASTER_25, 0.25f}, {IDC_RASTER_50, 0.5f}, {IDC_RASTER_100, 1.0f}};

// The widest grid taken, in centimetres: a hundred metres, as far as a parallel guide line may lie
// from its base; a wider grid would show no point on any element.
constexpr float kLargestSpacing = 10000;

// The field's spacing in metres; false when it is not a number of centimetres above 0 and up to
// kLargestSpacing.
bool ReadField(const CWnd& form, float& distance)
{
    char text[64] = {};
    form.GetDlgItemText(IDC_EDTABSTAND, text, sizeof text);
    std::string value = text;
    for (char& c : value)
        if (c == ',')
            c = '.';
    float centimetres = 0;
    if (!TryParseSingle(value, centimetres) || !(centimetres > 0) || centimetres > kLargestSpacing)
        return false;
    distance = centimetres / 100.0f;
    return true;
}

}  // namespace

BEGIN_MESSAGE_MAP(Raster, CDialog)
    ON_COMMAND_RANGE(IDC_RASTER_NONE, IDC_RASTER_FREE, OnOption)
    ON_BN_CLICKED(IDC_RASTER_HELP, OnHelp)
    ON_WM_HELPINFO()
END_MESSAGE_MAP()

Raster::Raster(CWnd* owner) : CDialog(IDD_RASTER, owner) { vqctrl::RegisterDoubleUnitEdit(); }

BOOL Raster::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_shown = Program().bGridShown;
    m_distance = Program().fGridDistance;
    UINT option = IDC_RASTER_FREE;
    if (!m_shown) {
        option = IDC_RASTER_NONE;
    } else {
        for (const FixedSpacing& fixed : kFixed)
            if (fixed.distance == m_distance)
                option = fixed.option;
    }
    if (option == IDC_RASTER_FREE) {
        char text[32];
        std::snprintf(text, sizeof text, "%g", static_cast<double>(m_distance * 100.0f));
        SetDlgItemText(IDC_EDTABSTAND, text);
    }
    CheckRadioButton(IDC_RASTER_NONE, IDC_RASTER_FREE, static_cast<int>(option));
    GetDlgItem(IDC_EDTABSTAND)->EnableWindow(option == IDC_RASTER_FREE);
    return TRUE;
}

void Raster::OnOption(UINT id)
{
    GetDlgItem(IDC_EDTABSTAND)->EnableWindow(id == IDC_RASTER_FREE);
    m_shown = id != IDC_RASTER_NONE;
    for (const FixedSpacing& fixed : kFixed)
        if (fixed.option == id)
            m_distance = fixed.distance;
    if (id == IDC_RASTER_FREE)
        ReadField(*this, m_distance);
}

void Raster::OnOK()
{
    // A spacing typed after choosing "au choix :" counts: the field is read again here.
    if (IsDlgButtonChecked(IDC_RASTER_FREE) == BST_CHECKED && !ReadField(*this, m_distance)) {
        CString message;
        message.LoadString(IDS_BAD_GRID_DISTANCE);
        MessageBox(message, kMessageCaption, MB_OK | MB_ICONEXCLAMATION);
        GetDlgItem(IDC_EDTABSTAND)->SetFocus();
        return;
    }
    Program().bGridShown = m_shown;
    Program().fGridDistance = m_distance;
    if (FSpiegel* editor = Editor())
        editor->SetRaster(m_distance, m_shown);
    CDialog::OnOK();
}

void Raster::OnHelp() { ShowHelp(kGridHelp); }

BOOL Raster::OnHelpInfo(HELPINFO*)
{
    OnHelp();
    return TRUE;
}

void RunRaster(HWND owner)
{
    Raster form(owner ? CWnd::FromHandle(owner) : nullptr);
    form.DoModal();
}

}  // namespace tegulon
