// The joint adjustment of every stitched shot's rotation and of the focal length and distortion
// coefficient the shots share, from the correspondences of linked pairs: each correspondence asks
// that the world directions of its two pixels agree, measured in pixels of the focal length.
// Levenberg-Marquardt on all parameters together, with correspondences far off their pair's
// agreement weighed down, then left out, and a pair whose correspondences all miss by pixels left
// out where the other pairs hold its shots and a full turn stays closed. Without a full turn, the
// focal length is found under a lens with a second coefficient beside the camera's one, and the one
// is then fitted under it. The first stitched shot keeps its rotation.
//
// Where the focal length search moves focal length and distortion and solves the rotations again
// for each candidate, this moves everything at once, so that a loop closes evenly round and the
// focal length follows what every pair says.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "CtvPointMap.h"

class CtvMosaic;

class CstBundleAdjustment {
public:
    // What one linked pair's correspondences say after an adjustment.
    struct PairResidual {
        int32_t first = 0, second = 0;
        int32_t count = 0;  // correspondences kept
        double rms = 0;  // pixels of the focal length
    };

    // On `threadCount` threads (0: as many as the machine has), with the same result as on one.
    CstBundleAdjustment(CtvMosaic& mosaic, const CtvShotPointMaps& links, int threadCount = 1);

    // Adjusts the rotations of the stitched shots and, as asked, the focal length and distortion
    // they share. True, with the result applied, when it ended at a plausible focal length and
    // coefficient with some correspondences; false leaves the mosaic as it was.
    bool Run(bool adjustFocal, bool adjustDistortion);
    // Asked before every step of Run; when it answers false, Run throws WorkCancelled and leaves
    // the mosaic as it was.
    void SetProceed(std::function<bool()> proceed) { m_proceed = std::move(proceed); }

    // After Run: the residuals of every linked pair that has correspondences, and of all of them.
    const std::vector<PairResidual>& GetPairResiduals() const { return m_pairs; }
    double GetRms() const { return m_rms; }
    // After Run: the steps its passes took, each a solve of the normal equations.
    int GetIterations() const { return m_iterations; }

private:
    CtvMosaic& m_mosaic;
    const CtvShotPointMaps& m_links;
    int m_threadCount;
    std::vector<PairResidual> m_pairs;
    double m_rms = 0;
    int m_iterations = 0;
    std::function<bool()> m_proceed;
};
