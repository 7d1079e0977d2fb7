// The stitching computation in its manual role completed over the fake progress and image
// services, on one thread, as the engine tests use it.
#pragma once

#include "stitch/CstStitchingComputationManual.h"
#include "FakeImageLender.h"
#include "FakeProgress.h"

namespace stitch_test {

class StitchingEngine : public CstStitchingComputationManual, public FakeImageLender, public FakeProgress {
public:
    explicit StitchingEngine(int cancelAt = 0) : FakeProgress(cancelAt)
    {
        CstWarperPlane::SetThreadCount(1);
        CstWarperSphere::SetThreadCount(1);
        SetRegistrationThreadCount(1);
    }
};

}  // namespace stitch_test
