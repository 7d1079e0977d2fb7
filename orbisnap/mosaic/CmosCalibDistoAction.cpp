/*
 * Sets, resets or calibrates a stitch's distortion coefficient, chosen by the constructor used and
 * the value given. Record copies the whole affected state, once in Prepare and again after a
 * successful Do. Undo and Redo both go through Restore, which writes one of the two copies back
 * and publishes the change, so a calibration is not calculated twice.
 */
#include "CmosCalibDistoAction.h"

#include <bit>
#include <cmath>
#include <cstdint>

#include "CmosStitchNotifier.h"
#include "core/CtvDatabase.h"
#include "core/CtvShot.h"

namespace {
// The name the calibration has always had in the undo list.
constexpr int kMessageClosePanorama = 5000055;
constexpr double kNoCoefficient = -1.0;

// Negative values reset the coefficient, and so does a value that is not finite.
bool IsCoefficient(double value) { return value >= 0 && std::isfinite(value); }
}  // namespace

CmosCalibDistoAction::CmosCalibDistoAction(CtvStitch* stitch, bool reset)
    : m_stitch(stitch), m_reset(reset), m_coefficient(kNoCoefficient)
{
    SetMessageId(kMessageClosePanorama);
}

// A usable value such as 0.02 is kept with m_reset false. A value such as -0.5, infinity or NaN is
// replaced by -1 with m_reset true, which leads Do to the reset branch.
CmosCalibDistoAction::CmosCalibDistoAction(CtvStitch* stitch, double coefficient)
    : m_stitch(stitch), m_reset(!IsCoefficient(coefficient)), m_coefficient(IsCoefficient(coefficient) ? coefficient : kNoCoefficient)
{
    SetMessageId(kMessageClosePanorama);
}

void CmosCalibDistoAction::Record(State& state)
{
    state.focal = m_stitch->GetFocalLength();
    state.distortion = m_stitch->GetRadialDistortion();
    state.calibrated = m_stitch->hdValue;
    state.links = m_stitch->links;
    state.markers = GetDatabase().GetMarkerDatabase();
    RecordMemberCameras(*m_stitch, state.cameras);
    // The same State can be filled again, so marks of shots that have since left the stitch must
    // not linger.
    state.marks.clear();
    for (const auto& [id, shot] : m_stitch->shots)
        state.marks[id] = shot->GetMark();
}

void CmosCalibDistoAction::Restore(const State& state)
{
    m_stitch->GetFocalLength() = state.focal;
    m_stitch->GetRadialDistortion() = state.distortion;
    m_stitch->hdValue = state.calibrated;
    m_stitch->links = state.links;
    // The refresh needs the restored distortion and links, and it comes before the markers and
    // cameras so that the recorded ones are written last and stand.
    GetKernel().RefreshAfterDistortionChange(m_stitch);
    GetDatabase().GetMarkerDatabase() = state.markers;
    RestoreCameras(GetDatabase(), state.cameras);
    // Marks are looked up by id in the database, and a shot that no longer exists is passed over.
    for (const auto& [id, mark] : state.marks)
        if (CtvShot* shot = GetDatabase().FindShot(id))
            shot->SetMark(mark);
    GetKernel().Publish(CmosStitchNotifier());
}

void CmosCalibDistoAction::Prepare(bool)
{
    Record(m_before);
}

void CmosCalibDistoAction::Do()
{
    // Bitwise, so that only the exact marker value asks for a reset or a calibration.
    if (std::bit_cast<uint64_t>(m_coefficient) != std::bit_cast<uint64_t>(kNoCoefficient)) {
        GetKernel().SetCalibratedDistortion(m_stitch, m_coefficient);
        m_succeeded = true;
    } else if (m_reset) {
        GetKernel().ResetCalibratedDistortion(m_stitch);
        m_succeeded = true;
    } else {
        m_succeeded = GetKernel().CalibrateDistortion(m_stitch);
    }
    if (m_succeeded)
        Record(m_after);
}

void CmosCalibDistoAction::Undo()
{
    Restore(m_before);
}

void CmosCalibDistoAction::Redo()
{
    Restore(m_after);
}
