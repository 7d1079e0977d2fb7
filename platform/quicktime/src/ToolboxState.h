// The state every movie call shares: the toolbox's last and sticky errors.
#pragma once

#include "quicktime/QTTypes.h"

namespace quicktime_layer {

// Records the result of a movie call as the last error (and as the sticky error when that is
// clear and the result is a failure); returns it.
OSErr SetMoviesError(OSErr result);

}  // namespace quicktime_layer
