// Length units: names, factors between centimetres and the dialog unit, the rounding code that
// goes with a unit, and the conversion of whole stair records.
#pragma once

#include <cstdint>

#include "hvdlg/core/HvDlgApi.h"
#include "mfc/CString.h"

struct TREPPENINFO;

// Element records hold centimetres; any other value is treated as cm and has no name.
enum MassEinheit : int32_t { EINHEIT_MM = 0, EINHEIT_CM = 1, EINHEIT_M = 2, EINHEIT_IN = 3, EINHEIT_YD = 4, EINHEIT_FT = 5 };

class HVDLG_API CEinheitUmrechner {
public:
    CEinheitUmrechner() = default;

    // Nonzero with the unit's name; 0 for any other unit, the text untouched.
    int32_t LadeEinheitName(int32_t unit, CString& name) const;
    // Factor from cm to the unit; sets the rounding code of the unit. Returns 1.
    int32_t GetFaktorVonCm(int32_t unit, float& factor);
    int32_t GetFaktorUndGenauigkeit(int32_t unit, float& factor, int32_t& roundingCode);
    // Factor from the unit to cm; the rounding code becomes that of cm (-2).
    int32_t GetFaktorNachCm(int32_t unit, float& factor);
    // Multiplies the twenty length fields of a stair record (floats) by the factor.
    int32_t SkaliereTreppe(TREPPENINFO* stair, float factor);
    // toUnit nonzero: from cm to the unit, else back to cm.
    int32_t UmrechnenTreppe(TREPPENINFO* stair, int32_t unit, int32_t toUnit);

    // The decimal exponent values in the current unit are rounded to (-2: hundredths).
    int32_t GetGenauigkeit() const { return m_rundung; }

private:
    int32_t m_rundung = -2;
};
