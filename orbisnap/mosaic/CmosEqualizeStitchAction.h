// Computing or removing the exposure equalisation of a stitch, undone from owned copies of every
// member's equalisation function.
#pragma once

#include <memory>

#include "CmosKernelAction.h"

class CtvIntTableMap;

class CmosEqualizeStitchAction : public CmosKernelAction {
public:
    CmosEqualizeStitchAction(CtvStitch* stitch, bool remove);
    ~CmosEqualizeStitchAction() override;

    void Prepare(bool redo) override;
    void Do() override;
    // The after state is recorded here, not in Do.
    int Finish(bool redo) override;
    // Every member gets its recorded function (or none) back, announced shot by shot in id order.
    void Undo() override;
    void Redo() override;

private:
    // Shot id -> a copy of its function, null for none.
    using Functions = std::map<int, std::unique_ptr<CtvIntTableMap>>;

    void Record(Functions& functions);
    void Restore(const Functions& functions);

    CtvStitch* m_stitch;
    Functions m_before;
    Functions m_after;
    bool m_remove;
    bool m_failed = false;
};
