/*
 * Implements file access over a C stream, with line-end translation for text files. Streams are
 * opened in binary mode, and in text mode Read and Write themselves convert between "\r\n" in the
 * file and "\n" in memory. The string methods are built on Read and Write, so they follow the same
 * mode. Positions and lengths count raw bytes in the file, so in text mode they can differ from
 * the number of characters read or written. Failures are mostly reported as thrown CFileException
 * pointers, while Open returns FALSE.
 */
#include "mfc/CStdioFile.h"

#include <cerrno>
#include <string>
#include <unistd.h>

#include "mfc/CFileException.h"
#include "win/WinError.h"
#include "win/WinFile.h"

IMPLEMENT_DYNAMIC(CStdioFile, CFile)

CStdioFile::CStdioFile(LPCSTR fileName, UINT openFlags)
{
    CFileException error;
    if (!Open(fileName, openFlags, &error))
        throw new CFileException(error.m_cause, error.m_lOsError, fileName);
}

CStdioFile::~CStdioFile()
{
    if (m_pStream)
        std::fclose(m_pStream);
}

BOOL CStdioFile::Open(LPCSTR fileName, UINT openFlags, CFileException* error)
{
    if (m_pStream)
        Close();
    // Only modeCreate without modeNoTruncate gives a mode that empties the file. Writing to an
    // existing file uses "r+b", which keeps its content but fails if the file is absent.
    const char* mode = "rb";
    switch (openFlags & 3) {
    case modeWrite: mode = (openFlags & modeCreate) && !(openFlags & modeNoTruncate) ? "wb" : "r+b"; break;
    case modeReadWrite: mode = (openFlags & modeCreate) && !(openFlags & modeNoTruncate) ? "w+b" : "r+b"; break;
    default: break;
    }
    FILE* stream = win::OpenStdioFile(fileName, mode);
    if (!stream && (openFlags & modeCreate) && (openFlags & modeNoTruncate))
        stream = win::OpenStdioFile(fileName, "w+b");  // created when it does not exist yet
    if (!stream) {
        // The error object is optional; without it the caller learns only that opening failed.
        if (error) {
            error->m_lOsError = static_cast<LONG>(GetLastError());
            error->m_cause = CFileException::OsErrorToException(error->m_lOsError);
            error->m_strFileName = fileName;
        }
        return FALSE;
    }
    m_pStream = stream;
    m_text = !(openFlags & typeBinary);
    m_strFileName = fileName;
    return TRUE;
}

// fgetc returns EOF both at the end of the file and on an error, so ferror decides which it was.
// The stream must be open.
int CStdioFile::ReadByte()
{
    const int c = std::fgetc(m_pStream);
    if (c == EOF && std::ferror(m_pStream))
        CFileException::ThrowOsError(static_cast<LONG>(ERROR_READ_FAULT), m_strFileName);
    return c;
}

// Returns the number of bytes stored, which is below count only at the end of the file. In text
// mode, a file holding "a\r\nb" yields the three characters "a\nb".
UINT CStdioFile::Read(void* buffer, UINT count)
{
    if (!m_pStream)
        AfxThrowFileException(CFileException::invalidFile, -1, m_strFileName);
    auto* out = static_cast<unsigned char*>(buffer);
    if (!m_text) {
        const size_t read = std::fread(out, 1, count, m_pStream);
        if (read < count && std::ferror(m_pStream))
            CFileException::ThrowOsError(static_cast<LONG>(ERROR_READ_FAULT), m_strFileName);
        return static_cast<UINT>(read);
    }
    UINT n = 0;
    while (n < count) {
        int c = ReadByte();
        if (c == EOF)
            break;
        if (c == '\r') {  // "\r\n" is one "\n"
            // Seeing "\r" requires a look at the next byte. If that is not "\n" it is pushed back,
            // so a lone "\r" is kept and the byte after it is read normally.
            const int next = ReadByte();
            if (next == '\n')
                c = '\n';
            else if (next != EOF)
                std::ungetc(next, m_pStream);
        }
        out[n++] = static_cast<unsigned char>(c);
    }
    return n;
}

