/*
 * Rewrites one file with ever longer prefixes, calling the check after each write.
 */
#include "testsupport/EveryPrefix.h"

#include <algorithm>

#include "testsupport/WholeFile.h"

namespace test_support {

void ForEveryPrefix(const std::string& posixPath, const std::string& bytes, size_t step,
                    const std::function<void(size_t length)>& check)
{
    // A step of 0 would never advance the loop.
    step = std::max<size_t>(step, 1);
    // Five bytes with step 2 give lengths 0, 2, 4, 5; empty input gives one call, with 0.
    for (size_t length = 0;; length = std::min(length + step, bytes.size())) {
        WriteWholeFile(posixPath, bytes.substr(0, length));
        check(length);
        if (length == bytes.size())
            return;
    }
}

}  // namespace test_support
