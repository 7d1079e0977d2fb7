// The camera through which one shot was taken: camera parameters for each frame of the shot's
// image sequence, keyed by frame number, and the id of the camera device the shot uses.
#pragma once

#include "CtvCachedMap.h"
#include "numeric/CtvCameraParameters.h"
#include "CtvElementNamed.h"
#include "numeric/CtvMatrix33.h"
#include "CtvVect2.h"
#include "numeric/CtvVect3.h"

class CtvDisto1Camera;

// Frame -1 means the lowest frame present. The per-frame operations return false, leaving their
// output untouched, when the camera has no parameters for the frame; the setters never add a
// frame: parameters are added with the map's Set (frame, parameters), under that very key, -1
// included. The shot carries the element's name and id; the camera's own stay as constructed.
class CtvCamera : public CtvElementNamed, public CtvCachedMap<CtvCameraParameters> {
public:
    bool HasParameters(int frame) const;
    bool GetParameters(CtvCameraParameters& out, int frame) const;
    bool GetDisto1Camera(CtvDisto1Camera& out, int frame) const;
    bool GetFocal(double& out, int frame) const;
    bool GetRadialDistortion(double& out, int frame) const;
    bool GetPixelRatio(double& out, int frame) const;
    bool GetFlag(bool& out, int frame) const;
    bool GetPrincipalPoint(CtvVect2<double>& out, int frame) const;
    bool GetCentre(CtvVect3<double>& out, int frame) const;
    bool GetRotation(CtvMatrix33& out, int frame) const;

    bool SetParameters(const CtvCameraParameters& parameters, int frame);
    bool SetFocal(double focal, int frame);
    bool SetFlag(bool flag, int frame);
    bool SetRadialDistortion(double k, int frame);
    bool SetPixelRatio(double ratio, int frame);
    bool SetPrincipalPoint(CtvVect2<double> point, int frame);
    bool SetCentre(CtvVect3<double> centre, int frame);
    bool SetRotation(CtvMatrix33 rotation, int frame);

    // The lowest frame's values, or 0, false, (0, 0), (0, 0, 0) and the identity when the camera
    // has no parameters at all. The pixel ratio is then 0 too, not the record's default of 1.
    double GetFocal() const;
    bool GetFlag() const;
    double GetRadialDistortion() const;
    double GetPixelRatio() const;
    CtvVect2<double> GetPrincipalPoint() const;
    CtvVect3<double> GetCentre() const;
    CtvMatrix33 GetRotation() const;

    // The camera device's element id (tag 3 in the top byte); 0 for a new camera.
    int GetCameraDeviceId() const { return GetCounter(); }
    void SetCameraDeviceId(int id) { SetCounter(id); }

private:
    // The frame's record, or null when the camera has none for it.
    const CtvCameraParameters* Frame(int frame) const;
    CtvCameraParameters* Frame(int frame);
};
