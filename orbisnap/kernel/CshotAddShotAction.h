// Adds a shot to the project.
#pragma once

#include "CshotAction.h"

class CtvShot;

// Owns the shot until Do stores it, and again while it is undone. Redo stores it under the id it
// got the first time.
class CshotAddShotAction : public CshotAction {
public:
    explicit CshotAddShotAction(CtvShot* shot);

    void Do() override;
    void Undo() override;
    void Redo() override;
};
