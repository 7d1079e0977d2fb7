/*
 * Turns a line-based text description into database files with the tables of a catalogue and
 * enters those files in the user's registry. Parse cuts each line into a Statement, from which
 * Parser collects rows for the database opened last; the disk is untouched until Write. Write
 * builds each file under a temporary name and renames it into place, and Register points registry
 * keys at the paths Write stored. The calls go Parse, Write, Register: m_folder is filled only by
 * a Write that succeeded, and Register and WrittenPaths depend on it. A bad line is thrown as
 * LineError internally and reaches the caller as false with a text naming the line.
 */
#include "tools/CatFixture.h"

#include <unistd.h>
#include <zlib.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>

#include "dao/SqlConnection.h"
#include "dao/SqlValue.h"
#include "dao/TextureCodec.h"
#include "win/WinError.h"
#include "win/WinPath.h"
#include "win/WinRegistry.h"
#include "win/WinText.h"

namespace dao {

// One future INSERT. Table and column names are pasted into the SQL by Insert while the values are
// bound, so names have to come from the literals in this code or from checked language names. A
// column left out of the list ends up NULL.
struct CatFixtureRow {
    std::string table;
    std::vector<std::pair<std::string, SqlValue>> values;
};

// What the parser gathers for one file. The rows keep the order of the description, and Build
// inserts them in that order after the tblDBInfo row, which is made from the scalar members here.
struct CatFixtureDatabase {
    std::string file;  // as the description names it
    bool write = false;
    int64_t id = 0;
    std::string name, picture, type = "JET", key;
    int64_t attribute = 0, active = 1;
    // Each language is a TEXT column in the name tables and also the name of a field on item,
    // folder and chunk lines, so LanguageColumns and the parser have to work from this same list.
    std::vector<std::string> languages{"DE"};
    // These flags decide in CreateStatements whether the optional tables, and the URL column of
    // tblMisc, exist at all. A row for such a table needs its flag set as well, or its INSERT
    // finds no table.
    bool hasRoots = false, hasMisc = false, miscUrl = false;
    std::vector<CatFixtureRow> rows;
    std::map<std::pair<std::string, int64_t>, int> lineOfId;  // (table, ID) -> the line that made it
    std::string path;  // where Write put it
};

namespace {

// The object tables by the word of their item line.
struct ItemKind {
    const char* command;
    const char* word;  // tbl<word>, tblLogNames<word>
    // This can differ from the table word: groups live in tblGRP, but their folder rows go to
    // tblHierHVG.
    const char* folderWord;  // tblHier<word>; empty: items have no folders
    // Selects the case in Parser::Item and forms the second group of a generated GUID.
    int objectType;
};
// A new kind needs more than an entry here: its table in kFixedTables, a case in the switch of
// Parser::Item and, if it has folders, its folder word in kFolderWords. The tblLogNames table
// follows from the entry by itself.
constexpr ItemKind kItemKinds[] = {
    {"object", "HVO", "HVO", 0}, {"group", "GRP", "HVG", 1}, {"texture", "BMP", "BMP", 2},
    {"material", "MAT", "MAT", 3}, {"animation", "ANI", "ANI", 4}, {"variant", "VAR", "", 5},
};
// CreateStatements makes a tblHier<word> and a tblHier<word>Def for each of these, and folder
// lines accept only these words. A folderWord of kItemKinds that is missing here would send rows
// to a table that was not created.
constexpr const char* kFolderWords[] = {"HVO", "BMP", "MAT", "ANI", "HVG"};

// Columns of the tables without language columns, in creation order.
struct TableColumns {
    const char* table;
    const char* columns;
};
// The column names have to match the ones the parser puts into its rows. Parse does not compare
// them, so a mismatch shows up only when Build runs the INSERT.
constexpr TableColumns kFixedTables[] = {
    {"tblDBInfo", "DBID INTEGER, Name TEXT, Picture BLOB, Attribute INTEGER"},
    {"tblExtHier", "Pos INTEGER, ClassID TEXT"},
    {"tblHVO", "ID INTEGER, bulkID INTEGER, GUID TEXT, Pix BLOB, PixLen INTEGER, DirID INTEGER, Dateiname TEXT, Geo BLOB, "
               "Lin BLOB, Notes TEXT, Details TEXT"},
    {"tblHVOBulk", "ID INTEGER, dx REAL, dy REAL, dz REAL"},
    {"tblGRP", "ID INTEGER, Blob0 BLOB, Blob0Len INTEGER, Blob0Sum INTEGER, Blob1 BLOB, Blob1Len INTEGER, Blob1Sum INTEGER, "
               "BMP BLOB, BMPLen INTEGER, BMPSum INTEGER, dx REAL, dy REAL, dz REAL, DefaultZ REAL, Flags INTEGER, GUID TEXT, "
               "Notes TEXT, Details TEXT"},
    {"tblBMP", "ID INTEGER, BLOB BLOB, blobSize INTEGER, col_r INTEGER, col_g INTEGER, col_b INTEGER, cx INTEGER, cy INTEGER, "
               "GUID TEXT, DirID INTEGER, Dateiname TEXT, Notes TEXT, Details TEXT"},
    {"tblMAT", "ID INTEGER, BLOB BLOB, BMP BLOB, GUID TEXT, PreviewBMP TEXT, DirID INTEGER, Dateiname TEXT, Notes TEXT, "
               "Details TEXT"},
    {"tblANI", "ID INTEGER, BLOB BLOB, BlobSize INTEGER, BMP BLOB, GUID TEXT, DirID INTEGER, Dateiname TEXT, Notes TEXT, "
               "Details TEXT"},
    {"tblVAR", "ID INTEGER, BLOB BLOB, BlobSize INTEGER, BMP BLOB, GUID TEXT, GUIDModule TEXT, Notes TEXT, Details TEXT"},
    {"tblChunkGRP", "ID INTEGER, ChunkID INTEGER, Len INTEGER, ChkSum INTEGER, BLOB BLOB"},
    {"tblChunkUnknown", "ID INTEGER, ChunkID INTEGER, Len INTEGER, ChkSum INTEGER, BLOB BLOB"},
    {"tblRefBMP", "ID INTEGER, bmpID INTEGER, Pos INTEGER"},
    {"tblDir", "ID INTEGER, ParentID INTEGER, DirName TEXT"},
};

SqlValue Integer(int64_t value)
{
    SqlValue v;
    v.kind = SqlValue::Kind::Integer;
    v.integer = value;
    return v;
}
SqlValue Real(double value)
{
    SqlValue v;
    v.kind = SqlValue::Kind::Real;
    v.real = value;
    return v;
}
SqlValue Text(std::string text)
{
    SqlValue v;
    v.kind = SqlValue::Kind::Text;
    v.bytes = std::move(text);
    return v;
}
// A blob, or Null for no bytes.
SqlValue Blob(std::string bytes)
{
    SqlValue v;
    if (bytes.empty())
        return v;
    v.kind = SqlValue::Kind::Blob;
    v.bytes = std::move(bytes);
    return v;
}

// The zlib CRC-32 as a signed number, so sums with the top bit set turn negative: the text
// 123456789 has the CRC 0xCBF43926, which is stored as -873187034. Empty data gives 0.
int64_t Crc(const std::string& bytes)
{
    const uLong crc = crc32(crc32(0, nullptr, 0), reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size()));
    return static_cast<int32_t>(static_cast<uint32_t>(crc));  // read back as a 32-bit integer
}

// Appends the low `bytes` bytes of the value, lowest first, whatever the byte order of the host:
// 54 becomes 36 00 00 00 in hexadecimal, and with two bytes 24 becomes 18 00.
void AppendWord(std::string& out, uint32_t value, int bytes = 4)
{
    for (int i = 0; i < bytes; ++i)
        out += static_cast<char>(value >> (8 * i) & 0xFF);
}

// A bottom-up 24-bit bitmap file of a diagonal gradient.
std::string BitmapFile(uint32_t width, uint32_t height)
{
    // Bitmap rows are padded to a multiple of four bytes. A width of 3 needs 9 bytes of pixels and
    // gets a stride of 12, so three zero bytes are appended to each row below.
    const uint32_t stride = (width * 3 + 3) & ~3u;
    const uint32_t pixelBytes = stride * height;
    std::string out = "BM";
    // The file size: 14 bytes of file header, 40 of BITMAPINFOHEADER, then the pixels. The same 54
    // is written again as the offset where the pixels start.
    AppendWord(out, 54 + pixelBytes);
    AppendWord(out, 0);
    AppendWord(out, 54);
    AppendWord(out, 40);  // BITMAPINFOHEADER
    AppendWord(out, width);
    AppendWord(out, height);
    AppendWord(out, 1, 2);
    AppendWord(out, 24, 2);
    // The six remaining header fields, from the compression to the count of important colours.
    // Zero means uncompressed and defaults for the rest, and these 24 bytes complete the 40
    // announced above.
    for (int i = 0; i < 6; ++i)
        AppendWord(out, 0);
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            // Pixels are stored blue, green, red, so blue grows with x, green with y, and red
            // stays at 128. The divisor falls back to 1 for a single column or row, which would
            // otherwise divide by zero.
            out += static_cast<char>(x * 255 / (width > 1 ? width - 1 : 1));
            out += static_cast<char>(y * 255 / (height > 1 ? height - 1 : 1));
            out += static_cast<char>(128);
        }
        out.append(stride - width * 3, '\0');
    }
    return out;
}

