// Conditions a real machine produces that a test cannot make otherwise. Nothing but tests calls
// these; each hook stays set until it is used up or set again.
#pragma once

#include "quicktime/ImageCompression.h"

// While set, InitializeQTML and EnterMovies fail, as on a machine without the toolbox.
void QTSetUnavailableForTesting(bool unavailable);

// Replaces the list that GetCodecNameList answers by these names (a null list or a negative count
// brings back the installed compressors). Compressing still goes by the installed ones.
struct QTTestCodecName {
    CodecType type;
    const char* name;
};
void QTSetCodecNameListForTesting(const QTTestCodecName* names, int count);

// The next FlattenMovieData writes nothing, answers no movie and leaves `error` as the toolbox's
// error.
void QTFailNextFlattenForTesting(OSErr error);

// The call-th NewMovieTrack from now (1: the next one) answers no track, as when memory runs out;
// 0 cancels.
void QTFailNewMovieTrackForTesting(int call);
