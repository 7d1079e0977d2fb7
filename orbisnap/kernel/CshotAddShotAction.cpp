#include "CshotAddShotAction.h"

#include "core/CtvDatabase.h"
#include "core/CtvShot.h"

namespace {

constexpr int kMessageAddImage = 4000006;

}  // namespace

CshotAddShotAction::CshotAddShotAction(CtvShot* shot)
{
    SetMessageId(kMessageAddImage);
    m_element = shot;
    m_owned = true;
}

void CshotAddShotAction::Do()
{
    CshotKernel& kernel = GetKernel();
    m_id = kernel.AttachShot(static_cast<CtvShot*>(m_element), -1);
    SetAttached(m_id != -1 && kernel.GetDatabase().FindShot(m_id) == m_element);
}

void CshotAddShotAction::Undo()
{
    if (CtvShot* shot = GetKernel().ReleaseShot(m_id)) {
        m_element = shot;
        m_owned = true;
    }
}

void CshotAddShotAction::Redo()
{
    if (!m_owned)
        return;
    CshotKernel& kernel = GetKernel();
    kernel.AttachShot(static_cast<CtvShot*>(m_element), m_id);
    SetAttached(kernel.GetDatabase().FindShot(m_id) == m_element);
}
