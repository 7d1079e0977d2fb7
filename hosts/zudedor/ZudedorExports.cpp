/*
 * Fills the export table from the loaded library; Load takes an empty result as success.
 */
#include "zudedor_host/ZudedorExports.h"

#include "host_common/HostLibrary.h"

namespace zudedor_host {

std::string BindZudedorExports(HMODULE library, ZudedorExports& exports)
{
    return HOST_COMMON_BIND_EXPORTS(ZUDEDOR_EXPORTS, library, exports);
}

}  // namespace zudedor_host
