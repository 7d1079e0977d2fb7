#include "fliesen/InstanceCount.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <mutex>
#include <vector>

namespace fliesen {

namespace {

struct Use {
    int descriptor;
    std::string path;
};

// Set when the uses are gone with the process's static objects; the library's detach may still
// come after that, when a host exits without giving its uses back.
bool g_usesGone = false;

void GiveBack(std::vector<Use>& held)
{
    for (const Use& use : held) {
        unlink(use.path.c_str());
        close(use.descriptor);
    }
    held.clear();
}

struct Uses {
    std::mutex mutex;
    std::vector<Use> held;
    unsigned serial = 0;

    ~Uses()
    {
        GiveBack(held);
        g_usesGone = true;
    }
};

Uses& TheUses()
{
    static Uses uses;
    return uses;
}

constexpr const char* kSuffix = ".lock";

bool IsLockName(const std::string& name)
{
    return name.size() > 5 && name.compare(name.size() - 5, 5, kSuffix) == 0;
}

// Counts the files that a live process holds locked, removing the ones nobody holds.
int32_t CountLiveUses(const std::string& folder)
{
    DIR* directory = opendir(folder.c_str());
    if (!directory)
        return 0;
    int32_t count = 0;
    while (const dirent* entry = readdir(directory)) {
        const std::string name = entry->d_name;
        if (!IsLockName(name))
            continue;
        const std::string path = folder + "/" + name;
        const int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (descriptor < 0)
            continue;
        // A lock of our own open description succeeds only when no one else holds the file (the
        // holder's lock conflicts even when the holder is this process).
        if (flock(descriptor, LOCK_EX | LOCK_NB) == 0)
            unlink(path.c_str());
        else
            ++count;
        close(descriptor);
    }
    closedir(directory);
    return count;
}

}  // namespace

std::string InstanceFolder()
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && *runtime)
        return std::string(runtime) + "/Zudedor";
    return "/tmp/Zudedor-" + std::to_string(getuid());
}

int32_t ChangeInstanceCount(int32_t delta)
{
    Uses& uses = TheUses();
    std::lock_guard lock(uses.mutex);
    const std::string folder = InstanceFolder();
    mkdir(folder.c_str(), 0700);
    if (delta > 0) {
        // Locked under a name the counters skip, then renamed, so that no counter can find it
        // unlocked and take it for a stale one.
        const std::string stem = folder + "/" + std::to_string(getpid()) + "-" + std::to_string(++uses.serial);
        const std::string pending = stem + ".new";
        const int descriptor = open(pending.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (descriptor >= 0 && flock(descriptor, LOCK_EX) == 0 && rename(pending.c_str(), (stem + kSuffix).c_str()) == 0)
            uses.held.push_back(Use{descriptor, stem + kSuffix});
        else if (descriptor >= 0) {
            unlink(pending.c_str());
            close(descriptor);
        }
    } else if (!uses.held.empty()) {
        const Use use = uses.held.back();
        uses.held.pop_back();
        unlink(use.path.c_str());
        close(use.descriptor);
    }
    return CountLiveUses(folder);
}

void ReleaseInstanceUses()
{
    if (g_usesGone)
        return;  // given back already
    Uses& uses = TheUses();
    std::lock_guard lock(uses.mutex);
    GiveBack(uses.held);
}

}  // namespace fliesen
