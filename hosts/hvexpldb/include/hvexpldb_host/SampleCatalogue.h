// A sample catalogue for the host: folders of object, texture and material files, catalogue
// databases and a write database registered in a registry of its own, all inside one folder.
#pragma once

#include <string>
#include <vector>

#include "hvexpldb_host/HvExplDBHost.h"

namespace hvexpldb_host {

struct SampleCatalogue {
    std::string folder;        // POSIX
    std::string catalogueKey;  // the registry key the databases are registered under
    CatalogFolders folders;    // Windows forms, as InitCatalog takes them
    std::vector<std::string> files;  // every file made, POSIX
};

// The description of the sample's databases (the committed sample-catalogue.txt).
const std::string& SampleDescription();

// Makes the sample in `posixFolder` (made when missing). The process's settings move to the
// folder's "config" first (HALVO_CONFIG_DIR), so that nothing is written outside it; the
// database engine is registered there. False with `error` naming the cause.
bool MakeSampleCatalogue(const std::string& posixFolder, SampleCatalogue& sample, std::string& error);

}  // namespace hvexpldb_host
