/*
 * Loads the engine's snap distance and flag word into the form and writes both back on OK, once
 * the typed distance has passed its check. The target boxes and the distance field follow the
 * active box: EnableTargets brings them in line after loading and again on each click of that box.
 * Leaving the form without OK writes nothing to the engine.
 */
#include "tegulon/forms/FangenOpt.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

#include "mfc/CString.h"
#include "tegulon/Forms.h"
#include "tegulon/Util.h"
#include "tegulon/ZudedorBinding.h"
#include "tegulon/resource.h"
#include "win/WinCommonControls.h"

namespace tegulon {

namespace {

constexpr int kSnappingHelp = 10100;
// The engine's snapping settings: read at the id, written at the next one.
constexpr int32_t kSnapDistance = 45;
constexpr int32_t kSnapFlags = 47;
constexpr int32_t kSnapActive = 0x1000;
// The widest snap zone, pixels, as the engine takes it: the up-down goes to it and a typed value
// may not pass it.
constexpr int kMaxSnapDistance = 100;

// The targets' check boxes and their flags.
struct Target {
    int box;
    int32_t flag;
};
constexpr Target kTargets[] = {
    {IDC_FANG_HL, 0x1}, {IDC_FANG_BEREICH, 0x2}, {IDC_FANG_GRID, 0x8}, {IDC_FANG_AREA, 0x20}};

}  // namespace

BEGIN_MESSAGE_MAP(FangenOpt, CDialog)
    ON_BN_CLICKED(IDC_FANG_ACTIVE, OnActive)
    ON_BN_CLICKED(IDC_FANG_HELP, OnHelp)
    ON_WM_HELPINFO()
END_MESSAGE_MAP()

FangenOpt::FangenOpt(CWnd* owner) : CDialog(IDD_FANGENOPT, owner) {}

BOOL FangenOpt::OnInitDialog()
{
    CDialog::OnInitDialog();
    int32_t pixel = 0;
    Zudedor().ExchangeLongValue(kSnapDistance, &pixel);
    char text[32];
    std::snprintf(text, sizeof text, "%d", static_cast<int>(pixel));
    SetDlgItemText(IDC_FANG_PIXEL, text);
    SendDlgItemMessage(IDC_FANG_SPIN, UDM_SETRANGE32, 0, kMaxSnapDistance);
    int32_t flags = 0;
    Zudedor().ExchangeLongValue(kSnapFlags, &flags);
    CheckDlgButton(IDC_FANG_ACTIVE, (flags & kSnapActive) ? BST_CHECKED : BST_UNCHECKED);
    for (const Target& target : kTargets)
        CheckDlgButton(target.box, (flags & target.flag) ? BST_CHECKED : BST_UNCHECKED);
    // This must follow the loading of the active box, because the enabled state is read from that
    // box and not from the flags.
    EnableTargets();
    return TRUE;
}

// The controls are only disabled, not cleared, so the chosen targets stay ticked while snapping is
// off and OnOK still stores their flags.
void FangenOpt::EnableTargets()
{
    const BOOL active = IsDlgButtonChecked(IDC_FANG_ACTIVE) == BST_CHECKED;
    for (const Target& target : kTargets)
        GetDlgItem(target.box)->EnableWindow(active);
    GetDlgItem(IDC_FANG_PIXEL)->EnableWindow(active);
    GetDlgItem(IDC_FANG_SPIN)->EnableWindow(active);
}

void FangenOpt::OnActive() { EnableTargets(); }

void FangenOpt::OnOK()
{
    char text[64] = {};
    GetDlgItemText(IDC_FANG_PIXEL, text, sizeof text);
    float pixel = 0;
    // The range test is written in the negative so that a NaN, which fails both comparisons, is
    // refused too. The check also applies while snapping is off and the field is disabled.
    if (!TryParseSingle(text, pixel) || !(pixel >= 0 && pixel <= kMaxSnapDistance)) {
        CString message;
        message.LoadString(IDS_BAD_SNAP_DISTANCE);
        MessageBox(message, kMessageCaption, MB_OK | MB_ICONEXCLAMATION);
        GotoDlgCtrl(GetDlgItem(IDC_FANG_PIXEL));
        return;
    }
    // The flag word is built from the boxes: snapping active with the first and third targets
    // ticked gives 0x1000 + 0x1 + 0x8 = 0x1009.
    int32_t flags = IsDlgButtonChecked(IDC_FANG_ACTIVE) == BST_CHECKED ? kSnapActive : 0;
    for (const Target& target : kTargets)
        if (IsDlgButtonChecked(target.box) == BST_CHECKED)
            flags |= target.flag;
    Zudedor().ExchangeLongValue(kSnapFlags + 1, &flags);
    // Halves round away from zero, so 12.5 is stored as 13. The range was checked before rounding:
    // 100.4 is refused above and does not become 100.
    int32_t distance = static_cast<int32_t>(std::lround(pixel));
    Zudedor().ExchangeLongValue(kSnapDistance + 1, &distance);
    CDialog::OnOK();
}

void FangenOpt::OnHelp() { ShowHelp(kSnappingHelp); }

BOOL FangenOpt::OnHelpInfo(HELPINFO*)
{
    OnHelp();
    return TRUE;
}

void RunFangenOpt(HWND owner)
{
    FangenOpt form(owner ? CWnd::FromHandle(owner) : nullptr);
    form.DoModal();
}

}  // namespace tegulon
