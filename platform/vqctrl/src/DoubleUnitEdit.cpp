/*
 * Implements a window that wraps a plain edit control and paints a unit text to the right of it.
 * FieldProc keeps a heap-allocated FieldState per window, reached through the window's extra bytes
 * from WM_CREATE until WM_NCDESTROY. The number is stored nowhere but in the edit's text: text
 * messages are passed on to the edit, and a query parses the text anew. A change of text, typed or
 * set by code, comes back as EN_CHANGE, where the range is checked and the parent told. The public
 * get and set functions are wrappers that send messages to this procedure.
 */
#include "vqctrl/DoubleUnitEdit.h"

#include <algorithm>
#include <cfloat>
#include <string>

#include "win/NumberText.h"
#include "win/WinControlStyles.h"
#include "win/WinDC.h"
#include "win/WinFont.h"
#include "win/WinGdi.h"
#include "win/WinInput.h"
#include "win/WinMessage.h"
#include "win/WinModule.h"
#include "win/WinPaint.h"
#include "win/WinSysColor.h"
#include "win/WinWindow.h"
#include "win/WinWindowClass.h"
#include "win/WinWindowGeometry.h"
#include "win/WinWindowValues.h"

namespace vqctrl {

namespace {

// The inner edit's id, apart from the ids forms give their own controls (IDOK is 1).
constexpr int kEditId = 0x7FF0;
constexpr int kUnitGap = 3;  // pixels between the number and its unit
constexpr int kSignificantDigits = 10;

struct FieldState {
    HWND edit = nullptr;
    std::string unit;
    // Until a range is set, every finite double is accepted.
    double minimum = -DBL_MAX, maximum = DBL_MAX;
    // Null until WM_SETFONT arrives. The font stays the sender's; nothing here deletes it.
    HFONT font = nullptr;
};

// Gives null before WM_CREATE has stored the pointer and after WM_NCDESTROY has cleared it,
// because extra bytes start as zero.
FieldState* StateOf(HWND window) { return reinterpret_cast<FieldState*>(GetWindowLongPtrA(window, 0)); }

// The number the text holds, a decimal comma read as a point.
bool ReadNumber(const std::string& text, double& value)
{
    std::string number = text;
    // A comma is taken as a decimal point, not as a thousands separator, so "1,000" becomes
    // "1.000".
    std::replace(number.begin(), number.end(), ',', '.');
    const std::optional<double> parsed = win::ParseReal(number);
    if (!parsed)
        return false;
    value = *parsed;
    return true;
}

std::string EditText(HWND edit)
{
    const int length = GetWindowTextLengthA(edit);
    // The extra byte is for the terminating null that GetWindowTextA writes. Its result leaves
    // that null out, so for "12" the buffer has 3 bytes and is cut back to 2.
    std::string text(static_cast<size_t>(length) + 1, '\0');
    text.resize(static_cast<size_t>(GetWindowTextA(edit, text.data(), length + 1)));
    return text;
}

// Measures with the same font Paint draws with, so the strip Layout leaves fits the text. An empty
// unit takes no gap either, and the edit then fills the whole field.
int UnitWidth(HWND window, const FieldState& state)
{
    if (state.unit.empty())
        return 0;
    HDC dc = GetDC(window);
    HGDIOBJ old = state.font ? SelectObject(dc, state.font) : nullptr;
    SIZE size{0, 0};
    GetTextExtentPoint32A(dc, state.unit.c_str(), static_cast<int>(state.unit.size()), &size);
    if (old)
        SelectObject(dc, old);
    ReleaseDC(window, dc);
    return size.cx + kUnitGap;
}

// The edit takes the width the unit leaves.
void Layout(HWND window, const FieldState& state)
{
    RECT client{};
    GetClientRect(window, &client);
    // A unit wider than the field would give a negative width: 20 pixels less 33 is -13, which
    // becomes 0.
    const int width = std::max(0, static_cast<int>(client.right) - UnitWidth(window, state));
    MoveWindow(state.edit, 0, 0, width, client.bottom, TRUE);
    // The unit is painted by the field itself, so moving the edit does not redraw it.
    InvalidateRect(window, nullptr, TRUE);
}

void Notify(HWND window)
{
    // The message is sent, not posted, so the parent has handled it before this returns and can
    // ask for the new value meanwhile.
    SendMessageA(GetParent(window), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(window), DUEN_VALUECHANGED),
                 reinterpret_cast<LPARAM>(window));
}

// Both bounds belong to the range, and a NaN fails the comparisons. A number outside the range has
// already been written to value when this returns false.
bool ValueInRange(const FieldState& state, double& value)
{
    return ReadNumber(EditText(state.edit), value) && value >= state.minimum && value <= state.maximum;
}

void Paint(HWND window, const FieldState& state)
{
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    RECT client{};
    GetClientRect(window, &client);
    RECT edit{};
    GetWindowRect(state.edit, &edit);
    // GetWindowRect answers in screen coordinates; the rectangle's two corners are converted to
    // this window's client area.
    MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&edit), 2);
    // What lies right of the edit belongs to the unit. In a client area 120 wide with a unit text
    // of 15, the edit ends at 120 - 18 = 102 and the text starts at 105.
    RECT unit{edit.right, client.top, client.right, client.bottom};
    FillRect(dc, &unit, GetSysColorBrush(COLOR_BTNFACE));
    if (!state.unit.empty()) {
        HGDIOBJ old = state.font ? SelectObject(dc, state.font) : nullptr;
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, GetSysColor(IsWindowEnabled(window) ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
        unit.left += kUnitGap;
        DrawTextA(dc, state.unit.c_str(), static_cast<int>(state.unit.size()), &unit, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
        if (old)
            SelectObject(dc, old);
    }
    EndPaint(window, &paint);
}

LRESULT FieldProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    FieldState* state = StateOf(window);
    // This first switch creates and frees the state; the second one may rely on it being there.
    switch (message) {
    case WM_CREATE: {
        const auto* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
        state = new FieldState;
        // Stored before the edit is created, so that messages reaching this window during the
        // creation already find the state.
        SetWindowLongPtrA(window, 0, reinterpret_cast<LONG_PTR>(state));
        if (create->lpszName)
            state->unit = create->lpszName;
        DWORD style = WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL | WS_BORDER;
        // A window created disabled gets no WM_ENABLE for it, so the edit has to take the style
        // over here.
        if (create->style & WS_DISABLED)
            style |= WS_DISABLED;
        state->edit = CreateWindowExA(0, "EDIT", "", style, 0, 0, create->cx, create->cy, window,
                                      reinterpret_cast<HMENU>(static_cast<INT_PTR>(kEditId)), create->hInstance, nullptr);
        // Returning -1 makes the system destroy the window, and the WM_NCDESTROY that follows
        // frees the state.
        if (!state->edit)
            return -1;
        Layout(window, *state);
        return 0;
    }
    case WM_NCDESTROY:
        delete state;
        SetWindowLongPtrA(window, 0, 0);
        break;
    default:
        break;
    }
    // Some messages, WM_NCCREATE among them, arrive before WM_CREATE.
    if (!state)
        return DefWindowProcA(window, message, wParam, lParam);

    switch (message) {
    case WM_SIZE:
        Layout(window, *state);
        return 0;
    case WM_SETFONT:
        state->font = reinterpret_cast<HFONT>(wParam);
        SendMessageA(state->edit, WM_SETFONT, wParam, lParam);
        // A new font changes the unit's width, and with it the room left for the edit.
        Layout(window, *state);
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(state->font);
    // The field's window text is thus the number without its unit; the unit is changed through
    // DUEM_SETUNIT.
    case WM_SETTEXT:
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH:
        return SendMessageA(state->edit, message, wParam, lParam);
    case WM_ENABLE:
        // Disabling a window does not change its children's own state, so the edit is switched
        // too, and the repaint below gives the unit its matching colour.
        EnableWindow(state->edit, static_cast<BOOL>(wParam));
        InvalidateRect(window, nullptr, TRUE);
        return 0;
    case WM_SETFOCUS:
    // A click on the unit puts the focus in the edit as well.
    case WM_LBUTTONDOWN:
        SetFocus(state->edit);
        return 0;
    case WM_PAINT:
        Paint(window, *state);
        return 0;
    case WM_COMMAND:
        // Unfinished or out-of-range text stays in the edit, and the parent hears nothing of it.
        if (LOWORD(wParam) == kEditId && HIWORD(wParam) == EN_CHANGE) {
            double value = 0;
            if (ValueInRange(*state, value))
                Notify(window);
            return 0;
        }
        break;
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC:
        // The parent colours the edit as it would colour the field.
        return SendMessageA(GetParent(window), message, wParam, reinterpret_cast<LPARAM>(window));
    case DUEM_SETVALUE: {
        const auto* value = reinterpret_cast<const double*>(lParam);
        if (!value)
            return FALSE;
        // The range is not checked here: a value outside it is shown, but DUEM_GETVALUE then
        // answers FALSE. The parent is told through the edit's EN_CHANGE, as for typing.
        SetWindowTextA(state->edit, win::FormatReal(*value, kSignificantDigits).c_str());
        return TRUE;
    }
    case DUEM_GETVALUE: {
        auto* value = reinterpret_cast<double*>(lParam);
        // Read into a local first, so the caller's double is left alone when the answer is FALSE.
        double read = 0;
        if (!value || !ValueInRange(*state, read))
            return FALSE;
        *value = read;
        return TRUE;
    }
    case DUEM_SETRANGE: {
        const auto* range = reinterpret_cast<const double*>(lParam);
        // Written as a negated <= so that a NaN bound is refused along with a reversed pair. Equal
        // bounds are allowed. The text is not checked again now; the new range counts from the
        // next query or change.
        if (!range || !(range[0] <= range[1]))
            return FALSE;
        state->minimum = range[0];
        state->maximum = range[1];
        return TRUE;
    }
    case DUEM_GETRANGE: {
        auto* range = reinterpret_cast<double*>(lParam);
        if (!range)
            return FALSE;
        range[0] = state->minimum;
        range[1] = state->maximum;
        return TRUE;
    }
    case DUEM_SETUNIT:
        state->unit = lParam ? reinterpret_cast<const char*>(lParam) : "";
        Layout(window, *state);
        return TRUE;
    default:
        break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace

bool RegisterDoubleUnitEdit()
{
    WNDCLASSA existing{};
    if (GetClassInfoA(nullptr, kDoubleUnitEditClass, &existing))
        return true;
    WNDCLASSA field{};
    field.style = CS_GLOBALCLASS;
    field.lpfnWndProc = FieldProc;
    // Room for the one pointer that StateOf reads at offset 0.
    field.cbWndExtra = sizeof(FieldState*);
    // A class background may be given as a system colour index plus one in place of a brush
    // handle.
    field.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1));
    field.lpszClassName = kDoubleUnitEditClass;
    return RegisterClassA(&field) != 0;
}

bool GetDoubleValue(HWND control, double& value)
{
    return SendMessageA(control, DUEM_GETVALUE, 0, reinterpret_cast<LPARAM>(&value)) != FALSE;
}

void SetDoubleValue(HWND control, double value)
{
    // Passing the address of a parameter works because SendMessageA returns after the message has
    // been handled.
    SendMessageA(control, DUEM_SETVALUE, 0, reinterpret_cast<LPARAM>(&value));
}

// A refused range, such as a minimum above the maximum, is not reported here; the earlier range
// stays in force.
void SetDoubleRange(HWND control, double minimum, double maximum)
{
    const double range[2] = {minimum, maximum};
    SendMessageA(control, DUEM_SETRANGE, 0, reinterpret_cast<LPARAM>(range));
}

}  // namespace vqctrl
