// Finds the catalogue object that stands for a file of the host, in one database: its folders by
// path, and per kind slot its objects by lower-cased file name. A name held by several objects is
// stored again with a counter appended ("chaise.hvo", "chaise.hvo0", "chaise.hvo1"...).
#pragma once

#include <map>
#include <string>
#include <vector>

#include "win/WinTypes.h"

struct ICatDatabase;

// How a file was found (the fourth word of the item id).
enum FileMatch : int {
    kMatchNone = 0,
    kMatchExact = 1,  // a search path is the object's stored path
    kMatchTail = 2,  // the stored path ends with the text after '>'; one object did
    kMatchTailSeveral = 3,  // as 2, several did; the first is taken
    kMatchName = 4,  // only the file name matched; one object of that name
    kMatchNameSeveral = 5,  // as 4, several objects; the first is taken
};

// The lower-case form the lookups store names and paths in.
std::string LowerCaseText(const std::string& text);

class CDBFileLookup {
public:
    // Reads tblDir into the folder maps; a failed query leaves them empty. A folder whose parent
    // comes later in the table is found all the same.
    void LoadFolders(ICatDatabase* database);
    // Kind 0 (objects), 2 (textures), 3 (materials) or 4 (animations): the kind's slot gets the
    // search folders (a sequence of texts ended by an empty one, or null) and the objects of the
    // kind's table. False for any other kind.
    bool LoadKind(ICatDatabase* database, int kind, const char* searchFolders);

    struct Found {
        int match = kMatchNone;
        LONG objectId = 0;
        std::string path;  // as found; the caller lower-cases it
    };
    // The object of `objectType` for a file text; match kMatchNone when none.
    Found Find(const char* file, int objectType) const;

    // The lower-cased path of a folder, or null.
    const std::string* FolderPath(LONG folderId) const;

private:
    struct Slot {
        std::map<std::string, LONG> names;
        std::map<LONG, LONG> folderOfObject;
        std::vector<std::string> searchFolders;
    };
    static int SlotOfType(int objectType) { return objectType == 2 ? 1 : objectType == 3 ? 2 : 0; }

    std::map<LONG, std::string> m_folderPaths;
    std::map<std::string, LONG> m_folderIds;
    Slot m_slots[3];
};
