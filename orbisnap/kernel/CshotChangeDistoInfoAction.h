// Changes the radial distortion of a camera device.
#pragma once

#include "CshotKernelAction.h"

// Prepare, run again by Redo, takes the device's values as the old ones.
class CshotChangeDistoInfoAction : public CshotKernelAction {
public:
    CshotChangeDistoInfoAction(int device, int mode, double radial);

    void Prepare(bool redo) override;
    void Do() override;
    void Undo() override;

private:
    int m_device;
    int m_oldMode = 0;
    int m_newMode;
    double m_oldRadial = 0;
    double m_newRadial;
};
