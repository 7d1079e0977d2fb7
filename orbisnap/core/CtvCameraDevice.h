// The description of a camera body and lens that shots share: film back, field of view, radial
// distortion, principal point and image size, with the focal length derived from them. The
// modes say how each value is known; the project file stores them as "fbs", "fovs", "ds", "pps".
#pragma once

#include "CtvElementNamed.h"

class CtvCameraDevice : public CtvElementNamed {
public:
    int GetFilmBackMode() const { return m_filmBackMode; }
    double GetFilmBackWidth() const { return m_filmBackWidth; }
    double GetFilmBackHeight() const { return m_filmBackHeight; }
    int GetFovMode() const { return m_fovMode; }
    double GetFovX() const { return m_fovX; }
    int GetDistortionMode() const { return m_distortionMode; }
    double GetRadialDistortion() const { return m_radialDistortion; }
    int GetPrincipalPointMode() const { return m_principalPointMode; }
    void GetPrincipalPoint(double& x, double& y) const;
    int GetImageWidth() const { return m_imageWidth; }
    int GetImageHeight() const { return m_imageHeight; }

    void SetFilmBack(int mode, double width, double height);  // millimetres
    void SetFov(int mode, double degrees);
    void SetDistortion(int mode, double k);
    void SetPrincipalPoint(int mode, double x, double y);  // fractions of the image size
    void SetImageSize(int width, int height);  // pixels

    double GetFilmBackRatio() const;  // width / height
    double GetFocalLength() const;  // millimetres, from the film back width and the field of view
    double GetFocalInPixels() const;  // from the image width and the field of view

private:
    int m_filmBackMode = 0;
    double m_filmBackWidth = 36.0;  // millimetres
    double m_filmBackHeight = 24.0;
    int m_fovMode = 2;
    double m_fovX = 50.0;  // horizontal field of view, degrees
    int m_distortionMode = 0;
    double m_radialDistortion = 0;
    int m_principalPointMode = 0;
    double m_principalPointX = 0.5;
    double m_principalPointY = 0.5;
    int m_imageWidth = 0;
    int m_imageHeight = 0;
};
