/*
 * Sets the camera parameters of several shots at one frame and puts the earlier ones back on undo.
 * Prepare must run before the first Do, since it reads the values that Do overwrites.
 */
#include "CshotChangeCameraAction.h"

#include "CtvShotCameraChangeNotifier.h"
#include "core/CtvDatabase.h"
#include "core/CtvShot.h"
#include "core/CtvPublisher.h"

namespace {

constexpr int kMessageCameraSettingsChange = 4000010;

}  // namespace

CshotChangeCameraAction::CshotChangeCameraAction(int frame, const Parameters& parameters)
    : m_frame(frame), m_new(parameters)
{
    SetMessageId(kMessageCameraSettingsChange);
}

void CshotChangeCameraAction::Prepare(bool)
{
    CtvDatabase& database = GetKernel().GetDatabase();
    for (const auto& [id, parameters] : m_new) {
        CtvCameraParameters old;  // the default record for a frame without parameters
        if (const CtvShot* shot = database.FindShot(id))
            shot->GetCamera().GetParameters(old, m_frame);
        // A shot that is not found still gets an entry, with the default record.
        m_old.insert_or_assign(id, old);
    }
}

void CshotChangeCameraAction::Do()
{
    CshotKernel& kernel = GetKernel();
    for (const auto& [id, parameters] : m_new)
        kernel.SetShotCamera(id, m_frame, parameters);
}

int CshotChangeCameraAction::Finish(bool)
{
    CtvPublisher::Publish(CtvShotCameraChangeNotifier());
    return m_record ? kRecord : kDoNotRecord;
}

void CshotChangeCameraAction::Undo()
{
    CshotKernel& kernel = GetKernel();
    // Walks the ids Prepare recorded, so parameters set later by SetNewParameters should name the
    // same shots.
    for (const auto& [id, parameters] : m_old)
        kernel.SetShotCamera(id, m_frame, parameters);
}

void CshotChangeCameraAction::Redo() { Do(); }
