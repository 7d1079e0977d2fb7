// [Settings] of fp.ini, read when the library is loaded; the engine never writes it.
#pragma once

#include <cstdint>
#include <string>

namespace fliesen {

struct EngineSettings {
    std::string database;
    std::string halvoDir;
    std::string texturDir;
    std::string tmpTexturDir;  // always ends in a backslash
    int32_t debug = 0;
    std::string helpFile;  // empty: the INI path with the extension "hlp"

    // Reads the section from the profile file `iniPath` (Windows form); keys that are missing or
    // unreadable keep their defaults.
    static EngineSettings Read(const std::string& iniPath);
};

}  // namespace fliesen
