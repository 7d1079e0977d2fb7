/*
 * Fills the caller's export table from the loaded library and returns the macro's text.
 */
#include "hvexpldb_host/HvExplDBExports.h"

#include "host_common/HostLibrary.h"

namespace hvexpldb_host {

std::string BindHvExplDBExports(HMODULE library, HvExplDBExports& exports)
{
    return HOST_COMMON_BIND_EXPORTS(HVEXPLDB_EXPORTS, library, exports);
}

}  // namespace hvexpldb_host
