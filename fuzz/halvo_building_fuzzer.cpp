// The fake Halvo host's building file: the chunk table and the payloads.
#include <string_view>

#include "FuzzInput.h"
#include "halvo_host/BuildingFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    halvo_host::ChunkMap chunks;
    std::string error;
    if (!halvo_host::DecodeBuildingFile(bytes, chunks, error)) {
        fuzz::Require(!error.empty() && chunks.empty(), "a refusal without a reason, or with chunks left");
        return 0;
    }
    size_t total = 0;
    for (const auto& chunk : chunks)
        total += chunk.second.size();
    fuzz::Require(total + 12 + 12 * chunks.size() <= size, "chunks larger than the file");
    // What was read writes back to a file that reads the same.
    halvo_host::ChunkMap again;
    fuzz::Require(halvo_host::DecodeBuildingFile(halvo_host::EncodeBuildingFile(chunks), again, error) && again == chunks,
                  "chunks that do not read back");
    return 0;
}
