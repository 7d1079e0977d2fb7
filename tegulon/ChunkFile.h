// The temporary file through which the building's tile plans pass between the host's building
// file and the engine: "~FPChunk.tmp" in the engine's temporary folder.
#pragma once

#include <string>

#include "win/WinTypes.h"

namespace tegulon {

// The chunk of the host's building file that holds every tile plan of the building.
constexpr LONG kPlanChunkId = 0x2FFFFFFE;

class ChunkFile {
public:
    // Empty when the engine names no temporary folder.
    ChunkFile();
    ~ChunkFile();  // removes the file
    ChunkFile(const ChunkFile&) = delete;
    ChunkFile& operator=(const ChunkFile&) = delete;

    bool HasPath() const { return !m_windowsPath.empty(); }
    const std::string& WindowsPath() const { return m_windowsPath; }

    // Removes a stale file of the name (a link itself, never what it points at) and makes the file
    // anew, empty, refusing to follow a link someone put there meanwhile. False when that fails.
    bool Create();

private:
    std::string m_windowsPath, m_posixPath;
};

}  // namespace tegulon
