// The adjustment of every camera of the stitch together, undone from the cameras of every shot
// of the project and the stitch's focal length and distortion.
#pragma once

#include "CmosKernelAction.h"

class CmosAutoAdjustAction : public CmosKernelAction {
public:
    explicit CmosAutoAdjustAction(CtvStitch* stitch) : m_stitch(stitch) {}

    CtvString GetDisplayName() const override;
    void Prepare(bool redo) override;
    void Do() override;  // nothing unless some member is stitched
    int Finish(bool redo) override;
    void Undo() override;
    void Redo() override;

private:
    // The reference focal length follows the stitch's by the ratio of the two states.
    void ScaleReference(bool forward);

    CtvStitch* m_stitch;
    double m_focalBefore = 0;
    double m_distortionBefore = 0;
    CmosCameraTable m_camerasBefore;
    double m_focalAfter = 0;
    double m_distortionAfter = 0;
    CmosCameraTable m_camerasAfter;
    bool m_succeeded = false;
};
