// An edit field for an int value: Up, Down, Page Up, Page Down and the spin button step it within
// its range; typed text is not checked, and its leading integer is what is committed.
#pragma once

#include "widgets/CtwEdit.h"

class CtwEditInteger : public CtwEdit {
public:
    // "%d".
    static CtvString FormatInt(int value);
    // Optional white space, an optional sign and decimal digits up to the first other character;
    // 0 without digits. A number beyond 32 bits saturates at the nearer limit of int.
    static int ParseInt(const CtvString& text);

    // The value is taken into the range and truncated toward zero (saturating at the limits of
    // int) before it is shown.
    void SetNumericValue(double value) override;
    double GetNumericValue() override { return ParseInt(GetText()); }
    void LoadValueText() override;
    void StoreValueText() override;
};
