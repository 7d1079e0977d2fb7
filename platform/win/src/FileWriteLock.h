// The lock that every writer of a shared settings file takes. Private to the layer.
//
// Settings files are replaced by renames (atomic writes), so the lock is taken on the file itself
// and re-taken when the file was replaced while we waited: whoever holds it reads the latest file,
// changes it and writes it back without losing what another process wrote meanwhile.
#pragma once

#include <string>

namespace win {

class FileWriteLock {
public:
    FileWriteLock() = default;
    ~FileWriteLock() { Release(); }
    FileWriteLock(const FileWriteLock&) = delete;
    FileWriteLock& operator=(const FileWriteLock&) = delete;

    // Waits for the lock on posixPath, creating the file empty with the given permissions (less
    // the umask) when it is missing; its folder must exist. False with errno set when the file
    // cannot be created or is not writable for us, so a read-only file is never replaced.
    bool Acquire(const std::string& posixPath, unsigned newFileMode = 0666);
    void Release();

private:
    int m_descriptor = -1;
};

}  // namespace win
