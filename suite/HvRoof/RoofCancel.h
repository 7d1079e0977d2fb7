// The cancel box that the dialog library hands over: long computations show it, poll it once per
// face and close it.
#pragma once

#include <cstdint>
#include <functional>

namespace hvroof {

// Computations over more faces than this show the box.
constexpr int32_t kFacesWithoutCancelBox = 50;

// Runs work(i) for i in 0..count-1. With the box (always, or when count exceeds the threshold, and
// only when the operations were given) it is shown with the text, polled before each step and
// closed at the end. False when a poll answered 1 or work failed; the steps done stay done, so
// callers work on a copy and keep it only on success.
bool RunPerFace(int32_t count, bool alwaysShowBox, const char* text, const std::function<bool(int32_t)>& work);

}  // namespace hvroof
