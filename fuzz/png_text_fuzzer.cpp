// The text chunks of PNG files, as the thumbnailer reads the failure records of thumbnail caches.
#include <string_view>

#include "FuzzInput.h"
#include "win/PngText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto text = win::ReadPngText(bytes);
    if (!text)
        return 0;
    fuzz::Require(bytes.substr(0, 8) == std::string_view("\x89PNG\r\n\x1a\n", 8), "text read without the signature");
    size_t total = 0;
    for (const auto& [keyword, value] : *text) {
        fuzz::Require(keyword.find('\0') == std::string::npos, "a keyword holds a zero byte");
        total += keyword.size() + value.size();
    }
    fuzz::Require(total <= size, "more text than bytes");
    return 0;
}
