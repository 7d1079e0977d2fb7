// "CFRM": the camera parameters of one frame: horizontal field of view, radial distortion, pixel
// ratio, principal point and a flag, with a translation (the optical centre) and a rotation (the
// camera's orientation as three angles) as children. "t" is the frame of the image sequence the
// parameters belong to.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "CtvmlChildList.h"
#include "CxmlElement.h"

class CtvmlRotation;
class CtvmlTranslation;

class CtvmlCameraFrame : public CxmlElement {
public:
    static constexpr std::string_view kAttributeName = "n";
    static constexpr std::string_view kAttributeFrame = "t";
    static constexpr std::string_view kAttributeFlag = "cf";
    static constexpr std::string_view kAttributeFovX = "fovx";
    static constexpr std::string_view kAttributeRadialDistortion = "rd";
    static constexpr std::string_view kAttributeHd = "hd";
    static constexpr std::string_view kAttributePixelRatio = "pr";
    static constexpr std::string_view kAttributePrincipalPointX = "ppx";
    static constexpr std::string_view kAttributePrincipalPointY = "ppy";

    CtvmlCameraFrame();
    ~CtvmlCameraFrame() override;

    bool IsDefault() const override;  // false: a camera frame is always written
    // "fovx" always; the others when they differ from their defaults.
    void WriteAttributes(CxmlFormatter& formatter) const override;

    const std::string& GetName() const { return m_name; }
    void SetName(const std::string& name) { m_name = name; }
    int GetFrame() const { return m_frame; }
    void SetFrame(int frame) { m_frame = frame; }
    bool GetFlag() const { return m_flag; }
    void SetFlag(bool flag) { m_flag = flag; }
    double GetFovX() const { return m_fovX; }  // degrees
    void SetFovX(double fovX) { m_fovX = fovX; }
    double GetRadialDistortion() const { return m_radialDistortion; }
    void SetRadialDistortion(double distortion) { m_radialDistortion = distortion; }
    // Set when the panorama is closed; -1 until then.
    double GetHd() const { return m_hd; }
    void SetHd(double hd) { m_hd = hd; }
    double GetPixelRatio() const { return m_pixelRatio; }
    void SetPixelRatio(double ratio) { m_pixelRatio = ratio; }
    // Fractions of the image width and height.
    double GetPrincipalPointX() const { return m_principalPointX; }
    void SetPrincipalPointX(double x) { m_principalPointX = x; }
    double GetPrincipalPointY() const { return m_principalPointY; }
    void SetPrincipalPointY(double y) { m_principalPointY = y; }

    // The translation and rotation are the first ones added; later ones are children only.
    CtvmlTranslation* AddTranslation();
    CtvmlTranslation* GetTranslation() { return m_translation.Get(); }
    const CtvmlTranslation* GetTranslation() const { return m_translation.Get(); }
    CtvmlRotation* AddRotation();
    CtvmlRotation* GetRotation() { return m_rotation.Get(); }
    const CtvmlRotation* GetRotation() const { return m_rotation.Get(); }

private:
    static constexpr double kDefaultHd = -1;
    static constexpr double kDefaultPixelRatio = 1;
    static constexpr double kDefaultPrincipalPoint = 0.5;

    std::string m_name;
    int32_t m_frame = 0;
    bool m_flag = false;
    double m_fovX = 0;
    double m_radialDistortion = 0;
    double m_hd = kDefaultHd;
    double m_pixelRatio = kDefaultPixelRatio;
    double m_principalPointX = kDefaultPrincipalPoint;
    double m_principalPointY = kDefaultPrincipalPoint;
    CtvmlFirstChild<CtvmlTranslation> m_translation;
    CtvmlFirstChild<CtvmlRotation> m_rotation;
};
