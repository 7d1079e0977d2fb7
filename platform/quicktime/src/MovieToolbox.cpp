/*
 * Keeps two error codes for the toolbox: the result of the latest reported call, which a success
 * sets back to noErr, and the first failure since the sticky code was last cleared. Other calls
 * report through SetMoviesError, which hands its argument back.
 */
#include "quicktime/MovieToolbox.h"

#include "ToolboxState.h"
#include "quicktime/Movies.h"
#include "quicktime/TestHooks.h"

namespace {

bool unavailable = false;
OSErr lastError = noErr;
OSErr stickyError = noErr;

}  // namespace

namespace quicktime_layer {

OSErr SetMoviesError(OSErr result)
{
    lastError = result;
    // Later failures leave the first one in place until ClearMoviesStickyError.
    if (result != noErr && stickyError == noErr)
        stickyError = result;
    return result;
}

}  // namespace quicktime_layer

void QTSetUnavailableForTesting(bool isUnavailable) { unavailable = isUnavailable; }

OSErr InitializeQTML(int32_t) { return unavailable ? qtmlDllLoadErr : noErr; }

void TerminateQTML() {}

OSErr EnterMovies() { return quicktime_layer::SetMoviesError(unavailable ? movieToolboxUninitialized : noErr); }

void ExitMovies() {}

OSErr GetMoviesError() { return lastError; }

OSErr GetMoviesStickyError() { return stickyError; }

void ClearMoviesStickyError() { stickyError = noErr; }
