// Loading a library of the suite as its host does: by its Windows name from the folder it was
// built in, or from a given file or folder.
#pragma once

#include <string>
#include <type_traits>

#include "win/WinModule.h"
#include "win/WinTypes.h"

// Binds every export of an X(name, result, arguments) list from `library` into the member of that
// name of the table `exports`; answers the name of the first one missing (the table is then left
// empty), or an empty text when all were found.
#define HOST_COMMON_BIND_EXPORTS(LIST, library, exports)                                   \
    [&]() -> std::string {                                                                 \
        auto bound = std::remove_reference_t<decltype(exports)>{};                         \
        LIST(HOST_COMMON_BIND_EXPORT)                                                      \
        exports = bound;                                                                   \
        return {};                                                                         \
    }()
#define HOST_COMMON_BIND_EXPORT(name, result, arguments)                                   \
    bound.name = reinterpret_cast<result(*) arguments>(GetProcAddress(library, #name));   \
    if (!bound.name) {                                                                     \
        exports = {};                                                                      \
        return #name;                                                                      \
    }

namespace host_common {

// Loads `name` ("Zudedor.dll") through the module search path set to `buildFolder` (the program's
// own folder is searched first), or, with `posixFolder`, the library of that name in that folder.
// Null with `error` naming the file and the folders searched when it does not load; an empty
// `buildFolder` stands for a library that is not built.
HMODULE LoadLibraryByName(const std::string& name, const std::string& buildFolder, const std::string& posixFolder,
                          std::string& error);
// Loads the library file `posixPath` itself (a path ending in ".so"); null with `error` when it
// does not load.
HMODULE LoadLibraryFile(const std::string& posixPath, std::string& error);

}  // namespace host_common