void CStdioFile::Write(const void* buffer, UINT count)
{
    if (!m_pStream)
        AfxThrowFileException(CFileException::invalidFile, -1, m_strFileName);
    const auto* bytes = static_cast<const char*>(buffer);
    std::string out;
    // Text "a\nb" is written as the four bytes "a\r\nb". The count is replaced too, because the
    // fwrite result is compared with the expanded size.
    if (m_text) {
        for (UINT i = 0; i < count; ++i) {
            if (bytes[i] == '\n')
                out += '\r';
            out += bytes[i];
        }
        bytes = out.data();
        count = static_cast<UINT>(out.size());
    }
    if (std::fwrite(bytes, 1, count, m_pStream) != count)
        throw new CFileException(CFileException::diskFull, static_cast<LONG>(ERROR_DISK_FULL), m_strFileName);
}

LONG CStdioFile::Seek(LONG offset, UINT from)
{
    if (!m_pStream || std::fseek(m_pStream, offset, from == begin ? SEEK_SET : from == current ? SEEK_CUR : SEEK_END) != 0)
        AfxThrowFileException(CFileException::badSeek, -1, m_strFileName);
    return static_cast<LONG>(std::ftell(m_pStream));
}

DWORD CStdioFile::GetPosition() const { return m_pStream ? static_cast<DWORD>(std::ftell(m_pStream)) : 0; }

DWORD CStdioFile::GetLength() const
{
    if (!m_pStream)
        return 0;
    // Buffered output is flushed first so that it counts towards the length; the position is
    // restored afterwards.
    std::fflush(m_pStream);
    const long position = std::ftell(m_pStream);
    std::fseek(m_pStream, 0, SEEK_END);
    const long length = std::ftell(m_pStream);
    std::fseek(m_pStream, position, SEEK_SET);
    return static_cast<DWORD>(length);
}

void CStdioFile::SetLength(DWORD length)
{
    // The flush must come before ftruncate, which works below the stream's buffer: data still
    // waiting there could otherwise be written after the cut.
    if (!m_pStream || std::fflush(m_pStream) != 0 || ftruncate(fileno(m_pStream), static_cast<off_t>(length)) != 0)
        AfxThrowFileException(CFileException::hardIO, -1, m_strFileName);
}

void CStdioFile::Flush()
{
    if (m_pStream && std::fflush(m_pStream) != 0)
        AfxThrowFileException(CFileException::diskFull, static_cast<LONG>(ERROR_DISK_FULL), m_strFileName);
}

void CStdioFile::Close()
{
    if (!m_pStream)
        return;
    FILE* stream = m_pStream;
    // Cleared before fclose because the stream is gone even when fclose fails; the destructor then
    // does not close it twice if the throw below happens.
    m_pStream = nullptr;
    if (std::fclose(stream) != 0)
        AfxThrowFileException(CFileException::diskFull, static_cast<LONG>(ERROR_DISK_FULL), m_strFileName);
}

// Unlike Close, this ignores a failing fclose and throws nothing.
void CStdioFile::Abort()
{
    if (m_pStream)
        std::fclose(m_pStream);
    m_pStream = nullptr;
}

// The line end is dropped. An empty line still returns TRUE, so FALSE means that nothing was left
// to read.
BOOL CStdioFile::ReadString(CString& line)
{
    std::string text;
    bool any = false;
    char c = 0;
    while (Read(&c, 1) == 1) {
        any = true;
        if (c == '\n')
            break;
        text += c;
    }
    line = text.c_str();
    return any;
}

// Keeps the "\n", unlike the CString form, and stores at most maxLength - 1 characters. With
// maxLength 4, the line "abcdef\n" comes back as "abc", "def" and "\n" over three calls.
LPSTR CStdioFile::ReadString(LPSTR buffer, UINT maxLength)
{
    if (!buffer || maxLength == 0)
        return nullptr;
    UINT n = 0;
    char c = 0;
    while (n + 1 < maxLength && Read(&c, 1) == 1) {
        buffer[n++] = c;
        if (c == '\n')
            break;
    }
    buffer[n] = '\0';
    return n ? buffer : nullptr;
}

// Adds no line end of its own; a null text writes nothing.
void CStdioFile::WriteString(LPCSTR text)
{
    if (text)
        Write(text, static_cast<UINT>(std::char_traits<char>::length(text)));
}
