// Loading a library of the suite as its host does: by its Windows name from the folder it was
// built in, or from a given file or folder.
#pragma once

#include <string>

#include "win/WinTypes.h"

namespace host_common {

// Loads `name` ("Zudedor.dll") through the module search path set to `buildFolder`, or, with
// `posixFolder`, the library of that name in that folder. Null with `error` naming the file when
// it does not load.
HMODULE LoadLibraryByName(const std::string& name, const std::string& buildFolder, const std::string& posixFolder,
                          std::string& error);
// Loads the library file `posixPath` itself (a path ending in ".so"); null with `error` when it
// does not load.
HMODULE LoadLibraryFile(const std::string& posixPath, std::string& error);

}  // namespace host_common
