/*
 * Holds the life cycle and the conversions of variants. VariantClear and VariantCopy release and
 * duplicate what a value owns; VariantCopyInd first replaces a reference by the value it points
 * at. VariantChangeType chains these: it takes a private copy, passes it to Convert and replaces
 * the destination only after success. For numeric targets Convert reduces the source to a Number,
 * which StoreNumber checks and writes as the target type, so no pair of types needs its own code.
 * Objects answer through QueryInterface or through their value property.
 */
#include "com/Variant.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "TypeSizes.h"
#include "com/Bstr.h"
#include "com/Dispatch.h"
#include "com/SafeArray.h"
#include "win/WinText.h"

namespace {

constexpr VARTYPE kModifiers = VT_ARRAY | VT_BYREF;

bool IsIntegerType(VARTYPE type)
{
    switch (type) {
    case VT_I1:
    case VT_UI1:
    case VT_I2:
    case VT_UI2:
    case VT_I4:
    case VT_UI4:
    case VT_INT:
    case VT_UINT:
    case VT_I8:
    case VT_UI8: return true;
    default: return false;
    }
}

// VT_BOOL is a number but no integer type: StoreNumber must map it to two values instead of
// range-checking it.
bool IsNumberType(VARTYPE type) { return IsIntegerType(type) || type == VT_R4 || type == VT_R8 || type == VT_BOOL; }

// Tags a variant may carry.
bool IsValidType(VARTYPE vt)
{
    const VARTYPE base = vt & VT_TYPEMASK;
    if ((vt & ~(VT_TYPEMASK | kModifiers)) != 0 || (vt & kModifiers) == kModifiers)
        return false;
    if (base == VT_EMPTY || base == VT_NULL)
        return (vt & kModifiers) == 0;
    // A variant does not directly hold another one, only an array of them or a reference to one.
    if (base == VT_VARIANT)
        return (vt & kModifiers) != 0;
    // A decimal is accepted only by reference; for the other bases a size of 0 marks the type as
    // unknown.
    return base == VT_DECIMAL ? (vt & VT_BYREF) != 0 : com::detail::SizeOfType(base) != 0;
}

// A number on its way between types: integers keep their full 64 bits.
struct Number {
    // Tells which one of s, u and r holds the value; the other two are not to be read.
    enum Kind { Signed, Unsigned, Real } kind = Signed;
    int64_t s = 0;
    uint64_t u = 0;
    double r = 0;
};

Number NumberOf(const VARIANT& v)
{
    Number n;
    switch (v.vt) {
    case VT_I1: n.s = v.cVal; break;
    case VT_UI1: n.s = v.bVal; break;
    case VT_I2: n.s = v.iVal; break;
    case VT_UI2: n.s = v.uiVal; break;
    case VT_I4: n.s = v.lVal; break;
    case VT_UI4: n.s = v.ulVal; break;
    case VT_INT: n.s = v.intVal; break;
    case VT_UINT: n.s = v.uintVal; break;
    case VT_I8: n.s = v.llVal; break;
    // Any nonzero boolVal counts as true and becomes -1, the numeric value of VARIANT_TRUE.
    case VT_BOOL: n.s = v.boolVal ? -1 : 0; break;
    // Only this type can exceed INT64_MAX, so the other integers share the signed field.
    case VT_UI8:
        n.kind = Number::Unsigned;
        n.u = v.ullVal;
        break;
    case VT_R4:
        n.kind = Number::Real;
        n.r = v.fltVal;
        break;
    case VT_R8:
        n.kind = Number::Real;
        n.r = v.dblVal;
        break;
    default: break;  // VT_EMPTY: zero
    }
    return n;
}

std::string Trimmed(std::string text)
{
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    const size_t last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

// Decimal text in the C locale: an integer, or a real with optional fraction and exponent.
HRESULT ParseNumber(const std::string& original, Number& n)
{
    std::string text = Trimmed(original);
    // from_chars takes no leading plus, so one is removed; a second one is refused.
    if (!text.empty() && text[0] == '+')
        text.erase(0, 1);
    if (text.empty() || text[0] == '+')
        return DISP_E_TYPEMISMATCH;
    const char* begin = text.data();
    const char* end = begin + text.size();
    const bool negative = text[0] == '-';
    // Digits alone take the integer path, which keeps all 64 bits where a double would round:
    // 9007199254740993 stays exact. A lone "-" has no digits and fails in the real branch.
    if (text.find_first_not_of("0123456789", negative ? 1 : 0) == std::string::npos && text.size() > (negative ? 1u : 0u)) {
        auto parsed = negative ? std::from_chars(begin, end, n.s) : std::from_chars(begin, end, n.u);
        if (parsed.ec == std::errc::result_out_of_range)
            return DISP_E_OVERFLOW;
        n.kind = negative ? Number::Signed : Number::Unsigned;
        return parsed.ec == std::errc() && parsed.ptr == end ? S_OK : DISP_E_TYPEMISMATCH;
    }
    if (text.find_first_not_of("0123456789.eE+-") != std::string::npos)
        return DISP_E_TYPEMISMATCH;  // no "inf", "nan" or hexadecimal forms
    const auto parsed = std::from_chars(begin, end, n.r, std::chars_format::general);
    if (parsed.ec == std::errc::result_out_of_range)
        return DISP_E_OVERFLOW;
    // The character filter still lets "1-2" through; from_chars stops after the 1, and the pointer
    // test refuses the rest.
    if (parsed.ec != std::errc() || parsed.ptr != end || !std::isfinite(n.r))
        return DISP_E_TYPEMISMATCH;
    n.kind = Number::Real;
    return S_OK;
}

bool EqualsIgnoringCase(const std::string& a, const char* b)
{
    return win::FoldCase(a) == win::FoldCase(b);
}

struct IntegerRange {
    int64_t min;
    uint64_t max;
};

IntegerRange RangeOf(VARTYPE type)
{
    switch (type) {
    case VT_I1: return {INT8_MIN, INT8_MAX};
    case VT_UI1: return {0, UINT8_MAX};
    case VT_I2: return {INT16_MIN, INT16_MAX};
    case VT_UI2: return {0, UINT16_MAX};
    case VT_I4:
    case VT_INT: return {INT32_MIN, INT32_MAX};
    case VT_UI4:
    case VT_UINT: return {0, UINT32_MAX};
    case VT_I8: return {INT64_MIN, INT64_MAX};
    default: return {0, UINT64_MAX};
    }
}

// Stores an integer of the target type; reals round half to even, as the platform does.
HRESULT StoreInteger(const Number& n, VARTYPE type, VARIANT& out)
{
    const IntegerRange range = RangeOf(type);
    bool negative = false;
    uint64_t magnitude = 0;  // of a negative value: its absolute value
    if (n.kind == Number::Real) {
        // In the default rounding mode 2.5 becomes 2 and 3.5 becomes 4. Rounding precedes the
        // range test, so 255.4 fits VT_UI1 and 255.5 does not.
        const double rounded = std::nearbyint(n.r);
        // Compared as long double, which holds every 64-bit integer exactly.
        if (!std::isfinite(rounded) || static_cast<long double>(rounded) < static_cast<long double>(range.min) ||
            static_cast<long double>(rounded) > static_cast<long double>(range.max))
            return DISP_E_OVERFLOW;
        negative = rounded < 0;
        magnitude = negative ? static_cast<uint64_t>(-static_cast<long double>(rounded))
                             : static_cast<uint64_t>(rounded);
    } else if (n.kind == Number::Signed && n.s < 0) {
        negative = true;
        // Adding 1 before the negation keeps INT64_MIN from overflowing: it gives
        // 9223372036854775807, and the final 1 is added unsigned.
        magnitude = static_cast<uint64_t>(-(n.s + 1)) + 1;
    } else {
        magnitude = n.kind == Number::Signed ? static_cast<uint64_t>(n.s) : n.u;
    }
    // The same step for the lower bound: VT_I1 gives 128, so -128 passes and -129 does not.
    // Unsigned types give 0 and refuse every negative value.
    const uint64_t largestNegative = range.min < 0 ? static_cast<uint64_t>(-(range.min + 1)) + 1 : 0;
    if (negative ? magnitude > largestNegative : magnitude > range.max)
        return DISP_E_OVERFLOW;
    // For -5, ~5 + 1 ends in the byte 0xFB, which is -5 when read as signed; so the narrowing
    // casts below serve signed and unsigned types alike.
    const uint64_t bits = negative ? ~magnitude + 1 : magnitude;  // two's complement
    out.vt = type;
    // Clears all eight bytes first, as the narrow stores below fill only part of the union.
    out.ullVal = 0;
    switch (com::detail::SizeOfType(type)) {
    case 1: out.bVal = static_cast<BYTE>(bits); break;
    case 2: out.uiVal = static_cast<USHORT>(bits); break;
    case 4: out.ulVal = static_cast<ULONG>(bits); break;
    default: out.ullVal = bits; break;
    }
    return S_OK;
}

double RealOf(const Number& n)
{
    switch (n.kind) {
    case Number::Signed: return static_cast<double>(n.s);
    case Number::Unsigned: return static_cast<double>(n.u);
    default: return n.r;
    }
}

bool IsZero(const Number& n) { return n.kind == Number::Real ? n.r == 0 : n.kind == Number::Signed ? n.s == 0 : n.u == 0; }

HRESULT StoreNumber(const Number& n, VARTYPE type, VARIANT& out)
{
    if (IsIntegerType(type))
        return StoreInteger(n, type, out);
    out.ullVal = 0;
    if (type == VT_BOOL) {
        out.vt = VT_BOOL;
        // The test uses the unrounded value, so 0.5 becomes true.
        out.boolVal = IsZero(n) ? VARIANT_FALSE : VARIANT_TRUE;
        return S_OK;
    }
    const double value = RealOf(n);
    if (type == VT_R4) {
        // Tested as a double because casting a value beyond the float range is undefined.
        if (std::fabs(value) > std::numeric_limits<float>::max())
            return DISP_E_OVERFLOW;
        out.vt = VT_R4;
        out.fltVal = static_cast<float>(value);
        return S_OK;
    }
    out.vt = VT_R8;
    out.dblVal = value;
    return S_OK;
}

// A real as the platform writes it: `digits` significant digits, "E" before an exponent.
std::string RealText(double value, int digits)
{
    if (value == 0)
        return "0";  // also for -0
    char buffer[64];
    // The general form drops trailing zeros and uses an exponent for large or tiny values: with 15
    // digits 0.1 + 0.2 gives 0.3, and 1e20 gives 1e+20, which the loop turns into 1E+20.
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, digits);
    std::string text(buffer, written.ptr);
    for (char& c : text)
        if (c == 'e')
            c = 'E';
    return text;
}

std::string TextOf(const VARIANT& v, USHORT flags)
{
    switch (v.vt) {
    case VT_R4: return RealText(v.fltVal, 7);
    case VT_R8: return RealText(v.dblVal, 15);
    case VT_BOOL:
        if (flags & VARIANT_ALPHABOOL)
            return v.boolVal ? "True" : "False";
        return v.boolVal ? "-1" : "0";
    case VT_UI8: return std::to_string(v.ullVal);
    default: return std::to_string(NumberOf(v).s);  // the other integers fit 64 signed bits
    }
}

HRESULT Convert(const VARIANT& v, USHORT flags, VARTYPE type, VARIANT& out);

// The value property of an object, converted.
HRESULT ConvertObjectValue(IDispatch* object, USHORT flags, VARTYPE type, VARIANT& out)
{
    // Convert is entered again below with VARIANT_NOVALUEPROP set, so an object whose value is
    // another object ends in a mismatch here instead of a possibly endless chain.
    if (!object || (flags & VARIANT_NOVALUEPROP))
        return DISP_E_TYPEMISMATCH;
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    VARIANT value;
    VariantInit(&value);
    HRESULT result = object->Invoke(DISPID_VALUE, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYGET, &none, &value,
                                    nullptr, nullptr);
    if (FAILED(result))
        return DISP_E_TYPEMISMATCH;
    VARIANT direct;
    VariantInit(&direct);
    // The property may come back as a reference, which Convert does not accept, so a direct copy
    // is made before value is cleared.
    result = VariantCopyInd(&direct, &value);
    VariantClear(&value);
    if (SUCCEEDED(result))
        result = Convert(direct, flags | VARIANT_NOVALUEPROP, type, out);
    VariantClear(&direct);
    return result;
}

HRESULT QueryInto(IUnknown* object, REFIID iid, void** out)
{
    *out = nullptr;
    if (!object)
        return S_OK;  // a null object stays null
    return SUCCEEDED(object->QueryInterface(iid, out)) ? S_OK : DISP_E_TYPEMISMATCH;
}

// `v` carries no VT_BYREF; `out` is empty and receives a value only on success.
HRESULT Convert(const VARIANT& v, USHORT flags, VARTYPE type, VARIANT& out)
{
    if (type & VT_BYREF)
        return DISP_E_TYPEMISMATCH;
    if (!IsValidType(type) || ((type & VT_TYPEMASK) == VT_VARIANT && !(type & VT_ARRAY)))
        return DISP_E_BADVARTYPE;
    // Equal types need no conversion, only a copy. This also settles arrays of the same element
    // type and VT_NULL to VT_NULL, which the tests below would refuse.
    if (v.vt == type)
        return VariantCopy(&out, &v);
    if ((type & VT_ARRAY) || (v.vt & VT_ARRAY))
        return DISP_E_TYPEMISMATCH;
    if (type == VT_EMPTY) {
        if (v.vt == VT_NULL)
            return DISP_E_TYPEMISMATCH;
        return S_OK;
    }
    // From here on only VT_EMPTY converts to VT_NULL, and nothing converts from VT_NULL.
    if (type == VT_NULL || v.vt == VT_NULL) {
        if (type != VT_NULL || v.vt != VT_EMPTY)
            return DISP_E_TYPEMISMATCH;
        out.vt = VT_NULL;
        return S_OK;
    }
    if (type == VT_DISPATCH || type == VT_UNKNOWN) {
        if (v.vt != VT_EMPTY && v.vt != VT_DISPATCH && v.vt != VT_UNKNOWN)
            return DISP_E_TYPEMISMATCH;
        void* object = nullptr;
        const HRESULT result =
            v.vt == VT_EMPTY ? S_OK : QueryInto(v.punkVal, type == VT_DISPATCH ? IID_IDispatch : IID_IUnknown, &object);
        if (FAILED(result))
            return result;
        out.vt = type;
        // The variant takes over the reference QueryInterface added; a null object yields a typed
        // null pointer.
        out.punkVal = static_cast<IUnknown*>(object);
        return S_OK;
    }
    // Comes after the object targets, so that VT_DISPATCH to VT_UNKNOWN asks for the interface and
    // does not read the value property.
    if (v.vt == VT_DISPATCH)
        return ConvertObjectValue(v.pdispVal, flags, type, out);
    const bool sourceHandled = v.vt == VT_EMPTY || v.vt == VT_BSTR || IsNumberType(v.vt);
    if (!sourceHandled || (type != VT_BSTR && !IsNumberType(type)))
        return v.vt == VT_UNKNOWN ? DISP_E_TYPEMISMATCH : DISP_E_BADVARTYPE;

    if (type == VT_BSTR) {
        // An empty source gives a real string of length 0, so a null result means a failed
        // allocation.
        const BSTR text = v.vt == VT_EMPTY ? SysAllocStringLen(nullptr, 0) : com::BstrFromUtf8(TextOf(v, flags));
        if (!text)
            return E_OUTOFMEMORY;
        out.vt = VT_BSTR;
        out.bstrVal = text;
        return S_OK;
    }
    Number n;
    if (v.vt == VT_BSTR) {
        const std::string text = com::Utf8FromBstr(v.bstrVal);
        // The two words are tried first because ParseNumber would refuse them. Other text such as
        // " 2 " is parsed and counts as true when nonzero.
        if (type == VT_BOOL && (EqualsIgnoringCase(Trimmed(text), "true") || EqualsIgnoringCase(Trimmed(text), "false"))) {
            out.vt = VT_BOOL;
            out.ullVal = 0;
            out.boolVal = EqualsIgnoringCase(Trimmed(text), "true") ? VARIANT_TRUE : VARIANT_FALSE;
            return S_OK;
        }
        const HRESULT parsed = ParseNumber(text, n);
        if (FAILED(parsed))
            return parsed;
    } else {
        n = NumberOf(v);
    }
    return StoreNumber(n, type, out);
}

}  // namespace

