// HvStyles: the furniture module, an engine module of the catalogue that the catalogue's set-up
// check registers. It reports its class id and takes the number the catalogue gives it; it edits
// no variants, reads no objects of its own and adds no hierarchy.
//
// Exports, as every in-process server: DllGetClassObject, DllCanUnloadNow, DllRegisterServer and
// DllUnregisterServer. Registration writes the class's InprocServer32 path, the module's display
// name under HKEY_CLASSES_ROOT "VQ_Explorer_Ext" and its entry in the engine's module list.
#pragma once

#include "com/Guid.h"

// {9B96D93A-78C6-4050-BEBB-262F523535D6}
inline constexpr CLSID kHvStylesClass{0x9B96D93A, 0x78C6, 0x4050, {0xBE, 0xBB, 0x26, 0x2F, 0x52, 0x35, 0x35, 0xD6}};
