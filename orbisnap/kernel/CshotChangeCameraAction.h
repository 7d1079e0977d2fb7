// Changes the cameras of shots at one frame.
#pragma once

#include <map>

#include "CshotKernelAction.h"
#include "numeric/CtvCameraParameters.h"

// Also the pending action of an interactive camera change: its new parameters are replaced and
// it is done again at each step; the old ones are those Prepare found before the first. Finish
// announces the change, and drops the action from the history when it is not to be recorded.
class CshotChangeCameraAction : public CshotKernelAction {
public:
    using Parameters = std::map<int, CtvCameraParameters>;  // shot id -> parameters

    CshotChangeCameraAction(int frame, const Parameters& parameters);

    void SetNewParameters(const Parameters& parameters) { m_new = parameters; }
    void SetRecord(bool record) { m_record = record; }

    void Prepare(bool redo) override;
    void Do() override;
    int Finish(bool redo) override;
    void Undo() override;
    void Redo() override;  // Do alone

private:
    int m_frame;
    bool m_record = true;
    Parameters m_new;
    Parameters m_old;
};
