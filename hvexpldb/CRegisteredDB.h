// One open registered database of the manager, with what its registry key says of it.
#pragma once

#include <string>
#include <vector>

#include "win/WinTypes.h"

struct ICatDatabase;
class CDBManager;

class CRegisteredDB {
public:
    explicit CRegisteredDB(CDBManager& manager) : m_manager(manager) {}
    // Releases the database through the manager's cache.
    ~CRegisteredDB();
    CRegisteredDB(const CRegisteredDB&) = delete;
    CRegisteredDB& operator=(const CRegisteredDB&) = delete;

    // A special root's folder id (0 doors, 1 windows, 2 roof windows, ...); 0 outside the array.
    LONG SpecialRoot(int index) const
    {
        return index >= 0 && index < static_cast<int>(specialRoots.size()) ? specialRoots[static_cast<size_t>(index)] : 0;
    }
    bool IsSpecialRoot(LONG folderId) const;

    ICatDatabase* database = nullptr;  // one reference
    std::string dir;
    std::string user;
    std::string password;
    std::string type;
    LONG openFlags = 15;
    LONG id = 0;
    LONG active = 1;  // 1 shown in the explorer
    short dialect = 1;  // the engine kind that opened it
    LONG web = 0;  // tblMisc has a URL column
    LONG attribute = 0;
    std::vector<LONG> specialRoots;

private:
    CDBManager& m_manager;
};
