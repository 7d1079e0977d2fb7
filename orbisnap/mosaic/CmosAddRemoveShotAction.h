// The membership actions of the mosaic kernel, each undone by the inverse operation.
#pragma once

#include "CmosKernelAction.h"

class CtvShot;

// Redo is Do alone; Finish keeps the action even when the membership did not change.
class CmosAddRemoveShotAction : public CmosKernelAction {
public:
    void Prepare(bool redo) override;
    void Redo() override { Do(); }

protected:
    CmosAddRemoveShotAction(CtvStitch* stitch, int shotId, int messageId);

    CtvStitch* m_stitch;  // null for the marker deletion
    CtvShot* m_shot = nullptr;  // found by Prepare
    int m_shotId;
};

class CmosAddShotToStitchAction : public CmosAddRemoveShotAction {
public:
    CmosAddShotToStitchAction(CtvStitch* stitch, int shotId);
    void Do() override;
    void Undo() override;

private:
    bool m_changed = false;
};

class CmosRemoveShotFromStitchAction : public CmosAddRemoveShotAction {
public:
    CmosRemoveShotFromStitchAction(CtvStitch* stitch, int shotId);
    void Do() override;
    void Undo() override;

private:
    bool m_changed = false;
};

// Undo finds the markers again from the image rather than restoring a copy.
class CmosDeleteShotMarkersAction : public CmosAddRemoveShotAction {
public:
    explicit CmosDeleteShotMarkersAction(int shotId);
    void Do() override;
    void Undo() override;
};
