// Stitching and unstitching one shot, undone from exact snapshots of what the stitch changes:
// the shot's camera at the frame, its stitched mark, every marker of the project and the
// stitch's link table.
#pragma once

#include "CmosKernelAction.h"
#include "core/CtvMarkerDatabase.h"
#include "core/CtvStitch.h"

class CmosStitchShotAction : public CmosKernelAction {
public:
    CmosStitchShotAction(CtvStitch* stitch, int shotId, int frame, bool force);

    CtvString GetDisplayName() const override;
    void Prepare(bool redo) override;
    void Do() override;
    int Finish(bool redo) override;  // a failed stitch leaves no undo entry
    void Undo() override;
    void Redo() override;
    // The after state, taken at the end of Do whether or not the operation succeeded.
    virtual void TakeAfterSnapshot();

protected:
    struct Snapshot {
        CtvCameraParameters camera;
        int mark = 0;
        CtvMarkerDatabase markers;
        CtvStitch::LinkMap links;
    };

    void Take(Snapshot& snapshot);
    void Restore(const Snapshot& snapshot);

    CtvStitch* m_stitch;
    int m_shotId;
    int m_frame;
    bool m_succeeded = false;
    bool m_force;
    Snapshot m_before;
    Snapshot m_after;
};

class CmosUnstitchShotAction : public CmosStitchShotAction {
public:
    using CmosStitchShotAction::CmosStitchShotAction;

    CtvString GetDisplayName() const override;
    void Do() override;
};
