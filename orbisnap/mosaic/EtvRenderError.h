// How a render ended when it did not succeed; thrown inside the render and caught by it.
#pragma once

#include <cstdint>

enum EtvRenderError : int32_t {
    kRenderCancelled = 0,  // no message
    kRenderFailed = 1,  // a write or render failure
    kRenderOutOfMemory = 2,
};
