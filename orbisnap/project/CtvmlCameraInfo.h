// "CINF": one camera device of a project: the size of its images, its film back, horizontal field
// of view, radial distortion and principal point, each of the last four groups with a state that
// says how calibration treats it. Shots name it by its "i" in their "ci".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "CxmlElement.h"

class CtvmlCameraInfo : public CxmlElement {
public:
    static constexpr std::string_view kAttributeId = "i";
    static constexpr std::string_view kAttributeName = "n";
    static constexpr std::string_view kAttributeImageWidth = "sw";
    static constexpr std::string_view kAttributeImageHeight = "sh";
    static constexpr std::string_view kAttributeFilmBackState = "fbs";
    static constexpr std::string_view kAttributeFilmBackWidth = "fbw";
    static constexpr std::string_view kAttributeFilmBackHeight = "fbh";
    static constexpr std::string_view kAttributeFovState = "fovs";
    static constexpr std::string_view kAttributeFovX = "fovx";
    static constexpr std::string_view kAttributeDistortionState = "ds";
    static constexpr std::string_view kAttributeRadialDistortion = "rd";
    static constexpr std::string_view kAttributeHd = "hd";
    static constexpr std::string_view kAttributePrincipalPointState = "pps";
    static constexpr std::string_view kAttributePrincipalPointX = "ppx";
    static constexpr std::string_view kAttributePrincipalPointY = "ppy";
    static constexpr std::string_view kAttributeA = "a";

    // States of the four calibrated groups; 0 (or any other value) is no state.
    static constexpr int kStateKnown = 1;
    static constexpr int kStateConstant = 2;
    static constexpr int kStateVariable = 3;
    static constexpr int kStateFourth = 4;

    CtvmlCameraInfo();
    ~CtvmlCameraInfo() override;

    bool IsDefault() const override;  // false: a camera info is always written
    // "sw" and "sh" always; every other attribute when it differs from its default.
    void WriteAttributes(CxmlFormatter& formatter) const override;

    // "k", "c", "v" or "i" for states 1 to 4, else empty.
    static std::string_view StateKeyword(int state);
    // 1 to 4 for exactly "k", "c", "v", "i"; 0 for any other text.
    static int ParseState(std::string_view keyword);

    int GetId() const { return m_id; }
    void SetId(int id) { m_id = id; }
    const std::string& GetName() const { return m_name; }
    void SetName(const std::string& name) { m_name = name; }
    int GetImageWidth() const { return m_imageWidth; }
    void SetImageWidth(int width) { m_imageWidth = width; }
    int GetImageHeight() const { return m_imageHeight; }
    void SetImageHeight(int height) { m_imageHeight = height; }
    int GetFilmBackState() const { return m_filmBackState; }
    void SetFilmBackState(int state) { m_filmBackState = state; }
    double GetFilmBackWidth() const { return m_filmBackWidth; }
    void SetFilmBackWidth(double width) { m_filmBackWidth = width; }
    double GetFilmBackHeight() const { return m_filmBackHeight; }
    void SetFilmBackHeight(double height) { m_filmBackHeight = height; }
    int GetFovState() const { return m_fovState; }
    void SetFovState(int state) { m_fovState = state; }
    double GetFovX() const { return m_fovX; }  // degrees
    void SetFovX(double fovX) { m_fovX = fovX; }
    int GetDistortionState() const { return m_distortionState; }
    void SetDistortionState(int state) { m_distortionState = state; }
    double GetRadialDistortion() const { return m_radialDistortion; }
    void SetRadialDistortion(double distortion) { m_radialDistortion = distortion; }
    double GetHd() const { return m_hd; }
    void SetHd(double hd) { m_hd = hd; }
    int GetPrincipalPointState() const { return m_principalPointState; }
    void SetPrincipalPointState(int state) { m_principalPointState = state; }
    // Fractions of the image width and height.
    double GetPrincipalPointX() const { return m_principalPointX; }
    void SetPrincipalPointX(double x) { m_principalPointX = x; }
    double GetPrincipalPointY() const { return m_principalPointY; }
    void SetPrincipalPointY(double y) { m_principalPointY = y; }
    double GetA() const { return m_a; }
    void SetA(double a) { m_a = a; }

private:
    static constexpr int kDefaultFilmBackState = kStateKnown;
    static constexpr double kDefaultFilmBackWidth = 32;
    static constexpr double kDefaultFilmBackHeight = 24;
    static constexpr int kDefaultFovState = kStateConstant;
    static constexpr double kDefaultFovX = 50;
    static constexpr int kDefaultDistortionState = kStateKnown;
    static constexpr double kDefaultHd = -1;
    static constexpr int kDefaultPrincipalPointState = kStateKnown;
    static constexpr double kDefaultPrincipalPoint = 0.5;
    static constexpr double kDefaultA = 1;

    int32_t m_id = 0;
    std::string m_name;
    int32_t m_imageWidth = 0;
    int32_t m_imageHeight = 0;
    int32_t m_filmBackState = kDefaultFilmBackState;
    double m_filmBackWidth = kDefaultFilmBackWidth;
    double m_filmBackHeight = kDefaultFilmBackHeight;
    int32_t m_fovState = kDefaultFovState;
    double m_fovX = kDefaultFovX;
    int32_t m_distortionState = kDefaultDistortionState;
    double m_radialDistortion = 0;
    double m_hd = kDefaultHd;
    int32_t m_principalPointState = kDefaultPrincipalPointState;
    double m_principalPointX = kDefaultPrincipalPoint;
    double m_principalPointY = kDefaultPrincipalPoint;
    double m_a = kDefaultA;
};