// The decoded texture block of a picture 1 << b pixels wide and 1 << a high in one texel word,
// without a table, then encoded.
std::string EncodedTexture(uint32_t a, uint32_t b, uint32_t colour)
{
    // The 48 header bytes stay zero except for the two exponents. For a picture 256 wide and 64
    // high, a is 6 at byte 8 and b is 8 at byte 12, followed by 16384 words of four bytes.
    std::string block(48, '\0');
    block[8] = static_cast<char>(a);
    block[12] = static_cast<char>(b);
    const size_t pixels = (size_t{1} << a) * (size_t{1} << b);
    block.reserve(block.size() + 4 * pixels);
    for (size_t p = 0; p < pixels; ++p)
        AppendWord(block, colour);
    return EncodeTexture(block);
}

// Carries a refusal from any depth of the parsing up to CatFixture::Parse, which puts the line
// number in front. It does not derive from std::exception, so a handler for that type would not
// catch it.
class LineError {
public:
    explicit LineError(std::string text) : m_text(std::move(text)) {}
    const std::string& Text() const { return m_text; }

private:
    std::string m_text;
};

// Being noreturn lets functions such as BytesOf end in a refusal without a return value, and lets
// callers go on as if the check had passed.
[[noreturn]] void Refuse(const std::string& text) { throw LineError(text); }

// Accepts decimal text that is used up to its end and fits 32 bits; "12a", "" and "2147483648"
// fail. On failure `value` keeps what it held.
bool ParseInteger(const std::string& text, int64_t& value)
{
    if (text.empty())
        return false;
    char* end = nullptr;
    // strtoll sets errno on overflow but does not clear it on success, so a leftover value from an
    // earlier call would make a good number fail.
    errno = 0;
    const long long parsed = std::strtoll(text.c_str(), &end, 10);
    if (errno || *end || parsed < INT32_MIN || parsed > INT32_MAX)
        return false;
    value = parsed;
    return true;
}

int64_t IntegerOf(const std::string& text, const char* what)
{
    int64_t value = 0;
    if (!ParseInteger(text, value))
        Refuse(std::string(what) + " '" + text + "' is no 32-bit whole number");
    return value;
}

