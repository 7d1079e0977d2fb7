/*
 * Looks up the library's functions for the groups the caller asks for and reports the first
 * missing name, or an empty string on success. The table is built aside in a local and handed over
 * at the end, so a caller gets a complete set or an empty one.
 */
#include "hvexpldb_host/HvExplDBExports.h"

#include "host_common/HostLibrary.h"

namespace hvexpldb_host {

std::string BindHvExplDBExports(HMODULE library, HvExplDBExports& exports, unsigned groups)
{
    // Starts with null pointers, and the groups not asked for stay that way.
    HvExplDBExports all{};
#define HVEXPLDB_TAKE_EXPORT(name, result, arguments) all.name = group.name;
// Binds into a table of its own, then copies just this list's names, so groups bound earlier are
// kept.
#define HVEXPLDB_BIND_GROUP(flag, LIST)                                                \
    if (groups & (flag)) {                                                             \
        HvExplDBExports group{};                                                       \
        if (std::string missing = HOST_COMMON_BIND_EXPORTS(LIST, library, group); !missing.empty()) { \
            exports = {};                                                              \
            return missing;                                                            \
        }                                                                              \
        LIST(HVEXPLDB_TAKE_EXPORT)                                                     \
    }
    HVEXPLDB_BIND_GROUP(kManagerExports, HVEXPLDB_MANAGER_EXPORTS)
    HVEXPLDB_BIND_GROUP(kTextureExports, HVEXPLDB_TEXTURE_EXPORTS)
    HVEXPLDB_BIND_GROUP(kObjectExports, HVEXPLDB_OBJECT_EXPORTS)
    HVEXPLDB_BIND_GROUP(kWindowExports, HVEXPLDB_WINDOW_EXPORTS)
#undef HVEXPLDB_BIND_GROUP
#undef HVEXPLDB_TAKE_EXPORT
    exports = all;
    return {};
}

}  // namespace hvexpldb_host
