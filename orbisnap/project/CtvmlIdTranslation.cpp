/*
 * Shifts document indices past the ids already given in the database, using counters taken once at
 * construction, so elements created during the load do not change the shift.
 */
#include "CtvmlIdTranslation.h"

#include "core/CtvDatabase.h"
#include "core/ElementIds.h"

CtvmlIdTranslation::CtvmlIdTranslation(const CtvDatabase& database)
{
    for (int type : {kShotElement, kCameraDeviceElement, kEntityElement, kLocatorElement, kMonoCalibrationManipElement})
        m_counters[type] = database.GetIdCounter(type);
}

int CtvmlIdTranslation::Translate(unsigned index, int type) const
{
    const unsigned sequence = index & kElementSequenceMask;
    if (sequence == 0)
        return 0;
    // Unsigned, so that a sum past 24 bits wraps instead of overflowing.
    const unsigned shifted = (sequence + static_cast<unsigned>(GetCounter(type))) & kElementSequenceMask;
    // With a counter of 5, index 3 becomes sequence 8 under the type's tag.
    return MakeElementId(type, static_cast<int>(shifted));
}

int CtvmlIdTranslation::GetCounter(int type) const
{
    // The range test guards the array; a type whose counter was not taken also gives 0.
    return type > 0 && type < kTypeCount ? m_counters[type] : 0;
}
