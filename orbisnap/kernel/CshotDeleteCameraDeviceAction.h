// Takes a camera device out of the project.
#pragma once

#include "CshotAction.h"

// Its name in the undo list is "Delete image", the message it has always had. Shots that use the
// device keep its id.
class CshotDeleteCameraDeviceAction : public CshotAction {
public:
    explicit CshotDeleteCameraDeviceAction(int device);

    void Do() override;
    void Undo() override;
    void Redo() override;  // Do alone
};
