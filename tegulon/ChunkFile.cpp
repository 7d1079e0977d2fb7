/*
 * Derives the chunk file's path from the engine's temporary folder, creates the file on request
 * and removes it on destruction. A constructor that finds no usable folder leaves the object
 * without a path.
 */
#include "tegulon/ChunkFile.h"

#include <fcntl.h>
#include <unistd.h>

#include "tegulon/ZudedorBinding.h"
#include "win/WinPath.h"

namespace tegulon {

namespace {

constexpr int32_t kTemporaryFolderValue = 9;  // the engine's temporary folder, without a last '\'
constexpr const char* kChunkFileName = "~FPChunk.tmp";

}  // namespace

ChunkFile::ChunkFile()
{
    char buffer[kEngineBufferSize] = {};
    const int32_t length = Zudedor().ExchangeStrValue(kTemporaryFolderValue, buffer);
    if (length <= 0 || length >= kEngineBufferSize)
        return;
    const std::string path = std::string(buffer, static_cast<size_t>(length)) + "\\" + kChunkFileName;
    // The Windows path is set only after the conversion succeeds, so HasPath is false when it
    // fails.
    if (win::ToPosixPath(path, m_posixPath))
        m_windowsPath = path;
}

ChunkFile::~ChunkFile()
{
    if (!m_posixPath.empty())
        unlink(m_posixPath.c_str());
}

bool ChunkFile::Create()
{
    if (m_posixPath.empty())
        return false;
    unlink(m_posixPath.c_str());
    // O_EXCL makes the open fail if the name reappears after the unlink.
    const int descriptor = open(m_posixPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (descriptor < 0)
        return false;
    close(descriptor);
    return true;
}

}  // namespace tegulon
