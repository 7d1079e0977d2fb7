// A registry of the test's own, so that test programs can run side by side.
#pragma once

#include "win/TemporaryFolder.h"
#include "win/testing/ScopedEnvironment.h"

class OwnSettings {
public:
    OwnSettings() { m_environment.Set("HALVO_CONFIG_DIR", m_folder.PosixPath().c_str()); }

private:
    win::TemporaryFolder m_folder;
    win::testing::ScopedEnvironment m_environment;
};
