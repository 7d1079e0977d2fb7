/*
 * Turns the text of a tile catalogue into table rows and a list of bitmap names.
 * ParseTileCatalogue splits each line and passes the words to Reader, which checks them, appends
 * the rows and remembers the ids of each table. A statement can refer only to ids from lines above
 * it, so a manufacturer precedes its series and a series its tiles. After the last line Finish
 * fills in the labels the tiles left out. The first fault, thrown through Fail, ends the reading
 * and leaves an empty catalogue and one message.
 */
#include "halvo_host/TileCatalogueText.h"

#include <charconv>
#include <cmath>
#include <map>
#include <set>
#include <sstream>

#include "StatementWords.h"
#include "fliesen/TileRecord.h"

namespace halvo_host {

namespace {

// The columns' widths in characters.
constexpr size_t kNameColumn = 50, kDescriptionColumn = 100, kOrderColumn = 30;
constexpr float kLargestTile = 1000;  // centimetres a side
constexpr int kLongestDelivery = 32767;  // days: the column is 16 bits

// Gives the word back unchanged or fails; what names the value in the message. The length is
// counted in bytes, so a character that takes two bytes counts twice.
std::string Text(const std::string& word, size_t column, const char* what)
{
    if (word.empty())
        Fail(std::string(what) + " is empty");
    if (word.size() > column)
        Fail(std::string(what) + " '" + word + "' is longer than " + std::to_string(column) + " characters");
    return word;
}

float Size(const std::string& word)
{
    const float value = ReadFloat(word);
    // The limit itself is allowed: 1000 passes, 0 and 1000.5 do not.
    if (!(value > 0) || value > kLargestTile)
        Fail("a size of " + word + " cm: tiles measure more than 0 and at most " +
             std::to_string(static_cast<int>(kLargestTile)) + " cm");
    return value;
}

// Euros with up to four decimals, as the currency column keeps them.
LONGLONG Price(const std::string& word)
{
    double value = 0;
    const char* end = word.data() + word.size();
    const auto [stop, error] = std::from_chars(word.data(), end, value);
    // A price of 0 is allowed. The upper bound keeps the scaled value at 1e13 or less, well within
    // a LONGLONG.
    if (error != std::errc() || stop != end || !std::isfinite(value) || value < 0 || value > 1e9)
        Fail("'" + word + "' is no price");
    // Rounded, not cut off, because the product of a decimal fraction can come out just below the
    // whole number: 19.99 becomes 199900.
    return std::llround(value * 10000);
}

// A bitmap's name within the folder: no way out of it.
std::string Bitmap(const std::string& word)
{
    // The first character rules out a path from the root, the colon a drive letter.
    if (word.empty() || word[0] == '/' || word[0] == '\\' || word.find(':') != std::string::npos)
        Fail("the bitmap '" + word + "' is not a name within the description's folder");
    std::istringstream parts(word);
    // Looks at each folder by itself: a/../b.bmp fails on its second part, a//b.bmp on the empty
    // one, while a..b.bmp is a plain name.
    for (std::string part; std::getline(parts, part, '/');)
        if (part.empty() || part == "." || part == "..")
            Fail("the bitmap '" + word + "' is not a name within the description's folder");
    // The split above knows only '/', so a part such as ..\b.bmp gets through it and is stopped
    // here.
    if (word.find('\\') != std::string::npos)
        Fail("the bitmap '" + word + "' names its folders with '/'");
    return word;
}

// Collects one catalogue, as the known ids live as long as the reader. It writes straight into the
// caller's object, which must outlive it.
class Reader {
public:
    Reader(const std::string& folder, TileCatalogueText& out) : m_folder(folder), m_out(out) {}

