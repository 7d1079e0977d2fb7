// The catalogue records of many objects of one database read with one query per part: part 1 the
// objects' rows, part 2 their texture links (tblRefBMP), part 3 their chunks. Each part keeps the
// rows' positions and, per object, the index of its first row.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "com/CComPtr.h"
#include "dao/ICatObjectReader.h"
#include "dao/ICatRecordset.h"
#include "win/WinTypes.h"

class CDBManager;
struct ICatDatabase;

class CObjInfoBatch {
public:
    static constexpr int kPartMain = 0, kPartLinks = 1, kPartChunks = 2;

    struct Part {
        CComPtr<ICatRecordset> rows;
        std::map<LONG, size_t> firstRow;  // object id to the index of its first row
        std::vector<LONG> positions;
    };

    // Runs the queries of the parts the mask asks (bits 1, 2, 4) for the ids of one object type.
    void Load(CDBManager& manager, ICatDatabase* database, LONG databaseId, int mask, int objectType,
              const std::vector<int32_t>& ids);

    // The query of a part for the ids, or an empty text when the type has none for that part.
    static std::string PartQuery(const std::string& head, int part, int objectType, const std::vector<int32_t>& ids);

    LONG DatabaseId() const { return m_databaseId; }
    int ObjectType() const { return m_objectType; }
    ICatObjectReader* Reader() const { return m_reader; }
    const Part& PartOf(int part) const { return m_parts[part]; }
    ICatRecordset* Names() const { return m_names; }
    // Whether the object has rows of the part; `index` gets its first row's index.
    bool Holds(int part, LONG objectId, size_t* index = nullptr) const;

private:
    LONG m_databaseId = 0;
    int m_objectType = 0;
    CComPtr<ICatObjectReader> m_reader;
    Part m_parts[3];
    CComPtr<ICatRecordset> m_names;  // localised chunk names of objects
};