// Returns at least one part and keeps empty ones: "5,,7" gives three parts and an empty text gives
// one empty part. Callers therefore see a stray comma as an empty value, which the number and
// language checks refuse.
std::vector<std::string> Split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t at; (at = text.find(separator, start)) != std::string::npos; start = at + 1)
        parts.push_back(text.substr(start, at - start));
    parts.push_back(text.substr(start));
    return parts;
}

std::vector<double> RealsOf(const std::string& text, size_t count, const char* what)
{
    std::vector<double> values;
    for (const std::string& part : Split(text, ',')) {
        char* end = nullptr;
        const double value = std::strtod(part.c_str(), &end);
        // For an empty part strtod stops at once at the terminator, so *end alone would let it
        // pass as 0.
        if (part.empty() || *end)
            Refuse(std::string(what) + " '" + text + "' is not " + std::to_string(count) + " numbers");
        values.push_back(value);
    }
    if (values.size() != count)
        Refuse(std::string(what) + " '" + text + "' is not " + std::to_string(count) + " numbers");
    return values;
}

// "<w>x<h>" as two sizes from 1 to `limit`.
void SizeOf(const std::string& text, uint32_t limit, uint32_t& width, uint32_t& height)
{
    const std::vector<std::string> parts = Split(text, 'x');
    int64_t w = 0, h = 0;
    if (parts.size() != 2 || !ParseInteger(parts[0], w) || !ParseInteger(parts[1], h) || w < 1 || h < 1 || w > limit ||
        h > limit)
        Refuse("size '" + text + "' is not <width>x<height> from 1 to " + std::to_string(limit));
    width = static_cast<uint32_t>(w);
    height = static_cast<uint32_t>(h);
}

// Reads a byte value written as kind:rest. Only the first colon separates, so text:a:b yields
// "a:b". Text without a colon leaves the kind empty and ends in the refusal at the bottom.
std::string BytesOf(const std::string& text)
{
    const size_t colon = text.find(':');
    const std::string kind = colon == std::string::npos ? std::string() : text.substr(0, colon);
    const std::string rest = colon == std::string::npos ? std::string() : text.substr(colon + 1);
    if (kind == "text")
        return rest;
    if (kind == "hex") {
        std::string out;
        if (rest.size() % 2)
            Refuse("hex bytes '" + rest + "' have an odd number of digits");
        for (size_t i = 0; i < rest.size(); i += 2) {
            const std::string pair = rest.substr(i, 2);
            if (!isxdigit(static_cast<unsigned char>(pair[0])) || !isxdigit(static_cast<unsigned char>(pair[1])))
                Refuse("'" + pair + "' is no hexadecimal byte");
            // Both digits were checked above, so stoi cannot throw here; Parse would not catch its
            // exception, as it handles LineError alone.
            out += static_cast<char>(std::stoi(pair, nullptr, 16));
        }
        return out;
    }
    if (kind == "size") {
        constexpr int64_t kMostBytes = 64 << 20;
        const int64_t count = IntegerOf(rest, "byte count");
        if (count < 0 || count > kMostBytes)
            Refuse("byte count " + rest + " is outside 0 to " + std::to_string(kMostBytes));
        std::string out(static_cast<size_t>(count), '\0');
        // The term i * 31 alone repeats every 256 bytes. The added i / 251 breaks that: byte 0 is
        // 0, while byte 256 is 31 * 256 + 1, whose low byte is 1.
        for (size_t i = 0; i < out.size(); ++i)
            out[i] = static_cast<char>((i * 31 + i / 251) & 0xFF);  // not a period of 256, so a shifted read shows
        return out;
    }
    if (kind == "bmp") {
        uint32_t width = 0, height = 0;
        SizeOf(rest, 1024, width, height);
        return BitmapFile(width, height);
    }
    Refuse("bytes '" + text + "' start with none of hex:, text:, size:, bmp:");
}

// One line cut into its word, positional values and named fields.
struct Statement {
    std::string word;
    std::vector<std::string> positional;
    std::vector<std::pair<std::string, std::string>> fields;
};

// Cuts at blanks and tabs outside quotes and drops the quotes. The first '=' outside quotes makes
// a token a field, so name="a b" gives the value "a b", a=b=c gives a the value "b=c", and "a=b"
// in quotes stays a positional value. Positional values must come before the fields.
Statement Cut(const std::string& line)
{
    Statement statement;
    std::vector<std::pair<std::string, bool>> tokens;  // text, whether a '=' stood outside quotes
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
            ++i;
        if (i >= line.size())
            break;
        std::string token;
        bool named = false, quoted = false;
        size_t nameEnd = std::string::npos;
        for (; i < line.size() && (quoted || (line[i] != ' ' && line[i] != '\t')); ++i) {
            const char c = line[i];
            if (c == '"') {
                // A quote may open or close in the middle of a token, which is how a field value
                // can be quoted without its name. An empty pair of quotes still makes a token with
                // no text.
                quoted = !quoted;
            } else if (quoted && c == '\\' && i + 1 < line.size() && (line[i + 1] == '"' || line[i + 1] == '\\')) {
                token += line[++i];  // any other backslash stands for itself, as in Windows paths
            } else {
                if (c == '=' && !quoted && !named) {
                    named = true;
                    // Measured in the token built so far and not in the line, because dropped
                    // quotes and escapes make the two positions differ. The '=' itself is appended
                    // next and skipped again when the token is split.
                    nameEnd = token.size();
                }
                token += c;
            }
        }
        if (quoted)
            Refuse("a quoted value has no closing '\"'");
        if (named)
            statement.fields.emplace_back(token.substr(0, nameEnd), token.substr(nameEnd + 1));
        else if (!statement.fields.empty())
            Refuse("'" + token + "' stands after the named fields");
        else
            tokens.emplace_back(token, false);
    }
    // Also reached when the first token is a field, as in id=5, because that went to the fields
    // and left no word.
    if (tokens.empty())
        Refuse("a line starts with its word");
    statement.word = tokens[0].first;
    for (size_t t = 1; t < tokens.size(); ++t)
        statement.positional.push_back(tokens[t].first);
    return statement;
}

