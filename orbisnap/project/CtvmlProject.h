// The root "TVML" of every document of the project file format: format version, the software
// that wrote it, the path it was written to and the world reference system.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "CtvmlChildList.h"
#include "CxmlElement.h"

class CtvmlCameraFrame;
class CtvmlCameraInfo;
class CtvmlLocator;
class CtvmlMaterial;
class CtvmlMosaic;
class CtvmlPlaneRelation;
class CtvmlPreferences;
class CtvmlReferenceSystem;
class CtvmlRuler;
class CtvmlSceneObject;
class CtvmlShot;
class CtvmlTimeRange;

class CtvmlProject : public CxmlElement {
public:
    static constexpr std::string_view kAttributeVersion = "v";
    static constexpr std::string_view kAttributeApp = "app";
    static constexpr std::string_view kAttributePath = "path";
    static constexpr std::string_view kAttributeWrs = "wrs";

    CtvmlProject();
    ~CtvmlProject() override;

    bool IsDefault() const override;  // false: the root is always written
    // "v" and "app" always, "path" when not empty, "wrs" when not 0.
    void WriteAttributes(CxmlFormatter& formatter) const override;

    const std::string& GetVersion() const { return m_version; }
    void SetVersion(const std::string& version) { m_version = version; }
    const std::string& GetApp() const { return m_app; }
    void SetApp(const std::string& app) { m_app = app; }
    const std::string& GetPath() const { return m_path; }
    void SetPath(const std::string& path) { m_path = path; }
    // The "i" of the reference system standing for the world; 0 for none.
    uint32_t GetWrs() const { return m_wrs; }
    void SetWrs(uint32_t wrs) { m_wrs = wrs; }

    // Typed lists of the project's children; each getter by index throws std::out_of_range for
    // an index not below the count.
    CtvmlLocator* AddLocator();
    int GetLocatorCount() const { return m_locators.GetCount(); }
    CtvmlLocator* GetLocator(int index) { return m_locators.Get(index); }
    const CtvmlLocator* GetLocator(int index) const { return m_locators.Get(index); }
    CtvmlReferenceSystem* AddReferenceSystem();
    int GetReferenceSystemCount() const { return m_referenceSystems.GetCount(); }
    CtvmlReferenceSystem* GetReferenceSystem(int index) { return m_referenceSystems.Get(index); }
    const CtvmlReferenceSystem* GetReferenceSystem(int index) const { return m_referenceSystems.Get(index); }
    CtvmlPlaneRelation* AddPlaneRelation();
    int GetPlaneRelationCount() const { return m_planeRelations.GetCount(); }
    CtvmlPlaneRelation* GetPlaneRelation(int index) { return m_planeRelations.Get(index); }
    const CtvmlPlaneRelation* GetPlaneRelation(int index) const { return m_planeRelations.Get(index); }
    CtvmlCameraInfo* AddCameraInfo();
    int GetCameraInfoCount() const { return m_cameraInfos.GetCount(); }
    CtvmlCameraInfo* GetCameraInfo(int index) { return m_cameraInfos.Get(index); }
    const CtvmlCameraInfo* GetCameraInfo(int index) const { return m_cameraInfos.Get(index); }
    CtvmlShot* AddShot();
    int GetShotCount() const { return m_shots.GetCount(); }
    CtvmlShot* GetShot(int index) { return m_shots.Get(index); }
    const CtvmlShot* GetShot(int index) const { return m_shots.Get(index); }
    CtvmlMaterial* AddMaterial();
    int GetMaterialCount() const { return m_materials.GetCount(); }
    CtvmlMaterial* GetMaterial(int index) { return m_materials.Get(index); }
    const CtvmlMaterial* GetMaterial(int index) const { return m_materials.Get(index); }
    CtvmlSceneObject* AddSceneObject();
    int GetSceneObjectCount() const { return m_sceneObjects.GetCount(); }
    CtvmlSceneObject* GetSceneObject(int index) { return m_sceneObjects.Get(index); }
    const CtvmlSceneObject* GetSceneObject(int index) const { return m_sceneObjects.Get(index); }
    CtvmlCameraFrame* AddCameraFrame();
    int GetCameraFrameCount() const { return m_cameraFrames.GetCount(); }
    CtvmlCameraFrame* GetCameraFrame(int index) { return m_cameraFrames.Get(index); }
    const CtvmlCameraFrame* GetCameraFrame(int index) const { return m_cameraFrames.Get(index); }
    // The first preferences element added; a later one is a child only.
    CtvmlPreferences* AddPreferences();
    CtvmlPreferences* GetPreferences() { return m_preferences.Get(); }
    const CtvmlPreferences* GetPreferences() const { return m_preferences.Get(); }

    CtvmlRuler* AddRuler();
    int GetRulerCount() const { return m_rulers.GetCount(); }
    CtvmlRuler* GetRuler(int index) { return m_rulers.Get(index); }
    const CtvmlRuler* GetRuler(int index) const { return m_rulers.Get(index); }

    // The mosaic and the time range are the first ones added; later ones are children only.
    CtvmlMosaic* AddMosaic();
    CtvmlMosaic* GetMosaic() { return m_mosaic.Get(); }
    const CtvmlMosaic* GetMosaic() const { return m_mosaic.Get(); }
    CtvmlTimeRange* AddTimeRange();
    CtvmlTimeRange* GetTimeRange() { return m_timeRange.Get(); }
    const CtvmlTimeRange* GetTimeRange() const { return m_timeRange.Get(); }

private:
    std::string m_version = "1.2.1";
    std::string m_app = "Tarvell";
    std::string m_path;
    uint32_t m_wrs = 0;
    CtvmlChildList<CtvmlLocator> m_locators;
    CtvmlChildList<CtvmlReferenceSystem> m_referenceSystems;
    CtvmlChildList<CtvmlPlaneRelation> m_planeRelations;
    CtvmlChildList<CtvmlCameraInfo> m_cameraInfos;
    CtvmlChildList<CtvmlShot> m_shots;
    CtvmlChildList<CtvmlMaterial> m_materials;
    CtvmlChildList<CtvmlSceneObject> m_sceneObjects;
    CtvmlChildList<CtvmlCameraFrame> m_cameraFrames;
    CtvmlFirstChild<CtvmlPreferences> m_preferences;
    CtvmlFirstChild<CtvmlMosaic> m_mosaic;
    CtvmlChildList<CtvmlRuler> m_rulers;
    CtvmlFirstChild<CtvmlTimeRange> m_timeRange;
};
