// A window-drawing control library whose registration fails, for the editor's tests.
#include <cstdint>

extern "C" __attribute__((visibility("default"))) int32_t DllRegisterServer()
{
    return static_cast<int32_t>(0x80004005u);  // E_FAIL
}
