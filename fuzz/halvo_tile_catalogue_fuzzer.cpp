// The description of the host's tile catalogue (parsed only: nothing is written).
#include <algorithm>
#include <string>

#include "FuzzInput.h"
#include "fliesen/TileRecord.h"
#include "halvo_host/TileCatalogueText.h"

// Parses the input as a catalogue description against a fixed folder name, then checks the two
// lists it yields: tiles, whose records must decode to a size above zero, and bitmap paths, which
// must stay relative and below the folder. A refusal must name its line and leave no tiles.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    halvo_host::TileCatalogueText catalogue;
    std::string error;
    const bool parsed = halvo_host::ParseTileCatalogue(text, "Z:\\catalogue", catalogue, error);
    fuzz::Require(parsed || error.rfind("line ", 0) == 0, "a refusal that names no line");
    if (!parsed) {
        fuzz::Require(catalogue.rows.tiles.empty(), "a refused description that left tiles");
        return 0;
    }
    fuzz::Require(!catalogue.rows.tiles.empty(), "a catalogue without tiles");
    fuzz::Require(catalogue.bitmaps.size() == catalogue.rows.tiles.size(), "a tile without its bitmap");
    for (const daotest::CatalogueTile& tile : catalogue.rows.tiles) {
        // Every record reads back as the engine reads the catalogue's.
        fliesen::TileRecord record;
        fuzz::Require(fliesen::ReadTileRecord(tile.geometrie.data(), tile.geometrie.size(), record),
                      "a tile record the engine refuses");
        fuzz::Require(record.texturWidth > 0 && record.texturHeight > 0, "a tile that cannot be laid");
    }
    for (const std::string& bitmap : catalogue.bitmaps) {
        fuzz::Require(!bitmap.empty() && bitmap[0] != '/', "a bitmap outside the description's folder");
        // Walks the path one component at a time. For "a/../b" the pieces start at 0 and 2, and
        // the second is "..", which fails; a name such as "a..b" passes, being compared whole. The
        // last piece ends at the string's size, which pushes at past it and ends the loop.
        for (size_t at = 0; at <= bitmap.size();) {
            const size_t end = std::min(bitmap.find('/', at), bitmap.size());
            fuzz::Require(bitmap.substr(at, end - at) != "..", "a bitmap outside the description's folder");
            at = end + 1;
        }
    }
    return 0;
}
