// The formula and unit-text edit fields that dialogs and property pages share: reading a field as
// a formula or as feet-and-inch text, writing it in the unit's notation, and the messages of a
// refused value. Each owner names itself in its reports (class, source file and line).
#pragma once

#include <cstdint>

#include "mfc/CString.h"
#include "win/WinTypes.h"

class CDataExchange;
class CWnd;

namespace hvdlg {

struct FieldOwner {
    CWnd* window;
    const char* className;  // "CHvDialog"
    const char* sourceName;  // "HvDialog"
    int32_t noMemoryLine;
    int32_t badControlLine;
};

// 0 with the value, else the error: HvCommon's conversion code, or the position of a formula's
// fault. Values that are not finite are refused.
int32_t CStringToDouble(const FieldOwner& owner, const char* text, double& value, int32_t unitFlag);
// 1 with the control's value, else 0 (the output is 0).
int32_t GetEditCtrlValue(const FieldOwner& owner, CDataExchange* exchange, int id, int32_t unitFlag, double& value);
// HvCommon's conversion result; the control shows the value in the unit's notation when it is 4096.
int32_t SetEditCtrlValue(CDataExchange* exchange, int id, double value);

// Saving reads the field (formula or unit text); a text that does not give a value of the member's
// type shows "Saisie non autorisée." and fails the exchange, the member untouched. Loading writes
// unit text when asked and a format is set, else the plain number.
void DDX_Int(const FieldOwner& owner, CDataExchange* exchange, int id, int32_t& member, int32_t unitFlag);
void DDX_Float(const FieldOwner& owner, CDataExchange* exchange, int id, float& member, int32_t unitFlag);
void DDX_Double(const FieldOwner& owner, CDataExchange* exchange, int id, double& member, int32_t unitFlag);
// Bounds inclusive; NaN fails. Only while saving.
void DDV_MinMaxDouble(CDataExchange* exchange, double value, double minimum, double maximum, int32_t unitFlag);
void DDV_MinMaxFail(CDataExchange* exchange, double minimum, double maximum, int32_t unitFlag);

}  // namespace hvdlg
