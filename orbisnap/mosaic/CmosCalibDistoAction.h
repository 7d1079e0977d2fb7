// Calibrating, setting or resetting the stitch's calibrated distortion coefficient, undone from a
// record of everything a calibration changes: the stitch's focal length, distortion and
// calibrated coefficient, its links, the markers, and every member's camera and stitched mark.
#pragma once

#include "CmosKernelAction.h"
#include "core/CtvMarkerDatabase.h"
#include "core/CtvStitch.h"

class CmosCalibDistoAction : public CmosKernelAction {
public:
    // Calibrates the selected shot (reset false) or resets the coefficient (reset true).
    CmosCalibDistoAction(CtvStitch* stitch, bool reset);
    // Sets a coefficient of 0 or more; a negative one resets.
    CmosCalibDistoAction(CtvStitch* stitch, double coefficient);

    void Prepare(bool redo) override;
    void Do() override;
    // Always recorded: a failed calibration is taken back by its request, which aborts its group.
    int Finish(bool) override { return kRecord; }
    void Undo() override;
    void Redo() override;
    virtual bool HasSucceeded() const { return m_succeeded; }

private:
    struct State {
        double focal = 0;
        double distortion = 0;
        double calibrated = -1;
        CmosCameraTable cameras;
        CtvMarkerDatabase markers;
        std::map<int, int> marks;  // shot id -> stitched mark
        CtvStitch::LinkMap links;
    };

    void Record(State& state);
    void Restore(const State& state);

    CtvStitch* m_stitch;
    bool m_reset;
    double m_coefficient;  // to set; -1 to reset or calibrate
    State m_before;
    State m_after;
    bool m_succeeded = false;
};
