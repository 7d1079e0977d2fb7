// How many host processes use the engine, counted across processes.
//
// Each use holds a lock file of its own in the user's runtime folder, locked for as long as the
// process holds it. The count is the number of locked files, so a process that ends without giving
// its uses back, or crashes, stops counting at once.
#pragma once

#include <cstdint>
#include <string>

namespace fliesen {

// The folder of the lock files: $XDG_RUNTIME_DIR/Zudedor, else a folder of this user under /tmp.
std::string InstanceFolder();

// delta > 0 takes one use, delta <= 0 gives one of this process's back; answers the count that
// the change produced.
int32_t ChangeInstanceCount(int32_t delta);

// Gives back every use of this process (at unloading).
void ReleaseInstanceUses();

}  // namespace fliesen
