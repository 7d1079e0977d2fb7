// Data exchange between a dialog's controls and its members (DoDataExchange), with checks.
//
// Numbers are read and written in the "C" locale whatever the process's locale: an integer may
// have blanks and one sign around it and nothing else, and must fit its type; a real is read as
// a decimal number and written with its type's significant digits (6 for float, 15 for double).
// A refused value is told to the person with the class library's messages (strings 61712 to
// 61716 of the current resource module, English texts where the module has none), the focus goes
// back to the control (an edit's text selected) and the exchange ends (UpdateData gives FALSE).
#pragma once

#include "mfc/CString.h"
#include "win/WinTypes.h"

class CWnd;

// The class library's message ids.
constexpr UINT AFX_IDP_PARSE_INT = 0xF110;  // 61712 "not an integer"
constexpr UINT AFX_IDP_PARSE_REAL = 0xF111;  // 61713 "not a number"
constexpr UINT AFX_IDP_PARSE_INT_RANGE = 0xF112;  // 61714 "an integer between %1 and %2"
constexpr UINT AFX_IDP_PARSE_REAL_RANGE = 0xF113;  // 61715 "a number between %1 and %2"
constexpr UINT AFX_IDP_PARSE_STRING_SIZE = 0xF114;  // 61716 "no more than %1 characters"

class CDataExchange {
public:
    CDataExchange(CWnd* dialog, BOOL saveAndValidate);

    // The control of an exchange, remembered as the one Fail returns to; a missing control fails
    // the exchange with a message naming its id.
    HWND PrepareCtrl(int id);
    HWND PrepareEditCtrl(int id);
    // Gives the focus back to the last control (selecting an edit's text) and ends the exchange by
    // throwing a CUserException*.
    [[noreturn]] void Fail();

    BOOL m_bSaveAndValidate;  // TRUE: from the controls to the members
    CWnd* m_pDlgWnd;
    HWND m_hWndLastControl = nullptr;
    BOOL m_bEditLastControl = FALSE;
};

// The text of one of the class library's messages from the current resource module.
CString AfxLoadFrameworkString(UINT id);

// Texts and numbers of edits (and any control's text).
void DDX_Text(CDataExchange* exchange, int id, CString& value);
void DDX_Text(CDataExchange* exchange, int id, BYTE& value);
void DDX_Text(CDataExchange* exchange, int id, short& value);
void DDX_Text(CDataExchange* exchange, int id, int& value);  // also LONG
void DDX_Text(CDataExchange* exchange, int id, UINT& value);  // also DWORD
void DDX_Text(CDataExchange* exchange, int id, float& value);
void DDX_Text(CDataExchange* exchange, int id, double& value);
// Check boxes (0, 1, 2), radio groups (the index of the checked button from the group's first,
// -1 for none), combo and list boxes by index or text, scroll bar positions.
void DDX_Check(CDataExchange* exchange, int id, int& value);
void DDX_Radio(CDataExchange* exchange, int id, int& value);
void DDX_CBIndex(CDataExchange* exchange, int id, int& index);
void DDX_CBString(CDataExchange* exchange, int id, CString& value);
void DDX_CBStringExact(CDataExchange* exchange, int id, CString& value);
void DDX_LBIndex(CDataExchange* exchange, int id, int& index);
void DDX_LBString(CDataExchange* exchange, int id, CString& value);
void DDX_LBStringExact(CDataExchange* exchange, int id, CString& value);
void DDX_Scroll(CDataExchange* exchange, int id, int& value);
// Joins an object to its control (once).
void DDX_Control(CDataExchange* exchange, int id, CWnd& control);

// Range checks of the value just exchanged (when saving).
void DDV_MinMaxByte(CDataExchange* exchange, BYTE value, BYTE minimum, BYTE maximum);
void DDV_MinMaxShort(CDataExchange* exchange, short value, short minimum, short maximum);
void DDV_MinMaxInt(CDataExchange* exchange, int value, int minimum, int maximum);
void DDV_MinMaxLong(CDataExchange* exchange, LONG value, LONG minimum, LONG maximum);
void DDV_MinMaxUInt(CDataExchange* exchange, UINT value, UINT minimum, UINT maximum);
void DDV_MinMaxDWord(CDataExchange* exchange, DWORD value, DWORD minimum, DWORD maximum);
void DDV_MinMaxFloat(CDataExchange* exchange, float value, float minimum, float maximum);
void DDV_MinMaxDouble(CDataExchange* exchange, double value, double minimum, double maximum);
// At most `maxChars` characters: the edit takes no more when loading, a longer text fails.
void DDV_MaxChars(CDataExchange* exchange, const CString& value, int maxChars);
