/*
 * Finds a file that a project names by trying a fixed list of places and, when none works, asking
 * the handler for a replacement. The candidates are built up front as plain strings, and the
 * handler alone decides whether one is accepted, so the order of the list is the order of
 * preference. The database is touched only when a replacement was supplied.
 */
#include "ReferencedFileSearch.h"

#include "core/CtvCheckFileHandler.h"
#include "core/CtvDatabase.h"
#include "core/Paths.h"

CtvString CombinePath(const CtvString& relative, const CtvString& base)
{
    if (base.IsEmpty())
        return relative;
    return ResolveRelativeDirectory(relative, base);
}

std::vector<CtvString> GetReferencedFileCandidates(const CtvString& readPath, const CtvString& storedPath,
                                                   const CtvString& storedName, const CtvString& programDirectory)
{
    // Slashes are unified first, so "../img/a.jpg" and its backslash form both give the bare name
    // "a.jpg".
    const CtvString name = GetFileName(MakeBackslashPath(storedName));
    std::vector<CtvString> candidates;
    if (IsAbsolutePath(storedName))
        candidates.push_back(MakeBackslashPath(GetDirectory(storedName)) + name);
    // Entries are not checked for duplicates: when the project has not moved, both paths agree and
    // the same place is listed twice.
    candidates.push_back(MakeAbsolutePath(storedName, readPath));
    candidates.push_back(MakeAbsolutePath(storedName, storedPath));
    candidates.push_back(MakeBackslashPath(GetDirectory(readPath)) + name);
    candidates.push_back(MakeBackslashPath(GetDirectory(storedPath)) + name);
    candidates.push_back(CombinePath(u"../Tutorial/", programDirectory) + name);
    return candidates;
}

bool ResolveReferencedFile(CtvDatabase& database, CtvCheckFileHandler& handler, const CtvString& readPath,
                           const CtvString& storedPath, const CtvString& storedName, const CtvString& programDirectory)
{
    if (storedName.IsEmpty())
        return false;
    // An accepted candidate ends the search with the second flag as it was; only a replacement
    // sets it.
    for (const CtvString& candidate : GetReferencedFileCandidates(readPath, storedPath, storedName, programDirectory))
        if (handler.TryFile(candidate))
            return true;
    if (handler.FileNotFound(GetFileName(MakeBackslashPath(storedName))))
        return false;  // still missing
    database.SetSecondFlag(true);  // a file of the project was replaced
    return true;
}

bool CtvDatabase::ResolveFilePath(CtvCheckFileHandler& handler, const CtvString& readPath, const CtvString& storedPath,
                                  const CtvString& storedName)
{
    return ResolveReferencedFile(*this, handler, readPath, storedPath, storedName, GetProgramDirectory());
}
