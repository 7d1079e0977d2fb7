// The field types of Jet databases and how their values cross as VARIANTs.
//
// A column's type is the one its table declares, by the names Jet's own table definitions use
// ("ID LONG", "Preis CURRENCY", "Geometrie LONGBINARY"; INTEGER is the 32-bit Long, SHORT the
// 16-bit Integer). A column without a declared type, such as "MAX (ID)", is typed by each value.
#pragma once

#include <string>
#include <string_view>

struct VARIANT;

namespace dao {

struct SqlValue;

enum class JetType {
    Untyped,  // no declared type, or one that is not Jet's: VT_I4, VT_R8, VT_BSTR or bytes by the value
    Boolean,  // VT_BOOL
    Integer,  // VT_I2
    Long,  // VT_I4
    Currency,  // VT_CY
    Double,  // VT_R8
    DateTime,  // VT_DATE; stored as the day number itself or as "YYYY-MM-DD[ HH:MM[:SS[.fff]]]"
    Text,  // VT_BSTR
    Memo,  // VT_BSTR
    LongBinary,  // VT_ARRAY | VT_UI1
};

// The type of a column declared as `declared` ("LONG", "text(50)"); case and a size are ignored.
JetType JetTypeFromDeclaration(std::string_view declared);

// Gives `value` the type of its column: a Null stays VT_NULL. False, with the reason in `error`
// and `out` left empty, when the stored value cannot be one of that type (a text in a Long column,
// a number beyond its range).
bool JetValueToVariant(const SqlValue& value, JetType type, VARIANT& out, std::string& error);

}  // namespace dao
