// A VARIANT as a short text of its type and value ("I4:7", "BSTR:Mare", "NULL"), so that tests
// state the values they expect in tables.
#pragma once

#include <string>

struct VARIANT;
class CDaoRecordset;

namespace daotest {

std::string VariantText(const VARIANT& value);

// The current row's field as VariantText gives it, or "ERR:" and the error number of the
// CDaoException that reading it threw.
std::string FieldText(const CDaoRecordset& recordset, int index);
std::string FieldText(const CDaoRecordset& recordset, const char* name);

}  // namespace daotest
