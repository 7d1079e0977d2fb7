// A reference system for calibrating one camera, given by six locators: the origin, a point on
// each of the x, y and z axes, and two further points on the x axis.
#pragma once

#include "CtvElementNamed.h"

class CtvMonoCalibrationManip : public CtvElementNamed {
public:
    static constexpr int kLocatorCount = 6;

    void SetLocatorIds(const int ids[kLocatorCount]);
    void GetLocatorIds(int ids[kLocatorCount]) const;

private:
    int m_locatorIds[kLocatorCount] = {};  // element ids of locators (tag 5); set by the project reader
};
