/*
 * Owns the one connection behind a database object: Open creates it, Close drops it, and its
 * presence is what IsOpen tests. Connection throws kNotOpen without it, so Execute and recordsets
 * need Open first.
 */
#include "dao/CDaoDatabase.h"

#include "dao/CDaoException.h"
#include "dao/SqlConnection.h"

CDaoDatabase::CDaoDatabase() = default;

CDaoDatabase::~CDaoDatabase() = default;

void CDaoDatabase::Open(LPCSTR lpszName, BOOL bExclusive, BOOL bReadOnly)
{
    if (IsOpen())
        throw new CDaoException(dao::kInvalidOperation, "the database is already open");
    // The new connection stays local until it has opened, so a failed Open leaves the object
    // closed and can be tried again.
    auto connection = std::make_unique<dao::SqlConnection>(dao::SqlDialect::Jet);
    if (!connection->Open(lpszName ? lpszName : "", bExclusive != FALSE, bReadOnly != FALSE))
        throw new CDaoException(connection->Error().number, connection->Error().text);
    m_connection = std::move(connection);
}

BOOL CDaoDatabase::IsOpen() const { return m_connection != nullptr; }

// Recordsets already open keep their rows, which they hold in snapshots of their own.
void CDaoDatabase::Close() { m_connection.reset(); }

void CDaoDatabase::Execute(LPCSTR lpszSQL, int /*nOptions*/)
{
    dao::SqlConnection& connection = Connection();
    if (!lpszSQL)
        throw new CDaoException(dao::kInvalidArgument, "no SQL text was given");
    if (!connection.Execute(lpszSQL))
        throw new CDaoException(connection.Error().number, connection.Error().text);
}

dao::SqlConnection& CDaoDatabase::Connection()
{
    if (!m_connection)
        throw new CDaoException(dao::kNotOpen, "the database is not open");
    return *m_connection;
}
