// The tile article catalogue in the seven tables the tile editor reads, written from rows that the
// caller gives: manufacturers, series, the four label tables and the tiles with their Geometrie
// bytes. DB1's tests, the tile editor's tests and its end-to-end run build theirs with it.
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

// One row of a label table (tblHersteller, tblTyp, tblStrukturen, tblGlanzMatt, tblMaterialien).
struct CatalogueLabel {
    LONG id;
    std::string text;
};

struct CatalogueSeries {
    LONG id;
    LONG herstellerId;
    std::string serie;
};

struct TileCatalogueRows {
    std::vector<CatalogueLabel> hersteller;
    std::vector<CatalogueSeries> serien;
    std::vector<CatalogueLabel> typen, strukturen, glanzMatt, materialien;
    std::vector<CatalogueTile> tiles;  // in table order
};

// Writes the catalogue as a new database file in place of any file there (through a temporary
// file, so that a failure leaves what was there). False with the reason.
bool WriteTileCatalogue(const std::string& posixPath, const TileCatalogueRows& rows, std::string& error);

}  // namespace daotest
