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

// The groups of exports a library is bound for (the others stay null): a library that serves the
// database manager without the explorer window, or one that stands in for the window alone.
enum HvExplDBExportGroups : unsigned {
    kManagerExports = 1,
    kTextureExports = 2,
    kWindowExports = 4,
    kObjectExports = 8,
    kAllExports = kManagerExports | kTextureExports | kObjectExports | kWindowExports,
};

// Binds every export of the groups from `library`; answers the name of the first one missing (the
// table is then left empty), or an empty text when all were found.
std::string BindHvExplDBExports(HMODULE library, HvExplDBExports& exports, unsigned groups = kAllExports);

}  // namespace hvexpldb_host
