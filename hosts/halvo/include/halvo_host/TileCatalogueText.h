// The tile catalogue of the host from a description a person writes: its manufacturers, their
// series, the labels of the tile properties and the tiles, each tile with its shape and sizes, from
// which its tile record is made, and its texture bitmap. halvo-tiles writes the catalogue (the
// tables the tile editor reads) from it.
//
// One statement a line; '#' starts a comment line; a word with blanks in double quotes; numbers in
// the C locale; ids are whole numbers above 0, unique within their table; sizes in centimetres.
//
//   manufacturer <id> <name>                       tblHersteller
//   series <id> <manufacturer id> <name>           tblSerie
//   type|material|structure|finish <id> <name>     tblTyp, tblMaterialien, tblStrukturen, tblGlanzMatt
//   tile <id> <series id> <name> <shape> texture <bitmap> [price <euros>] [order <text>]
//        [delivery <days>] [type <id>] [material <id>] [structure <id>] [finish <id>]
//                                                  tblFliesen; <shape> is one of
//        rectangle <width> <height>
//        chamfered <width> <height> <chamfer 1> <chamfer 2>   (every corner cut)
//        hexagon <side>
//       The bitmap (a .bmp file) lies in the description's folder or below it; one copy covers one
//       tile. A label left out is the first of its table (none when the table is empty).
//
// Errors name the line: an unknown statement or key, a missing or extra value, a number that does
// not read, an id used twice or naming nothing of its kind, a size that is not above 0 (or a
// chamfer that takes the whole side), a text too long for its column, a bitmap outside the folder.
#pragma once

#include <string>
#include <vector>

#include "tools/TileCatalogue.h"

namespace halvo_host {

struct TileCatalogueText {
    daotest::TileCatalogueRows rows;
    std::vector<std::string> bitmaps;  // as the tiles name them, relative to the folder, in tile order
};

// Reads a description; the tiles' records name their bitmaps by the Windows path of
// `bitmapFolderWindows` (no trailing backslash) and the name given. False with "line N: reason".
bool ParseTileCatalogue(const std::string& text, const std::string& bitmapFolderWindows, TileCatalogueText& catalogue,
                        std::string& error);

}  // namespace halvo_host
