/*
 * Switches the kernel between two stored reference-and-horizon pairs, so undoing computes nothing;
 * Do passes flag 1, while Undo passes back the flag given at construction.
 */
#include "CmosSetHorizonAction.h"

CmosSetHorizonAction::CmosSetHorizonAction(const CtvMatrix33& newReference, const CtvMatrix33& newHorizon,
    const CtvMatrix33& oldReference, const CtvMatrix33& oldHorizon, int oldFlag)
    : m_newReference(newReference),
      m_newHorizon(newHorizon),
      m_oldHorizon(oldHorizon),
      m_oldReference(oldReference),
      m_oldFlag(oldFlag)
{
}

void CmosSetHorizonAction::Do()
{
    GetKernel().SetHorizon(m_newReference, m_newHorizon, 1);
}

void CmosSetHorizonAction::Undo()
{
    GetKernel().SetHorizon(m_oldReference, m_oldHorizon, m_oldFlag);
}