void VariantInit(VARIANTARG* value)
{
    if (!value)
        return;
    // Releases nothing, so it is for raw storage or a value already given up; a live one needs
    // VariantClear.
    std::memset(value, 0, sizeof *value);
}

HRESULT VariantClear(VARIANTARG* value)
{
    if (!value)
        return E_INVALIDARG;
    if (!IsValidType(value->vt))
        return DISP_E_BADVARTYPE;
    if (value->vt & VT_ARRAY) {
        const HRESULT result = SafeArrayDestroy(value->parray);
        if (FAILED(result))
            return result;
    } else if (value->vt == VT_BSTR) {
        SysFreeString(value->bstrVal);
    } else if ((value->vt == VT_DISPATCH || value->vt == VT_UNKNOWN) && value->punkVal) {
        value->punkVal->Release();
    }
    // Zeroing lets a second call find VT_EMPTY. A reference owns nothing: VT_BSTR | VT_BYREF
    // matches no branch above and ends here with its target untouched.
    VariantInit(value);
    return S_OK;
}

HRESULT VariantCopy(VARIANTARG* destination, const VARIANTARG* source)
{
    if (!destination || !source)
        return E_INVALIDARG;
    if (destination == source)
        return S_OK;
    if (!IsValidType(source->vt))
        return DISP_E_BADVARTYPE;
    // Starts as a bitwise copy, enough for plain values and references; the branches then
    // duplicate or count what the source owns. The destination stays as it was until all of this
    // has succeeded.
    VARIANT copy = *source;
    if (source->vt & VT_ARRAY) {
        if (source->parray) {
            const HRESULT result = SafeArrayCopy(source->parray, &copy.parray);
            if (FAILED(result))
                return result;
        }
    } else if (source->vt == VT_BSTR && source->bstrVal) {
        // Copied by byte length, which keeps embedded zeros and an odd last byte.
        copy.bstrVal = SysAllocStringByteLen(reinterpret_cast<LPCSTR>(source->bstrVal), SysStringByteLen(source->bstrVal));
        if (!copy.bstrVal)
            return E_OUTOFMEMORY;
    } else if ((source->vt == VT_DISPATCH || source->vt == VT_UNKNOWN) && source->punkVal) {
        source->punkVal->AddRef();
    }
    const HRESULT cleared = VariantClear(destination);
    if (FAILED(cleared)) {
        // The copy already owns a duplicate or a reference, which would leak if the destination
        // cannot be cleared.
        VariantClear(&copy);
        return cleared;
    }
    *destination = copy;
    return S_OK;
}

