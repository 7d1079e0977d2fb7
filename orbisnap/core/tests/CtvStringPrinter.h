// Lets GoogleTest show a CtvString as its text in failure messages.
#pragma once

#include <ostream>

#include "core/CtvString.h"

inline void PrintTo(const CtvString& text, std::ostream* out) { *out << '\'' << text.ToStdString() << '\''; }
