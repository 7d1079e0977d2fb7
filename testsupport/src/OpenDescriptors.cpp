/*
 * Counts the entries of /proc/self/fd, including ".", ".." and the listing's own descriptor, so
 * only differences between counts matter.
 */
#include "testsupport/OpenDescriptors.h"

#include <dirent.h>

namespace test_support {

int OpenDescriptors()
{
    int count = 0;
    if (DIR* folder = opendir("/proc/self/fd")) {
        while (readdir(folder))
            ++count;
        closedir(folder);
    }
    return count;
}

}  // namespace test_support
