/*
 * Edits the colour and line style of the guide lines. Both are read from the engine when the form
 * opens; m_colour then holds the working colour, which the colour dialog changes and the painting
 * shows. OK hands colour, style and the three check boxes to the engine in a single call. The five
 * style options need consecutive control ids in pen style order, because ids are computed as
 * IDC_HL_STYLE1 plus the style.
 */
#include "tegulon/forms/HLinienOpt2.h"

#include <cstdint>

#include "tegulon/Forms.h"
#include "tegulon/forms/ColourSwatch.h"
#include "tegulon/Util.h"
#include "tegulon/ZudedorBinding.h"
#include "tegulon/resource.h"
#include "win/WinDialog.h"
#include "win/WinGdi.h"
#include "win/WinPaint.h"

namespace tegulon {

namespace {

constexpr int kGuidePenHelp = 10500;
constexpr int32_t kGuideStyle = 37;
constexpr int32_t kGuideColour = 39;
// The grey of the guide lines would vanish on the form's face: its samples are drawn black.
constexpr COLORREF kFaceGrey = 12632256;
const char* const kColourTitle = "Couleur Lignes d'Aide";

}  // namespace

BEGIN_MESSAGE_MAP(HLinienOpt2, CDialog)
    ON_WM_PAINT()
    ON_BN_CLICKED(IDC_HL_COLOUR, OnColour)
    ON_BN_CLICKED(IDC_HL_HELP, OnHelp)
    ON_WM_HELPINFO()
END_MESSAGE_MAP()

HLinienOpt2::HLinienOpt2(CWnd* owner) : CDialog(IDD_HLINIENOPT2, owner) {}

BOOL HLinienOpt2::OnInitDialog()
{
    CDialog::OnInitDialog();
    int32_t colour = 0;
    Zudedor().ExchangeLongValue(kGuideColour, &colour);
    m_colour = static_cast<COLORREF>(colour);
    int32_t style = 0;
    Zudedor().ExchangeLongValue(kGuideStyle, &style);
    // A style outside 0 to 4 has no option of its own and would address a control outside the
    // group, so it falls back to solid.
    if (style < 0 || style > 4)
        style = 0;
    CheckRadioButton(IDC_HL_STYLE1, IDC_HL_STYLE5, IDC_HL_STYLE1 + style);
    CheckDlgButton(IDC_HL_PRESET, BST_CHECKED);
    if (Zudedor().IsHilfslinieSelected() != 0)
        CheckDlgButton(IDC_HL_SELECTED, BST_CHECKED);
    else
        GetDlgItem(IDC_HL_SELECTED)->EnableWindow(FALSE);
    if (Zudedor().GetAnzHilfslinien() < 1)
        GetDlgItem(IDC_HL_ALL)->EnableWindow(FALSE);
    return TRUE;
}

void HLinienOpt2::DrawSamples(HDC dc) const
{
    PaintSwatch(m_hWnd, dc, IDC_HL_SWATCH, m_colour);
    const COLORREF lines = m_colour == kFaceGrey ? RGB(0, 0, 0) : m_colour;
    for (int style = 0; style < 5; ++style) {
        // Pen styles 0 to 4 are solid, dash, dot, dash-dot and dash-dot-dot, the options' order.
        const RECT option = ControlRect(m_hWnd, IDC_HL_STYLE1 + style);
        // The width must stay 1: pens made by CreatePen draw the dashed and dotted styles only up
        // to that width.
        HPEN pen = CreatePen(style, 1, lines);
        HGDIOBJ old = SelectObject(dc, pen);
        // Each sample is 80 pixels long and level with the middle of its option: one reaching from
        // 20 to 36 gets its line at y = 28.
        const int y = (option.top + option.bottom) / 2;
        MoveToEx(dc, option.right + 4, y, nullptr);
        LineTo(dc, option.right + 84, y);
        // The old pen goes back first, because a pen must not be deleted while it is selected into
        // a device context.
        SelectObject(dc, old);
        DeleteObject(pen);
    }
}

void HLinienOpt2::OnPaint()
{
    PAINTSTRUCT paint;
    // BeginPaint also validates the update region; without it Windows would keep sending WM_PAINT.
    HDC dc = ::BeginPaint(m_hWnd, &paint);
    DrawSamples(dc);
    ::EndPaint(m_hWnd, &paint);
}

void HLinienOpt2::OnColour()
{
    // A cancelled choice keeps the colour.
    if (ChooseTitledColour(m_hWnd, kColourTitle, m_colour))
        ::InvalidateRect(m_hWnd, nullptr, TRUE);
}

void HLinienOpt2::OnOK()
{
    int32_t style = 0;
    // The reverse of the loading step: the third option gives i = 2, the dotted pen. With no
    // option checked the style stays 0, solid.
    for (int i = 0; i < 5; ++i)
        if (IsDlgButtonChecked(IDC_HL_STYLE1 + i) == BST_CHECKED)
            style = i;
    const auto checked = [this](int id) { return IsDlgButtonChecked(id) == BST_CHECKED ? 1 : 0; };
    Zudedor().SetGuideLineValues(m_colour, style, checked(IDC_HL_PRESET), checked(IDC_HL_SELECTED),
                                 checked(IDC_HL_ALL));
    CDialog::OnOK();
}

void HLinienOpt2::OnHelp() { ShowHelp(kGuidePenHelp); }

BOOL HLinienOpt2::OnHelpInfo(HELPINFO*)
{
    OnHelp();
    return TRUE;
}

void RunHLinienOpt2(HWND owner)
{
    HLinienOpt2 form(owner ? CWnd::FromHandle(owner) : nullptr);
    form.DoModal();
}

}  // namespace tegulon
