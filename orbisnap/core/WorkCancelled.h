// Thrown when the person asks long work to stop, and caught by the operation that answers a stop
// with its own result (a cancel code, or false). A stop is not a failure: the type derives from no
// standard exception, so that no handler of errors takes a stop for one, and no handler of stops
// takes an error (an exhausted memory, a bug) for a stop.
#pragma once

struct WorkCancelled {};