    // Needs at least one word; the caller sees to that by passing over blank lines.
    void Statement(const std::vector<std::string>& w)
    {
        const std::string& name = w[0];
        daotest::TileCatalogueRows& rows = m_out.rows;
        if (name == "manufacturer") {
            Count(w, 3, 3);
            const LONG id = NewId("manufacturer", w[1]);
            rows.hersteller.push_back({id, Text(w[2], kNameColumn, "the manufacturer's name")});
        } else if (name == "series") {
            Count(w, 4, 4);
            const LONG id = NewId("series", w[1]);
            rows.serien.push_back({id, Known("manufacturer", w[2]), Text(w[3], kNameColumn, "the series' name")});
        } else if (Labels(name)) {
            Count(w, 3, 3);
            const LONG id = NewId(name, w[1]);
            Labels(name)->push_back({id, Text(w[2], kNameColumn, ("the " + name + "'s name").c_str())});
        } else if (name == "tile") {
            Tile(w);
        } else {
            Fail("unknown statement '" + name + "'");
        }
    }

    // The labels a tile left out: the first of their tables.
    void Finish()
    {
        // Has to wait for the last line, since a label table may follow the tiles. 0 means "not
        // given", because ReadId lets no such id through. The first label is the first in the
        // text, not the lowest id: after type 7 and type 3 a tile without a type gets 7. With an
        // empty table the field stays 0.
        for (size_t i = 0; i < m_out.rows.tiles.size(); ++i) {
            daotest::CatalogueTile& tile = m_out.rows.tiles[i];
            for (auto [field, table] : {std::pair{&tile.typ, "type"}, {&tile.materialId, "material"},
                                        {&tile.strukturId, "structure"}, {&tile.glanzMatt, "finish"}})
                if (*field == 0 && !Labels(table)->empty())
                    *field = Labels(table)->front().id;
        }
    }

private:
    // Null for a name that is not one of the four label tables; Statement and Tile use that as
    // their test for such a name.
    std::vector<daotest::CatalogueLabel>* Labels(const std::string& table)
    {
        daotest::TileCatalogueRows& rows = m_out.rows;
        if (table == "type")
            return &rows.typen;
        if (table == "material")
            return &rows.materialien;
        if (table == "structure")
            return &rows.strukturen;
        if (table == "finish")
            return &rows.glanzMatt;
        return nullptr;
    }

    static void Count(const std::vector<std::string>& w, size_t least, size_t most)
    {
        if (w.size() < least || w.size() > most)
            Fail("wrong number of values for '" + w[0] + "'");
    }

    LONG NewId(const std::string& table, const std::string& word)
    {
        const LONG id = ReadId(word);
        // Ids are unique within their table only: type 1 and material 1 can stand side by side.
        if (!m_ids[table].insert(id).second)
            Fail("the " + table + " id " + word + " is used twice");
        return id;
    }

    LONG Known(const std::string& table, const std::string& word)
    {
        const LONG id = ReadId(word);
        if (!m_ids[table].count(id))
            Fail("no " + table + " has the id " + word);
        return id;
    }

