// OLE for programs of the class library.
#pragma once

#include "win/WinTypes.h"

// Initialises OLE on the calling thread (drop targets need it); FALSE when that fails. The thread
// stays initialised for the program's life.
BOOL AfxOleInit();
