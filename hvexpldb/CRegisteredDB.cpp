/*
 * Hands the entry's database back to its manager on destruction; folder id 0 never counts as a
 * special root.
 */
#include "hvexpldb/CRegisteredDB.h"

#include <algorithm>

#include "hvexpldb/CDBManager.h"

CRegisteredDB::~CRegisteredDB()
{
    if (database)
        m_manager.ReleaseDatabase(database);
}

bool CRegisteredDB::IsSpecialRoot(LONG folderId) const
{
    return folderId != 0 && std::find(specialRoots.begin(), specialRoots.end(), folderId) != specialRoots.end();
}
