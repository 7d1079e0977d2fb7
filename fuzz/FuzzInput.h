// What every harness shares: the input written to a file of its own, for readers that take a path
// or a stream, and the checks that make a run fail loudly.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz {

struct InputFile {
    std::string posix;    // "/dev/shm/fuzz-1234/input.bin"
    std::string windows;  // the same as the program names it: "Z:\dev\shm\fuzz-1234\input.bin"
};

// A folder of this process, made at the first call and removed at exit.
const std::string& WorkFolder();

// Writes the bytes to `name` in the work folder through a new file each time (a reader that
// watches the file's identity sees a change) and returns its paths.
InputFile WriteInput(const uint8_t* data, size_t size, const std::string& name = "input.bin");

// Stops the run with a message when a reader broke its own contract: a crash the fuzzer keeps.
void Require(bool condition, const char* what);

}  // namespace fuzz

// The entry point every harness defines, as coverage-guided fuzzers call it.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
