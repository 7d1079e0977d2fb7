// The scene's view of one locator of the project database: a small ringed point with its name.
// When the viewing camera shows a shot's image, the locator is shown and picked where its marker
// lies on that image instead.
#pragma once

#include <optional>

#include "CsgMatrix44.h"
#include "CsgTransformed.h"
#include "core/CtvMarker.h"
#include "core/CtvString.h"
#include "core/CtvVect2.h"

class CsgCamera;
class CsgLocatorMaterial;
class CtvDatabase;
class CtvLocator;

class CsgLocator : public CsgTransformed {
public:
    // The marker database keys under which this node finds markers: (class, face) before the
    // shot and the locator number.
    static constexpr int kMarkerClass = 4;
    static constexpr int kMarkerFace = 0;
    // Pick kinds: components that a locator never answers, whole nodes, points only, and points
    // of locators that have markers.
    static constexpr int kPickPositionOnly = 9;
    static constexpr int kPickWithMarkers = 10;

    // Every locator node looks things up in the database of the last one constructed.
    explicit CsgLocator(CtvDatabase* database);
    static CtvDatabase* GetDatabase() { return s_database; }

    int GetLocatorId() const { return m_locatorId; }
    void SetLocatorId(int id) { m_locatorId = id; }
    CtvLocator* GetDatabaseLocator() const;
    // The database locator's name, or "NoName".
    CtvString GetDisplayName() const;
    bool HasMarkers() const;
    // The marker of the locator in that shot.
    std::optional<CtvMarker> FindMarker(int shotId) const;
    // The marker in the shot whose image the camera shows.
    std::optional<CtvMarker> GetMarkerInCamera(CsgCamera* camera) const;
    // The marker's point on the camera's image plane, in this node's space (or the camera's).
    bool GetMarkerPoint(CtvVect3<double>& out, CsgCamera* camera);
    bool GetMarkerPointInCamera(CtvVect3<double>& out, CsgCamera* camera);
    // The node's origin, unless the database locator has no 3D position.
    bool GetPosition(CtvVect3<double>& out) const;
    // The marker's size (its third value); true when above 0.01.
    bool GetMarkerSize(double& out, CsgCamera* camera) const;
    bool IsOfKindOneOrThree() const;
    static double Ramp(double a, double b, double c);
    static CsgMatrix44 GetBillboardMatrix(CsgCamera* camera);

    void DrawContents(CsgDrawContext* context, CsgMaterial* pass) override;
    void DrawPoint(CsgDrawContext* context, bool highlighted, CsgLocatorMaterial* material);
    void DrawLabel(CsgDrawContext* context, bool highlighted, CsgLocatorMaterial* material);
    void DrawMarkerPoint(CsgDrawContext* context, bool highlighted, CsgLocatorMaterial* material);
    void DrawMarkerCircle(CsgDrawContext* context, bool highlighted, CsgLocatorMaterial* material);
    bool Pick(const CtvPoint& pixel, CsgDrawContext* context, CtvVect3<double>* hit, int kind, int* id) override;
    bool IsInRect(const CtvRect& rect, CsgDrawContext* context, int kind, CtvCollection<const CtvEntity*>* picked) override;
    bool HasComponentPicking() const override { return true; }

private:
    // The selection colour when highlighted, else the material's second colour.
    static void ApplyLabelColour(bool highlighted, const CsgLocatorMaterial* material);

    int m_locatorId = -1;

    static CtvDatabase* s_database;
};
