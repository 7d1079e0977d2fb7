/*
 * Tests conversion, copying and clearing of VARIANT values. Small makers build the sources,
 * Describe turns a result into text such as "I4 42", and one table runs VariantChangeType over
 * many pairs of types. The remaining tests cover references, conversion in place, arrays, and
 * independence from the process locale. Texts and arrays belong to the VARIANT that holds them, so
 * whoever makes one must clear it.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <string>

#include "com/Bstr.h"
#include "com/SafeArray.h"
#include "com/Variant.h"

namespace {

VARIANT Make(VARTYPE type)
{
    VARIANT v;
    VariantInit(&v);
    // Sets just the type; the caller has to fill in the matching member afterwards.
    v.vt = type;
    return v;
}
VARIANT I4(LONG value)
{
    VARIANT v = Make(VT_I4);
    v.lVal = value;
    return v;
}
VARIANT R8(double value)
{
    VARIANT v = Make(VT_R8);
    v.dblVal = value;
    return v;
}
VARIANT R4(float value)
{
    VARIANT v = Make(VT_R4);
    v.fltVal = value;
    return v;
}
VARIANT Bool(bool value)
{
    VARIANT v = Make(VT_BOOL);
    // VARIANT_TRUE is -1, not 1, which is why the table expects true to convert to -1.
    v.boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
    return v;
}
VARIANT Text(const char* utf8)
{
    VARIANT v = Make(VT_BSTR);
    // Allocates, so the result needs a VariantClear.
    v.bstrVal = com::BstrFromUtf8(utf8);
    return v;
}

// The type and value as one text, so that a table can say what it expects.
std::string Describe(const VARIANT& v)
{
    char number[64];
    switch (v.vt) {
    case VT_EMPTY: return "EMPTY";
    case VT_NULL: return "NULL";
    case VT_I2: return "I2 " + std::to_string(v.iVal);
    case VT_I4: return "I4 " + std::to_string(v.lVal);
    case VT_UI1: return "UI1 " + std::to_string(v.bVal);
    case VT_I8: return "I8 " + std::to_string(v.llVal);
    // A boolean that is neither zero nor VARIANT_TRUE shows up as "bad", so a conversion that
    // stored 1 would fail its comparison.
    case VT_BOOL: return std::string("BOOL ") + (v.boolVal == VARIANT_TRUE ? "true" : v.boolVal ? "bad" : "false");
    // Nine significant digits identify a float and seventeen a double, so different values never
    // give the same text.
    case VT_R4: std::snprintf(number, sizeof number, "R4 %.9g", v.fltVal); return number;
    case VT_R8: std::snprintf(number, sizeof number, "R8 %.17g", v.dblVal); return number;
    case VT_BSTR: return "BSTR '" + com::Utf8FromBstr(v.bstrVal) + "'";
    // Types without a case appear by number, such as "vt 13" for VT_UNKNOWN.
    default: return "vt " + std::to_string(v.vt);
    }
}

TEST(Variant, ChangeTypeConvertsBetweenTheAutomationTypes)
{
    struct Case {
        VARIANT source;
        VARTYPE type;
        USHORT flags;
        HRESULT result;
        const char* expected;  // Describe() of the result when it succeeds
    };
    // Numbers are rounded before the range is checked: 2147483647.4 becomes 2147483647 and fits a
    // LONG, while 2147483648.0 overflows. Text follows the same rule, so "2.5" gives 2. Failures
    // differ by cause: DISP_E_OVERFLOW for a value outside the target's range, DISP_E_TYPEMISMATCH
    // for text that is no number or a pair with no conversion, and DISP_E_BADVARTYPE for the
    // target VT_CY.
    const Case cases[] = {
        {Make(VT_EMPTY), VT_I4, 0, S_OK, "I4 0"},
        {Make(VT_EMPTY), VT_BSTR, 0, S_OK, "BSTR ''"},
        {Make(VT_EMPTY), VT_BOOL, 0, S_OK, "BOOL false"},
        {Make(VT_EMPTY), VT_NULL, 0, S_OK, "NULL"},
        {Make(VT_NULL), VT_NULL, 0, S_OK, "NULL"},
        {Make(VT_NULL), VT_I4, 0, DISP_E_TYPEMISMATCH, ""},
        {Make(VT_NULL), VT_EMPTY, 0, DISP_E_TYPEMISMATCH, ""},
        {I4(7), VT_EMPTY, 0, S_OK, "EMPTY"},
        {I4(42), VT_BSTR, 0, S_OK, "BSTR '42'"},
        {I4(-5), VT_R8, 0, S_OK, "R8 -5"},
        {I4(70000), VT_I2, 0, DISP_E_OVERFLOW, ""},
        {I4(-1), VT_UI1, 0, DISP_E_OVERFLOW, ""},
        {I4(255), VT_UI1, 0, S_OK, "UI1 255"},
        {I4(5), VT_BOOL, 0, S_OK, "BOOL true"},
        {R8(3.5), VT_BSTR, 0, S_OK, "BSTR '3.5'"},
        {R8(1e20), VT_BSTR, 0, S_OK, "BSTR '1E+20'"},
        {R8(0.1), VT_BSTR, 0, S_OK, "BSTR '0.1'"},
        {R4(0.1f), VT_BSTR, 0, S_OK, "BSTR '0.1'"},
        {R8(2.5), VT_I4, 0, S_OK, "I4 2"},  // halves round to even
        {R8(3.5), VT_I4, 0, S_OK, "I4 4"},
        {R8(-2.5), VT_I4, 0, S_OK, "I4 -2"},
        {R8(2147483647.4), VT_I4, 0, S_OK, "I4 2147483647"},
        {R8(2147483648.0), VT_I4, 0, DISP_E_OVERFLOW, ""},
        {R8(1e40), VT_R4, 0, DISP_E_OVERFLOW, ""},
        {R8(0.0), VT_BOOL, 0, S_OK, "BOOL false"},
        {Bool(true), VT_I4, 0, S_OK, "I4 -1"},
        {Bool(true), VT_BSTR, 0, S_OK, "BSTR '-1'"},
        {Bool(true), VT_BSTR, VARIANT_ALPHABOOL, S_OK, "BSTR 'True'"},
        {Bool(false), VT_BSTR, VARIANT_ALPHABOOL, S_OK, "BSTR 'False'"},
        {Text(" 42 "), VT_I4, 0, S_OK, "I4 42"},
        {Text("+7"), VT_I2, 0, S_OK, "I2 7"},
        {Text("3.5"), VT_R8, 0, S_OK, "R8 3.5"},
        {Text("-1.5e3"), VT_R8, 0, S_OK, "R8 -1500"},
        {Text("2.5"), VT_I4, 0, S_OK, "I4 2"},
        {Text("9223372036854775807"), VT_I8, 0, S_OK, "I8 9223372036854775807"},
        {Text("99999999999"), VT_I4, 0, DISP_E_OVERFLOW, ""},
        {Text("1e999"), VT_R8, 0, DISP_E_OVERFLOW, ""},
        {Text("abc"), VT_I4, 0, DISP_E_TYPEMISMATCH, ""},
        {Text(""), VT_I4, 0, DISP_E_TYPEMISMATCH, ""},
        {Text("3,5"), VT_R8, 0, DISP_E_TYPEMISMATCH, ""},  // the C locale's numbers only
        {Text("inf"), VT_R8, 0, DISP_E_TYPEMISMATCH, ""},
        {Text("1-2"), VT_I4, 0, DISP_E_TYPEMISMATCH, ""},
        {Text("TRUE"), VT_BOOL, 0, S_OK, "BOOL true"},
        {Text("false"), VT_BOOL, 0, S_OK, "BOOL false"},
        {Text("0"), VT_BOOL, 0, S_OK, "BOOL false"},
        {Text("12"), VT_BSTR, 0, S_OK, "BSTR '12'"},
        {I4(1), VT_CY, 0, DISP_E_BADVARTYPE, ""},
        {I4(1), VT_I4 | VT_BYREF, 0, DISP_E_TYPEMISMATCH, ""},
        {I4(1), VT_DISPATCH, 0, DISP_E_TYPEMISMATCH, ""},
        {Make(VT_EMPTY), VT_UNKNOWN, 0, S_OK, "vt 13"},
    };
    for (const Case& c : cases) {
        // A plain copy that shares any text with the table entry. The text is freed once, through
        // source, so the entry must not be used after its turn.
        VARIANT source = c.source;
        // A known value that no row expects, so a failed conversion that touched its destination
        // is noticed.
        VARIANT result = I4(-99);
        EXPECT_EQ(VariantChangeType(&result, &source, c.flags, c.type), c.result)
            << Describe(source) << " to " << c.type;
        if (c.result == S_OK)
            EXPECT_EQ(Describe(result), c.expected) << Describe(source) << " to " << c.type;
        else
            EXPECT_EQ(Describe(result), "I4 -99") << "a failed change leaves the destination";
        VariantClear(&result);
        VariantClear(&source);
    }
}

TEST(Variant, ChangeTypeReadsThroughReferencesAndWorksInPlace)
{
    LONG number = 12;
    VARIANT reference = Make(VT_I4 | VT_BYREF);
    // The VARIANT merely points at number and does not own it, so it needs no clearing.
    reference.plVal = &number;
    VARIANT text;
    VariantInit(&text);
    ASSERT_EQ(VariantChangeType(&text, &reference, 0, VT_BSTR), S_OK);
    EXPECT_EQ(Describe(text), "BSTR '12'");
    EXPECT_EQ(number, 12) << "the referenced value stays";

    VARIANT inner = Text("8");
    // One level further: the reference leads to a VARIANT, whose text "8" is then converted to a
    // number.
    VARIANT variantReference = Make(VT_VARIANT | VT_BYREF);
    variantReference.pvarVal = &inner;
    VARIANT converted;
    VariantInit(&converted);
    ASSERT_EQ(VariantChangeType(&converted, &variantReference, 0, VT_I2), S_OK);
    EXPECT_EQ(Describe(converted), "I2 8");

    // Source and destination are the same, so the text "12" must be read before it is freed.
    // Afterwards the VARIANT holds a plain number and has nothing left to clear.
    ASSERT_EQ(VariantChangeType(&text, &text, 0, VT_R8), S_OK) << "in place";
    EXPECT_EQ(Describe(text), "R8 12");
    VariantClear(&inner);
}

TEST(Variant, ArraysCopyDeeplyAndConvertOnlyToTheirOwnType)
{
    VARIANT array = Make(VT_ARRAY | VT_BSTR);
    // Two elements, of which just the second is filled.
    array.parray = SafeArrayCreateVector(VT_BSTR, 0, 2);
    LONG index = 1;
    BSTR word = SysAllocString(u"mot");
    ASSERT_EQ(SafeArrayPutElement(array.parray, &index, word), S_OK);
    SysFreeString(word);

    VARIANT copy;
    VariantInit(&copy);
    ASSERT_EQ(VariantCopy(&copy, &array), S_OK);
    // Different descriptors: each VARIANT owns its array and has to be cleared by itself.
    ASSERT_NE(copy.parray, array.parray);
    BSTR fromCopy = nullptr;
    ASSERT_EQ(SafeArrayGetElement(copy.parray, &index, &fromCopy), S_OK);
    EXPECT_EQ(com::Utf8FromBstr(fromCopy), "mot");
    SysFreeString(fromCopy);

    VARIANT scalar;
    VariantInit(&scalar);
    EXPECT_EQ(VariantChangeType(&scalar, &array, 0, VT_BSTR), DISP_E_TYPEMISMATCH);
    // Asking for the type the array already has amounts to a copy, which scalar then owns.
    EXPECT_EQ(VariantChangeType(&scalar, &array, 0, VT_ARRAY | VT_BSTR), S_OK);
    EXPECT_EQ(VariantClear(&scalar), S_OK);

    ASSERT_EQ(SafeArrayLock(array.parray), S_OK);
    EXPECT_EQ(VariantClear(&array), DISP_E_ARRAYISLOCKED) << "a locked array is not freed";
    // After the refused clear the type is unchanged, so the VARIANT still owns the array and can
    // be cleared once it is unlocked.
    EXPECT_EQ(array.vt, VT_ARRAY | VT_BSTR);
    ASSERT_EQ(SafeArrayUnlock(array.parray), S_OK);
    EXPECT_EQ(VariantClear(&array), S_OK);
    EXPECT_EQ(VariantClear(&copy), S_OK);

    // A type number the functions do not accept: neither clearing nor copying goes ahead.
    VARIANT bad = Make(0x0FFF);
    EXPECT_EQ(VariantClear(&bad), DISP_E_BADVARTYPE);
    EXPECT_EQ(VariantCopy(&copy, &bad), DISP_E_BADVARTYPE);
}

// Sets the process locale for a test and puts the old one back.
class ProcessLocale {
public:
    // A null name only asks for the current locale. The answer is kept as a std::string, because a
    // later setlocale call may overwrite the returned buffer.
    explicit ProcessLocale(const char* name) : m_old(std::setlocale(LC_ALL, nullptr))
    {
        // For a locale that is not installed, setlocale returns null and changes nothing, and
        // Active() then gives false.
        m_active = std::setlocale(LC_ALL, name) != nullptr;
    }
    ~ProcessLocale() { std::setlocale(LC_ALL, m_old.c_str()); }
    bool Active() const { return m_active; }

private:
    std::string m_old;
    bool m_active = false;
};

TEST(Variant, NumbersAndTextConvertInTheCLocaleWhateverTheUserLocale)
{
    ProcessLocale decimalComma("fr_FR.UTF-8");
    // Without this check, a missing locale would leave the old one in force and the test could
    // pass without ever meeting a decimal comma.
    ASSERT_TRUE(decimalComma.Active()) << "the locale fr_FR.UTF-8 is missing: run scripts/setup";
    VARIANT number = R8(3.5);
    VARIANT text;
    VariantInit(&text);
    ASSERT_EQ(VariantChangeType(&text, &number, 0, VT_BSTR), S_OK);
    EXPECT_EQ(com::Utf8FromBstr(text.bstrVal), "3.5");
    VARIANT back;
    VariantInit(&back);
    // The way back has to accept the point although the locale now writes a comma. 3.5 is exact in
    // binary, so it can be compared directly.
    ASSERT_EQ(VariantChangeType(&back, &text, 0, VT_R8), S_OK);
    EXPECT_EQ(back.dblVal, 3.5);
    // The form natural to the active locale is refused, just as in the table above.
    VARIANT comma = Text("3,5");
    EXPECT_EQ(VariantChangeType(&back, &comma, 0, VT_R8), DISP_E_TYPEMISMATCH);
    VariantClear(&comma);
    VariantClear(&text);
}

}  // namespace
