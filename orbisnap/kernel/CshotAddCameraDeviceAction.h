// Adds a camera device to the project.
#pragma once

#include "CshotAction.h"

class CtvCameraDevice;

// Owns the device until Do stores it, and again while it is undone.
class CshotAddCameraDeviceAction : public CshotAction {
public:
    explicit CshotAddCameraDeviceAction(CtvCameraDevice* device);

    void Do() override;
    void Undo() override;
    void Redo() override;
};