// The named fields of one line; each is taken once, and those left over are refused.
class Fields {
public:
    explicit Fields(const Statement& statement) : m_statement(statement)
    {
        std::set<std::string> seen;
        for (const auto& [name, value] : statement.fields)
            if (!seen.insert(name).second)
                Refuse("field " + name + " is given twice");
    }
    // Asking does not count as taking: a field that is only tested with Has is still refused at
    // the end of the line.
    bool Has(const std::string& name) const { return Find(name) != nullptr; }
    std::string Take(const std::string& name, const std::string& fallback = {})
    {
        const std::string* value = Find(name);
        if (!value)
            return fallback;
        m_taken.insert(name);
        return *value;
    }
    std::string Require(const std::string& name)
    {
        if (!Has(name))
            Refuse(m_statement.word + " needs " + name + "=");
        return Take(name);
    }
    // Catches misspelled fields and fields that do not suit the line, such as key= on a write line
    // or a language the database did not declare. It must run after the handler has taken its
    // fields.
    void RefuseOthers() const
    {
        for (const auto& [name, value] : m_statement.fields)
            if (!m_taken.count(name))
                Refuse("a " + m_statement.word + " line has no field " + name);
    }

private:
    const std::string* Find(const std::string& name) const
    {
        for (const auto& [n, value] : m_statement.fields)
            if (n == name)
                return &value;
        return nullptr;
    }
    const Statement& m_statement;
    std::set<std::string> m_taken;
};

class Parser {
public:
    explicit Parser(std::vector<std::unique_ptr<CatFixtureDatabase>>& databases) : m_databases(databases) {}

