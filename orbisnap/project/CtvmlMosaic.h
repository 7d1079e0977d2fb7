// "MOSAIC": one stitch, a named set of shots assembled into one panorama, with what belongs to it
// as children: the pairs of shots stitched together, its camera frames, the output settings, the
// render area, the horizon and the hot spots of the published panorama.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "CtvmlChildList.h"
#include "CxmlElement.h"

class CtvmlCameraFrame;
class CtvmlHorizon;
class CtvmlHotSpot;
class CtvmlPanorama;
class CtvmlRenderArea;
class CtvmlStitching;

class CtvmlMosaic : public CxmlElement {
public:
    static constexpr std::string_view kAttributeName = "n";
    static constexpr std::string_view kAttributeCi = "ci";
    static constexpr std::string_view kAttributeShotNumbers = "sl";
    static constexpr std::string_view kAttributeGcu = "gcu";
    static constexpr std::string_view kAttributeGcl = "gcl";

    CtvmlMosaic();
    ~CtvmlMosaic() override;

    bool IsDefault() const override;  // false: a mosaic is always written
    // Each attribute when it differs from its default: "sl" in run form, "gcu" and "gcl" rounded
    // to two decimals (the default test uses the value before rounding).
    void WriteAttributes(CxmlFormatter& formatter) const override;

    const std::string& GetName() const { return m_name; }
    void SetName(const std::string& name) { m_name = name; }
    uint32_t GetCi() const { return m_ci; }
    void SetCi(uint32_t ci) { m_ci = ci; }

    // The shots of the stitch by the "i" of their SHOT elements, in the stitch's order.
    void AddShotNumber(int number) { m_shotNumbers.push_back(number); }
    int GetShotNumberCount() const { return static_cast<int>(m_shotNumbers.size()); }
    // Throws std::out_of_range for an index not below the count.
    int GetShotNumber(int index) const;

    // One correction value of the stitch, filed under "gcl" or "gcu" by its correction mode.
    double GetGcu() const { return m_gcu; }
    void SetGcu(double gcu) { m_gcu = gcu; }
    double GetGcl() const { return m_gcl; }
    void SetGcl(double gcl) { m_gcl = gcl; }

    // Each getter by index throws std::out_of_range for an index not below the count.
    CtvmlStitching* AddStitching();
    int GetStitchingCount() const { return m_stitchings.GetCount(); }
    CtvmlStitching* GetStitching(int index) { return m_stitchings.Get(index); }
    const CtvmlStitching* GetStitching(int index) const { return m_stitchings.Get(index); }
    CtvmlCameraFrame* AddCameraFrame();
    int GetCameraFrameCount() const { return m_cameraFrames.GetCount(); }
    CtvmlCameraFrame* GetCameraFrame(int index) { return m_cameraFrames.Get(index); }
    const CtvmlCameraFrame* GetCameraFrame(int index) const { return m_cameraFrames.Get(index); }
    CtvmlHotSpot* AddHotSpot();
    int GetHotSpotCount() const { return m_hotSpots.GetCount(); }
    CtvmlHotSpot* GetHotSpot(int index) { return m_hotSpots.Get(index); }
    const CtvmlHotSpot* GetHotSpot(int index) const { return m_hotSpots.Get(index); }

    // The panorama, render area and horizon are the first ones added; later ones are children only.
    CtvmlPanorama* AddPanorama();
    CtvmlPanorama* GetPanorama() { return m_panorama.Get(); }
    const CtvmlPanorama* GetPanorama() const { return m_panorama.Get(); }
    CtvmlRenderArea* AddRenderArea();
    CtvmlRenderArea* GetRenderArea() { return m_renderArea.Get(); }
    const CtvmlRenderArea* GetRenderArea() const { return m_renderArea.Get(); }
    CtvmlHorizon* AddHorizon();
    CtvmlHorizon* GetHorizon() { return m_horizon.Get(); }
    const CtvmlHorizon* GetHorizon() const { return m_horizon.Get(); }

private:
    static constexpr double kDefaultCorrection = 1;

    std::string m_name;
    uint32_t m_ci = 0;
    std::vector<int32_t> m_shotNumbers;
    double m_gcu = kDefaultCorrection;
    double m_gcl = kDefaultCorrection;
    CtvmlChildList<CtvmlStitching> m_stitchings;
    CtvmlChildList<CtvmlCameraFrame> m_cameraFrames;
    CtvmlFirstChild<CtvmlPanorama> m_panorama;
    CtvmlFirstChild<CtvmlRenderArea> m_renderArea;
    CtvmlFirstChild<CtvmlHorizon> m_horizon;
    CtvmlChildList<CtvmlHotSpot> m_hotSpots;
};
