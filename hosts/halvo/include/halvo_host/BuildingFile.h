// The fake host's building file: the chunks of one building, the host's own description of it
// among them.
//
//   offset 0   "HVBF"                       magic
//          4   uint32 version (1)
//          8   uint32 n, the number of chunks
//         12   n entries of 12 bytes: uint32 id, uint32 offset, uint32 length
//              then the payloads, each where its entry says, in the order of the table
//
// All numbers little-endian. A reader refuses a file whose table or payloads do not lie inside it,
// whose payloads overlap the table or one another, or that names a chunk twice.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace halvo_host {

// The chunk that holds the building's description (the scenario's building lines); clients may
// not store a chunk of this id.
constexpr uint32_t kBuildingChunk = 0x48564201;

using ChunkMap = std::map<uint32_t, std::string>;

// The file's bytes for the chunks.
std::string EncodeBuildingFile(const ChunkMap& chunks);
// False with `error` for bytes that are no building file.
bool DecodeBuildingFile(std::string_view bytes, ChunkMap& chunks, std::string& error);

// Written through the atomic writer: a failed write leaves the earlier file whole.
bool WriteBuildingFile(const std::string& posixPath, const ChunkMap& chunks, std::string& error);
bool ReadBuildingFile(const std::string& posixPath, ChunkMap& chunks, std::string& error);

}  // namespace halvo_host