    // Handles one statement; every word but database and write adds to the database opened last.
    // IDs that point to other rows, such as parents, folders or textures, only have to be numbers
    // and are not looked up, so a fixture can hold references that lead nowhere.
    void Line(const Statement& s, int number)
    {
        // Id stores this number with each new ID, so it must be set before any handler runs.
        m_line = number;
        Fields fields(s);
        if (s.word == "database" || s.word == "write") {
            StartDatabase(s, fields);
        } else {
            if (m_databases.empty())
                Refuse("a " + s.word + " line stands before the first database or write line");
            CatFixtureDatabase& db = *m_databases.back();
            if (s.word == "dir") {
                Count(s, 3);
                Add(db, "tblDir", {{"ID", Id(db, "tblDir", s.positional[0])}, {"ParentID", Integer(IntegerOf(s.positional[1], "parent"))},
                                   {"DirName", Text(s.positional[2])}});
            } else if (s.word == "folder") {
                Folder(db, s, fields);
            } else if (s.word == "chunk") {
                Chunk(db, s, fields);
            } else if (s.word == "root") {
                Count(s, 2);
                db.hasRoots = true;
                Add(db, "tblSpecialRoots", {{"TypeOfRoot", Integer(IntegerOf(s.positional[0], "type of root"))},
                                            {"ObjectID", Integer(IntegerOf(s.positional[1], "folder id"))}});
            } else if (s.word == "misc") {
                Count(s, 0);
                if (db.hasMisc)
                    Refuse("a database has one misc line");
                db.hasMisc = true;
                // The URL column exists only when url= is given. The row and the CREATE TABLE
                // statement both go by this flag, so they agree on whether the column is there.
                db.miscUrl = fields.Has("url");
                CatFixtureRow row{"tblMisc", {}};
                if (db.miscUrl)
                    row.values.emplace_back("URL", Text(fields.Take("url")));
                row.values.emplace_back("DoorRoot", Integer(IntegerOf(fields.Take("door", "0"), "door")));
                row.values.emplace_back("WindowRoot", Integer(IntegerOf(fields.Take("window", "0"), "window")));
                row.values.emplace_back("RoofWindowRoot", Integer(IntegerOf(fields.Take("roofwindow", "0"), "roofwindow")));
                db.rows.push_back(std::move(row));
            } else if (s.word == "exthier") {
                Count(s, 2);
                Add(db, "tblExtHier", {{"Pos", Integer(IntegerOf(s.positional[0], "position"))}, {"ClassID", Text(ClassId(s.positional[1]))}});
            } else if (s.word == "newobj") {
                if (!db.write)
                    Refuse("newobj lines belong to the write database");
                Count(s, 5);
                const char* const columns[] = {"dbid", "hierid", "objid", "objtype", "ForeignobjID"};
                CatFixtureRow row{"tblNewObj", {}};
                for (size_t i = 0; i < 5; ++i)
                    row.values.emplace_back(columns[i], Integer(IntegerOf(s.positional[i], columns[i])));
                db.rows.push_back(std::move(row));
            } else {
                const ItemKind* kind = nullptr;
                for (const ItemKind& k : kItemKinds)
                    if (s.word == k.command)
                        kind = &k;
                if (!kind)
                    Refuse("'" + s.word + "' is no statement of a fixture");
                Item(db, *kind, s, fields);
            }
        }
        // The handler may have added rows already when this refuses. That does no harm, because
        // Parse then drops all databases.
        fields.RefuseOthers();
    }

private:
    void StartDatabase(const Statement& s, Fields& fields)
    {
        Count(s, 1);
        auto db = std::make_unique<CatFixtureDatabase>();
        db->file = s.positional[0];
        db->write = s.word == "write";
        // The name is appended to the output folder later, so absolute paths and anything
        // containing ".." are refused, even a name such as a..b.
        if (db->file.empty() || db->file.find("..") != std::string::npos || db->file[0] == '/')
            Refuse("database file '" + db->file + "' is not a name inside the output folder");
        for (const auto& other : m_databases) {
            if (other->file == db->file)
                Refuse("database file " + db->file + " is described twice");
            if (db->write && other->write)
                Refuse("there is one write database");
        }
        db->id = IntegerOf(fields.Require("id"), "database id");
        db->name = fields.Take("name");
        db->attribute = IntegerOf(fields.Take("attribute", "0"), "attribute");
        db->picture = fields.Has("picture") ? BytesOf(fields.Take("picture")) : std::string();
        db->type = fields.Take("type", "JET");
        if (!db->write) {
            // The fallback is worked out whether or not key= is given, so each catalogue counts:
            // if the first has its own key, the second still defaults to "DB 2". Write databases
            // do not count, and leave key= and active= untaken, so those are refused there.
            db->key = fields.Take("key", "DB " + std::to_string(++m_catalogues));
            db->active = IntegerOf(fields.Take("active", "1"), "active");
        }
        if (fields.Has("languages")) {
            // Folded before the check, which accepts capitals only. The names become column names
            // in the SQL text, where they cannot be bound as values. Field names are matched
            // exactly, so languages=de still asks for DE= on the later lines.
            db->languages = Split(win::FoldCase(fields.Take("languages")), ',');
            for (const std::string& language : db->languages)
                if (language.empty() || language.size() > 4 ||
                    language.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ") != std::string::npos)
                    Refuse("language '" + language + "' is not one to four letters");
        }
        m_databases.push_back(std::move(db));
    }

    void Folder(CatFixtureDatabase& db, const Statement& s, Fields& fields)
    {
        Count(s, 3);
        const std::string word = win::FoldCase(s.positional[0]);
        bool known = false;
        for (const char* w : kFolderWords)
            known = known || word == w;
        if (!known)
            Refuse("folder word '" + s.positional[0] + "' is none of HVO, BMP, MAT, ANI, HVG");
        const std::string table = "tblHier" + word + "Def";
        // The ID has to be new within this one table, so folder 1 can exist once for HVO and once
        // for BMP.
        CatFixtureRow row{table, {{"ID", Id(db, table, s.positional[1])}, {"ParentID", Integer(IntegerOf(s.positional[2], "parent"))}}};
        for (const std::string& language : db.languages)
            if (fields.Has(language))
                row.values.emplace_back(language, Text(fields.Take(language)));
        row.values.emplace_back("BMP", Blob(BytesOf(fields.Take("picture", "text:"))));
        db.rows.push_back(std::move(row));
    }

    // Stores one chunk, with its length and checksum taken from the data. Neither the chunk nor
    // its object goes through Id, as one object may own several chunks.
    void Chunk(CatFixtureDatabase& db, const Statement& s, Fields& fields)
    {
        Count(s, 3);
        const std::string word = win::FoldCase(s.positional[0]);
        if (word != "HVO" && word != "GRP")
            Refuse("chunk word '" + s.positional[0] + "' is neither HVO nor GRP");
        const int64_t objectId = IntegerOf(s.positional[1], "object id");
        const int64_t chunkId = IntegerOf(s.positional[2], "chunk id");
        const std::string data = BytesOf(fields.Require("data"));
        Add(db, word == "GRP" ? "tblChunkGRP" : "tblChunkUnknown",
            {{"ID", Integer(objectId)}, {"ChunkID", Integer(chunkId)}, {"Len", Integer(static_cast<int64_t>(data.size()))},
             {"ChkSum", Integer(Crc(data))}, {"BLOB", Blob(data)}});
        CatFixtureRow names{"tblLogNamesChunk", {{"ID", Integer(objectId)}, {"ChunkID", Integer(chunkId)},
                                                 {"Offset", Integer(IntegerOf(fields.Take("offset", "0"), "offset"))}}};
        const size_t fixed = names.values.size();
        for (const std::string& language : db.languages)
            if (fields.Has(language))
                names.values.emplace_back(language, Text(fields.Take(language)));
        // A chunk gets a row of names only if at least one language was given; three values are
        // always there, so more than `fixed` means a name was added. Items differ and get their
        // row in any case.
        if (names.values.size() > fixed)
            db.rows.push_back(std::move(names));
    }

    void Item(CatFixtureDatabase& db, const ItemKind& kind, const Statement& s, Fields& fields)
    {
        Count(s, 1);
        const std::string table = std::string("tbl") + kind.word;
        const SqlValue id = Id(db, table, s.positional[0]);
        char guid[40];
        // The default GUID is built from the database ID, the kind and the item ID, so it stays
        // the same from run to run: texture 12 of database 7 gets
        // {00000007-0002-4000-8000-00000000000C}. The cast to 32 bits keeps a negative ID at eight
        // digits; sign-extended it would need sixteen and overrun the group of twelve. The text
        // takes 38 characters and its terminator.
        std::snprintf(guid, sizeof guid, "{%08X-%04X-4000-8000-%012llX}", static_cast<uint32_t>(db.id), kind.objectType,
                      static_cast<unsigned long long>(static_cast<uint32_t>(id.integer)));
        CatFixtureRow row{table, {{"ID", id}, {"GUID", Text(fields.Take("guid", guid))}}};
        auto& values = row.values;
        // A missing field reads as "text:", which gives no bytes; Blob then stores NULL, while the
        // length and sum columns get 0.
        auto bytes = [&](const char* field) { return BytesOf(fields.Take(field, "text:")); };
        auto addBlob = [&](const char* column, const std::string& data, const char* lengthColumn, const char* sumColumn) {
            values.emplace_back(column, Blob(data));
            if (lengthColumn)
                values.emplace_back(lengthColumn, Integer(static_cast<int64_t>(data.size())));
            if (sumColumn)
                values.emplace_back(sumColumn, Integer(Crc(data)));
        };
        for (const char* text : {"notes", "details"})
            if (fields.Has(text))
                values.emplace_back(text[0] == 'n' ? "Notes" : "Details", Text(fields.Take(text)));
        // tblGRP and tblVAR have no DirID and Dateiname columns. For groups and variants the two
        // fields stay untaken, so giving them is refused.
        if (kind.objectType != 1 && kind.objectType != 5) {
            values.emplace_back("DirID", Integer(IntegerOf(fields.Take("dir", "0"), "dir")));
            if (fields.Has("file"))
                values.emplace_back("Dateiname", Text(fields.Take("file")));
        }
        switch (kind.objectType) {
        case 0: {
            // The bulk row takes the object's own ID unless bulk= names another. Since the number
            // must be new in tblHVOBulk, object 3 with bulk=4 makes a later object 4 without bulk=
            // fail, and the message names the line of object 3.
            const SqlValue bulkId = Id(db, "tblHVOBulk", fields.Take("bulk", std::to_string(id.integer)));
            values.emplace_back("bulkID", bulkId);
            addBlob("Pix", bytes("picture"), "PixLen", nullptr);
            addBlob("Geo", bytes("geo"), nullptr, nullptr);
            addBlob("Lin", bytes("lin"), nullptr, nullptr);
            const std::vector<double> extent = RealsOf(fields.Take("extent", "0,0,0"), 3, "extent");
            db.rows.push_back({"tblHVOBulk", {{"ID", bulkId}, {"dx", Real(extent[0])}, {"dy", Real(extent[1])}, {"dz", Real(extent[2])}}});
            if (fields.Has("textures")) {
                // Counts the empty slots as well: textures=5,0,7 stores texture 5 at Pos 0 and
                // texture 7 at Pos 2.
                int64_t position = 0;
                // A texture id 0 leaves its slot empty.
                for (const std::string& texture : Split(fields.Take("textures"), ',')) {
                    const int64_t textureId = IntegerOf(texture, "texture id");
                    if (textureId != 0)
                        db.rows.push_back({"tblRefBMP", {{"ID", id}, {"bmpID", Integer(textureId)}, {"Pos", Integer(position)}}});
                    ++position;
                }
            }
            break;
        }
        case 1: {
            addBlob("Blob0", bytes("blob0"), "Blob0Len", "Blob0Sum");
            addBlob("Blob1", bytes("blob1"), "Blob1Len", "Blob1Sum");
            addBlob("BMP", bytes("picture"), "BMPLen", "BMPSum");
            const std::vector<double> extent = RealsOf(fields.Take("extent", "0,0,0"), 3, "extent");
            values.emplace_back("dx", Real(extent[0]));
            values.emplace_back("dy", Real(extent[1]));
            values.emplace_back("dz", Real(extent[2]));
            values.emplace_back("DefaultZ", Real(RealsOf(fields.Take("defaultz", "0"), 1, "defaultz")[0]));
            values.emplace_back("Flags", Integer(IntegerOf(fields.Take("flags", "0"), "flags")));
            break;
        }
        case 2: {
            uint32_t width = 1, height = 1;
            if (fields.Has("size"))
                SizeOf(fields.Take("size"), 4096, width, height);
            // A power of two has a single bit set, so clearing the lowest bit leaves 0: 64 & 63 is
            // 0, but 96 & 95 is 64. SizeOf has ruled out 0, for which this test would pass and
            // __builtin_ctz below has no defined result.
            if ((width & (width - 1)) || (height & (height - 1)))
                Refuse("texture sizes are powers of two");
            const std::vector<double> colour = RealsOf(fields.Take("colour", "128,128,128"), 3, "colour");
            int64_t rgb[3];
            for (int c = 0; c < 3; ++c) {
                // The range is tested first because converting a double that does not fit an int
                // is undefined. The last comparison refuses fractions such as 12.5.
                if (colour[c] < 0 || colour[c] > 255 || colour[c] != static_cast<int>(colour[c]))
                    Refuse("colour components are whole numbers from 0 to 255");
                rgb[c] = static_cast<int64_t>(colour[c]);
            }
            // Texel words hold red in bits 16 to 23 and blue in bits 0 to 7, as the rendering
            // library reads them (the byte order of a 32-bit bitmap row).
            const uint32_t texel = static_cast<uint32_t>(rgb[2] | rgb[1] << 8 | rgb[0] << 16) | 0xFF000000u;
            // Counting trailing zeros gives the exponent of a power of two, and the height goes
            // first: size=256x64 passes 6 and 8. With colour=255,128,0 each texel is 0xFFFF8000.
            // blobSize holds the length of the encoded block, not of the pixels.
            addBlob("BLOB", EncodedTexture(__builtin_ctz(height), __builtin_ctz(width), texel), "blobSize", nullptr);
            const char* const components[] = {"col_r", "col_g", "col_b"};
            for (int c = 0; c < 3; ++c)
                values.emplace_back(components[c], Integer(rgb[c]));
            values.emplace_back("cx", Integer(width));
            values.emplace_back("cy", Integer(height));
            break;
        }
        case 3: {
            constexpr int kMaterialRecordSize = 64;
            // Without record= the material gets 64 bytes of the counting pattern from BytesOf. A
            // record given on the line may have another length.
            addBlob("BLOB", BytesOf(fields.Take("record", "size:" + std::to_string(kMaterialRecordSize))), nullptr, nullptr);
            addBlob("BMP", bytes("picture"), nullptr, nullptr);
            if (fields.Has("preview"))
                values.emplace_back("PreviewBMP", Text(fields.Take("preview")));
            break;
        }
        case 4:
        case 5:
            addBlob("BLOB", bytes("data"), "BlobSize", nullptr);
            addBlob("BMP", bytes("picture"), nullptr, nullptr);
            // Only variants carry a module, and for them it is required. On an animation line
            // module= stays untaken and is refused.
            if (kind.objectType == 5)
                values.emplace_back("GUIDModule", Text(ClassId(fields.Require("module"))));
            break;
        }
        db.rows.push_back(std::move(row));

        CatFixtureRow names{std::string("tblLogNames") + kind.word, {{"ID", id}}};
        for (const std::string& language : db.languages)
            if (fields.Has(language))
                names.values.emplace_back(language, Text(fields.Take(language)));
        db.rows.push_back(std::move(names));  // a row even without names, so that the joins find the item

        if (fields.Has("folder")) {
            if (!*kind.folderWord)
                Refuse(std::string(kind.command) + " items have no folders");
            // One row per folder, so folder=1,4 shows the item in both.
            for (const std::string& folder : Split(fields.Take("folder"), ','))
                db.rows.push_back({std::string("tblHier") + kind.folderWord, {{"HierID", Integer(IntegerOf(folder, "folder id"))}, {"ID", id}}});
        }
    }

    // An ID new to its table.
    SqlValue Id(CatFixtureDatabase& db, const std::string& table, const std::string& text)
    {
        const int64_t id = IntegerOf(text, "id");
        // emplace leaves an existing entry alone, so on a duplicate `at` still points to the line
        // that used the ID first, which the message names.
        const auto [at, added] = db.lineOfId.emplace(std::make_pair(table, id), m_line);
        if (!added)
            Refuse(table + " ID " + text + " is given on line " + std::to_string(at->second) + " already");
        return Integer(id);
    }

    // Checks the text against the shape, where an X stands for a hexadecimal digit and any other
    // character for itself, and returns it with its case folded. The length is compared first, so
    // the loop cannot run past the shape.
    static std::string ClassId(const std::string& text)
    {
        static const char kShape[] = "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}";
        bool ok = text.size() == sizeof kShape - 1;
        for (size_t i = 0; ok && i < text.size(); ++i)
            ok = kShape[i] == 'X' ? isxdigit(static_cast<unsigned char>(text[i])) != 0 : text[i] == kShape[i];
        if (!ok)
            Refuse("'" + text + "' is no class id in braces");
        return win::FoldCase(text);
    }

    static void Count(const Statement& s, size_t count)
    {
        if (s.positional.size() != count)
            Refuse("a " + s.word + " line takes " + std::to_string(count) + " values before its fields, not " +
                   std::to_string(s.positional.size()));
    }

    static void Add(CatFixtureDatabase& db, const char* table, std::vector<std::pair<std::string, SqlValue>> values)
    {
        db.rows.push_back({table, std::move(values)});
    }

    std::vector<std::unique_ptr<CatFixtureDatabase>>& m_databases;
    int m_line = 0;
    // Catalogues seen so far, for the default registry key names.
    int m_catalogues = 0;
};

std::string LanguageColumns(const CatFixtureDatabase& db)
{
    std::string columns;
    for (const std::string& language : db.languages)
        columns += ", " + language + " TEXT";
    return columns;
}

// Lists the CREATE TABLE statements for one database. The regular tables are made even if no line
// fills them; tblMisc, tblSpecialRoots and tblNewObj appear only when the description or the kind
// of database calls for them.
std::vector<std::string> CreateStatements(const CatFixtureDatabase& db)
{
    std::vector<std::string> statements;
    for (const TableColumns& table : kFixedTables)
        statements.push_back(std::string("CREATE TABLE ") + table.table + " (" + table.columns + ")");
    for (const ItemKind& kind : kItemKinds)
        statements.push_back(std::string("CREATE TABLE tblLogNames") + kind.word + " (ID INTEGER" + LanguageColumns(db) + ")");
    statements.push_back("CREATE TABLE tblLogNamesChunk (ID INTEGER, ChunkID INTEGER, Offset INTEGER" + LanguageColumns(db) + ")");
    for (const char* word : kFolderWords) {
        statements.push_back(std::string("CREATE TABLE tblHier") + word + " (HierID INTEGER, ID INTEGER)");
        statements.push_back(std::string("CREATE TABLE tblHier") + word + "Def (ID INTEGER, ParentID INTEGER" + LanguageColumns(db) +
                             ", BMP BLOB)");
    }
    if (db.hasMisc)
        statements.push_back(std::string("CREATE TABLE tblMisc (") + (db.miscUrl ? "URL TEXT, " : "") +
                             "DoorRoot INTEGER, WindowRoot INTEGER, RoofWindowRoot INTEGER)");
    if (db.hasRoots)
        statements.push_back("CREATE TABLE tblSpecialRoots (TypeOfRoot INTEGER, ObjectID INTEGER)");
    if (db.write)
        statements.push_back("CREATE TABLE tblNewObj (dbid INTEGER, hierid INTEGER, objid INTEGER, objtype INTEGER, ForeignobjID INTEGER)");
    return statements;
}

// Builds the statement from the columns the row has: a row with ID and DE for tblLogNamesHVO
// becomes INSERT INTO tblLogNamesHVO (ID, DE) VALUES (?, ?). The marks and the values are filled
// in the same loop, so their order agrees. The row must hold at least one value.
bool Insert(SqlConnection& connection, const CatFixtureRow& row)
{
    std::string columns, marks;
    std::vector<SqlValue> values;
    for (const auto& [column, value] : row.values) {
        columns += (columns.empty() ? "" : ", ") + column;
        marks += marks.empty() ? "?" : ", ?";
        values.push_back(value);
    }
    return connection.Execute("INSERT INTO " + row.table + " (" + columns + ") VALUES (" + marks + ")", values);
}

// Builds one database at `temporary`.
bool Build(const CatFixtureDatabase& db, const std::string& temporary, std::string& error)
{
    SqlConnection connection(SqlDialect::Standard);
    // Tables and rows share one transaction, which spares a commit for each row. After the first
    // failure `ok` keeps the remaining statements and the commit from running.
    bool ok = connection.Create(temporary) && connection.Execute("BEGIN TRANSACTION");
    for (const std::string& statement : CreateStatements(db))
        ok = ok && connection.Execute(statement);
    ok = ok && Insert(connection, {"tblDBInfo", {{"DBID", Integer(db.id)}, {"Name", Text(db.name)}, {"Picture", Blob(db.picture)},
                                                 {"Attribute", Integer(db.attribute)}}});
    for (size_t i = 0; ok && i < db.rows.size(); ++i)
        ok = Insert(connection, db.rows[i]);
    ok = ok && connection.Execute("COMMIT TRANSACTION");
    // The text is fetched while the connection is still open. The unfinished file is left for
    // Write to remove.
    if (!ok)
        error = db.file + ": " + connection.Error().text;
    connection.Close();
    return ok;
}

}  // namespace

