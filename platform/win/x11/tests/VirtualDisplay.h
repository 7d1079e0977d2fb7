// An X server of a test's own (Xvfb, 1280 x 1024 x 24 with GLX), started on a free display number
// and stopped by its process id, and the X tools the tests drive it with.
#pragma once

#include <sys/types.h>

#include <string>

namespace x11test {

class VirtualDisplay {
public:
    VirtualDisplay();
    ~VirtualDisplay();
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    static bool Installed();
    bool Running() const { return !m_name.empty(); }
    const std::string& Name() const { return m_name; }  // ":N"
    void Stop();

private:
    pid_t m_pid = -1;
    std::string m_name;
};

// Whether a program is on PATH.
bool HasProgram(const char* name);

}  // namespace x11test
