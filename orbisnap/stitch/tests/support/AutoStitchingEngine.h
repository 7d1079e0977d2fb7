// The stitching computation in its automatic role completed over the fake progress and image
// services, on one thread, recording what its hooks were told.
#pragma once

#include <string>
#include <vector>

#include "stitch/CstStitchingComputationAuto.h"
#include "FakeImageLender.h"
#include "FakeProgress.h"

namespace stitch_test {

class AutoStitchingEngine : public CstStitchingComputationAuto, public FakeImageLender, public FakeProgress {
public:
    // One entry per hook call: "prepared 3", "placed 3", "adjust closed" or "adjust open", "prompt".
    std::vector<std::string> events;
    bool answerPrompt = false;

    explicit AutoStitchingEngine(int cancelAt = 0) : FakeProgress(cancelAt)
    {
        CstWarperPlane::SetThreadCount(1);
        CstWarperSphere::SetThreadCount(1);
        SetAnalysisThreadCount(1);
        SetRegistrationThreadCount(1);
    }

    void ShotPrepared(int32_t shot) override { events.push_back("prepared " + std::to_string(shot)); }
    void ShotPlaced(int32_t shot, const CtvCameraParameters&) override
    {
        events.push_back("placed " + std::to_string(shot));
    }
    void AdjustStitch(const CstCameraMap&, bool closed) override
    {
        events.push_back(closed ? "adjust closed" : "adjust open");
    }
    bool PromptForceClose() override
    {
        events.push_back("prompt");
        return answerPrompt;
    }
};

}  // namespace stitch_test
