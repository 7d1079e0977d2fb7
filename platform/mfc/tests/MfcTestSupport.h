// What the class-library tests share: an application object per test, which answers message
// boxes through the driver like any other.
#pragma once

#include <string>
#include <vector>

#include "mfc/CWinApp.h"

namespace mfctest {

class TestApp : public CWinApp {
public:
    explicit TestApp(const char* name = "Test Application") : CWinApp(name) { InitApplication(); }
    int idleRounds = 0;
    BOOL OnIdle(LONG count) override
    {
        ++idleRounds;
        return CWinApp::OnIdle(count);
    }
};

}  // namespace mfctest
