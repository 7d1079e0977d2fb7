/*
 * Gives stored SQL values the types that Jet columns would have. JetTypeFromDeclaration reads a
 * column's declared type, and JetValueToVariant uses that type to fill a VARIANT through Convert.
 * Convert checks the stored kind against the wanted type, and the small To... helpers do the range
 * checks and allocations. A value that does not fit its column is reported as an error and not
 * bent into shape; an untyped column takes the VARIANT type that suits the stored value.
 */
#include "dao/JetType.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "com/Bstr.h"
#include "com/SafeArray.h"
#include "com/Variant.h"
#include "dao/SqlValue.h"
#include "win/WinText.h"

namespace dao {

namespace {

struct TypeName {
    const char* name;
    JetType type;
};

// Jet's type names and their synonyms in table definitions, upper-case.
constexpr TypeName kTypeNames[] = {
    {"BIT", JetType::Boolean},         {"BOOLEAN", JetType::Boolean},      {"LOGICAL", JetType::Boolean},
    {"LOGICAL1", JetType::Boolean},    {"YESNO", JetType::Boolean},        {"SHORT", JetType::Integer},
    {"SMALLINT", JetType::Integer},    {"INTEGER2", JetType::Integer},     {"LONG", JetType::Long},
    {"INT", JetType::Long},            {"INTEGER", JetType::Long},         {"INTEGER4", JetType::Long},
    {"COUNTER", JetType::Long},        {"AUTOINCREMENT", JetType::Long},   {"CURRENCY", JetType::Currency},
    {"MONEY", JetType::Currency},      {"DOUBLE", JetType::Double},        {"FLOAT", JetType::Double},
    {"FLOAT8", JetType::Double},       {"IEEEDOUBLE", JetType::Double},    {"NUMBER", JetType::Double},
    {"DATETIME", JetType::DateTime},   {"DATE", JetType::DateTime},        {"TIME", JetType::DateTime},
    {"TIMESTAMP", JetType::DateTime},  {"TEXT", JetType::Text},            {"CHAR", JetType::Text},
    {"VARCHAR", JetType::Text},        {"CHARACTER", JetType::Text},       {"STRING", JetType::Text},
    {"ALPHANUMERIC", JetType::Text},   {"NCHAR", JetType::Text},           {"NVARCHAR", JetType::Text},
    {"MEMO", JetType::Memo},           {"LONGTEXT", JetType::Memo},        {"LONGCHAR", JetType::Memo},
    {"NOTE", JetType::Memo},           {"NTEXT", JetType::Memo},           {"LONGBINARY", JetType::LongBinary},
    {"BINARY", JetType::LongBinary},   {"VARBINARY", JetType::LongBinary}, {"IMAGE", JetType::LongBinary},
    {"GENERAL", JetType::LongBinary},  {"OLEOBJECT", JetType::LongBinary}, {"BLOB", JetType::LongBinary},
};

constexpr double kSecondsPerDay = 86400;

std::string Describe(const SqlValue& value)
{
    switch (value.kind) {
    case SqlValue::Kind::Integer: return std::to_string(value.integer);
    case SqlValue::Kind::Real: return std::to_string(value.real);
    case SqlValue::Kind::Text: return "'" + value.bytes + "'";
    // Only the size of a blob goes into the error text, since its bytes need not be readable.
    case SqlValue::Kind::Blob: return std::to_string(value.bytes.size()) + " bytes";
    case SqlValue::Kind::Null: break;
    }
    return "Null";
}

bool ParseReal(std::string_view text, double& out)
{
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, out);
    // The whole text must be used up, so "1.5x" fails, and so do infinities and NaN.
    return error == std::errc() && stop == end && std::isfinite(out);
}

// Days from 1970-01-01 to a date of the proleptic Gregorian calendar.
int64_t DaysFromCivil(int64_t year, int64_t month, int64_t day)
{
    // Years are counted from March, which puts the leap day at the end of the year. January and
    // February therefore belong to the year before.
    year -= month <= 2;
    // An era is 400 years, or 146097 days. Division truncates towards zero, so a negative year is
    // first moved down by 399 to land in the right era.
    const int64_t era = (year >= 0 ? year : year - 399) / 400;
    const int64_t yearOfEra = year - era * 400;
    const int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // For 1970-01-01 the year becomes 1969, era 4, year of era 369 and day of year 306. That gives
    // 4 * 146097 + 135080 - 719468 = 0.
    return era * 146097 + dayOfEra - 719468;
}

bool ReadNumber(std::string_view text, size_t& at, size_t digits, int& out)
{
    // Takes exactly `digits` digits, so "2024-1-5" is not a date. The position moves on only on
    // success.
    if (at + digits > text.size())
        return false;
    out = 0;
    for (size_t i = 0; i < digits; ++i) {
        const char c = text[at + i];
        if (c < '0' || c > '9')
            return false;
        out = out * 10 + (c - '0');
    }
    at += digits;
    return true;
}

bool Expect(std::string_view text, size_t& at, char c)
{
    if (at >= text.size() || text[at] != c)
        return false;
    ++at;
    return true;
}

// "YYYY-MM-DD", optionally followed by ' ' or 'T' and "HH:MM", ":SS" and a fraction of a second,
// as a day number counted from 1899-12-30 (DATE). Before that day the time still counts forwards
// within its day: 1899-12-29 06:00 is -1.25.
bool ParseDate(std::string_view text, DATE& out)
{
    size_t at = 0;
    int year, month, day, hour = 0, minute = 0, second = 0;
    double fraction = 0;
    if (!ReadNumber(text, at, 4, year) || !Expect(text, at, '-') || !ReadNumber(text, at, 2, month) ||
        !Expect(text, at, '-') || !ReadNumber(text, at, 2, day))
        return false;
    // The time is optional, but once something follows the day, at least hours and minutes must be
    // there.
    if (at < text.size()) {
        if ((text[at] != ' ' && text[at] != 'T') || !ReadNumber(text, ++at, 2, hour) || !Expect(text, at, ':') ||
            !ReadNumber(text, at, 2, minute))
            return false;
        if (at < text.size() && (!Expect(text, at, ':') || !ReadNumber(text, at, 2, second)))
            return false;
        if (at < text.size()) {
            // The point stays in the text that is parsed, so ".25" reads as 0.25. A point with
            // nothing after it is refused.
            if (text[at] != '.' || at + 1 == text.size() || !ParseReal(text.substr(at), fraction))
                return false;
        }
    }
    // February has 29 days here, and the leap-year test below takes the last one away in other
    // years.
    static constexpr int kDaysInMonth[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    // The month is checked before the day because it is the index into kDaysInMonth. The order of
    // these conditions keeps that index within 0 to 11.
    if (year < 100 || month < 1 || month > 12 || day < 1 || day > kDaysInMonth[month - 1] ||
        (month == 2 && day == 29 && !leap) || hour > 23 || minute > 59 || second > 59)
        return false;
    const double days = static_cast<double>(DaysFromCivil(year, month, day) - DaysFromCivil(1899, 12, 30));
    const double time = (hour * 3600 + minute * 60 + second + fraction) / kSecondsPerDay;
    // 1900-01-01 06:00 is day 2 and gives 2.25. Below zero the time is subtracted, because the
    // fraction of a DATE counts forwards whatever its sign.
    out = days >= 0 ? days + time : days - time;
    return true;
}

bool ToInteger(const SqlValue& value, int64_t low, int64_t high, int64_t& out)
{
    // A real number passes only if it is whole: 3.0 becomes 3 and 3.5 is refused. The bound of
    // 9.0e18 keeps the cast inside 64 bits and also stops infinities; NaN fails the comparison
    // with its own truncation.
    if (value.kind == SqlValue::Kind::Integer)
        out = value.integer;
    else if (value.kind == SqlValue::Kind::Real && std::trunc(value.real) == value.real &&
             std::fabs(value.real) < 9.0e18)
        out = static_cast<int64_t>(value.real);
    else
        return false;
    return out >= low && out <= high;
}

bool ToReal(const SqlValue& value, double& out)
{
    // Text is not parsed as a number here, so "12" in a Double or Boolean column is a conversion
    // error.
    if (value.kind == SqlValue::Kind::Integer)
        out = static_cast<double>(value.integer);
    else if (value.kind == SqlValue::Kind::Real)
        out = value.real;
    else
        return false;
    return true;
}

bool ToBytes(std::string_view bytes, VARIANT& out)
{
    // The array belongs to the VARIANT once vt and parray are set, and VariantClear frees it. An
    // empty value gives an array without elements, not a failure.
    SAFEARRAY* array = SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(bytes.size()));
    if (!array)
        return false;
    if (!bytes.empty())
        std::memcpy(array->pvData, bytes.data(), bytes.size());
    out.vt = VT_ARRAY | VT_UI1;
    out.parray = array;
    return true;
}

bool ToText(std::string_view utf8, VARIANT& out)
{
    out.bstrVal = com::BstrFromUtf8(utf8);
    // vt is set only after the allocation has worked, so a failure leaves no VARIANT that claims
    // to hold a string.
    if (!out.bstrVal)
        return false;
    out.vt = VT_BSTR;
    return true;
}

std::string NumberText(const SqlValue& value)
{
    if (value.kind == SqlValue::Kind::Integer)
        return std::to_string(value.integer);
    char buffer[32];
    // Without a format, to_chars writes the shortest text that reads back as the same number, such
    // as "0.1". That fits easily in 32 characters.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value.real);
    return std::string(buffer, result.ptr);
}

// The value in `out`, or false when the stored value is not one of `type`.
bool Convert(const SqlValue& value, JetType type, VARIANT& out)
{
    int64_t integer = 0;
    double real = 0;
    switch (type) {
    case JetType::Boolean:
        if (!ToReal(value, real))
            return false;
        out.vt = VT_BOOL;
        // Any number but zero is true, and VARIANT_TRUE is -1, not 1.
        out.boolVal = real != 0 ? VARIANT_TRUE : VARIANT_FALSE;
        return true;
    case JetType::Integer:
        if (!ToInteger(value, std::numeric_limits<SHORT>::min(), std::numeric_limits<SHORT>::max(), integer))
            return false;
        out.vt = VT_I2;
        out.iVal = static_cast<SHORT>(integer);
        return true;
    case JetType::Long:
        if (!ToInteger(value, std::numeric_limits<LONG>::min(), std::numeric_limits<LONG>::max(), integer))
            return false;
        out.vt = VT_I4;
        out.lVal = static_cast<LONG>(integer);
        return true;
    case JetType::Currency: {
        constexpr double kLimit = 9.2e14;  // ten-thousandths of it still fit in 64 bits
        // Currency is a 64-bit count of ten-thousandths. The largest integer let through gives
        // just under 9.0e18, below the limit of about 9.22e18, so the multiplication cannot
        // overflow.
        if (value.kind == SqlValue::Kind::Integer && std::llabs(value.integer) < 900000000000000)
            out.cyVal.int64 = value.integer * 10000;
        else if (value.kind == SqlValue::Kind::Real && std::fabs(value.real) < kLimit)
            out.cyVal.int64 = std::llround(value.real * 10000);
        else
            return false;
        out.vt = VT_CY;
        return true;
    }
    case JetType::Double:
        if (!ToReal(value, real))
            return false;
        out.vt = VT_R8;
        out.dblVal = real;
        return true;
    case JetType::DateTime:
        // Text must be a date as ParseDate reads it; a number is taken as the day number itself.
        if (value.kind == SqlValue::Kind::Text ? !ParseDate(value.bytes, real) : !ToReal(value, real))
            return false;
        out.vt = VT_DATE;
        out.date = real;
        return true;
    case JetType::Text:
    case JetType::Memo:
        // Numbers are accepted in a text column and written out, but a blob is refused since its
        // bytes need not be text.
        if (value.kind == SqlValue::Kind::Blob)
            return false;
        return ToText(value.kind == SqlValue::Kind::Text ? value.bytes : NumberText(value), out);
    case JetType::LongBinary:
        if (value.kind != SqlValue::Kind::Blob && value.kind != SqlValue::Kind::Text)
            return false;
        return ToBytes(value.bytes, out);
    case JetType::Untyped: break;
    }
    // Only an untyped column gets here, for instance a computed one, and the stored kind alone
    // decides the type.
    switch (value.kind) {
    case SqlValue::Kind::Integer:
        if (value.integer >= std::numeric_limits<LONG>::min() && value.integer <= std::numeric_limits<LONG>::max()) {
            out.vt = VT_I4;
            out.lVal = static_cast<LONG>(value.integer);
        } else {
            // An integer too large for a Long is given as a Double, which is exact only up to
            // 2^53.
            out.vt = VT_R8;
            out.dblVal = static_cast<double>(value.integer);
        }
        return true;
    case SqlValue::Kind::Real:
        out.vt = VT_R8;
        out.dblVal = value.real;
        return true;
    case SqlValue::Kind::Text: return ToText(value.bytes, out);
    case SqlValue::Kind::Blob: return ToBytes(value.bytes, out);
    case SqlValue::Kind::Null: break;
    }
    return false;
}

const char* TypeWord(JetType type)
{
    switch (type) {
    case JetType::Boolean: return "Boolean";
    case JetType::Integer: return "Integer";
    case JetType::Long: return "Long";
    case JetType::Currency: return "Currency";
    case JetType::Double: return "Double";
    case JetType::DateTime: return "DateTime";
    case JetType::Text: return "Text";
    case JetType::Memo: return "Memo";
    case JetType::LongBinary: return "LongBinary";
    case JetType::Untyped: break;
    }
    return "untyped";
}

}  // namespace

