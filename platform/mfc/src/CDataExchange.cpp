// CDataExchange and the DDX_ and DDV_ functions.
#include "mfc/CDataExchange.h"

#include <cfloat>
#include <cstdio>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

#include "mfc/CNotSupportedException.h"
#include "mfc/CUserException.h"
#include "mfc/CWinApp.h"
#include "mfc/CWnd.h"
#include "win/NumberText.h"

namespace {

// The English texts of the class library's messages, for a module that has none of its own.
const char* DefaultText(UINT id)
{
    // The %1 and %2 marks are filled in by AfxFormatStrings in CheckRange and DDV_MaxChars. An id
    // not listed gives an empty text, not a null pointer.
    switch (id) {
    case AFX_IDP_PARSE_INT: return "Please enter a whole number.";
    case AFX_IDP_PARSE_REAL: return "Please enter a number.";
    case AFX_IDP_PARSE_INT_RANGE: return "Please enter a whole number between %1 and %2.";
    case AFX_IDP_PARSE_REAL_RANGE: return "Please enter a number between %1 and %2.";
    case AFX_IDP_PARSE_STRING_SIZE: return "Please enter no more than %1 characters.";
    default: return "";
    }
}

void Tell(CDataExchange* exchange, const CString& text, UINT helpId)
{
    (void)exchange;
    AfxMessageBox(text, MB_ICONEXCLAMATION, helpId);
}

// Does not come back to its caller, because Fail throws. The exchange functions count on that:
// they read the parsed value right after the call without testing it again. The message comes
// first, so that Fail sets the focus once the message box is gone.
void TellAndFail(CDataExchange* exchange, UINT id)
{
    Tell(exchange, AfxLoadFrameworkString(id), id);
    exchange->Fail();
}

CString WindowText(HWND window)
{
    CString text;
    const int length = ::GetWindowTextLengthA(window);
    ::GetWindowTextA(window, text.GetBuffer(length), length + 1);
    // Without a length, ReleaseBuffer looks for the terminator itself. That matters because
    // GetWindowTextLengthA may report more characters than the text really has.
    text.ReleaseBuffer();
    return text;
}

// Sets a control's text only when it differs, so that it neither flickers nor loses its selection.
void SetText(HWND window, LPCSTR text)
{
    if (WindowText(window) != text)
        ::SetWindowTextA(window, text);
}

// Loading writes the number as text; saving parses the text in a wide type and only then compares
// it with the limits of T. For a BYTE, "300" parses but exceeds 255, so it is refused instead of
// being cut down to 44.
template <class T>
void ExchangeInteger(CDataExchange* exchange, int id, T& value)
{
    HWND control = exchange->PrepareEditCtrl(id);
    if (!exchange->m_bSaveAndValidate) {
        const std::string text = std::numeric_limits<T>::is_signed ? std::to_string(static_cast<int64_t>(value))
                                                                   : std::to_string(static_cast<uint64_t>(value));
        SetText(control, text.c_str());
        return;
    }
    const CString text = WindowText(control);
    if constexpr (std::numeric_limits<T>::is_signed) {
        const auto parsed = win::ParseSignedInteger(static_cast<LPCSTR>(text));
        if (!parsed || *parsed < std::numeric_limits<T>::min() || *parsed > std::numeric_limits<T>::max())
            TellAndFail(exchange, AFX_IDP_PARSE_INT);
        // Reached only with a parsed number that fits T, as TellAndFail throws otherwise. A
        // refused entry therefore leaves the caller's variable as it was.
        value = static_cast<T>(*parsed);
    } else {
        const auto parsed = win::ParseUnsignedInteger(static_cast<LPCSTR>(text));
        if (!parsed || *parsed > std::numeric_limits<T>::max())
            TellAndFail(exchange, AFX_IDP_PARSE_INT);
        value = static_cast<T>(*parsed);
    }
}

template <class T>
void ExchangeReal(CDataExchange* exchange, int id, T& value, int digits)
{
    HWND control = exchange->PrepareEditCtrl(id);
    if (!exchange->m_bSaveAndValidate) {
        SetText(control, win::FormatReal(value, digits).c_str());
        return;
    }
    // The temporary CString lives until the end of this statement, so the pointer into it holds
    // for the whole call.
    const auto parsed = win::ParseReal(static_cast<LPCSTR>(WindowText(control)));
    // The lower limit is the negated maximum, since min() of a floating type is its smallest
    // positive normal number. For a float, "1e39" is above the maximum of about 3.4e38 and is
    // refused before the narrowing cast.
    if (!parsed || *parsed > std::numeric_limits<T>::max() || *parsed < -std::numeric_limits<T>::max())
        TellAndFail(exchange, AFX_IDP_PARSE_REAL);
    value = static_cast<T>(*parsed);
}

// Checks only while saving, and both ends belong to the range. With 0 and 100 as limits, 100
// passes, while 150 brings up "Please enter a whole number between 0 and 100." and throws through
// Fail. A NaN fails both comparisons and so is refused too.
template <class T>
void CheckRange(CDataExchange* exchange, T value, T minimum, T maximum)
{
    if (!exchange->m_bSaveAndValidate || (value >= minimum && value <= maximum))
        return;
    CString prompt;
    if constexpr (std::is_floating_point_v<T>) {
        const int digits = std::is_same_v<T, float> ? FLT_DIG : DBL_DIG;
        const std::string low = win::FormatReal(minimum, digits), high = win::FormatReal(maximum, digits);
        // The array only points into the two strings, which must stay alive until AfxFormatStrings
        // has built the prompt. The first entry replaces %1, the second %2.
        LPCSTR texts[2] = {low.c_str(), high.c_str()};
        AfxFormatStrings(prompt, AfxLoadFrameworkString(AFX_IDP_PARSE_REAL_RANGE), texts, 2);
        Tell(exchange, prompt, AFX_IDP_PARSE_REAL_RANGE);
    } else {
        const std::string low = std::numeric_limits<T>::is_signed ? std::to_string(static_cast<int64_t>(minimum))
                                                                  : std::to_string(static_cast<uint64_t>(minimum));
        const std::string high = std::numeric_limits<T>::is_signed ? std::to_string(static_cast<int64_t>(maximum))
                                                                   : std::to_string(static_cast<uint64_t>(maximum));
        LPCSTR texts[2] = {low.c_str(), high.c_str()};
        AfxFormatStrings(prompt, AfxLoadFrameworkString(AFX_IDP_PARSE_INT_RANGE), texts, 2);
        Tell(exchange, prompt, AFX_IDP_PARSE_INT_RANGE);
    }
    exchange->Fail();
}

// Counts UTF-8 characters, not bytes, by passing over continuation bytes, which have the form
// 10xxxxxx. "é" is stored as C3 A9: C3 is counted, A9 is not, so the result is 1.
size_t CharacterCount(const CString& text)
{
    size_t n = 0;
    for (int i = 0; i < text.GetLength(); ++i)
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80)
            ++n;
    return n;
}

