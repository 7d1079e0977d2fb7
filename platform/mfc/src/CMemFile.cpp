/*
 * Keeps a file's content in one memory block, tracking the position, the content length and the
 * block's capacity separately. Writing and lengthening go through GrowTo, which enlarges the block
 * in steps of m_nGrowBytes, or throws when that is 0. Attach lends the object a caller's block,
 * Detach hands the current one out, and m_bAutoDelete records whether Close may free it.
 */
#include "mfc/CMemFile.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "mfc/CFileException.h"
#include "mfc/CMemoryException.h"
#include "win/WinError.h"

IMPLEMENT_DYNAMIC(CMemFile, CFile)

CMemFile::CMemFile(UINT growBytes) : m_nGrowBytes(growBytes) {}

CMemFile::CMemFile(BYTE* buffer, UINT size, UINT growBytes) : m_nGrowBytes(growBytes) { Attach(buffer, size, growBytes); }

CMemFile::~CMemFile() { Close(); }

void CMemFile::Attach(BYTE* buffer, UINT size, UINT growBytes)
{
    Close();
    m_lpBuffer = buffer;
    m_nBufferSize = size;
    m_nFileSize = growBytes == 0 ? size : 0;  // a fixed block is the file's content
    m_nGrowBytes = growBytes;
    m_nPosition = 0;
    m_bAutoDelete = FALSE;
}

// A block that GrowTo allocated came from realloc, so whoever takes it here must release it with
// free.
BYTE* CMemFile::Detach()
{
    BYTE* buffer = m_lpBuffer;
    m_lpBuffer = nullptr;
    m_nBufferSize = m_nFileSize = m_nPosition = 0;
    m_bAutoDelete = TRUE;
    return buffer;
}

void CMemFile::GrowTo(DWORD size)
{
    if (size <= m_nBufferSize)
        return;
    if (m_nGrowBytes == 0)
        throw new CFileException(CFileException::diskFull, static_cast<LONG>(ERROR_DISK_FULL));
    // Rounds up to whole steps: with a step of 1024, a size of 1500 gives 2 blocks, so 2048 bytes.
    const DWORD blocks = (size + m_nGrowBytes - 1) / m_nGrowBytes;
    const DWORD newSize = blocks * m_nGrowBytes;
    auto* grown = static_cast<BYTE*>(std::realloc(m_lpBuffer, newSize));
    if (!grown)
        AfxThrowMemoryException();
    m_lpBuffer = grown;
    m_nBufferSize = newSize;
}

UINT CMemFile::Read(void* buffer, UINT count)
{
    if (m_nPosition >= m_nFileSize || count == 0)
        return 0;
    const UINT n = std::min<UINT>(count, m_nFileSize - m_nPosition);
    std::memcpy(buffer, m_lpBuffer + m_nPosition, n);
    m_nPosition += n;
    return n;
}

void CMemFile::Write(const void* buffer, UINT count)
{
    if (count == 0)
        return;
    // The sum is made in 64 bits, because in 32 bits it would wrap and pass as a small size.
    if (static_cast<uint64_t>(m_nPosition) + count > 0xFFFFFFFFull)
        throw new CFileException(CFileException::diskFull, static_cast<LONG>(ERROR_DISK_FULL));
    GrowTo(m_nPosition + count);
    // A seek may have gone past the end: with 10 bytes of content and position 15, bytes 10 to 14
    // become zero.
    if (m_nPosition > m_nFileSize)
        std::memset(m_lpBuffer + m_nFileSize, 0, m_nPosition - m_nFileSize);
    std::memcpy(m_lpBuffer + m_nPosition, buffer, count);
    m_nPosition += count;
    m_nFileSize = std::max(m_nFileSize, m_nPosition);
}

LONG CMemFile::Seek(LONG offset, UINT from)
{
    const int64_t base = from == begin ? 0 : from == current ? m_nPosition : m_nFileSize;
    const int64_t position = base + offset;
    // The upper limit is the largest position the LONG return value can carry.
    if (position < 0 || position > 0x7FFFFFFF)
        throw new CFileException(CFileException::badSeek);
    m_nPosition = static_cast<DWORD>(position);
    return static_cast<LONG>(position);
}

void CMemFile::SetLength(DWORD length)
{
    GrowTo(length);
    if (length > m_nFileSize)
        std::memset(m_lpBuffer + m_nFileSize, 0, length - m_nFileSize);
    m_nFileSize = length;
    m_nPosition = std::min(m_nPosition, length);
}

void CMemFile::Close()
{
    if (m_bAutoDelete)
        std::free(m_lpBuffer);
    m_lpBuffer = nullptr;
    m_nBufferSize = m_nFileSize = m_nPosition = 0;
    m_bAutoDelete = TRUE;
}
