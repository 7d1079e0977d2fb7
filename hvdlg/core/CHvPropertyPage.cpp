/*
 * Gives property pages length fields by passing each member call on to the free functions of
 * UnitFieldExchange.h. The calls that read or exchange a field also hand over a FieldOwner made by
 * PageOwner, so that faults can be reported under this class's name and lines; the range checks
 * take no owner.
 */
#include "hvdlg/core/CHvPropertyPage.h"

#include "hvdlg/core/UnitFieldExchange.h"

namespace {

// Where this class reports faults of its own in HvCommon's messages.
constexpr int32_t kPageNoMemoryLine = 44;
constexpr int32_t kPageBadControlLine = 102;

// Made afresh for each call, so a page needs no field for it and no set-up before its first
// exchange.
hvdlg::FieldOwner PageOwner(CHvPropertyPage* page)
{
    return {page, "CHvPropertyPage", "HvPropertyPage", kPageNoMemoryLine, kPageBadControlLine};
}

}  // namespace

CHvPropertyPage::CHvPropertyPage(UINT templateId, UINT captionId, int32_t value)
    : CPropertyPage(templateId, captionId), m_wert(value)
{
}

int32_t CHvPropertyPage::CStringToDouble(const char* text, double& value, int32_t unitFlag)
{
    return hvdlg::CStringToDouble(PageOwner(this), text, value, unitFlag);
}

int32_t CHvPropertyPage::GetEditCtrlValue(CDataExchange* exchange, int id, int32_t unitFlag, double& value)
{
    return hvdlg::GetEditCtrlValue(PageOwner(this), exchange, id, unitFlag, value);
}

void CHvPropertyPage::DDX_Float(CDataExchange* exchange, int id, float& member, int32_t unitFlag)
{
    hvdlg::DDX_Float(PageOwner(this), exchange, id, member, unitFlag);
}

void CHvPropertyPage::DDX_Double(CDataExchange* exchange, int id, double& member, int32_t unitFlag)
{
    hvdlg::DDX_Double(PageOwner(this), exchange, id, member, unitFlag);
}

// Uses the double check as well: a float widens to double without loss, so value and limits keep
// their float values. A limit of 0.1f is compared as about 0.1000000015.
void CHvPropertyPage::DDV_MinMaxFloat(CDataExchange* exchange, float value, float minimum, float maximum,
                                      int32_t unitFlag)
{
    hvdlg::DDV_MinMaxDouble(exchange, value, minimum, maximum, unitFlag);
}

void CHvPropertyPage::DDV_MinMaxDouble(CDataExchange* exchange, double value, double minimum, double maximum,
                                       int32_t unitFlag)
{
    hvdlg::DDV_MinMaxDouble(exchange, value, minimum, maximum, unitFlag);
}

void CHvPropertyPage::DDV_MinMaxFail(CDataExchange* exchange, double minimum, double maximum, int32_t unitFlag)
{
    hvdlg::DDV_MinMaxFail(exchange, minimum, maximum, unitFlag);
}
