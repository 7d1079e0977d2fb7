// What the readers share: a file mapped read-only, texts of the files copied into record fields,
// and the extension test.
#pragma once

#include <cstddef>
#include <cstdio>
#include <optional>
#include <string_view>

#include "detail/ByteCursor.h"
#include "win/WinFile.h"
#include "win/WinTypes.h"

namespace hvshlext {

// A reader's file opened for reading, only when it is a regular file: a named pipe, a socket, a
// device or a folder is refused at once. The name is opened without waiting and the type checked
// on what was opened, so that a pipe that nobody writes to cannot hold the reader.
win::UniqueFile OpenRegularFile(const char* path);

// A whole file mapped read-only (CreateFileMapping and MapViewOfFile), unmapped and closed on
// every way out.
class MappedFile {
public:
    MappedFile() = default;
    ~MappedFile();
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    // False when the file is no regular file or cannot be opened for reading or mapped (an empty
    // file cannot).
    bool Open(const char* path);
    ByteView View() const { return m_view; }

private:
    HANDLE m_file = nullptr;
    HANDLE m_mapping = nullptr;
    const void* m_address = nullptr;
    ByteView m_view;
};

// The first 127 characters of a Windows-1252 text (up to its first NUL) as UTF-8 in `field`,
// NUL-terminated.
void CopyWindowsText(std::string_view text, char* field, size_t fieldBytes);

// Whether the last extension of the path is `extension` (".dir"), without regard to case.
bool HasExtension(const char* path, std::string_view extension);

// The length of an open file; nullopt when it cannot be told.
std::optional<uint64_t> FileLength(std::FILE* file);

}  // namespace hvshlext
