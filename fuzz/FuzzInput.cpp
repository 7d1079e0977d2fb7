/*
 * Puts fuzz bytes into a file that path-based readers can open, and ends the process when a check
 * fails. WriteInput asks WorkFolder for the folder, which is made once and kept in a static, and
 * hands back both spellings of the path. The Remover deletes the folder at a normal exit; the
 * abort in Require skips it, so the last input stays on disk.
 */
#include "FuzzInput.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace fuzz {

namespace {

std::string MakeWorkFolder()
{
    // Memory-backed where there is such a folder: a harness writes its input a thousand times a second.
    std::string base = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path().string();
    const std::string folder = base + "/fuzz-" + std::to_string(getpid());
    std::filesystem::create_directories(folder);
    static struct Remover {
        std::string folder;
        ~Remover()
        {
            // The error code overload keeps a failed removal from throwing out of a destructor.
            std::error_code ignored;
            std::filesystem::remove_all(folder, ignored);
        }
    } remover{folder};
    return folder;
}

}  // namespace

const std::string& WorkFolder()
{
    static const std::string folder = MakeWorkFolder();
    return folder;
}

InputFile WriteInput(const uint8_t* data, size_t size, const std::string& name)
{
    InputFile file;
    file.posix = WorkFolder() + "/" + name;
    const std::string temporary = file.posix + ".new";
    {
        // The inner block closes the stream, and so flushes it, before the rename.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
        Require(out.good(), "the input cannot be written to the work folder");
    }
    Require(std::rename(temporary.c_str(), file.posix.c_str()) == 0, "the input cannot be renamed into place");
    file.windows = "Z:" + file.posix;
    for (char& c : file.windows)
        if (c == '/')
            c = '\\';
    return file;
}

void Require(bool condition, const char* what)
{
    if (condition)
        return;
    std::fprintf(stderr, "fuzz harness: %s\n", what);
    std::abort();
}

}  // namespace fuzz
