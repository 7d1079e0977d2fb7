// A module registered as a server that lacks DllGetClassObject.
#include "win/WinTypes.h"

extern "C" __attribute__((visibility("default"))) HRESULT DllCanUnloadNow() { return 0; }
