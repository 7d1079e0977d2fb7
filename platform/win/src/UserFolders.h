// Where the user's folders are on this system: the XDG base directories, the documents folder and
// the suite's own configuration folder. Private to the layer.
#pragma once

#include <string>

namespace win {

// The environment variable that replaces the suite's configuration folder, so that tests and
// second installations keep their registry and profile files apart from the user's.
constexpr const char* kConfigFolderVariable = "HALVO_CONFIG_DIR";

std::string HomeFolder();  // $HOME, else the account's home directory
std::string AccountName();  // the login name of the account the process runs as, else $USER
std::string ConfigHomeFolder();  // $XDG_CONFIG_HOME, else ~/.config
std::string DataHomeFolder();  // $XDG_DATA_HOME, else ~/.local/share
std::string DocumentsFolder();  // XDG_DOCUMENTS_DIR of the user's folder settings, else the home folder
std::string SuiteConfigFolder();  // $HALVO_CONFIG_DIR, else <config home>/halvo-suite

// Creates a folder and its missing parents (0700, as configuration is private). errno set on failure.
bool MakeFolders(const std::string& posixFolder);

}  // namespace win
