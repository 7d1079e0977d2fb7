// Folders that belong to the current user.
#pragma once

#include <string>

namespace win {

// The user's application-data folder in Windows form without a trailing separator: the folder of
// $XDG_CONFIG_HOME when it is absolute, else ~/.config. False when neither can be told (no
// usable $XDG_CONFIG_HOME and no home folder). The folder need not exist yet.
bool GetApplicationDataFolder(std::string& windowsPath);

}  // namespace win
