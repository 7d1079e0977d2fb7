// The per-user desktop integration of the thumbnailer: the shell extension's registration, the
// thumbnailer entry in $XDG_DATA_HOME/thumbnailers and the MIME package in
// $XDG_DATA_HOME/mime/packages, with the MIME database brought up to date, and the thumbnail
// services' records of the suite's files they failed on before (FailureRecords.h) forgotten.
#pragma once

#include <string>
#include <vector>

namespace thumbnailer {

constexpr const char* kEntryName = "hvshlext.thumbnailer";
constexpr const char* kPackageName = "hvshlext.xml";

// The text of the thumbnailer entry for the program at `programPath` (absolute, POSIX).
std::string ThumbnailerEntry(const std::string& programPath);

// What was done, one line a step, with the files written or removed and where.
using Report = std::vector<std::string>;

// Each answers false with the reason in `error` when a step fails; the steps before it stay done
// and stand in `done`.
bool InstallForUser(const std::string& programPath, Report& done, std::string& error);
bool UninstallForUser(Report& done, std::string& error);

// What a person must know when thumbnail services that run thumbnailers in a sandbox cannot reach
// the program at `programPath`; empty when they can.
std::string SandboxNote(const std::string& programPath);

}  // namespace thumbnailer
