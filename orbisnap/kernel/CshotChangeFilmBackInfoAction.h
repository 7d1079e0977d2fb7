// Changes the film back of a camera device.
#pragma once

#include "CshotKernelAction.h"

// Prepare, run again by Redo, takes the device's values as the old ones.
class CshotChangeFilmBackInfoAction : public CshotKernelAction {
public:
    CshotChangeFilmBackInfoAction(int device, int mode, double width, double height);

    void Prepare(bool redo) override;
    void Do() override;
    void Undo() override;

private:
    int m_device;
    int m_oldMode = 0;
    int m_newMode;
    double m_oldWidth = 0;
    double m_oldHeight = 0;
    double m_newWidth;
    double m_newHeight;
};
