// The weighted mean of rotations that the stitching computation takes wherever several estimates
// of one rotation meet: each rotation as a unit quaternion, turned to the side of the running sum
// (q and -q are one rotation) before it is added with its weight. Included only by this folder's
// sources.
#pragma once

#include <cmath>

#include "numeric/CtvMatrix33.h"
#include "numeric/CtvQuaternion.h"

class QuaternionMean {
public:
    void Add(const CtvMatrix33& rotation, double weight)
    {
        CtvQuaternion q;
        q.SetFromMatrix(rotation);
        Add(q, weight);
    }
    void Add(CtvQuaternion q, double weight)
    {
        if (q.Dot(m_sum) < 0)
            q *= -1.0;
        q *= weight;
        m_sum += q;
        m_weight += weight;
    }
    bool HasWeight() const { return m_weight > 0; }
    // The sum over the total weight, made unit length.
    CtvQuaternion Mean() const
    {
        CtvQuaternion q = m_sum;
        q *= 1.0 / m_weight;
        q *= 1.0 / q.Norm();
        return q;
    }
    CtvMatrix33 MeanRotation() const { return Mean().ToMatrix(); }

private:
    CtvQuaternion m_sum{0.0, 0.0, 0.0, 0.0};
    double m_weight = 0.0;
};
