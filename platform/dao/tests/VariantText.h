// A VARIANT as a short text of its type and value ("I4:7", "BSTR:Mare", "NULL"), so that tests
// state the values they expect in tables.
#pragma once

#include <string>

struct VARIANT;

namespace daotest {

std::string VariantText(const VARIANT& value);

}  // namespace daotest
