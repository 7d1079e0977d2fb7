// A change of the stitch's focal length and distortion, undone from the cameras of every shot
// of the project and the stitch's two values.
#pragma once

#include "CmosKernelAction.h"

class CmosChangeFocalDistoAction : public CmosKernelAction {
public:
    CmosChangeFocalDistoAction(CtvStitch* stitch, const CmosShotValueTable& focals,
        const CmosShotValueTable& distortions);

    // Named after what the tables held when the action was built.
    CtvString GetDisplayName() const override;
    void Prepare(bool redo) override;
    void Do() override;
    int Finish(bool redo) override;
    void Undo() override;
    void Redo() override;

private:
    CtvStitch* m_stitch;
    double m_focalBefore = 0;
    double m_focalAfter = 0;
    double m_distortionBefore = 0;
    double m_distortionAfter = 0;
    CmosCameraTable m_camerasBefore;
    CmosCameraTable m_camerasAfter;
    CmosShotValueTable m_focals;
    CmosShotValueTable m_distortions;
    int m_nameId;
    bool m_succeeded = false;
};
