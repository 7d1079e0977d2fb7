// A registry and settings folder of the test's own, so that test programs can run side by side:
// the settings folder variable points at a temporary folder for the object's life.
#pragma once

#include "win/TemporaryFolder.h"
#include "win/testing/ScopedEnvironment.h"

namespace win::testing {

class OwnSettings {
public:
    OwnSettings() { m_environment.Set("HALVO_CONFIG_DIR", m_folder.PosixPath().c_str()); }

    // For a test that hands the folder to another program or looks at the files written there.
    const TemporaryFolder& Folder() const { return m_folder; }

private:
    TemporaryFolder m_folder;
    ScopedEnvironment m_environment;
};

}  // namespace win::testing
