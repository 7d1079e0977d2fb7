// The text chunks of a PNG file image, where thumbnail caches keep which file a thumbnail shows.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace win {

// Keyword to text of the tEXt chunks and the uncompressed iTXt chunks, wherever they stand (the
// first chunk of a keyword counts); tEXt text comes as stored (Latin-1), iTXt text as UTF-8.
// Compressed text is left out. No value when the bytes are no whole PNG file image: without the
// signature, with a chunk that runs past the end, or without the end chunk.
std::optional<std::map<std::string, std::string>> ReadPngText(std::string_view bytes);

}  // namespace win
