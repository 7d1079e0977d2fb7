/*
 * Turns a VARIANT, or the outcome of reading a field, into one comparable string. The type prefix
 * comes first, so equal numbers of different types give different texts. Reading a field by index
 * and by name goes through one template, which turns a thrown CDaoException into text as well.
 */
#include "VariantText.h"

#include <charconv>

#include "com/Bstr.h"
#include "com/SafeArray.h"
#include "com/Variant.h"
#include "dao/CDaoException.h"
#include "dao/CDaoRecordset.h"

namespace daotest {

std::string VariantText(const VARIANT& value)
{
    // to_chars gives the shortest digits that read back as the same number, independent of the
    // locale; 32 characters hold any double in this form.
    auto real = [](double number) {
        char buffer[32];
        return std::string(buffer, std::to_chars(buffer, buffer + sizeof buffer, number).ptr);
    };
    switch (value.vt) {
    case VT_EMPTY: return "EMPTY";
    case VT_NULL: return "NULL";
    case VT_I2: return "I2:" + std::to_string(value.iVal);
    case VT_I4: return "I4:" + std::to_string(value.lVal);
    case VT_R8: return "R8:" + real(value.dblVal);
    // The raw scaled integer is printed, so no rounding can hide a difference.
    case VT_CY: return "CY:" + std::to_string(value.cyVal.int64);
    case VT_DATE: return "DATE:" + real(value.date);
    case VT_BOOL: return "BOOL:" + std::to_string(value.boolVal);
    case VT_BSTR: return "BSTR:" + com::Utf8FromBstr(value.bstrVal);
    case VT_ARRAY | VT_UI1: {
        static constexpr char kDigits[] = "0123456789ABCDEF";
        std::string text = "BYTES:";
        const auto* bytes = static_cast<const unsigned char*>(value.parray->pvData);
        // Only the first dimension is counted, so the array is taken to have one.
        for (ULONG i = 0; i < value.parray->rgsabound[0].cElements; ++i) {
            text += kDigits[bytes[i] >> 4];
            text += kDigits[bytes[i] & 15];
        }
        return text;
    }
    default: return "VT" + std::to_string(value.vt);
    }
}

namespace {

template <typename Field>
std::string TextOfField(const CDaoRecordset& recordset, Field field)
{
    try {
        return VariantText(recordset.GetFieldValue(field));
    } catch (CDaoException* e) {
        // The number is copied out before Delete, which ends the life of the exception object.
        const std::string text = "ERR:" + std::to_string(e->m_pErrorInfo->m_lErrorCode);
        e->Delete();
        return text;
    }
}

}  // namespace

std::string FieldText(const CDaoRecordset& recordset, int index) { return TextOfField(recordset, index); }

std::string FieldText(const CDaoRecordset& recordset, const char* name) { return TextOfField(recordset, name); }

}  // namespace daotest
