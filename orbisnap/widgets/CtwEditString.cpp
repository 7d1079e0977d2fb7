/*
 * Copies a string between the control's data and the field's committed text, with no conversion or
 * check.
 */
#include "CtwEditString.h"

#include "core/CtvDataControl.h"

void CtwEditString::LoadValueText()
{
    const CtvDataControl& data = GetValueData();
    if (data.HasString())
        CommittedText() = data.GetString();
    else
        CommittedText().Empty();
}

void CtwEditString::StoreValueText() { GetValueData().SetString(GetCommittedText()); }
