// The catalogue library's exports, bound by name into one typed table, as its host binds them.
#pragma once

#include <string>

#include "hvexpldb/HvExplDB.h"

namespace hvexpldb_host {

struct HvExplDBExports {
#define HVEXPLDB_EXPORT_POINTER(name, result, arguments) result(*name) arguments = nullptr;
    HVEXPLDB_EXPORTS(HVEXPLDB_EXPORT_POINTER)
#undef HVEXPLDB_EXPORT_POINTER
};

// Binds every export from `library`; answers the name of the first one missing (the table is
// then left empty), or an empty text when all were found.
std::string BindHvExplDBExports(HMODULE library, HvExplDBExports& exports);

}  // namespace hvexpldb_host
