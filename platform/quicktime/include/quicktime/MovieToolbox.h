// Starting and stopping the movie and graphics toolbox.
#pragma once

#include "quicktime/QTTypes.h"

// The layer keeps no state that must be started or stopped: starting succeeds at once (unless a
// test made the toolbox unavailable, quicktime/TestHooks.h), and any number of starts and stops
// may nest.
OSErr InitializeQTML(int32_t flags);
void TerminateQTML();
OSErr EnterMovies();
void ExitMovies();