// Both are defined here because CatFixtureDatabase is complete only in this file, and destroying
// the unique_ptr elements of m_databases needs the complete type.
CatFixture::CatFixture() = default;
CatFixture::~CatFixture() = default;

bool CatFixture::Parse(std::string_view text, std::string& error)
{
    // Whatever an earlier Parse or Write left is dropped first. With m_folder empty, Register and
    // WrittenPaths have nothing to offer until the new description has been written.
    m_databases.clear();
    m_folder.clear();
    Parser parser(m_databases);
    int number = 0;
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string line(text.substr(start, end - start));
        start = end + 1;
        // Counted before blank lines and comments are skipped, so the number in an error matches
        // the line in a text editor.
        ++number;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // A '#' starts a comment only as the first visible character. Further along the line it
        // belongs to a value.
        const size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#')
            continue;
        try {
            // The temporary Statement lives until this call returns, which is as long as the
            // Fields object inside Line refers to it.
            parser.Line(Cut(line), number);
        } catch (const LineError& refusal) {
            error = "line " + std::to_string(number) + ": " + refusal.Text();
            // The databases read before the bad line go too, so a later Write cannot put half a
            // description on disk.
            m_databases.clear();
            return false;
        }
    }
    if (m_databases.empty()) {
        error = "the description names no database";
        return false;
    }
    return true;
}

