// Sizes of the automation types, shared by the variant and array code of this folder.
#pragma once

#include "com/ComTypes.h"

namespace com::detail {

// The bytes one value of a base type (without VT_ARRAY or VT_BYREF) takes; 0 for a type that
// neither variants nor arrays hold here.
ULONG SizeOfType(VARTYPE type);

}  // namespace com::detail
