#include "hvexpldb_host/HvExplDBExports.h"

#include "win/WinModule.h"

namespace hvexpldb_host {

std::string BindHvExplDBExports(HMODULE library, HvExplDBExports& exports)
{
    HvExplDBExports bound;
#define HVEXPLDB_BIND_EXPORT(name, result, arguments)                                    \
    bound.name = reinterpret_cast<result(*) arguments>(GetProcAddress(library, #name)); \
    if (!bound.name) {                                                                  \
        exports = HvExplDBExports{};                                                    \
        return #name;                                                                   \
    }
    HVEXPLDB_EXPORTS(HVEXPLDB_BIND_EXPORT)
#undef HVEXPLDB_BIND_EXPORT
    exports = bound;
    return {};
}

}  // namespace hvexpldb_host
