/*
 * Collects the keyword and text pairs of a PNG image held in memory. ReadPngText checks the
 * signature, then walks the chunks in order, splitting tEXt data itself and handing iTXt data to
 * InternationalText. The result is nullopt unless the walk reaches an IEND chunk.
 */
#include "win/PngText.h"

#include <cstdint>

#include "win/ByteOrder.h"

namespace win {

namespace {

constexpr std::string_view kSignature("\x89PNG\r\n\x1a\n", 8);
constexpr size_t kChunkFrame = 12;  // length, type and CRC around the data

// iTXt: keyword, NUL, compression flag, method, language tag, NUL, translated keyword, NUL, text.
std::optional<std::pair<std::string, std::string>> InternationalText(std::string_view data)
{
    const size_t keywordEnd = data.find('\0');
    // Flag and method are the two bytes after the NUL: with keywordEnd 5 they sit at 6 and 7, so 8
    // bytes must be there. An entry whose compression flag is not 0 is left out.
    if (keywordEnd == std::string_view::npos || keywordEnd + 3 > data.size() || data[keywordEnd + 1] != 0)
        return std::nullopt;
    const size_t languageEnd = data.find('\0', keywordEnd + 3);
    const size_t translatedEnd = languageEnd == std::string_view::npos ? languageEnd : data.find('\0', languageEnd + 1);
    if (translatedEnd == std::string_view::npos)
        return std::nullopt;
    return std::pair{std::string(data.substr(0, keywordEnd)), std::string(data.substr(translatedEnd + 1))};
}

}  // namespace

std::optional<std::map<std::string, std::string>> ReadPngText(std::string_view bytes)
{
    if (bytes.substr(0, kSignature.size()) != kSignature)
        return std::nullopt;
    std::map<std::string, std::string> text;
    size_t at = kSignature.size();
    while (bytes.size() - at >= kChunkFrame) {
        const auto* frame = reinterpret_cast<const unsigned char*>(bytes.data() + at);
        const uint32_t length = ReadBigEndian32(frame);
        // Subtracting on the right avoids the overflow a sum could have, and the loop condition
        // keeps the difference from going below zero.
        if (length > bytes.size() - at - kChunkFrame)
            return std::nullopt;
        const std::string_view type = bytes.substr(at + 4, 4);
        const std::string_view data = bytes.substr(at + 8, length);
        if (type == "IEND")
            return text;
        if (type == "tEXt") {
            const size_t keywordEnd = data.find('\0');
            // A keyword that comes twice keeps its first text.
            if (keywordEnd != std::string_view::npos)
                text.emplace(std::string(data.substr(0, keywordEnd)), std::string(data.substr(keywordEnd + 1)));
        } else if (type == "iTXt") {
            if (auto entry = InternationalText(data))
                text.insert(std::move(*entry));
        }
        at += kChunkFrame + length;
    }
    return std::nullopt;
}

}  // namespace win
