/*
 * Resolves a file named in a document through the load's database and paths.
 */
#include "CtvmlSceneExchange.h"

#include "core/CtvDatabase.h"

bool CtvmlSceneExchange::LoadContext::ResolveFile(CtvCheckFileHandler& handler, const CtvString& storedName) const
{
    return database.ResolveFilePath(handler, readPath, storedPath, storedName);
}
