/*
 * Sets the orientation code of one shot and goes back to the code Prepare saved on undo.
 */
#include "CshotChangeTransformationAction.h"

#include "CatalogueMessage.h"
#include "core/CtvDatabase.h"
#include "core/CtvShot.h"

namespace {

constexpr int kMessageTransformationChange = 4000015;

}  // namespace

CshotChangeTransformationAction::CshotChangeTransformationAction(int shot, int code) : m_shot(shot), m_newCode(code) {}

CtvString CshotChangeTransformationAction::GetDisplayName() const
{
    // The text is looked up at each call. No arguments are passed, so a text containing a
    // conversion is not used.
    return FormatCatalogueMessage(kMessageTransformationChange);
}

void CshotChangeTransformationAction::Prepare(bool)
{
    // Must precede Do, which overwrites this code.
    if (const CtvShot* shot = GetKernel().GetDatabase().FindShot(m_shot))
        m_oldCode = shot->GetOrientation();
}

void CshotChangeTransformationAction::Do() { GetKernel().SetShotTransformation(m_shot, m_newCode); }

void CshotChangeTransformationAction::Undo() { GetKernel().SetShotTransformation(m_shot, m_oldCode); }

void CshotChangeTransformationAction::Redo() { Do(); }