JetType JetTypeFromDeclaration(std::string_view declared)
{
    // The size and all that follows it are cut off: " varchar (50)" becomes "varchar", and then
    // "VARCHAR" for the lookup.
    const size_t size = declared.find('(');
    if (size != std::string_view::npos)
        declared = declared.substr(0, size);
    while (!declared.empty() && declared.back() == ' ')
        declared.remove_suffix(1);
    while (!declared.empty() && declared.front() == ' ')
        declared.remove_prefix(1);
    const std::string name = win::FoldCase(declared);
    // The whole name must match, so a declaration of several words that is not in the table is
    // Untyped.
    for (const TypeName& known : kTypeNames)
        if (name == known.name)
            return known.type;
    return JetType::Untyped;
}

bool JetValueToVariant(const SqlValue& value, JetType type, VARIANT& out, std::string& error)
{
    // VariantInit does not free what `out` held before, so the caller must pass one that owns
    // nothing.
    VariantInit(&out);
    // Null is valid for every type, so it is settled before Convert, which would refuse it.
    if (value.kind == SqlValue::Kind::Null) {
        out.vt = VT_NULL;
        return true;
    }
    if (Convert(value, type, out))
        return true;
    // After a failure `out` is empty, and the caller has nothing to free.
    VariantClear(&out);
    error = std::string("data type conversion error: ") + Describe(value) + " is not a value of type " + TypeWord(type);
    return false;
}

}  // namespace dao
