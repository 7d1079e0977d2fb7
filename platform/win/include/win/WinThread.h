// The calling thread's identity, as hooks and thread messages name a thread.
#pragma once

#include "win/WinTypes.h"

// A number of the calling thread, unique among the process's live and earlier threads; never 0.
DWORD GetCurrentThreadId();