// The buttons of the radio group that starts at `first`.
std::vector<HWND> RadioGroup(HWND first)
{
    std::vector<HWND> group;
    for (HWND w = first; w; w = ::GetWindow(w, GW_HWNDNEXT)) {
        // The first button normally carries WS_GROUP itself, so the test leaves it out. The next
        // control with that style begins another group and ends the walk.
        if (w != first && (::GetWindowLongA(w, GWL_STYLE) & WS_GROUP))
            break;
        // Other controls between the buttons, such as a label, are passed over and do not use up
        // an index in DDX_Radio.
        if (::SendMessageA(w, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON)
            group.push_back(w);
    }
    return group;
}

// Works for list boxes and combo boxes alike: the caller passes the matching pair of length and
// text messages. The length has to be asked for first, because the text message copies without
// being told the size of the buffer.
CString ListText(HWND list, UINT lengthMessage, UINT textMessage, int index)
{
    const LRESULT length = ::SendMessageA(list, lengthMessage, static_cast<WPARAM>(index), 0);
    CString text;
    // LB_ERR and CB_ERR are negative: an index without an item gives an empty text.
    if (length < 0)
        return text;
    ::SendMessageA(list, textMessage, static_cast<WPARAM>(index),
                   reinterpret_cast<LPARAM>(text.GetBuffer(static_cast<int>(length))));
    text.ReleaseBuffer(static_cast<int>(length));
    return text;
}

}  // namespace

