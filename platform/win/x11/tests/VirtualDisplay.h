// An X server of a test's own (Xvfb, 1280 x 1024 x 24 with GLX), started on a free display number
// and stopped by its process id, optionally with a window manager (openbox) on it, and the X tools
// the tests drive it with.
#pragma once

#include <sys/types.h>

#include <string>

namespace x11test {

enum class Desktop {
    Bare,  // the server alone: no window manager frames, places or focuses anything
    Openbox,  // a window manager as a person's desktop has one
};

class VirtualDisplay {
public:
    explicit VirtualDisplay(Desktop desktop = Desktop::Bare);
    ~VirtualDisplay();
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    // One server of each kind for the whole test program, started when first asked for and stopped
    // by StopShared (a test suite's TearDownTestSuite) or at the program's end.
    static VirtualDisplay& Shared(Desktop desktop);
    static void StopShared();

    static bool Installed();
    // Whether the desktop's programs are there (Xvfb, and openbox for Desktop::Openbox).
    static bool Installed(Desktop desktop);
    // The server runs and, when one was asked for, its window manager manages the screen.
    bool Running() const { return !m_name.empty(); }
    const std::string& Name() const { return m_name; }  // ":N"
    Desktop Kind() const { return m_desktop; }
    void Stop();

private:
    bool StartWindowManager();

    Desktop m_desktop;
    pid_t m_pid = -1;
    pid_t m_windowManager = -1;
    std::string m_name;
};

// "bare" or "openbox", for the names of parameterised tests.
const char* NameOf(Desktop desktop);

// Whether a program is on PATH.
bool HasProgram(const char* name);

// A key code the display's keyboard map leaves without any symbol (the highest one), as a typing
// tool picks one to bind for a character the layout lacks; 0 when every key has a symbol.
unsigned SpareKeycode(const std::string& displayName);

}  // namespace x11test
