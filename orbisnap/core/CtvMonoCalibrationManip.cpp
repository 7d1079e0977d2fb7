/*
 * Copies all six locator ids in or out, keeping their order; both arrays must hold six.
 */
#include "CtvMonoCalibrationManip.h"

#include <algorithm>

void CtvMonoCalibrationManip::SetLocatorIds(const int ids[kLocatorCount])
{
    std::copy(ids, ids + kLocatorCount, m_locatorIds);
}

void CtvMonoCalibrationManip::GetLocatorIds(int ids[kLocatorCount]) const
{
    std::copy(m_locatorIds, m_locatorIds + kLocatorCount, ids);
}
