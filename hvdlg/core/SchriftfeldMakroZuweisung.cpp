// The title-block macro's assignment is part of the library's interface: hosts copy the macros of
// title blocks with it. The class keeps it inline, so this file alone is built with inline members
// visible (see CMakeLists.txt) and makes the library carry a copy of its own.
#include "HvTitleMacro/HvTitleMacro.h"

namespace {

[[gnu::used]] CHvSFMakro& (CHvSFMakro::*const kZuweisung)(const CHvSFMakro&) = &CHvSFMakro::operator=;

}  // namespace
