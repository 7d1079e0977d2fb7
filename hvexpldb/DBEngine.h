// Engine objects of the catalogue: databases, the root and the texture codec all come from the
// engine's classes, chosen by database kind (dao/CatEngine.h).
#pragma once

#include "com/Guid.h"
#include "win/WinTypes.h"

// Creates an engine object of `kind` answering `iid`. Kind 1 falls back to kind 0's class when its
// own is not there, and `createdKind` (when given) then says 0. Kinds without a class (3, 4, any
// other) create nothing. On failure the object and the kind are left null and -1.
HRESULT CreateDBEngineObject(int kind, REFIID iid, void** object, int* createdKind = nullptr);
