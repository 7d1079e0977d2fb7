/*
 * Creates a catalogue engine object through COM from the class that belongs to a database kind.
 * The outputs are reset before anything can fail, and the kind reported is the one really used, so
 * callers should go by createdKind rather than by their request.
 */
#include "hvexpldb/DBEngine.h"

#include "com/ComRuntime.h"
#include "dao/CatEngine.h"

HRESULT CreateDBEngineObject(int kind, REFIID iid, void** object, int* createdKind)
{
    if (createdKind)
        *createdKind = -1;
    if (!object)
        return E_POINTER;
    *object = nullptr;
    const CLSID* clsid = dao::CatEngineClassOfKind(kind);
    if (!clsid)
        return REGDB_E_CLASSNOTREG;
    HRESULT result = CoCreateInstance(*clsid, nullptr, CLSCTX_INPROC_SERVER, iid, object);
    if (FAILED(result) && kind == 1) {
        // An engine without the newer class still serves kind 1 through the older one.
        kind = 0;
        result = CoCreateInstance(*dao::CatEngineClassOfKind(0), nullptr, CLSCTX_INPROC_SERVER, iid, object);
    }
    if (FAILED(result)) {
        *object = nullptr;
        return result;
    }
    if (createdKind)
        *createdKind = kind;
    return result;
}
