// One open database file and the SQL texts run on it: the connection under the data access
// objects, and under any other database engine of the layer.
//
// The files are SQLite databases. A Jet connection speaks Jet's dialect where SQLite's differs:
// LIKE takes '*', '?', '#' and the lists "[a-c]" and "[!a-c]" and ignores case as Jet compares
// text, and a bare table name as a query means the whole table. A Standard connection keeps
// SQLite's LIKE with '%' and '_'.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "dao/SqlError.h"

struct sqlite3;
struct sqlite3_stmt;

namespace dao {

class SqlSnapshot;
struct SqlValue;

enum class SqlDialect { Jet, Standard };

class SqlConnection {
public:
    explicit SqlConnection(SqlDialect dialect = SqlDialect::Jet);
    ~SqlConnection();
    SqlConnection(const SqlConnection&) = delete;
    SqlConnection& operator=(const SqlConnection&) = delete;

    // Opens an existing database file, never creating one; `path` is in Windows or POSIX syntax.
    // An exclusive connection holds a lock until it closes: read-write, it keeps every other
    // connection out; read-only, it keeps others from writing. A failure says why, naming the path.
    bool Open(std::string_view path, bool exclusive, bool readOnly);
    // Makes a new, empty database file at `path` (POSIX or Windows syntax) and opens it read-write;
    // an existing file is refused, never overwritten.
    bool Create(std::string_view path);
    void Close();
    bool IsOpen() const { return m_database != nullptr; }
    bool IsReadOnly() const { return m_readOnly; }
    SqlDialect Dialect() const { return m_dialect; }

    // Runs one query (or reads the whole table when `sql` is a bare table name) and reads every
    // row into `rows` before it returns. A statement that yields no rows, such as an INSERT, is
    // refused.
    bool Select(std::string_view sql, SqlSnapshot& rows);
    // Runs one statement that changes the database; `changed` receives the rows it changed. A query
    // is refused. A failed statement changes nothing.
    bool Execute(std::string_view sql, int64_t* changed = nullptr);
    // The same with values for the statement's '?' parameters, in order: blobs and texts of any
    // size go in without being spelt into the SQL text.
    bool Execute(std::string_view sql, const std::vector<SqlValue>& parameters, int64_t* changed = nullptr);
    // The rowid of the last row an INSERT of this connection added.
    int64_t LastInsertRowId() const;

    // Why the last failed call failed.
    const SqlError& Error() const { return m_error; }

private:
    bool Fail(LONG number, std::string text);
    bool FailFromEngine(int result);
    bool Prepare(std::string_view sql, sqlite3_stmt*& statement);

    SqlDialect m_dialect;
    sqlite3* m_database = nullptr;
    bool m_readOnly = false;
    SqlError m_error;
};

}  // namespace dao