bool CatFixture::Write(const std::string& posixFolder, std::string& error)
{
    // Cleared at the start and set again only after the last database is in place, so a Write that
    // fails halfway leaves nothing to register.
    m_folder.clear();
    if (m_databases.empty()) {
        error = "no description was read";
        return false;
    }
    // An empty folder stays empty here and means the current folder; adding a slash would turn it
    // into the root.
    std::string folder = posixFolder.empty() || posixFolder.back() == '/' ? posixFolder : posixFolder + "/";
    if (folder.empty() || folder[0] != '/') {  // registered paths are absolute
        char current[4096];
        if (!getcwd(current, sizeof current)) {
            error = std::string("cannot tell the current folder: ") + std::strerror(errno);
            return false;
        }
        folder = std::string(current) + "/" + folder;
    }
    for (const auto& db : m_databases) {
        const std::string target = folder + db->file;
        // The temporary file lies beside its target, so the rename stays within one folder and
        // replaces an older file in one step. The process ID keeps two runs from building in the
        // same file.
        const std::string temporary = target + ".building-" + std::to_string(getpid());
        std::remove(temporary.c_str());  // left by a build that was killed
        const bool built = Build(*db, temporary, error);
        // Databases are finished one by one. If the second of three fails, the first has already
        // replaced its old file and stays, although the call returns false.
        if (!built || std::rename(temporary.c_str(), target.c_str()) != 0) {
            // Build has filled in the error if it failed itself. For a failed rename the text is
            // taken before the remove below, which may change errno.
            if (built)
                error = target + ": " + std::strerror(errno);
            std::remove(temporary.c_str());
            return false;
        }
        db->path = target;
    }
    m_folder = folder;
    return true;
}

