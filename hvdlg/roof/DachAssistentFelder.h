// The field exchange of the roof assistant's heights, shared by the dialog and the sheet's first
// page: the five fields with their ranges (in the dialog unit) and the eaves shift shown.
#pragma once

#include "hvdlg/roof/CDachAssistentRechner.h"
#include "hvdlg/roof/DachBegleitResources.h"
#include "mfc/CDataExchange.h"

namespace hvdlg {

// Owner: CHvDialog or CHvPropertyPage, whose DDX_Float reads formulas and unit text.
template <class Owner>
void TauscheAssistentFelder(Owner& owner, CDataExchange* exchange, CDachAssistentRechner& r)
{
    owner.DDX_Float(exchange, IDC_DA_A, r.m_a, 1);
    owner.DDV_MinMaxFloat(exchange, r.m_a, 0, 2000, 1);
    owner.DDX_Float(exchange, IDC_DA_HK, r.m_hk, 1);
    owner.DDV_MinMaxFloat(exchange, r.m_hk, -1000, 20000, 1);
    owner.DDX_Float(exchange, IDC_DA_HA, r.m_ha, 1);
    owner.DDV_MinMaxFloat(exchange, r.m_ha, -1000, 20000, 1);
    owner.DDX_Float(exchange, IDC_DA_HS, r.m_hs, 1);
    owner.DDV_MinMaxFloat(exchange, r.m_hs, -1000, 20000, 1);
    owner.DDX_Float(exchange, IDC_DA_HT, r.m_ht, 1);
    owner.DDV_MinMaxFloat(exchange, r.m_ht, -20000, 20000, 1);
    if (!exchange->m_bSaveAndValidate)
        owner.DDX_Float(exchange, IDC_DA_DV, r.m_dv, 1);
}

}  // namespace hvdlg
