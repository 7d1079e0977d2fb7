// Quaternion w + x i + y j + z k, vector part first. The unit quaternion (n sin(θ/2), cos(θ/2))
// stands for the rotation by θ about the unit axis n.
#pragma once

#include <iosfwd>

#include "CtvVect3.h"

class CtvMatrix33;

class CtvQuaternion {
public:
    double x, y, z, w;

    CtvQuaternion() : x(0), y(0), z(0), w(1) {}
    CtvQuaternion(double x_, double y_, double z_, double w_) : x(x_), y(y_), z(z_), w(w_) {}

    double Norm() const;
    double Dot(const CtvQuaternion& p) const { return x * p.x + y * p.y + z * p.z + w * p.w; }
    CtvQuaternion& operator+=(const CtvQuaternion& p);
    CtvQuaternion& operator*=(double s);
    // The Hamilton product this·p.
    CtvQuaternion Multiply(const CtvQuaternion& p) const;

    // The rotation matrix of a unit quaternion; no normalisation.
    CtvMatrix33 ToMatrix() const;
    void SetFromMatrix(const CtvMatrix33& m);
    // The axis need not be unit but must not be zero.
    void SetFromAxisAngle(const CtvVect3<double>& axis, double theta);
    // A unit axis and an angle in [0, π].
    void ToAxisAngle(CtvVect3<double>& axis, double& theta) const;
    void SetFromRotationVector(const CtvVect3<double>& omega);
    CtvVect3<double> ToRotationVector() const;
    // Multiplies the angle of the rotation by t, keeping its axis.
    void ScaleAngle(double t);
    // The rotation that turns the direction of u into that of v.
    void SetFromTwoVectors(const CtvVect3<double>& u, const CtvVect3<double>& v);

    // Text form: x y z w, one blank apart, in the stream's number format. Read leaves the quaternion
    // as it was when the text does not hold four numbers.
    void Write(std::ostream& stream) const;
    void Read(std::istream& stream);
};
