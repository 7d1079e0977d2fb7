#include "quicktime/MovieToolbox.h"

OSErr InitializeQTML(int32_t) { return noErr; }

void TerminateQTML() {}

OSErr EnterMovies() { return noErr; }

void ExitMovies() {}
