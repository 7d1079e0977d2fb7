/*
 * Adds a shot through the attach and release steps of the base class.
 */
#include "CshotAddShotAction.h"

#include "core/CtvShot.h"
#include "core/ElementIds.h"

namespace {

constexpr int kMessageAddImage = 4000006;

}  // namespace

CshotAddShotAction::CshotAddShotAction(CtvShot* shot) : CshotAction(kShotElement)
{
    SetMessageId(kMessageAddImage);
    m_element = shot;
    m_owned = true;
}

void CshotAddShotAction::Do() { AttachElement(-1); }

void CshotAddShotAction::Undo() { ReleaseElement(); }

void CshotAddShotAction::Redo()
{
    // Only a shot that Undo got back is attached again, under its earlier id.
    if (m_owned)
        AttachElement(m_id);
}
