/*
 * Replaces a file's content in one step, so a reader finds either the old bytes or the complete
 * new ones. Open makes a hidden temporary file beside the target, the caller writes to its stream,
 * and Commit flushes it to disk and renames it over the target. Abort, also run by the destructor
 * and at the start of Open, closes and deletes what was not committed. The two WriteFileAtomically
 * functions run this sequence for a callback or a block of bytes.
 */
#include "win/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace win {

namespace {

// The process's file-creation mask, read without changing it (umask() would, for every thread).
mode_t CurrentUmask()
{
    // This value stays when the status file cannot be opened or has no such line.
    mode_t mask = 022;
    if (FILE* status = std::fopen("/proc/self/status", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, status))
            if (std::sscanf(line, "Umask: %o", &mask) == 1)
                break;
        std::fclose(status);
    }
    return mask;
}

}  // namespace

AtomicFileWriter::AtomicFileWriter(std::string posixPath) : m_path(std::move(posixPath)) {}

AtomicFileWriter::~AtomicFileWriter() { Abort(); }

bool AtomicFileWriter::Open()
{
    Abort();
    const size_t slash = m_path.find_last_of('/');
    const std::string folder = slash == std::string::npos ? std::string() : m_path.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? m_path : m_path.substr(slash + 1);
    // The temporary file must lie in the target's folder, because rename() cannot cross file
    // systems.
    std::string pattern = folder + "." + name + ".XXXXXX";
    const int fd = mkstemp(pattern.data());
    if (fd < 0)
        return false;
    // Keep the permissions of the file being replaced; a new file gets the usual 0666 & ~umask.
    struct stat info;
    if (stat(m_path.c_str(), &info) == 0) {
        fchmod(fd, info.st_mode & 07777);
    } else {
        // mkstemp creates the file as 0600; with a mask of 022 this makes it 0644.
        fchmod(fd, 0666 & ~CurrentUmask());
    }
    m_stream = fdopen(fd, "wb");
    if (!m_stream) {
        // close and unlink may change errno, and the caller should see why fdopen failed.
        const int error = errno;
        close(fd);
        unlink(pattern.c_str());
        errno = error;
        return false;
    }
    m_temporaryPath = pattern;
    return true;
}

bool AtomicFileWriter::Commit()
{
    if (!m_stream)
        return false;
    bool ok = std::fflush(m_stream) == 0 && !std::ferror(m_stream) && fsync(fileno(m_stream)) == 0;
    // The stream is closed even after a failed flush, hence fclose comes before "&& ok".
    ok = (std::fclose(m_stream) == 0) && ok;
    m_stream = nullptr;
    if (ok && std::rename(m_temporaryPath.c_str(), m_path.c_str()) == 0) {
        m_temporaryPath.clear();
        return true;
    }
    const int error = errno;
    unlink(m_temporaryPath.c_str());
    m_temporaryPath.clear();
    errno = error;
    return false;
}

void AtomicFileWriter::Abort()
{
    if (m_stream) {
        std::fclose(m_stream);
        m_stream = nullptr;
    }
    if (!m_temporaryPath.empty()) {
        unlink(m_temporaryPath.c_str());
        m_temporaryPath.clear();
    }
}

bool WriteFileAtomically(const std::string& posixPath, const std::function<bool(FILE*)>& write)
{
    AtomicFileWriter writer(posixPath);
    if (!writer.Open())
        return false;
    if (!write(writer.Stream())) {
        writer.Abort();
        return false;
    }
    return writer.Commit();
}

bool WriteFileAtomically(const std::string& posixPath, std::string_view bytes)
{
    return WriteFileAtomically(posixPath, [&](FILE* stream) {
        return std::fwrite(bytes.data(), 1, bytes.size(), stream) == bytes.size();
    });
}

}  // namespace win
