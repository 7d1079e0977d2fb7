/*
 * Turns an engine type name into a kind number, and a kind number into a COM class of which it
 * creates in-process objects.
 */
#include "dao/CatEngine.h"

#include "com/ComRuntime.h"
#include "win/WinText.h"

namespace dao {

const CLSID* CatEngineClassOfKind(int kind)
{
    switch (kind) {
    case 0: return &kCatEngineClass0;
    case 1: return &kCatEngineClass1;
    case 2: return &kCatEngineClass2;
    default: return nullptr;
    }
}

int CatEngineKindOfType(std::string_view type)
{
    const std::string folded = win::FoldCase(type);
    if (folded.empty())
        return 1;
    // The position in this list is the kind, so "ORA" gives 2. Kinds 3 and 4 have names but no
    // class, and CreateCatEngineObject answers them, like -1, with REGDB_E_CLASSNOTREG.
    const char* const types[] = {"OLE", "JET", "ORA", "SQLSRV", "WWW"};
    for (int kind = 0; kind < 5; ++kind)
        if (folded == types[kind])
            return kind;
    return -1;
}

HRESULT CreateCatEngineObject(int kind, REFIID iid, void** object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    const CLSID* clsid = CatEngineClassOfKind(kind);
    if (!clsid)
        return REGDB_E_CLASSNOTREG;
    return CoCreateInstance(*clsid, nullptr, CLSCTX_INPROC_SERVER, iid, object);
}

}  // namespace dao
