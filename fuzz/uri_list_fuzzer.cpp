// The file lists that drops from other programs carry (text/uri-list).
#include <string>
#include <string_view>

#include "FuzzInput.h"
#include "win/FileUriList.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The view takes its length from size and not from a terminator, so zero bytes in the input
    // reach the list reader like any others.
    const std::string_view list(reinterpret_cast<const char*>(data), size);
    for (const std::string& path : win::PosixPathsOfUriList(list)) {
        fuzz::Require(!path.empty() && path.front() == '/', "a dropped file's path is not absolute");
        // A C string call would cut such a path short.
        fuzz::Require(path.find('\0') == std::string::npos, "a dropped file's path holds a zero byte");
    }
    return 0;
}
