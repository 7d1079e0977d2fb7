// Texts in memory handles, as the movie toolbox takes them.
#pragma once

#include <cstddef>

#include "quicktime/QTTypes.h"

// A new handle holding the text's bytes, without a terminating NUL: its size is the text's
// length, whatever that is. Null when memory runs out.
Handle CopyTextToHandle(const char* text, size_t length);
