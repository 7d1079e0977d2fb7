// Loading a library of the suite the way its host program does: by its Windows name, found beside
// the program or in the folders it was built in.
#pragma once

#include <string>
#include <vector>

#include "win/WinTypes.h"

namespace host_common {

// Loads `windowsName` ("HvDlg.dll") from beside the program or from `posixFolders`, in that order.
// Null with `error` naming the library and every folder searched when it is in none of them, or
// saying that the file found does not load.
HMODULE LoadHostLibrary(const std::string& windowsName, const std::vector<std::string>& posixFolders,
                        std::string& error);

}  // namespace host_common
