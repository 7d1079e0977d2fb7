// Scripted answers to ICCompressorChoose, as a person would give them in its dialog.
#pragma once

#include "vfw/VideoCompressor.h"

namespace vfw::testing {

struct CompressorAnswer {
    bool chosen = true;  // false: the person cancels
    FOURCC handler = kFullFramesHandler;
    LONG quality = ICQUALITY_DEFAULT;
    LONG keyFrameEvery = 0;
    LONG dataRate = 0;
};

// The next ICCompressorChoose takes this answer; answers queue up and each serves one call.
// Without one the choice is full frames.
void AnswerCompressorChoice(const CompressorAnswer& answer);
// Drops the answers not yet used.
void ClearCompressorAnswers();

}  // namespace vfw::testing
