// What the host draws of an object kept in a catalogue database.
#pragma once

#include "HvRender/ObjectFile.h"
#include "hvexpldb/HvExplDB.h"

namespace hvexpldb_host {

struct HvExplDBExports;

// The shape of an object or group of the catalogue's databases, read through the library: the
// geometry its first block holds when that reads as an object file, else a box of the size the
// database gives it. False when it has neither (another kind of item, an unknown id, no size).
bool DatabaseObjectShape(const HvExplDBExports& library, const DBItemId& item, hvrender::ObjectFileContent& shape);

}  // namespace hvexpldb_host
