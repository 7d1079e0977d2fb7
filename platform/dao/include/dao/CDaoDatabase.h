// An open database file for the data access objects: a Jet connection (dao/SqlConnection.h).
#pragma once

#include <memory>

#include "win/WinTypes.h"

namespace dao {
class SqlConnection;
}

constexpr int dbFailOnError = 128;

class CDaoDatabase {
public:
    CDaoDatabase();
    virtual ~CDaoDatabase();
    CDaoDatabase(const CDaoDatabase&) = delete;
    CDaoDatabase& operator=(const CDaoDatabase&) = delete;

    // Opens an existing database file (a Windows or POSIX path); throws CDaoException naming the
    // file when it is missing, cannot be read, is not a database or is held exclusively elsewhere.
    void Open(LPCSTR lpszName, BOOL bExclusive = FALSE, BOOL bReadOnly = FALSE);
    BOOL IsOpen() const;
    void Close();

    // Runs one statement that changes the database. Every failure throws and leaves the database as
    // it was, whatever the options say.
    void Execute(LPCSTR lpszSQL, int nOptions = dbFailOnError);

    // The connection that recordsets on this database read through; throws when it is not open.
    dao::SqlConnection& Connection();

private:
    std::unique_ptr<dao::SqlConnection> m_connection;
};
