// Shared by the HvRoof tests: roofs freed at the end of scope.
#pragma once

#include <memory>

#include "HvRoof/HvRoof.h"

struct RoofDeleter {
    void operator()(DACH_Struktur* roof) const { Dach32FreeHandle(&roof); }
};
using RoofPtr = std::unique_ptr<DACH_Struktur, RoofDeleter>;