// Makes one key per database below the current user's hive. With the catalogue key Software\X the
// write database goes to Software\X\DB\WriteDB and a catalogue to Software\X\DB\Explorer\DB 1. It
// stops at the first failure, and keys made before that stay.
bool CatFixture::Register(std::string_view catalogueKey, std::string& error) const
{
    if (m_folder.empty()) {
        error = "nothing was written to register";
        return false;
    }
    constexpr std::string_view kUserPrefix = "hkey_current_user\\";
    std::string key(catalogueKey);
    // The key may be given with or without the hive name, in any case of letters. The hive is
    // passed to RegCreateKeyExA separately, so it must not stand in the path too. substr cuts
    // short keys at their end, so they simply do not match.
    if (win::FoldCase(key.substr(0, kUserPrefix.size())) == win::FoldCase(std::string(kUserPrefix)))
        key.erase(0, kUserPrefix.size());
    for (const auto& db : m_databases) {
        const std::string path = key + "\\DB\\" + (db->write ? std::string("WriteDB") : "Explorer\\" + db->key);
        HKEY handle = nullptr;
        if (RegCreateKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &handle, nullptr) != ERROR_SUCCESS) {
            error = "cannot make the registry key " + path;
            return false;
        }
        const std::string dir = win::ToWindowsPath(db->path);
        const DWORD active = static_cast<DWORD>(db->active);
        // The size of a REG_SZ value counts the terminating zero, hence the + 1 for Dir and Type.
        bool ok = RegSetValueExA(handle, "Dir", 0, REG_SZ, reinterpret_cast<const BYTE*>(dir.c_str()), static_cast<DWORD>(dir.size() + 1)) ==
                      ERROR_SUCCESS &&
                  RegSetValueExA(handle, "Type", 0, REG_SZ, reinterpret_cast<const BYTE*>(db->type.c_str()),
                                 static_cast<DWORD>(db->type.size() + 1)) == ERROR_SUCCESS;
        if (!db->write)
            ok = ok && RegSetValueExA(handle, "Active", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&active), sizeof active) == ERROR_SUCCESS;
        // Closed before the result is looked at, so the handle is released on failure as well.
        RegCloseKey(handle);
        if (!ok) {
            error = "cannot write the values of " + path;
            return false;
        }
    }
    return true;
}

// Gives the paths in the order of the description, or none unless the last Write went through.
// After a failed Write some databases may have a path set, which is why m_folder is tested and not
// the paths.
std::vector<std::string> CatFixture::WrittenPaths() const
{
    std::vector<std::string> paths;
    if (!m_folder.empty())
        for (const auto& db : m_databases)
            paths.push_back(db->path);
    return paths;
}

}  // namespace dao
