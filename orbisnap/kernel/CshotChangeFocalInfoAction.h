// Changes the field of view of a camera device.
#pragma once

#include "CshotKernelAction.h"

// Prepare, run again by Redo, takes the device's values as the old ones.
class CshotChangeFocalInfoAction : public CshotKernelAction {
public:
    CshotChangeFocalInfoAction(int device, int mode, double fieldOfView);

    void Prepare(bool redo) override;
    void Do() override;
    void Undo() override;

private:
    int m_device;
    int m_oldMode = 0;
    int m_newMode;
    double m_oldFieldOfView = 0;  // horizontal, degrees
    double m_newFieldOfView;
};
