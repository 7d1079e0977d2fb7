/*
 * Computes or removes a stitch's exposure equalisation and makes either undoable through copies of
 * the members' functions. Prepare records the state before, Finish the state after, and Undo and
 * Redo hand one of them back to the kernel shot by shot.
 */
#include "CmosEqualizeStitchAction.h"

#include "core/CtvShot.h"
#include "core/CtvStitch.h"
#include "framework/CtvIntTableMap.h"

namespace {
constexpr int kMessageEqualizeStitch = 5000056;
}  // namespace

CmosEqualizeStitchAction::CmosEqualizeStitchAction(CtvStitch* stitch, bool remove)
    : m_stitch(stitch), m_remove(remove)
{
    SetMessageId(kMessageEqualizeStitch);
}

// Defined here because the maps own CtvIntTableMap objects, a type that is only declared in the
// header and must be complete to be deleted.
CmosEqualizeStitchAction::~CmosEqualizeStitchAction() = default;

void CmosEqualizeStitchAction::Record(Functions& functions)
{
    functions.clear();
    for (const auto& [id, shot] : m_stitch->shots) {
        const CtvIntTableMap* function = shot->GetOwnedObject();
        functions[id] = function ? std::make_unique<CtvIntTableMap>(*function) : nullptr;
    }
}

void CmosEqualizeStitchAction::Restore(const Functions& functions)
{
    for (const auto& [id, shot] : m_stitch->shots) {
        const auto recorded = functions.find(id);
        const CtvIntTableMap* function = recorded == functions.end() ? nullptr : recorded->second.get();
        // The kernel gets a fresh copy, so the recorded one survives for later undo and redo. A
        // member with no record gets null, the same as one recorded without a function.
        GetKernel().SetShotEqualization(shot, function ? new CtvIntTableMap(*function) : nullptr);
    }
}

void CmosEqualizeStitchAction::Prepare(bool)
{
    Record(m_before);
}

void CmosEqualizeStitchAction::Do()
{
    if (m_remove)
        GetKernel().ClearEqualization(m_stitch);
    else
        m_failed = !GetKernel().EqualizeStitch(m_stitch);
}

int CmosEqualizeStitchAction::Finish(bool)
{
    // Only computing can set m_failed; a removal is always recorded.
    if (m_failed)
        return kDoNotRecord;
    Record(m_after);
    return kRecord;
}

void CmosEqualizeStitchAction::Undo()
{
    Restore(m_before);
}

void CmosEqualizeStitchAction::Redo()
{
    Restore(m_after);
}