// A string resource of the module takes precedence, which lets a program translate or reword the
// messages. The built-in English text is used only when loading fails.
CString AfxLoadFrameworkString(UINT id)
{
    CString text;
    if (!text.LoadString(id))
        text = DefaultText(id);
    return text;
}

// TRUE for saveAndValidate moves data from the controls to the variables and checks it; FALSE
// fills the controls from the variables.
CDataExchange::CDataExchange(CWnd* dialog, BOOL saveAndValidate) : m_bSaveAndValidate(saveAndValidate), m_pDlgWnd(dialog) {}

// Never returns null: a missing control is reported and Fail throws, so callers use the handle
// untested. The control is remembered as the place Fail puts the focus if a later check refuses
// its value.
HWND CDataExchange::PrepareCtrl(int id)
{
    HWND control = m_pDlgWnd ? ::GetDlgItem(m_pDlgWnd->m_hWnd, id) : nullptr;
    if (!control) {
        CString text;
        text.Format("The data of this dialog cannot be exchanged: it has no control %d.", id);
        AfxMessageBox(text, MB_ICONSTOP);
        Fail();
    }
    m_hWndLastControl = control;
    m_bEditLastControl = FALSE;
    return control;
}

HWND CDataExchange::PrepareEditCtrl(int id)
{
    HWND control = PrepareCtrl(id);
    // Must come after PrepareCtrl, which resets the flag to FALSE for every control.
    m_bEditLastControl = TRUE;
    return control;
}

// Ends the exchange by throwing, so nothing after a call to it runs. While saving, the focus first
// goes to the last prepared control; in an edit the whole text is selected as well, so that typing
// replaces the refused entry. While loading, the focus stays where it is.
void CDataExchange::Fail()
{
    if (m_bSaveAndValidate && m_hWndLastControl && ::IsWindow(m_hWndLastControl)) {
        if (m_bEditLastControl) {
            ::SetFocus(m_hWndLastControl);
            ::SendMessageA(m_hWndLastControl, EM_SETSEL, 0, -1);
        } else {
            ::SetFocus(m_hWndLastControl);
        }
    }
    AfxThrowUserException();
}

// Accepts whatever text is there, an empty one included. A limit on its length is the job of
// DDV_MaxChars.
void DDX_Text(CDataExchange* exchange, int id, CString& value)
{
    HWND control = exchange->PrepareEditCtrl(id);
    if (exchange->m_bSaveAndValidate)
        value = WindowText(control);
    else
        SetText(control, value);
}

// The type of the variable picks the overload, and with it the limits an entry must keep to. A
// BYTE is exchanged as a number from 0 to 255, not as a character.
void DDX_Text(CDataExchange* exchange, int id, BYTE& value) { ExchangeInteger(exchange, id, value); }
void DDX_Text(CDataExchange* exchange, int id, short& value) { ExchangeInteger(exchange, id, value); }
void DDX_Text(CDataExchange* exchange, int id, int& value) { ExchangeInteger(exchange, id, value); }
void DDX_Text(CDataExchange* exchange, int id, UINT& value) { ExchangeInteger(exchange, id, value); }
// A float asks for fewer digits than a double. Widened to a double, 0.1f is about 0.10000000149,
// and the digits beyond FLT_DIG would show that noise.
void DDX_Text(CDataExchange* exchange, int id, float& value) { ExchangeReal(exchange, id, value, FLT_DIG); }
void DDX_Text(CDataExchange* exchange, int id, double& value) { ExchangeReal(exchange, id, value, DBL_DIG); }

// The value is the button's check state: 0 for unchecked, 1 for checked and 2 for the
// indeterminate state of a three-state box.
void DDX_Check(CDataExchange* exchange, int id, int& value)
{
    HWND control = exchange->PrepareCtrl(id);
    if (exchange->m_bSaveAndValidate)
        value = static_cast<int>(::SendMessageA(control, BM_GETCHECK, 0, 0));
    else
        ::SendMessageA(control, BM_SETCHECK, static_cast<WPARAM>(value), 0);
}

