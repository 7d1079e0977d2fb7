// Where a file named in a project (a shot's image, a texture) is looked for when the project, the
// file or both have moved since the project was saved.
#pragma once

#include <vector>

#include "core/CtvString.h"

class CtvCheckFileHandler;
class CtvDatabase;

// `relative` (a folder in either slash form) resolved against the folder `base`: each ".." takes
// one name off the end of base. The relative text itself when base is empty, its backslash form
// when it is absolute. ("../Tutorial/", "Z:\prog\bin\") gives "Z:\prog\Tutorial\".
CtvString CombinePath(const CtvString& relative, const CtvString& base);

// The places tried, in order, for the stored name `storedName`, given the file being read
// (`readPath`, slash form), the project path stored in it (`storedPath`) and the program's folder:
// the stored absolute path; the stored name against the file read, then against the stored
// project path; the bare name beside the file read, then beside the stored project path; the bare
// name in "Tutorial" beside the program's folder.
std::vector<CtvString> GetReferencedFileCandidates(const CtvString& readPath, const CtvString& storedPath,
                                                   const CtvString& storedName, const CtvString& programDirectory);

// CtvDatabase::ResolveFilePath with the program's folder given: tries every candidate until the
// handler accepts one, then asks the handler for a replacement with the bare name, which sets the
// database's second flag. An empty name names no file: false at once.
bool ResolveReferencedFile(CtvDatabase& database, CtvCheckFileHandler& handler, const CtvString& readPath,
                           const CtvString& storedPath, const CtvString& storedName, const CtvString& programDirectory);