HRESULT VariantCopyInd(VARIANT* destination, const VARIANTARG* source)
{
    if (!destination || !source)
        return E_INVALIDARG;
    if (!(source->vt & VT_BYREF))
        return VariantCopy(destination, source);
    if (!IsValidType(source->vt) || !source->byref)
        return source->byref ? DISP_E_BADVARTYPE : E_INVALIDARG;
    const VARTYPE target = source->vt & ~VT_BYREF;
    if (target == VT_VARIANT) {
        if (source->pvarVal->vt & VT_BYREF)
            return E_INVALIDARG;  // a reference to a reference is not a value
        return VariantCopy(destination, source->pvarVal);
    }
    // A value-holding view of what the reference points at, then a deep copy of it.
    VARIANT view;
    // The view only borrows what the reference points at, so it is never cleared; VariantCopy
    // makes the owned duplicate.
    VariantInit(&view);
    view.vt = target;
    if (target & VT_ARRAY)
        view.parray = *source->pparray;
    else if (const ULONG size = com::detail::SizeOfType(target); size != 0 && size <= sizeof view.ullVal)
        std::memcpy(&view.ullVal, source->byref, size);
    else
        return DISP_E_BADVARTYPE;
    return VariantCopy(destination, &view);
}

HRESULT VariantChangeType(VARIANTARG* destination, const VARIANTARG* source, USHORT flags, VARTYPE type)
{
    if (!destination || !source)
        return E_INVALIDARG;
    VARIANT value;
    VariantInit(&value);
    // A private copy lets source and destination be the same variant, and strips the reference
    // that Convert does not accept.
    HRESULT result = VariantCopyInd(&value, source);
    if (FAILED(result))
        return result;
    VARIANT converted;
    VariantInit(&converted);
    result = Convert(value, flags, type, converted);
    VariantClear(&value);
    if (FAILED(result)) {
        VariantClear(&converted);
        return result;
    }
    result = VariantClear(destination);
    if (FAILED(result)) {
        VariantClear(&converted);
        return result;
    }
    *destination = converted;
    return S_OK;
}

HRESULT VariantChangeTypeEx(VARIANTARG* destination, const VARIANTARG* source, LCID, USHORT flags, VARTYPE type)
{
    // The locale argument has no effect; numbers are read and written in the C form whatever it
    // says.
    return VariantChangeType(destination, source, flags, type);
}
