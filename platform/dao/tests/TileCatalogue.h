// A small tile article catalogue in the seven tables the tile editor reads, written with the sqlite3
// tool, and the values it holds.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "win/WinTypes.h"

namespace daotest {

constexpr size_t kTileRecordSize = 376;  // the tile record kept in Geometrie

struct CatalogueTile {
    LONG id;
    std::optional<LONG> serienId;
    std::optional<std::string> beschreibung;
    std::string geometrie;
    LONGLONG preisTenThousandths;  // Preis as currency
    std::string bestellnummer;
    SHORT lieferzeit;
    LONG typ, materialId, strukturId, glanzMatt;
};

// The tiles in table order (not in ID order): one without SerienID and one without Beschreibung.
const std::vector<CatalogueTile>& CatalogueTiles();

// Writes the catalogue as a new database file.
void WriteTileCatalogue(const std::string& posixPath);

}  // namespace daotest
