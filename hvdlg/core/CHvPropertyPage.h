// The property-page counterpart of CHvDialog: pages that edit lengths get the same formula and
// unit-text fields, exchange and range checks. The sheet that holds them does the host's work.
#pragma once

#include <cstdint>

#include "hvdlg/core/HvDlgApi.h"
#include "mfc/CPropertyPage.h"

class CDataExchange;

class HVDLG_API CHvPropertyPage : public CPropertyPage {
public:
    CHvPropertyPage(UINT templateId, UINT captionId, int32_t value);

    int32_t CStringToDouble(const char* text, double& value, int32_t unitFlag);
    int32_t GetEditCtrlValue(CDataExchange* exchange, int id, int32_t unitFlag, double& value);
    void DDX_Float(CDataExchange* exchange, int id, float& member, int32_t unitFlag);
    void DDX_Double(CDataExchange* exchange, int id, double& member, int32_t unitFlag);
    void DDV_MinMaxFloat(CDataExchange* exchange, float value, float minimum, float maximum, int32_t unitFlag);
    void DDV_MinMaxDouble(CDataExchange* exchange, double value, double minimum, double maximum, int32_t unitFlag);
    void DDV_MinMaxFail(CDataExchange* exchange, double minimum, double maximum, int32_t unitFlag);

    int32_t m_wert;  // kept for the derived page
};
