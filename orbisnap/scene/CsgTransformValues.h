// The transform parameters of one scene node and the local matrix they compose: a point of the
// node's space is scaled about the scale pivot, turned by the rotation axis and then the rotation
// about the rotate pivot, and translated. The pivots are kept as offsets (negated, the rotate one
// after the scale part) with compensations that let a pivot move without moving the node.
#pragma once

#include "CsgMatrix44.h"
#include "numeric/CtvVect3.h"

class CArchive;
class CtvMatrix34;
class CtvmlTransform;

class CsgTransformValues {
public:
    using Vect = CtvVect3<double>;

    CsgTransformValues();
    CsgTransformValues(const CsgTransformValues&) = default;
    CsgTransformValues& operator=(const CsgTransformValues&) = default;

    void SetTranslation(const Vect& v);
    void TranslateBy(const Vect& v);
    void SetRotation(const Vect& angles);  // radians about X, Y, Z: Rz·Ry·Rx
    void SetRotateAxis(const Vect& angles);
    void SetRotateCompensation(const Vect& v);
    // These three keep the rotate pivot where it is in object space.
    void SetScale(const Vect& s);
    void ScaleBy(const Vect& f);
    void SetScaleCompensation(const Vect& v);
    // Move a pivot (given in object space) without moving the node.
    void SetRotatePivot(const Vect& p);
    void SetScalePivot(const Vect& p);

    const Vect& GetTranslation() const { return m_t; }
    const Vect& GetRotation() const { return m_r; }
    const Vect& GetScale() const { return m_s; }
    const Vect& GetRotateAxis() const { return m_ra; }
    const Vect& GetRotateCompensation() const { return m_rpc; }
    const Vect& GetScaleCompensation() const { return m_spc; }
    const Vect& GetRotatePivotOffset() const { return m_rotatePivotOffset; }
    const Vect& GetScalePivotOffset() const { return m_scalePivotOffset; }
    // The rotate pivot in object space, before scaling.
    Vect GetRotatePivot() const;
    Vect GetScalePivot() const { return m_scalePivotOffset * -1.0; }
    bool IsChanged() const { return m_changed; }

    CsgMatrix44 GetScaleMatrix() const;
    const CsgMatrix44& GetMatrix();
    CsgMatrix44 GetInverseMatrix();
    void TransformVector4(double v[4], bool inverse);
    Vect TransformPoint(const Vect& p, bool inverse);
    Vect TransformDirection(const Vect& d, bool inverse);

    void Reset();
    // Turns the rotation by the given angles, keeping the angles next to current plus increment.
    void RotateByContinuous(const Vect& angles);
    // Moves the rotation of the given angles from R into RA; the combined rotation is unchanged.
    void TransferRotationToAxis(const Vect& angles);
    // From a 3x3 block with a translation column; the rotation is stored as Z·Y·X angles.
    void SetFromMatrix(const CtvMatrix34& m);

    // Equal when the twenty-four values are; the cache is not compared.
    bool operator==(const CsgTransformValues& other) const;
    bool operator!=(const CsgTransformValues& other) const { return !(*this == other); }

    // Eight triples T, R, S, RP, RA, SP, RPC, SPC, the pivots in object space.
    void Write(CArchive& archive) const;
    void Read(CArchive& archive);

    // The project file's transform element: angles in degrees there.
    void WriteToElement(CtvmlTransform& element) const;
    void ReadFromElement(const CtvmlTransform& element);

    // The ten-factor product of the given parts.
    static CsgMatrix44 Compose(const Vect& t, const Vect& s, const Vect& r, const Vect& ra, const Vect& rotatePivotOffset,
        const Vect& scalePivotOffset, const Vect& rpc, const Vect& spc);
    // The rotation matrix (column-vector form) of an angle triple.
    static CtvMatrix33 AnglesToMatrix(const Vect& angles);

private:
    Vect m_t;
    Vect m_s;
    Vect m_r;
    Vect m_ra;
    Vect m_rotatePivotOffset;
    Vect m_scalePivotOffset;
    Vect m_rpc;
    Vect m_spc;
    bool m_changed = true;
    CsgMatrix44 m_matrix;
};