// The id is that of the first button in the group, and the value is a zero-based position among
// its radio buttons. With three buttons, 1 stands for the second; -1 means that none is checked.
void DDX_Radio(CDataExchange* exchange, int id, int& value)
{
    HWND first = exchange->PrepareCtrl(id);
    const std::vector<HWND> group = RadioGroup(first);
    if (exchange->m_bSaveAndValidate) {
        value = -1;
        for (size_t i = 0; i < group.size(); ++i)
            if (::SendMessageA(group[i], BM_GETCHECK, 0, 0) == BST_CHECKED) {
                value = static_cast<int>(i);
                break;
            }
        return;
    }
    // Each button is set, not just the chosen one, because BM_SETCHECK does not clear the others
    // in the group. A value of -1 matches no position and clears them all.
    for (size_t i = 0; i < group.size(); ++i)
        ::SendMessageA(group[i], BM_SETCHECK, static_cast<int>(i) == value ? BST_CHECKED : BST_UNCHECKED, 0);
}

// An index of -1 stands for no selection in both directions.
void DDX_CBIndex(CDataExchange* exchange, int id, int& index)
{
    HWND control = exchange->PrepareCtrl(id);
    if (exchange->m_bSaveAndValidate)
        index = static_cast<int>(::SendMessageA(control, CB_GETCURSEL, 0, 0));
    else
        ::SendMessageA(control, CB_SETCURSEL, static_cast<WPARAM>(static_cast<intptr_t>(index)), 0);
}

