// Records the closing of a panorama, a change made outside it: the close-panorama group holds it
// while the closing shot is stitched directly, and aborting the group runs its Undo.
#pragma once

#include <set>

#include "CmosKernelAction.h"

class CmosClosePanoramaAction : public CmosKernelAction {
public:
    // Reads the stitch's focal length and distortion at once.
    CmosClosePanoramaAction(CtvStitch* stitch, int closingShot);

    void Prepare(bool redo) override;
    void Do() override {}
    int Finish(bool) override { return kRecord; }
    // Takes the cameras back, and only the links the closing made.
    void Undo() override;
    // Stitches the closing shot again, without force.
    void Redo() override;

private:
    CtvStitch* m_stitch;
    int m_closingShot;
    CmosCameraTable m_camerasBefore;
    CmosCameraTable m_camerasAfter;  // refreshed by every Undo
    std::set<int> m_activeLinksBefore;
    double m_focalBefore;
    double m_distortionBefore;
    double m_focalAfter = 0;
    double m_distortionAfter = 0;
};
