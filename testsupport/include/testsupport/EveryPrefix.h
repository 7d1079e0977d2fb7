// Every prefix of a file, for the tests of readers of outside files.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace test_support {

// Writes to `posixPath` every `step`-th prefix of `bytes` (lengths 0, step, 2 step... and then the
// whole) and calls `check` with the length of each, once the file holds it.
void ForEveryPrefix(const std::string& posixPath, const std::string& bytes, size_t step,
                    const std::function<void(size_t length)>& check);

}  // namespace test_support
