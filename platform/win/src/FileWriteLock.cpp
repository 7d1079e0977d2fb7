#include "FileWriteLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace win {

bool FileWriteLock::Acquire(const std::string& posixPath, unsigned newFileMode)
{
    Release();
    for (;;) {
        const int descriptor = open(posixPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, static_cast<mode_t>(newFileMode));
        if (descriptor < 0)
            return false;
        int locked;
        while ((locked = flock(descriptor, LOCK_EX)) != 0 && errno == EINTR) {
        }
        struct stat held;
        struct stat current;
        if (locked == 0 && fstat(descriptor, &held) == 0 && stat(posixPath.c_str(), &current) == 0 &&
            held.st_dev == current.st_dev && held.st_ino == current.st_ino) {
            m_descriptor = descriptor;
            return true;
        }
        const int error = errno;
        close(descriptor);
        if (locked != 0) {
            errno = error;
            return false;
        }
        // The file was replaced (or removed) while we waited: lock the one that is there now.
    }
}

void FileWriteLock::Release()
{
    if (m_descriptor >= 0) {
        close(m_descriptor);  // closing the last descriptor releases the lock
        m_descriptor = -1;
    }
}

}  // namespace win
