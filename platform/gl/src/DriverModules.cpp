// The GL drivers' modules, kept mapped once loaded.
#include <dlfcn.h>
#include <link.h>

#include <string>

#include "Backend.h"

namespace wgl::detail {

void KeepDriversLoaded()
{
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) {
            const std::string path = info->dlpi_name ? info->dlpi_name : "";
            const std::string suffix = "_dri.so";
            // The strict size test keeps the subtraction from wrapping. RTLD_NOLOAD loads nothing
            // new; it lets RTLD_NODELETE mark the module already mapped.
            if (path.size() > suffix.size() && path.compare(path.size() - suffix.size(), suffix.size(), suffix) == 0)
                dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            // Zero continues the walk, so several drivers can be pinned.
            return 0;
        },
        nullptr);
}

}  // namespace wgl::detail
