// The working camera of the stitching engine: a pinhole turned by a rigid world-to-camera frame,
// an intrinsic matrix K = [f 0 ppx; 0 a·f ppy] (a the pixel ratio) and one coefficient k of radial
// distortion about the principal point. A plain value, copied field by field.
#pragma once

#include "CtvDisto1CameraInterface.h"

class CtvDisto1Camera final : public CtvDisto1CameraInterface {
public:
    CtvMatrix34 frame;  // world to camera [R, t], t = −R·c
    CtvMatrix23 intrinsics;  // K
    double distortion;  // k

    // Frame [I, 0], K = [1 0 0; 0 1 0], k = 0.
    CtvDisto1Camera();
    CtvDisto1Camera(const CtvVect3<double>& centre, const CtvMatrix33& rotation, double focal, double ratio,
        double ppx, double ppy, double k);
    CtvDisto1Camera(const CtvMatrix34& frame, const CtvVect2<double>& principalPoint, double focal, double ratio,
        double k);
    CtvDisto1Camera(const CtvDisto1Camera&) = default;
    CtvDisto1Camera& operator=(const CtvDisto1Camera&) = default;
    ~CtvDisto1Camera() = default;

    // Changes only the parts whose flag is set, keeping the others: the pose (centre, rotation),
    // the intrinsics (focal length, pixel ratio, principal point; any skew is dropped) and k.
    void Set(bool hasCentre, const CtvVect3<double>& centre, bool hasRotation, const CtvMatrix33& rotation,
        bool hasFocal, double focal, bool hasRatio, double ratio, bool hasPoint,
        const CtvVect2<double>& principalPoint, bool hasK, double k);

    // The inverse of the frame: [Rᵀ, c] for a rigid frame.
    CtvMatrix34 GetCameraToWorld() const override;
    CtvMatrix23 GetIntrinsics() const override;
    CtvVect2<double> Undistort(const CtvVect2<double>& d) const override;
    CtvVect2<double> Distort(const CtvVect2<double>& u) const override;
    double GetDistortionCoefficient() const override;

    // The unit camera ray under pixel p.
    static CtvVect3<double> UnprojectFromImage(const CtvDisto1Camera& camera, const CtvVect2<double>& p);
    // The unit world direction under pixel p.
    static CtvVect3<double> UnprojectToWorld(const CtvDisto1Camera& camera, const CtvVect2<double>& p);
    // The rotation that carries world direction w1 onto the ray of p1 and the plane of (w1, w2)
    // onto that of the rays of (p1, p2).
    static CtvMatrix33 RotationFromPixels(const CtvDisto1Camera& camera, const CtvVect2<double>& p1,
        const CtvVect2<double>& p2, const CtvVect3<double>& w1, const CtvVect3<double>& w2);
    // The homography K2·R2·R1ᵀ·K1⁻¹ from the pixels of camera 1 to those of camera 2, for cameras
    // sharing their centre; distortion is ignored.
    static CtvMatrix33 TransferToCamera(const CtvDisto1Camera& camera1, const CtvDisto1Camera& camera2);
    static CtvVect2<double> DirectionResidual(const CtvDisto1Camera& camera, const CtvVect2<double>& p,
        const CtvVect3<double>& w);
    static CtvVect2<double> PointResidual(const CtvDisto1Camera& camera, const CtvVect2<double>& p,
        const CtvVect3<double>& point);
    // The camera of a 3x4 projection matrix P = [A, t]; skew is dropped and k is 0. −P gives the
    // same centre and a camera turned half a turn about its x axis.
    static CtvDisto1Camera FromProjectionMatrix(const CtvMatrix34& p);
};

// The unit camera ray under pixel p of a camera with principal point pp, pixel ratio a, focal
// length f and distortion k. A zero focal length gives a non-finite ray.
CtvVect3<double> UnprojectPixel(const CtvVect2<double>& pp, double a, double f, double k, const CtvVect2<double>& p);
// m·UnprojectPixel: the same ray turned by the camera-to-world rotation m.
CtvVect3<double> UnprojectPixelToWorld(const CtvMatrix33& m, const CtvVect2<double>& pp, double a, double f, double k,
    const CtvVect2<double>& p);
// The offset, in pixels of the horizontal focal length, between the undistorted observation p and
// the projection of the world direction w through rotation r.
CtvVect2<double> ComputeDirectionResidual(const CtvMatrix33& r, double f, double a, double k,
    const CtvVect2<double>& pp, const CtvVect2<double>& p, const CtvVect3<double>& w);
// The same for the world point x seen from centre c.
CtvVect2<double> ComputePointResidual(const CtvMatrix33& r, const CtvVect3<double>& c, double f, double a, double k,
    const CtvVect2<double>& pp, const CtvVect2<double>& p, const CtvVect3<double>& x);

// Splits a projection matrix with skew, whose third row of A has unit length, into the frame
// [R, t], αu, the ratio αv/αu, the angle θ between the image axes and the principal point.
void DecomposeProjectionMatrix(const CtvMatrix34& p, CtvMatrix34& frame, double& alphaU, double& ratio,
    double& theta, CtvVect2<double>& principalPoint);
