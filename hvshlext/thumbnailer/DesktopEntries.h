// The per-user desktop integration of the thumbnailer: the shell extension's registration, the
// thumbnailer entry in $XDG_DATA_HOME/thumbnailers and the MIME package in
// $XDG_DATA_HOME/mime/packages, with the MIME database brought up to date.
#pragma once

#include <string>

namespace thumbnailer {

constexpr const char* kEntryName = "hvshlext.thumbnailer";
constexpr const char* kPackageName = "hvshlext.xml";

// The text of the thumbnailer entry for the program at `programPath` (absolute, POSIX).
std::string ThumbnailerEntry(const std::string& programPath);

// Each answers false with the reason in `error` when a step fails; the steps before it stay done.
bool InstallForUser(const std::string& programPath, std::string& error);
bool UninstallForUser(std::string& error);

}  // namespace thumbnailer
