// Changes the image size of a camera device.
#pragma once

#include "CshotKernelAction.h"

// Prepare, run again by Redo, takes the device's values as the old ones. Its message has no
// built-in text: its name in the undo list is empty unless a message file gives one.
class CshotChangeScanInfoAction : public CshotKernelAction {
public:
    CshotChangeScanInfoAction(int device, int width, int height);

    void Prepare(bool redo) override;
    void Do() override;
    void Undo() override;

private:
    int m_device;
    int m_oldWidth = 0;
    int m_newWidth;
    int m_oldHeight = 0;
    int m_newHeight;
};
