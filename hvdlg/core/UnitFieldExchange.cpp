#include "hvdlg/core/UnitFieldExchange.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <new>
#include <string>

#include "HvCommon/HvCommon.h"
#include "hvdlg/core/CHvDlgApp.h"
#include "hvdlg/core/CoreResources.h"
#include "mfc/CDataExchange.h"
#include "mfc/CUserException.h"
#include "mfc/CWinApp.h"
#include "mfc/CWnd.h"
#include "win/WinInput.h"
#include "win/WinMessage.h"
#include "win/WinMessageBox.h"
#include "win/WinWindowGeometry.h"
#include "win/WinWindowTree.h"
#include "win/WinWindowValues.h"

namespace hvdlg {

namespace {

constexpr int32_t kCalcOptions = 7;
constexpr int32_t kRoundingForText = -6;
constexpr int kBoundDigits = 5;  // significant digits of a bound without unit text

void Report(const FieldOwner& owner, const char* operation, const char* what, int32_t line)
{
    const std::string text = std::string("Fehler in '") + owner.className + "::" + operation + "': " + what;
    HvCommon_Message(text.c_str(), 0, 0, owner.sourceName, line);
}

// A refusal of a field of `exchange`: the box belongs to the field's dialog, whichever window
// the program has active (none while the display hands the keyboard from one window to the
// next): the dialog waits for it, it goes with the dialog, and the dialog has the keyboard again
// once it is answered. The caption and the icon as the application's boxes have them.
void TellRefusal(HWND owner, const char* text, UINT type)
{
    if (!owner) {
        AfxMessageBox(text, type);
        return;
    }
    if (!(type & MB_ICONMASK))
        type |= MB_ICONEXCLAMATION;
    const CWinApp* app = AfxGetApp();
    ::MessageBoxA(owner, text, app ? app->m_pszAppName : AfxGetAppName(), type);
}

// Set while a refusal is told: from its box until the focus is back in the refused field. Only one
// dialog runs at a time on the user-interface thread.
bool g_refusalTold = false;

// Whether the dialog `root` is going: its window hidden or gone, or its modal run told to end.
bool DialogEnding(HWND root)
{
    if (!::IsWindowVisible(root))
        return true;
    const CWnd* dialog = CWnd::FromHandlePermanent(root);
    return dialog && (dialog->m_nFlags & WF_MODALLOOP) && !(dialog->m_nFlags & WF_CONTINUEMODAL);
}

// Whether the keyboard went to the Cancel button of the dialog `root`: a field left for it is left
// to throw its edit away.
bool LeftForCancel(HWND root)
{
    HWND focus = ::GetFocus();
    return focus && ::GetDlgCtrlID(focus) == IDCANCEL && ::GetAncestor(focus, GA_ROOT) == root;
}

// A refused value: told with `text`, and the exchange ends with the focus back in the field.
// A refusal is told once: the box takes the keyboard from the field that has it and the answer
// gives it back to the refused one, and the fields left on the way check again, finding the same
// value; those refusals end their exchange without a word. Nor is anything told to a dialog that
// is ending, or whose field was left for Cancel: its edits are thrown away, and a box then would
// stand over a dialog that is gone.
[[noreturn]] void Refuse(CDataExchange* exchange, const char* text, UINT type)
{
    HWND root = exchange->m_pDlgWnd ? ::GetAncestor(exchange->m_pDlgWnd->m_hWnd, GA_ROOT) : nullptr;
    if (g_refusalTold || (root && (DialogEnding(root) || LeftForCancel(root))))
        AfxThrowUserException();
    struct Telling {
        Telling() { g_refusalTold = true; }
        ~Telling() { g_refusalTold = false; }
        Telling(const Telling&) = delete;
        Telling& operator=(const Telling&) = delete;
    } telling;
    TellRefusal(root, text, type);
    exchange->Fail();
}

// "Saisie non autorisée." and the exchange ends, the focus back in the field.
[[noreturn]] void RefuseInput(CDataExchange* exchange)
{
    Refuse(exchange, LoadHvDlgString(IDS_SAISIE_NON_AUTORISEE), MB_OK);
}

bool UnitText(int32_t unitFlag) { return unitFlag && GetHvDlgApp()->HatEinheitenFormat(); }

// The member's value truncated toward zero, when the type holds it.
bool ToInt(double value, int32_t& out)
{
    const double whole = std::trunc(value);
    if (!(whole >= std::numeric_limits<int32_t>::min() && whole <= std::numeric_limits<int32_t>::max()))
        return false;
    out = static_cast<int32_t>(whole);
    return true;
}

}  // namespace

int32_t CStringToDouble(const FieldOwner& owner, const char* text, double& value, int32_t unitFlag)
{
    std::string copy;
    try {
        copy = text ? text : "";
    } catch (const std::bad_alloc&) {
        Report(owner, "CStringToDouble", "kein Speicher!", owner.noMemoryLine);
        return -1;
    }
    const CHvDlgApp* app = GetHvDlgApp();
    double result = 0;
    if (unitFlag && app->m_genauigkeitsCode >= 0) {
        const int32_t code = ConvStringToDouble(copy.c_str(), app->m_genauigkeitsCode, &result);
        if (code != HVCOMMON_CONV_OK)
            return code;
    } else {
        calc_init(kCalcOptions);
        int32_t status[5] = {};
        calc_expression(copy.c_str(), &result, status);
        if (!status[0]) {
            int32_t position = 0, code = 0, length = 0, reserved = 0;
            calc_error(&position, &code, &length, &reserved);
            return position > 0 ? position : 1;
        }
    }
    // 1/0 and overflowing formulas must never reach a member.
    if (!std::isfinite(result))
        return HVCOMMON_CONV_OUT_OF_RANGE;
    value = result;
    return 0;
}

int32_t GetEditCtrlValue(const FieldOwner& owner, CDataExchange* exchange, int id, int32_t unitFlag, double& value)
{
    value = 0;
    if (!::GetDlgItem(owner.window->m_hWnd, id)) {
        Report(owner, "GetEditCtrlValue", "ungültige Control-ID!", owner.badControlLine);
        return 0;
    }
    HWND control = exchange->PrepareEditCtrl(id);
    const int length = ::GetWindowTextLengthA(control);
    std::string text(static_cast<size_t>(length) + 1, '\0');
    ::GetWindowTextA(control, text.data(), length + 1);
    text.resize(std::char_traits<char>::length(text.c_str()));
    double read = 0;
    if (CStringToDouble(owner, text.c_str(), read, unitFlag) != 0)
        return 0;
    value = read;
    return 1;
}

int32_t SetEditCtrlValue(CDataExchange* exchange, int id, double value)
{
    HWND control = exchange->PrepareEditCtrl(id);
    const CHvDlgApp* app = GetHvDlgApp();
    char text[HVCOMMON_CONV_BUFFER_SIZE] = "";
    const int32_t result = ConvDoubleToString(value, app->m_formatCode, app->m_genauigkeitsCode, kRoundingForText, text);
    if (result == HVCOMMON_CONV_OK) {
        char shown[HVCOMMON_CONV_BUFFER_SIZE] = "";
        ::GetWindowTextA(control, shown, sizeof shown);
        if (std::string(shown) != text)
            ::SetWindowTextA(control, text);
    }
    return result;
}

void DDX_Int(const FieldOwner& owner, CDataExchange* exchange, int id, int32_t& member, int32_t unitFlag)
{
    if (exchange->m_bSaveAndValidate) {
        double value = 0;
        int32_t whole = 0;
        if (!GetEditCtrlValue(owner, exchange, id, unitFlag, value) || !ToInt(value, whole))
            RefuseInput(exchange);
        member = whole;
    } else if (UnitText(unitFlag)) {
        SetEditCtrlValue(exchange, id, member);
    } else {
        int plain = member;
        DDX_Text(exchange, id, plain);
    }
}

void DDX_Float(const FieldOwner& owner, CDataExchange* exchange, int id, float& member, int32_t unitFlag)
{
    if (exchange->m_bSaveAndValidate) {
        double value = 0;
        if (!GetEditCtrlValue(owner, exchange, id, unitFlag, value) ||
            std::fabs(value) > std::numeric_limits<float>::max())
            RefuseInput(exchange);
        member = static_cast<float>(value);
    } else if (UnitText(unitFlag)) {
        SetEditCtrlValue(exchange, id, member);
    } else {
        DDX_Text(exchange, id, member);
    }
}

void DDX_Double(const FieldOwner& owner, CDataExchange* exchange, int id, double& member, int32_t unitFlag)
{
    if (exchange->m_bSaveAndValidate) {
        double value = 0;
        if (!GetEditCtrlValue(owner, exchange, id, unitFlag, value))
            RefuseInput(exchange);
        member = value;
    } else if (UnitText(unitFlag)) {
        SetEditCtrlValue(exchange, id, member);
    } else {
        DDX_Text(exchange, id, member);
    }
}

void DDV_MinMaxDouble(CDataExchange* exchange, double value, double minimum, double maximum, int32_t unitFlag)
{
    if (!(value >= minimum && value <= maximum))
        DDV_MinMaxFail(exchange, minimum, maximum, unitFlag);
}

void DDV_MinMaxFail(CDataExchange* exchange, double minimum, double maximum, int32_t unitFlag)
{
    if (!exchange->m_bSaveAndValidate)
        return;
    char low[HVCOMMON_CONV_BUFFER_SIZE] = "", high[HVCOMMON_CONV_BUFFER_SIZE] = "";
    bool written = false;
    if (UnitText(unitFlag)) {
        const CHvDlgApp* app = GetHvDlgApp();
        written = ConvDoubleToString(minimum, app->m_formatCode, app->m_genauigkeitsCode, kRoundingForText, low) ==
                      HVCOMMON_CONV_OK &&
                  ConvDoubleToString(maximum, app->m_formatCode, app->m_genauigkeitsCode, kRoundingForText, high) ==
                      HVCOMMON_CONV_OK;
    }
    if (!written) {
        std::snprintf(low, sizeof low, "%.*g", kBoundDigits, minimum);
        std::snprintf(high, sizeof high, "%.*g", kBoundDigits, maximum);
    }
    const CString format = LoadHvDlgString(IDS_VALEUR_HORS_LIMITES);
    const LPCSTR texts[2] = {low, high};
    CString message;
    AfxFormatStrings(message, format, texts, 2);
    Refuse(exchange, message, MB_OK | MB_ICONWARNING);
}

}  // namespace hvdlg
