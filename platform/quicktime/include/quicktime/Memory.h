// Relocatable memory blocks: a handle points to a master pointer, which points to the block.
#pragma once

#include "quicktime/QTTypes.h"

// A block of byteCount zero bytes; null for a negative count or when memory runs out.
Handle NewHandle(int32_t byteCount);
// Frees a block made by NewHandle; a null handle is ignored.
void DisposeHandle(Handle handle);
