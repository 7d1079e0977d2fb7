/*
 * Stores a camera device's values as given and derives the film back ratio and focal lengths
 * afresh on each call, so they follow the setters at once.
 */
#include "CtvCameraDevice.h"

#include <cmath>

namespace {

// pi / 360: turns a full angle in degrees into the half angle in radians.
constexpr double kHalfAngleRadiansPerDegree = 0.008726646259971648;

}  // namespace

void CtvCameraDevice::GetPrincipalPoint(double& x, double& y) const
{
    x = m_principalPointX;
    y = m_principalPointY;
}

void CtvCameraDevice::SetFilmBack(int mode, double width, double height)
{
    m_filmBackMode = mode;
    m_filmBackWidth = width;
    m_filmBackHeight = height;
}

void CtvCameraDevice::SetFov(int mode, double degrees)
{
    m_fovMode = mode;
    m_fovX = degrees;
}

void CtvCameraDevice::SetDistortion(int mode, double k)
{
    m_distortionMode = mode;
    m_radialDistortion = k;
}

void CtvCameraDevice::SetPrincipalPoint(int mode, double x, double y)
{
    m_principalPointMode = mode;
    m_principalPointX = x;
    m_principalPointY = y;
}

void CtvCameraDevice::SetImageSize(int width, int height)
{
    m_imageWidth = width;
    m_imageHeight = height;
}

// The height must not be 0; the default 36 by 24 gives 1.5.
double CtvCameraDevice::GetFilmBackRatio() const
{
    return m_filmBackWidth / m_filmBackHeight;
}

// The defaults give 18 / tan(25 degrees), about 38.6 mm. An angle of 0 would make the divisor 0.
double CtvCameraDevice::GetFocalLength() const
{
    return m_filmBackWidth * 0.5 / std::tan(m_fovX * kHalfAngleRadiansPerDegree);
}

// Stays 0 until SetImageSize gives a width; 1920 pixels at 50 degrees give about 2059.
double CtvCameraDevice::GetFocalInPixels() const
{
    return m_imageWidth * 0.5 / std::tan(m_fovX * kHalfAngleRadiansPerDegree);
}
