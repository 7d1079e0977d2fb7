/*
 * Runs SQL on a SQLite database file and gives the results in the terms of Jet. Open or Create
 * must first set m_database; in the Jet dialect both also replace SQLite's LIKE with JetLike.
 * Select and Execute both go through Prepare, which logs the text, expands a bare table name and
 * insists on a single statement. Select then copies all rows into a snapshot, and Execute binds
 * values and runs the statement to its end. Failures pass through Fail, which stores number and
 * text in m_error and returns false.
 */
#include "dao/SqlConnection.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include "JetLikePattern.h"
#include "dao/QueryLog.h"
#include "dao/SqlSnapshot.h"
#include "dao/SqlValue.h"
#include "win/WinPath.h"

namespace dao {

namespace {

// Long enough to ride out another connection's write, short enough that a file held exclusively
// is refused at once to a person.
constexpr int kBusyTimeoutMs = 250;

constexpr char kFileHeader[] = "SQLite format 3";  // with its zero, the first 16 bytes of every database
constexpr size_t kHeaderSize = 100;  // the database header: page size at 16, change counter at 24,
                                     // page count at 28, the counter that validates that count at 92

uint64_t BigEndian(const unsigned char* bytes, int count)
{
    uint64_t value = 0;
    for (int i = 0; i < count; ++i)
        value = value << 8 | bytes[i];
    return value;
}

std::string_view TextOf(sqlite3_value* value)
{
    // The text must be fetched before its length, because sqlite3_value_text may convert the value
    // and sqlite3_value_bytes then counts the converted bytes.
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
    return text ? std::string_view(text, static_cast<size_t>(sqlite3_value_bytes(value))) : std::string_view();
}

// like(pattern, text) of a Jet connection. A pattern that is a constant, as in every query the
// programs build, is compiled once per statement and kept with it.
void JetLike(sqlite3_context* context, int count, sqlite3_value** arguments)
{
    // The three-argument form is what SQLite calls for LIKE with ESCAPE. It is registered only to
    // be refused here; otherwise SQLite's own version would answer with its own wildcards.
    if (count != 2) {
        sqlite3_result_error(context, "LIKE takes no ESCAPE clause in this dialect", -1);
        return;
    }
    if (sqlite3_value_type(arguments[0]) == SQLITE_NULL || sqlite3_value_type(arguments[1]) == SQLITE_NULL)
        return;  // Null, as any comparison with Null
    // SQLite drops the kept pattern when argument 0 may have changed, so a pattern found here
    // belongs to this call's text.
    if (const auto* kept = static_cast<const JetLikePattern*>(sqlite3_get_auxdata(context, 0))) {
        sqlite3_result_int(context, kept->Matches(TextOf(arguments[1])));
        return;
    }
    // The unique_ptr frees the pattern if Compile fails; on success its ownership passes to SQLite
    // at the end.
    auto pattern = std::make_unique<JetLikePattern>();
    std::string error;
    if (!pattern->Compile(TextOf(arguments[0]), error)) {
        sqlite3_result_error(context, error.c_str(), -1);
        return;
    }
    sqlite3_result_int(context, pattern->Matches(TextOf(arguments[1])));
    // SQLite may free it at once (a pattern that is not a constant): nothing may use it after this.
    sqlite3_set_auxdata(context, 0, pattern.release(), [](void* p) { delete static_cast<JetLikePattern*>(p); });
}

bool IsNameCharacter(char c)
{
    // Bytes from 0x80 up are parts of UTF-8 characters beyond ASCII, so a table name with an
    // umlaut counts as plain.
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
           static_cast<unsigned char>(c) >= 0x80;
}

std::string_view Trimmed(std::string_view text)
{
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// "SELECT * FROM [name]" when `sql` is nothing but a table name, plain or in brackets; else empty.
std::string WholeTableQuery(std::string_view sql)
{
    const std::string_view name = Trimmed(sql);
    // A bracketed name may hold spaces, as in "[My Table]", and keeps its own brackets. Text such
    // as "[a] [b]" has brackets inside, and the character test below then turns it away.
    if (name.size() >= 3 && name.front() == '[' && name.back() == ']' &&
        name.substr(1, name.size() - 2).find_first_of("[]") == std::string_view::npos)
        return "SELECT * FROM " + std::string(name);
    if (name.empty() || (name.front() >= '0' && name.front() <= '9'))
        return {};
    for (char c : name)
        if (!IsNameCharacter(c))
            return {};
    // The brackets let a name that is also an SQL keyword still be read as a table.
    return "SELECT * FROM [" + std::string(name) + "]";
}

// The name of a result column as Jet names it. SQLite tells apart the columns of one name in a
// parenthesised join by a suffix (tblFliesen.ID becomes "ID:4"); Jet names the field after its column.
std::string FieldName(sqlite3_stmt* statement, int column)
{
    const char* named = sqlite3_column_name(statement, column);
    std::string name = named ? named : "";
    const char* origin = sqlite3_column_origin_name(statement, column);
    // The suffix goes only if it is all digits and the part before it is the column's real name.
    // An alias "x:4" for column ID keeps its suffix, and so does a column really named "ID:4".
    const size_t colon = name.rfind(':');
    if (origin && colon != std::string::npos && colon + 1 < name.size() &&
        name.find_first_not_of("0123456789", colon + 1) == std::string::npos && name.compare(0, colon, origin) == 0)
        name.resize(colon);
    return name;
}

LONG NumberOfEngineResult(int result)
{
    // The low byte is the primary result code. An extended code such as SQLITE_BUSY_SNAPSHOT, 517,
    // becomes 517 & 0xFF = 5, which is SQLITE_BUSY.
    switch (result & 0xFF) {
    case SQLITE_READONLY: return kReadOnly;
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return kLocked;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB: return kCorrupt;
    default: return kSqlError;
    }
}

}  // namespace

SqlConnection::SqlConnection(SqlDialect dialect) : m_dialect(dialect) {}

SqlConnection::~SqlConnection() { Close(); }

bool SqlConnection::Fail(LONG number, std::string text)
{
    // The result is always false, so that a caller can store the error and return in one
    // statement.
    m_error = {number, std::move(text)};
    return false;
}

bool SqlConnection::FailFromEngine(int result)
{
    // The message belongs to the latest call on the connection, so this must run before the
    // statement is finalized or anything else is called. The text is copied into m_error.
    return Fail(NumberOfEngineResult(result), sqlite3_errmsg(m_database));
}

bool SqlConnection::Open(std::string_view path, bool exclusive, bool readOnly)
{
    // Opening again would overwrite m_database and lose the handle that is still open.
    if (m_database)
        return Fail(kInvalidOperation, "the connection is already open");
    std::string file, mappingError;
    if (!win::ToPosixPath(path, file, &mappingError))
        return Fail(kFileNotFound, "Could not find file '" + std::string(path) + "': " + mappingError);
    if (file.empty())
        return Fail(kFileNotFound, "Could not find file '': no file name was given");

    // SQLite itself would open a folder, or any file, and fail only at the first query with a text
    // that does not name it; a person is told here which file is wrong and how.
    struct stat info;
    if (stat(file.c_str(), &info) != 0) {
        // ENOTDIR means that a part of the path is a file and not a folder, so the wanted file
        // cannot exist either.
        if (errno == ENOENT || errno == ENOTDIR)
            return Fail(kFileNotFound, "Could not find file '" + file + "'.");
        return Fail(kCannotOpenFile, "Cannot open the file '" + file + "': " + std::strerror(errno));
    }
    if (S_ISDIR(info.st_mode))
        return Fail(kCannotOpenFile, "Cannot open the file '" + file + "': it is a folder.");
    const int descriptor = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return Fail(kCannotOpenFile, "Cannot open the file '" + file + "': " + std::strerror(errno));
    unsigned char header[kHeaderSize] = {};
    const ssize_t headerBytes = ::read(descriptor, header, sizeof header);
    ::close(descriptor);
    // All 100 bytes must be there. SQLite would take an empty file for an empty database, but here
    // it is refused.
    if (headerBytes != static_cast<ssize_t>(sizeof header) || std::memcmp(header, kFileHeader, sizeof kFileHeader) != 0)
        return Fail(kNotADatabase, "Unrecognized database format '" + file + "'.");
    // SQLite reads the pages a cut file lacks as zeros and so could hand out changed values without
    // an error; the header's page count, when its writer kept it valid, shows the cut.
    const uint64_t pageSize = BigEndian(header + 16, 2) == 1 ? 65536 : BigEndian(header + 16, 2);
    const uint64_t pageCount = BigEndian(header + 28, 4);
    // The page count is trusted only while both counters agree. With 10 pages of 4096 bytes a file
    // of 36864 is refused, being shorter than 40960; a longer file passes.
    if (BigEndian(header + 24, 4) == BigEndian(header + 92, 4) && static_cast<uint64_t>(info.st_size) < pageSize * pageCount)
        return Fail(kCorrupt, "The database file '" + file + "' is damaged: it holds " + std::to_string(info.st_size) +
                                  " of its " + std::to_string(pageSize * pageCount) + " bytes.");

    // Without SQLITE_OPEN_CREATE, a file that vanishes after the checks above is not made anew as
    // an empty database.
    const int flags = (readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | SQLITE_OPEN_PRIVATECACHE;
    int result = sqlite3_open_v2(file.c_str(), &m_database, flags, nullptr);
    if (result != SQLITE_OK) {
        // SQLite may hand back a handle even when opening fails. Its message has to be copied
        // before Close releases it.
        const std::string reason = m_database ? sqlite3_errmsg(m_database) : sqlite3_errstr(result);
        Close();
        return Fail(kCannotOpenFile, "Cannot open the file '" + file + "': " + reason);
    }
    // SQLite falls back to reading only when it may not write the file, so the connection is asked
    // as well. The choice of probe below depends on the answer.
    m_readOnly = readOnly || sqlite3_db_readonly(m_database, "main") == 1;
    // Set before the probe, so that the probe too waits for a short lock of another connection.
    sqlite3_busy_timeout(m_database, kBusyTimeoutMs);

    // The first read checks that the file is a whole database and that no one holds it exclusively.
    // In exclusive locking mode the lock it takes is kept until the connection closes: a reader's
    // lock for a read-only connection, the writer's lock after an empty exclusive transaction.
    const char* probe = "SELECT count(*) FROM sqlite_master;";
    if (exclusive)
        probe = m_readOnly ? "PRAGMA locking_mode=EXCLUSIVE; SELECT count(*) FROM sqlite_master;"
                           : "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; SELECT count(*) FROM sqlite_master; COMMIT;";
    result = sqlite3_exec(m_database, probe, nullptr, nullptr, nullptr);
    if (result != SQLITE_OK) {
        // Copied before Close, after which the handle and its message are gone.
        const std::string reason = sqlite3_errmsg(m_database);
        Close();
        if ((result & 0xFF) == SQLITE_BUSY || (result & 0xFF) == SQLITE_LOCKED)
            return Fail(kFileInUse, "Could not use '" + file + "'; file already in use.");
        if ((result & 0xFF) == SQLITE_NOTADB || (result & 0xFF) == SQLITE_CORRUPT)
            return Fail(kNotADatabase, "Unrecognized database format '" + file + "': " + reason);
        return Fail(kCannotOpenFile, "Cannot open the file '" + file + "': " + reason);
    }

    if (m_dialect == SqlDialect::Jet) {
        // SQLite turns "text LIKE pattern" into like(pattern, text), so the pattern is argument 0
        // in JetLike. Both argument counts must be replaced, because SQLite keeps a separate
        // function for each.
        for (int arguments : {2, 3}) {
            result = sqlite3_create_function_v2(m_database, "like", arguments, SQLITE_UTF8 | SQLITE_DETERMINISTIC,
                                                nullptr, JetLike, nullptr, nullptr, nullptr);
            if (result != SQLITE_OK) {
                const std::string reason = sqlite3_errmsg(m_database);
                Close();
                return Fail(kCannotOpenFile, "Cannot open the file '" + file + "': " + reason);
            }
        }
    }
    return true;
}

bool SqlConnection::Create(std::string_view path)
{
    if (m_database)
        return Fail(kInvalidOperation, "the connection is already open");
    std::string file, mappingError;
    if (!win::ToPosixPath(path, file, &mappingError) || file.empty())
        return Fail(kFileNotFound, "Could not make file '" + std::string(path) + "': " + mappingError);
    struct stat info;
    // SQLITE_OPEN_CREATE would simply open an existing file, so this test is what keeps Create
    // from taking over a database that is already there.
    if (stat(file.c_str(), &info) == 0)
        return Fail(kCannotOpenFile, "Cannot make the file '" + file + "': it exists already.");
    // SQLite writes the header with the first change. Until then the file has no header, and Open
    // would refuse it.
    const int result = sqlite3_open_v2(file.c_str(), &m_database,
                                       SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_PRIVATECACHE, nullptr);
    if (result != SQLITE_OK) {
        const std::string reason = m_database ? sqlite3_errmsg(m_database) : sqlite3_errstr(result);
        Close();
        return Fail(kCannotOpenFile, "Cannot make the file '" + file + "': " + reason);
    }
    sqlite3_busy_timeout(m_database, kBusyTimeoutMs);
    if (m_dialect == SqlDialect::Jet)
        for (int arguments : {2, 3})
            sqlite3_create_function_v2(m_database, "like", arguments, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, JetLike,
                                       nullptr, nullptr, nullptr);
    return true;
}

int64_t SqlConnection::LastInsertRowId() const { return m_database ? sqlite3_last_insert_rowid(m_database) : 0; }

void SqlConnection::Close()
{
    // sqlite3_close_v2 accepts a handle that still has unfinished statements and frees it once the
    // last of them is finalized. Close may be called repeatedly, and resetting both members lets
    // Open or Create be used again.
    if (m_database)
        sqlite3_close_v2(m_database);
    m_database = nullptr;
    m_readOnly = false;
}

bool SqlConnection::Prepare(std::string_view sql, sqlite3_stmt*& statement)
{
    // The caller gets null on every failure, so it has a statement to finalize only when this
    // returns true.
    statement = nullptr;
    if (!m_database)
        return Fail(kNotOpen, "the database is not open");
    // The log gets the caller's text before a table name is expanded, and also text that then
    // fails to compile.
    QueryLog::Instance().Add(sql);
    // `text` and `tail` may point into this string, so it has to live until the rest of the text
    // has been checked.
    const std::string wholeTable = WholeTableQuery(sql);
    const std::string_view text = wholeTable.empty() ? sql : std::string_view(wholeTable);
    const char* tail = nullptr;
    // The length is passed because a string_view need not end with a zero.
    const int result = sqlite3_prepare_v2(m_database, text.data(), static_cast<int>(text.size()), &statement, &tail);
    if (result != SQLITE_OK)
        return FailFromEngine(result);
    // Empty text or a lone comment compiles without an error but yields no statement.
    if (!statement)
        return Fail(kSqlError, "the SQL text holds no statement");
    // One statement per text, as Jet runs them: a second one would silently not run.
    const std::string_view rest(tail, static_cast<size_t>(text.data() + text.size() - tail));
    // "DELETE FROM a; " passes, while "DELETE FROM a; DELETE FROM b" is refused before either has
    // run. A comment after the semicolon counts as further text too.
    if (rest.find_first_not_of(" \t\r\n;") != std::string_view::npos) {
        sqlite3_finalize(statement);
        statement = nullptr;
        return Fail(kTextAfterStatement, "Characters found after end of SQL statement.");
    }
    return true;
}

bool SqlConnection::Select(std::string_view sql, SqlSnapshot& rows)
{
    // Cleared first, so that a failed query cannot leave the rows of an earlier one behind.
    rows.Clear();
    sqlite3_stmt* statement = nullptr;
    if (!Prepare(sql, statement))
        return false;
    // Finalizes the statement on every way out, but after FailFromEngine has read its message.
    const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> owner(statement, sqlite3_finalize);
    const int columns = sqlite3_column_count(statement);
    // Checked before the first step, so an UPDATE passed to Select is refused without changing
    // anything.
    if (columns == 0)
        return Fail(kInvalidOperation, "the statement is not a query: it yields no rows");
    for (int c = 0; c < columns; ++c) {
        // An expression such as count(*) has no declared type and no table. Its column is Untyped,
        // and its values are later converted by their stored kind.
        const char* declared = sqlite3_column_decltype(statement, c);
        const char* table = sqlite3_column_table_name(statement, c);
        rows.AddColumn(FieldName(statement, c), declared ? JetTypeFromDeclaration(declared) : JetType::Untyped,
                       table ? table : "");
    }
    int result;
    while ((result = sqlite3_step(statement)) == SQLITE_ROW) {
        for (int c = 0; c < columns; ++c) {
            // Values lie row after row in one list, so with 3 columns, row 2, column 1, both
            // counted from 0, is at 2 * 3 + 1 = 7.
            SqlValue& value = rows.m_values.emplace_back();
            switch (sqlite3_column_type(statement, c)) {
            case SQLITE_INTEGER:
                value.kind = SqlValue::Kind::Integer;
                value.integer = sqlite3_column_int64(statement, c);
                break;
            case SQLITE_FLOAT:
                value.kind = SqlValue::Kind::Real;
                value.real = sqlite3_column_double(statement, c);
                break;
            case SQLITE_TEXT:
                value.kind = SqlValue::Kind::Text;
                value.bytes.assign(reinterpret_cast<const char*>(sqlite3_column_text(statement, c)),
                                   static_cast<size_t>(sqlite3_column_bytes(statement, c)));
                break;
            case SQLITE_BLOB: {
                value.kind = SqlValue::Kind::Blob;
                const void* bytes = sqlite3_column_blob(statement, c);
                const int size = sqlite3_column_bytes(statement, c);
                // SQLite returns a null pointer for a blob of length zero; the value is then a
                // blob with no bytes and not Null.
                if (bytes)
                    value.bytes.assign(static_cast<const char*>(bytes), static_cast<size_t>(size));
                break;
            }
            default: break;
            }
        }
    }
    if (result != SQLITE_DONE) {
        // A query that breaks off midway gives no partial rows; the columns stay described.
        rows.m_values.clear();
        return FailFromEngine(result);
    }
    return true;
}

bool SqlConnection::Execute(std::string_view sql, int64_t* changed)
{
    // With no values given, a statement that has parameters fails the count check in the other
    // overload.
    return Execute(sql, {}, changed);
}

bool SqlConnection::Execute(std::string_view sql, const std::vector<SqlValue>& parameters, int64_t* changed)
{
    sqlite3_stmt* statement = nullptr;
    if (!Prepare(sql, statement))
        return false;
    const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> owner(statement, sqlite3_finalize);
    // SQLite treats a parameter without a value as NULL, so a wrong count has to be caught here or
    // the statement would run with missing data.
    if (static_cast<int>(parameters.size()) != sqlite3_bind_parameter_count(statement))
        return Fail(kInvalidArgument, "the statement takes " + std::to_string(sqlite3_bind_parameter_count(statement)) +
                                          " values, not " + std::to_string(parameters.size()));
    for (size_t i = 0; i < parameters.size(); ++i) {
        const SqlValue& value = parameters[i];
        // SQLite numbers parameters from 1, the vector from 0.
        const int index = static_cast<int>(i) + 1;
        int result = SQLITE_OK;
        switch (value.kind) {
        case SqlValue::Kind::Null: result = sqlite3_bind_null(statement, index); break;
        case SqlValue::Kind::Integer: result = sqlite3_bind_int64(statement, index, value.integer); break;
        case SqlValue::Kind::Real: result = sqlite3_bind_double(statement, index, value.real); break;
        case SqlValue::Kind::Text:
            // SQLITE_STATIC makes SQLite use the caller's bytes without copying them. That holds
            // because `parameters` outlives the statement, which is finalized when this method
            // returns.
            result = sqlite3_bind_text64(statement, index, value.bytes.data(), value.bytes.size(), SQLITE_STATIC, SQLITE_UTF8);
            break;
        case SqlValue::Kind::Blob:
            result = sqlite3_bind_blob64(statement, index, value.bytes.data(), value.bytes.size(), SQLITE_STATIC);
            break;
        }
        if (result != SQLITE_OK)
            return FailFromEngine(result);
    }
    // Any statement that yields columns is refused before it runs, and that includes an INSERT
    // with a RETURNING clause.
    if (sqlite3_column_count(statement) != 0)
        return Fail(kSelectInExecute, "Cannot execute a select query.");
    int result;
    while ((result = sqlite3_step(statement)) == SQLITE_ROW) {
    }
    if (result != SQLITE_DONE)
        return FailFromEngine(result);
    // Read only after the statement has finished, so on failure *changed keeps its old value.
    if (changed)
        *changed = sqlite3_changes64(m_database);
    return true;
}

}  // namespace dao
