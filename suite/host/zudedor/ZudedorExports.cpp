/*
 * Looks up the engine's exports by name and gives the caller either a complete table or an emptied
 * one with the first name not found.
 */
#include "zudedor_host/ZudedorExports.h"

#include "win/WinModule.h"

namespace zudedor_host {

std::string BindZudedorExports(HMODULE library, ZudedorExports& exports)
{
    // Filled apart from the caller's table, which is replaced only once every lookup has
    // succeeded.
    ZudedorExports bound;
#define ZUDEDOR_BIND_EXPORT(name, result, arguments)                               \
    bound.name = reinterpret_cast<result(*) arguments>(GetProcAddress(library, #name)); \
    if (!bound.name) {                                                             \
        exports = ZudedorExports{};                                                \
        return #name;                                                              \
    }
    ZUDEDOR_EXPORTS(ZUDEDOR_BIND_EXPORT)
#undef ZUDEDOR_BIND_EXPORT
    exports = bound;
    return {};
}

}  // namespace zudedor_host
