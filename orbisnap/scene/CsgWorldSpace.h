// The reference system of a project: an origin, three axis points and two points a known length
// apart, each tied to a locator node. It draws an axis tripod of constant size on the screen with
// its labels, and the reference distance as a dashed and a solid line with its length; any of its
// points can be picked.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "CsgTransformed.h"
#include "core/CtvString.h"
#include "numeric/CtvVect3.h"

class CsgManipulatorMaterial;

class CsgWorldSpace : public CsgTransformed {
public:
    using Vect = CtvVect3<double>;

    // The tripod's length on the screen, in pixels.
    static constexpr int kTripodPixels = 50;

    // Hidden, with placeholder points and no locators.
    CsgWorldSpace();
    ~CsgWorldSpace() override;

    // The origin and the axis points lie in node space, the distance points in world coordinates.
    void SetOrigin(const Vect& p) { *m_origin = p; }
    void SetXPoint(const Vect& p) { *m_xPoint = p; }
    void SetYPoint(const Vect& p) { *m_yPoint = p; }
    void SetZPoint(const Vect& p) { *m_zPoint = p; }
    void SetFirstDistancePoint(const Vect& p) { *m_firstDistance = p; }
    void SetSecondDistancePoint(const Vect& p) { *m_secondDistance = p; }
    const Vect& GetOrigin() const { return *m_origin; }
    const Vect& GetXPoint() const { return *m_xPoint; }
    const Vect& GetYPoint() const { return *m_yPoint; }
    const Vect& GetZPoint() const { return *m_zPoint; }
    const Vect& GetFirstDistancePoint() const { return *m_firstDistance; }
    const Vect& GetSecondDistancePoint() const { return *m_secondDistance; }

    // Ids of the database locators the points stand on (what project files name); axis kinds
    // 1 X, 2 Y, 3 Z; -1 for none.
    int GetOriginLocatorId() const { return m_originLocator; }
    void SetOriginLocatorId(int id) { m_originLocator = id; }
    int GetFirstAxisLocatorId() const { return m_firstAxisLocator; }
    void SetFirstAxisLocatorId(int id) { m_firstAxisLocator = id; }
    int GetSecondAxisLocatorId() const { return m_secondAxisLocator; }
    void SetSecondAxisLocatorId(int id) { m_secondAxisLocator = id; }
    int GetFirstAxisKind() const { return m_firstAxisKind; }
    void SetFirstAxisKind(int kind) { m_firstAxisKind = kind; }
    int GetSecondAxisKind() const { return m_secondAxisKind; }
    void SetSecondAxisKind(int kind) { m_secondAxisKind = kind; }
    int GetFirstDistanceLocatorId() const { return m_firstDistanceLocator; }
    void SetFirstDistanceLocatorId(int id) { m_firstDistanceLocator = id; }
    int GetSecondDistanceLocatorId() const { return m_secondDistanceLocator; }
    void SetSecondDistanceLocatorId(int id) { m_secondDistanceLocator = id; }

    // Every locator and axis kind set, the two axes on different locators and letters, the two
    // distance ends on different locators, and the origin on neither axis locator.
    bool IsComplete() const;
    bool UsesLocator(int id) const;

    // Kept only when d > 0.
    void SetReferenceDistance(double d);
    double GetReferenceDistance() const { return m_referenceDistance; }
    void MultiplyScale(double f) { m_scale *= f; }
    double GetScale() const { return m_scale; }
    double GetDistance() const;
    // The transform, lock points, picked point, locators and axis kinds back to none; returns -1.
    int Reset();

    // Lock points only change the axis labels; null or one of the axis points.
    void SetLockPoints(const Vect* first, const Vect* second);
    // The point found by the last Pick or IsInRect, null for none.
    const Vect* GetPickedPoint() const { return m_picked; }
    // The distance label as drawn: GetDistance with the draw context's label precision.
    static CtvString FormatDistanceLabel(double distance);

    // Draws only in a manipulator-material pass.
    void DrawContents(CsgDrawContext* context, CsgMaterial* pass) override;
    void DrawAxes(CsgDrawContext* context, CsgManipulatorMaterial* material);
    void DrawDistance(CsgDrawContext* context, CsgManipulatorMaterial* material);
    // Pick tests the points where they are drawn (the tripod scaled to its screen size);
    // IsInRect tests the tripod's points unscaled.
    bool Pick(const CtvPoint& pixel, CsgDrawContext* context, CtvVect3<double>* hit, int kind, int* id) override;
    bool IsInRect(const CtvRect& rect, CsgDrawContext* context, int kind, CtvCollection<const CtvEntity*>* picked) override;

private:
    bool IsDistancePoint(const Vect* p) const { return p == m_firstDistance.get() || p == m_secondDistance.get(); }
    // The point's world position, with the tripod's points multiplied by scale.
    Vect WorldPositionOf(const Vect* p, double scale);
    // An axis label: the letter, with " lock1" or " lock2" for a lock point.
    CtvString AxisLabel(const char* letter, const Vect* point) const;
    // Both passes of one drawing step: hidden parts stippled without depth test, then solid.
    template <class Step>
    void DrawTwoPasses(CsgManipulatorMaterial* material, Step step);

    std::unique_ptr<Vect> m_origin;
    std::unique_ptr<Vect> m_xPoint;
    std::unique_ptr<Vect> m_yPoint;
    std::unique_ptr<Vect> m_zPoint;
    std::unique_ptr<Vect> m_firstDistance;
    std::unique_ptr<Vect> m_secondDistance;
    std::vector<Vect*> m_points;  // origin, X, Y, Z, first and second distance point
    const Vect* m_firstLock = nullptr;
    const Vect* m_secondLock = nullptr;
    int m_originLocator = -1;
    int m_firstAxisLocator = -1;
    int m_secondAxisLocator = -1;
    int m_firstAxisKind = -1;
    int m_secondAxisKind = -1;
    int m_firstDistanceLocator = -1;
    int m_secondDistanceLocator = -1;
    const Vect* m_picked = nullptr;
    double m_referenceDistance = 1.0;
    double m_scale = 1.0;
};
