// One panorama under construction: the shots stitched into it, which shots are stitched to which,
// the groups of connected shots, and the panorama's common camera values (focal length, distortion,
// reference camera frame, horizon, render area). The mosaic kernels and the project reader and
// writer read and write the plain fields directly.
#pragma once

#include <map>
#include <set>

#include "numeric/CtvCameraParameters.h"
#include "CtvElementNamed.h"
#include "CtvMapIterator.h"
#include "numeric/CtvMatrix33.h"

class CtvShot;

class CtvStitch : public CtvElementNamed {
public:
    using ShotMap = std::map<int, CtvShot*>;  // shot id -> shot, not owned
    using LinkMap = std::map<int, std::map<int, bool>>;

    CtvStitch() = default;
    ~CtvStitch() override = default;  // deletes no shot

    CtvMapIterator<CtvShot*> GetShotIterator() { return CtvMapIterator<CtvShot*>(&shots); }
    int GetShotCount() const { return static_cast<int>(shots.size()); }
    // Whether this very shot object is a member; another object with a member's id is not.
    bool ContainsShot(const CtvShot* shot) const;
    int CountMarkedShots() const;  // members whose mark is not 0

    double& GetFocalLength() { return focalLength; }
    double& GetRadialDistortion() { return radialDistortion; }

    // Numbers the groups of shots connected through the links from 1, gives every member the
    // number of its group as its mark, and collects the numbers in groups. A shot stitched alone
    // (its only true link is to itself) loses that self-link in links. A member without any true
    // link uses up a number without taking it as its mark.
    void ComputeGroups();

    ShotMap shots;
    // links[a][b] true: a and b are stitched together; links[a][a] true alone: a is stitched
    // without a partner.
    LinkMap links;
    std::set<int> groups;
    CtvCameraParameters referenceCamera;  // the panorama's common camera frame and intrinsics
    CtvMatrix33 horizon;  // set by the horizon tool
    bool horizonEnabled = false;
    int focalState = 0;  // how the stitching treats the focal length: 0, 1 or 2
    int distortionState = 0;  // the same for the distortion: 0 or 1
    double hdValue = -1.0;  // "hd" in the project file, beside the reference camera's "rd"
    int renderAreaKind = 0;  // 0 none, 1 plane, 2 cylinder, 3 sphere
    CtvCameraParameters renderAreaCamera;
    int renderAreaWidth = 0;
    int renderAreaHeight = 0;
    float renderAreaRect[4] = {0, 0, 0, 0};  // left, top, right, bottom
    std::map<int, CtvCameraParameters> shotCameras;  // by shot id
    int gcMode = 0;  // 0 none; 1 and 2 pick the constraint ("gcl", "gcu") that gcValue sets
    float gcValue = 0;

private:
    // Copied into every shot added to the stitch.
    double focalLength = 0;  // pixels
    double radialDistortion = 0;
};
