// Changes the principal point of a camera device.
#pragma once

#include "CshotKernelAction.h"

// Prepare, run again by Redo, takes the device's values as the old ones.
class CshotChangePPointInfoAction : public CshotKernelAction {
public:
    CshotChangePPointInfoAction(int device, int mode, double x, double y);

    void Prepare(bool redo) override;
    void Do() override;
    void Undo() override;

private:
    int m_device;
    int m_oldMode = 0;
    int m_newMode;
    double m_oldX = 0;
    double m_oldY = 0;
    double m_newX;
    double m_newY;
};
