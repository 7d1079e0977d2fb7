// How many file descriptors the process holds: a test compares the count before and after a step
// to see that it left nothing open.
#pragma once

namespace test_support {

int OpenDescriptors();

}  // namespace test_support
