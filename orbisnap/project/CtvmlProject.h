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
class CtvmlShot;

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
    CtvmlCameraInfo* AddCameraInfo();
    int GetCameraInfoCount() const { return m_cameraInfos.GetCount(); }
    CtvmlCameraInfo* GetCameraInfo(int index) { return m_cameraInfos.Get(index); }
    const CtvmlCameraInfo* GetCameraInfo(int index) const { return m_cameraInfos.Get(index); }
    CtvmlShot* AddShot();
    int GetShotCount() const { return m_shots.GetCount(); }
    CtvmlShot* GetShot(int index) { return m_shots.Get(index); }
    const CtvmlShot* GetShot(int index) const { return m_shots.Get(index); }
    CtvmlCameraFrame* AddCameraFrame();
    int GetCameraFrameCount() const { return m_cameraFrames.GetCount(); }
    CtvmlCameraFrame* GetCameraFrame(int index) { return m_cameraFrames.Get(index); }
    const CtvmlCameraFrame* GetCameraFrame(int index) const { return m_cameraFrames.Get(index); }

private:
    std::string m_version = "1.2.1";
    std::string m_app = "Tarvell";
    std::string m_path;
    uint32_t m_wrs = 0;
    CtvmlChildList<CtvmlCameraInfo> m_cameraInfos;
    CtvmlChildList<CtvmlShot> m_shots;
    CtvmlChildList<CtvmlCameraFrame> m_cameraFrames;
};