    void Tile(const std::vector<std::string>& w)
    {
        Count(w, 6, 24);
        daotest::CatalogueTile tile{};
        tile.id = NewId("tile", w[1]);
        tile.serienId = Known("series", w[2]);
        tile.beschreibung = Text(w[3], kDescriptionColumn, "the tile's name");
        const std::string& shape = w[4];
        size_t next = 5;
        // Hands out the next word and moves on. The reference points into w, so it holds for the
        // whole call.
        auto value = [&](const char* what) -> const std::string& {
            if (next >= w.size())
                Fail(std::string("the tile lacks its ") + what);
            return w[next++];
        };
        fliesen::TileRecord record;
        if (shape == "rectangle") {
            // Width and height are read in separate declarators, which fixes their order; as
            // arguments of one call they could be evaluated in either order and swap.
            const float width = Size(value("width")), height = Size(value("height"));
            record = fliesen::MakeRectangleTile(width, height);
        } else if (shape == "chamfered") {
            const float width = Size(value("width")), height = Size(value("height"));
            const float upright = Size(value("first chamfer")), level = Size(value("second chamfer"));
            // The first chamfer is measured along the height, the second along the width. On a
            // tile 20 wide and 30 high a first chamfer of 29 passes and one of 30 fails, as
            // nothing of the side would be left.
            if (upright >= height || level >= width)
                Fail("a chamfer takes the whole side of the tile");
            record = fliesen::MakeChamferedTile(width, height, upright, level, 0);
        } else if (shape == "hexagon") {
            record = fliesen::MakeHexagonTile(Size(value("side")));
        } else {
            Fail("unknown shape '" + shape + "' (rectangle, chamfered or hexagon)");
        }
        std::string bitmap;
        // The rest are pairs of key and value in any order. A key at the end without its value
        // fails in value(), and of a repeated key the last one counts.
        while (next < w.size()) {
            const std::string& key = w[next++];
            const std::string& given = value(key.c_str());
            if (key == "texture")
                bitmap = Bitmap(given);
            else if (key == "price")
                tile.preisTenThousandths = Price(given);
            else if (key == "order")
                tile.bestellnummer = Text(given, kOrderColumn, "the order number");
            else if (key == "delivery") {
                // ReadId refuses 0, so a delivery takes from 1 to 32767 days, and the cast to
                // SHORT below loses nothing.
                const int32_t days = ReadId(given);
                if (days > kLongestDelivery)
                    Fail("a delivery of " + given + " days");
                tile.lieferzeit = static_cast<SHORT>(days);
            } else if (Labels(key)) {
                const LONG id = Known(key, given);
                (key == "type" ? tile.typ : key == "material" ? tile.materialId : key == "structure" ? tile.strukturId
                                                                                                     : tile.glanzMatt) = id;
            } else {
                Fail("unknown key '" + key + "' of a tile");
            }
        }
        // Bitmap refuses an empty name, so an empty string here means that no texture was given.
        if (bitmap.empty())
            Fail("the tile names no texture bitmap");
        // The record gets the full path with backslashes, the list of bitmaps keeps the name with
        // '/'. The folder C:\tiles and wood/oak.bmp give C:\tiles\wood\oak.bmp.
        std::string path = m_folder + "\\" + bitmap;
        for (char& c : path)
            c = c == '/' ? '\\' : c;
        if (path.size() >= fliesen::kTileTexturNameSize)
            Fail("the bitmap's path is longer than " + std::to_string(fliesen::kTileTexturNameSize - 1) + " characters");
        record.SetTexturFile(path);
        uint8_t bytes[fliesen::kTileRecordSize];
        fliesen::WriteTileRecord(record, bytes);
        // The length is given because the record's bytes may contain zeros, at which a plain C
        // string would end.
        tile.geometrie.assign(reinterpret_cast<const char*>(bytes), sizeof bytes);
        // Both lists grow together, so a tile and its bitmap share the same index. This comes
        // last, so a tile with a fault adds to neither.
        m_out.rows.tiles.push_back(tile);
        m_out.bitmaps.push_back(bitmap);
    }

    std::string m_folder;
    TileCatalogueText& m_out;
    std::map<std::string, std::set<LONG>> m_ids;
};

}  // namespace

bool ParseTileCatalogue(const std::string& text, const std::string& bitmapFolderWindows, TileCatalogueText& catalogue,
                        std::string& error)
{
    catalogue = TileCatalogueText{};
    Reader reader(bitmapFolderWindows, catalogue);
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    try {
        while (std::getline(lines, line)) {
            ++number;
            // A '#' starts a comment only as the line's first character after blanks. Skipped
            // lines are counted too, so the number in a message fits the text.
            const size_t first = line.find_first_not_of(" \t\r");
            if (first == std::string::npos || line[first] == '#')
                continue;
            reader.Statement(SplitWords(line));
        }
        // Thrown after the loop, so this message carries the number of the last line, or 0 for an
        // empty text.
        if (catalogue.rows.tiles.empty())
            Fail("the catalogue has no tile");
        reader.Finish();
    } catch (const StatementFault& fault) {
        error = "line " + std::to_string(number) + ": " + fault.reason;
        // Drops the rows read before the fault, so the caller never sees half a catalogue.
        catalogue = TileCatalogueText{};
        return false;
    }
    return true;
}

}  // namespace halvo_host
