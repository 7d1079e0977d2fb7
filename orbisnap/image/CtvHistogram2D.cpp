/*
 * Keeps a vote count and the running coordinate sums of each grid cell in two parallel arrays
 * under one flat index. Add finds the cell one axis at a time through BinOf and updates both
 * arrays; GetPeak scans the counts and divides the winner's sums by its count.
 */
#include "CtvHistogram2D.h"

#include <algorithm>
#include <cmath>

// The steps divide by the clamped bin members, not by the arguments, so those members must stay
// declared before the steps and the arrays.
CtvHistogram2D::CtvHistogram2D(double xMin, double xMax, int xBins, double yMin, double yMax, int yBins)
    : m_xMin(xMin), m_xMax(xMax), m_yMin(yMin), m_yMax(yMax), m_xBins(std::max(xBins, 1)), m_yBins(std::max(yBins, 1)),
      m_xStep((xMax - xMin) / m_xBins), m_yStep((yMax - yMin) / m_yBins), m_binCount(m_xBins * m_yBins),
      m_counts(static_cast<size_t>(m_binCount), 0), m_sums(static_cast<size_t>(m_binCount))
{
}

// With 5 bins over 0 to 10 the step is 2: 7.3 gives floor(3.65) = 3, while 10 itself gives bin 4
// and counts as outside.
int CtvHistogram2D::BinOf(double value, double min, double max, double step, int bins, bool& inside)
{
    if (!(value >= min)) {  // NaN too
        inside = false;
        return 0;
    }
    if (value >= max) {
        inside = false;
        return bins - 1;
    }
    // A value a rounding below the maximum may still compute to the bin past the last one.
    return std::min(static_cast<int>(std::floor((value - min) / step)), bins - 1);
}

bool CtvHistogram2D::Add(double x, double y)
{
    bool xInside = true;
    bool yInside = true;
    const int ix = BinOf(x, m_xMin, m_xMax, m_xStep, m_xBins, xInside);
    const int iy = BinOf(y, m_yMin, m_yMax, m_yStep, m_yBins, yInside);
    const size_t bin = static_cast<size_t>(ix) * static_cast<size_t>(m_yBins) + static_cast<size_t>(iy);
    ++m_counts[bin];
    // A clamped point adds its true coordinates, so the mean of a border bin may lie outside the
    // rectangle.
    m_sums[bin].x += x;
    m_sums[bin].y += y;
    ++m_samples;
    return xInside && yInside;
}

bool CtvHistogram2D::GetPeak(int& count, double& meanX, double& meanY) const
{
    int largest = -1;
    size_t peak = 0;
    int reaching = 0;
    for (size_t bin = 0; bin < m_counts.size(); ++bin) {
        if (m_counts[bin] == largest) {
            ++reaching;
        } else if (m_counts[bin] > largest) {
            largest = m_counts[bin];
            peak = bin;
            reaching = 1;
        }
    }
    count = largest;
    meanX = m_sums[peak].x / largest;
    meanY = m_sums[peak].y / largest;
    return reaching == 1;
}
