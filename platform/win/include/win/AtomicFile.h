// Writing a file so that a failure part-way leaves the previous file as it was.
//
// The new content goes to a temporary file in the same folder, which replaces the target by a
// rename only once everything is written and flushed to disk.
#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

namespace win {

class AtomicFileWriter {
public:
    // posixPath: the file to replace (Windows paths go through ToPosixPath first).
    explicit AtomicFileWriter(std::string posixPath);
    ~AtomicFileWriter();  // abandons the temporary file unless committed
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    // Creates the temporary file. False (with errno set) when the folder cannot take it.
    bool Open();
    // Stream on the temporary file, valid between Open and Commit or Abort.
    FILE* Stream() const { return m_stream; }
    // Flushes, syncs and renames over the target. False when any write failed; the target is then
    // untouched and the temporary file gone.
    bool Commit();
    void Abort();

private:
    std::string m_path;
    std::string m_temporaryPath;
    FILE* m_stream = nullptr;
};

// Writes a whole file through AtomicFileWriter; write returns false to give up.
bool WriteFileAtomically(const std::string& posixPath, const std::function<bool(FILE*)>& write);
bool WriteFileAtomically(const std::string& posixPath, std::string_view bytes);

}  // namespace win
