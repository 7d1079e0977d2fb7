// Votes of 2D sample points in a regular grid of bins over a rectangle.
#pragma once

#include <vector>

// Points outside the rectangle are clamped into the border bins rather than dropped. The peak is
// the densest bin, with the mean position of its points.
class CtvHistogram2D {
public:
    // Bins must be at least 1 on each axis (fewer count as 1), and each maximum above its minimum.
    CtvHistogram2D(double xMin, double xMax, int xBins, double yMin, double yMax, int yBins);
    virtual ~CtvHistogram2D() = default;

    // True when the point lay inside both ranges (the maximum itself is outside).
    bool Add(double x, double y);
    // The densest bin's count and the mean of its points; true when no other bin has as many.
    // The first of several equal bins is reported; with no point at all its means are NaN.
    bool GetPeak(int& count, double& meanX, double& meanY) const;
    int GetSampleCount() const { return m_samples; }

private:
    // One axis: the bin of a value, clamped to the first or last bin; `inside` tells whether it
    // was in range.
    static int BinOf(double value, double min, double max, double step, int bins, bool& inside);

    struct Sums {
        double x = 0;
        double y = 0;
    };

    double m_xMin, m_xMax;
    double m_yMin, m_yMax;
    int m_xBins, m_yBins;
    double m_xStep, m_yStep;
    int m_binCount;
    std::vector<int> m_counts;  // bin (ix, iy) at ix * yBins + iy
    std::vector<Sums> m_sums;
    int m_samples = 0;
};