namespace {

void ComboString(CDataExchange* exchange, int id, CString& value, UINT findMessage)
{
    HWND control = exchange->PrepareCtrl(id);
    if (exchange->m_bSaveAndValidate) {
        const int selection = static_cast<int>(::SendMessageA(control, CB_GETCURSEL, 0, 0));
        // The combo box types are numbers within the mask, not separate flags: CBS_DROPDOWNLIST is
        // 3 and shares bits with CBS_SIMPLE (1) and CBS_DROPDOWN (2). Only a comparison of the
        // whole masked value tells them apart.
        const bool editable = (::GetWindowLongA(control, GWL_STYLE) & CBS_TYPEMASK) != CBS_DROPDOWNLIST;
        // With an edit part, the window text is what the user sees, and it may be in no list item.
        // A drop-down list can hold only items, so the selected one is read from the list.
        value = selection >= 0 && !editable ? ListText(control, CB_GETLBTEXTLEN, CB_GETLBTEXT, selection)
                                            : WindowText(control);
        return;
    }
    // A start of -1 makes the search begin at the first item.
    const LRESULT found = ::SendMessageA(control, findMessage, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(static_cast<LPCSTR>(value)));
    if (found >= 0)
        ::SendMessageA(control, CB_SETCURSEL, static_cast<WPARAM>(found), 0);
    else if ((::GetWindowLongA(control, GWL_STYLE) & CBS_TYPEMASK) != CBS_DROPDOWNLIST)
        ::SetWindowTextA(control, value);  // the edit takes a text the list lacks
    else
        ::SendMessageA(control, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
}

// Without a selection, saving gives an empty string. When loading finds no item, the result is
// LB_ERR, which is -1, and passing that on to LB_SETCURSEL clears the selection.
void ListString(CDataExchange* exchange, int id, CString& value, UINT findMessage)
{
    HWND control = exchange->PrepareCtrl(id);
    if (exchange->m_bSaveAndValidate) {
        const int selection = static_cast<int>(::SendMessageA(control, LB_GETCURSEL, 0, 0));
        value = selection >= 0 ? ListText(control, LB_GETTEXTLEN, LB_GETTEXT, selection) : CString();
        return;
    }
    const LRESULT found = ::SendMessageA(control, findMessage, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(static_cast<LPCSTR>(value)));
    ::SendMessageA(control, LB_SETCURSEL, static_cast<WPARAM>(found), 0);
}

}  // namespace

// CB_FINDSTRING matches the beginning of an item regardless of case. Loading "re" can select
// "Red", and a later save then returns "Red". The exact variant wants the whole text to match,
// also regardless of case.
void DDX_CBString(CDataExchange* exchange, int id, CString& value) { ComboString(exchange, id, value, CB_FINDSTRING); }
void DDX_CBStringExact(CDataExchange* exchange, int id, CString& value)
{
    ComboString(exchange, id, value, CB_FINDSTRINGEXACT);
}

void DDX_LBIndex(CDataExchange* exchange, int id, int& index)
{
    HWND control = exchange->PrepareCtrl(id);
    if (exchange->m_bSaveAndValidate)
        index = static_cast<int>(::SendMessageA(control, LB_GETCURSEL, 0, 0));
    else
        ::SendMessageA(control, LB_SETCURSEL, static_cast<WPARAM>(static_cast<intptr_t>(index)), 0);
}

// Matches by beginning, as DDX_CBString does; DDX_LBStringExact needs the whole item.
void DDX_LBString(CDataExchange* exchange, int id, CString& value) { ListString(exchange, id, value, LB_FINDSTRING); }
void DDX_LBStringExact(CDataExchange* exchange, int id, CString& value)
{
    ListString(exchange, id, value, LB_FINDSTRINGEXACT);
}

// The scroll range has to be set before loading, since Windows confines the position to the range
// in force.
void DDX_Scroll(CDataExchange* exchange, int id, int& value)
{
    HWND control = exchange->PrepareCtrl(id);
    if (exchange->m_bSaveAndValidate)
        value = ::GetScrollPos(control, SB_CTL);
    else
        ::SetScrollPos(control, SB_CTL, value, TRUE);
}

void DDX_Control(CDataExchange* exchange, int id, CWnd& control)
{
    // Only the first exchange attaches the object; later ones return here. They leave
    // m_hWndLastControl as it was, so a check must not rely on this call to choose the control
    // that gets the focus.
    if (control.m_hWnd)
        return;
    HWND window = exchange->PrepareCtrl(id);
    if (!control.SubclassWindow(window))
        AfxThrowNotSupportedException();
}

// Call these right after the DDX_ function for the same control: on a refused value, Fail turns to
// the control that was prepared last. By then the variable already holds the new value.
void DDV_MinMaxByte(CDataExchange* exchange, BYTE value, BYTE minimum, BYTE maximum) { CheckRange(exchange, value, minimum, maximum); }
void DDV_MinMaxShort(CDataExchange* exchange, short value, short minimum, short maximum) { CheckRange(exchange, value, minimum, maximum); }
void DDV_MinMaxInt(CDataExchange* exchange, int value, int minimum, int maximum) { CheckRange(exchange, value, minimum, maximum); }
void DDV_MinMaxLong(CDataExchange* exchange, LONG value, LONG minimum, LONG maximum) { CheckRange(exchange, value, minimum, maximum); }
void DDV_MinMaxUInt(CDataExchange* exchange, UINT value, UINT minimum, UINT maximum) { CheckRange(exchange, value, minimum, maximum); }
void DDV_MinMaxDWord(CDataExchange* exchange, DWORD value, DWORD minimum, DWORD maximum) { CheckRange(exchange, value, minimum, maximum); }
void DDV_MinMaxFloat(CDataExchange* exchange, float value, float minimum, float maximum) { CheckRange(exchange, value, minimum, maximum); }
void DDV_MinMaxDouble(CDataExchange* exchange, double value, double minimum, double maximum) { CheckRange(exchange, value, minimum, maximum); }

// Works in both directions. Loading limits what can be typed, provided the last control was
// prepared as an edit; saving counts the characters and refuses a text that is too long.
void DDV_MaxChars(CDataExchange* exchange, const CString& value, int maxChars)
{
    if (!exchange->m_bSaveAndValidate) {
        if (exchange->m_hWndLastControl && exchange->m_bEditLastControl)
            ::SendMessageA(exchange->m_hWndLastControl, EM_LIMITTEXT, static_cast<WPARAM>(maxChars), 0);
        return;
    }
    // A negative limit counts as 0. Converted directly to size_t it would become a huge number and
    // let any text through.
    if (CharacterCount(value) <= static_cast<size_t>(std::max(maxChars, 0)))
        return;
    CString prompt;
    const std::string count = std::to_string(maxChars);
    LPCSTR texts[1] = {count.c_str()};
    AfxFormatStrings(prompt, AfxLoadFrameworkString(AFX_IDP_PARSE_STRING_SIZE), texts, 1);
    Tell(exchange, prompt, AFX_IDP_PARSE_STRING_SIZE);
    exchange->Fail();
}
