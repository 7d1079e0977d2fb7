// The data access tests' tile article catalogue: the rows it holds, written by the fixture's
// catalogue writer.
#pragma once

#include <string>
#include <vector>

#include "tools/TileCatalogue.h"

namespace daotest {

// The tiles in table order (not in ID order): one without SerienID and one without Beschreibung.
const std::vector<CatalogueTile>& CatalogueTiles();

// Writes the catalogue as a new database file; a failure fails the test.
void WriteTileCatalogue(const std::string& posixPath);

}  // namespace daotest
