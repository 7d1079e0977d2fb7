// Points the suite's configuration folder (registry hives, bare profile names) at a fresh
// temporary folder for the life of the object, so that tests never touch the user's settings.
#pragma once

#include <cstdlib>
#include <string>

#include "win/TemporaryFolder.h"

class IsolatedConfig {
public:
    IsolatedConfig() { setenv("HALVO_CONFIG_DIR", m_folder.PosixPath().c_str(), 1); }
    ~IsolatedConfig() { unsetenv("HALVO_CONFIG_DIR"); }
    IsolatedConfig(const IsolatedConfig&) = delete;
    IsolatedConfig& operator=(const IsolatedConfig&) = delete;

    const win::TemporaryFolder& Folder() const { return m_folder; }

private:
    win::TemporaryFolder m_folder;
};
