// "HS": one hot spot of a published panorama: a region (its outline, a CTR child) that links to
// an address (a URL child), with a description, where the link opens and the view a linked movie
// opens with.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "CtvmlChildList.h"
#include "CxmlElement.h"

class CtvmlContourMask;
class CtvmlURLAddress;

class CtvmlHotSpot : public CxmlElement {
public:
    static constexpr std::string_view kAttributeDescription = "d";
    static constexpr std::string_view kAttributeTarget = "tg";
    static constexpr std::string_view kAttributeTargetName = "tn";
    static constexpr std::string_view kAttributeQuickTime = "qt";
    static constexpr std::string_view kAttributeController = "c";
    static constexpr std::string_view kAttributePan = "p";
    static constexpr std::string_view kAttributeTilt = "t";
    static constexpr std::string_view kAttributeFov = "f";

    // Where the link opens.
    static constexpr int kTargetSame = 1;  // the same window
    static constexpr int kTargetNew = 2;   // a new window
    static constexpr int kTargetName = 3;  // the frame named by "tn"
    static constexpr int kTargetPlug = 4;  // the same movie plug-in
    static constexpr int kTargetPlay = 5;  // a new movie player

    CtvmlHotSpot();
    ~CtvmlHotSpot() override;

    bool IsDefault() const override;  // false: a hot spot is always written
    // Each attribute when it differs from its default.
    void WriteAttributes(CxmlFormatter& formatter) const override;

    // "same", "new", "name", "plug" or "play" for 1 to 5, else empty.
    static std::string_view TargetToKeyword(int target);
    // 1 to 5 for exactly those keywords; 1 for any other text.
    static int KeywordToTarget(std::string_view keyword);

    const std::string& GetDescription() const { return m_description; }
    void SetDescription(const std::string& description) { m_description = description; }
    int GetTarget() const { return m_target; }
    void SetTarget(int target) { m_target = target; }
    const std::string& GetTargetName() const { return m_targetName; }
    void SetTargetName(const std::string& name) { m_targetName = name; }
    // The controller flag, pan, tilt and field of view are in force only with this flag.
    bool GetQuickTime() const { return m_quickTime; }
    void SetQuickTime(bool quickTime) { m_quickTime = quickTime; }
    bool GetController() const { return m_controller; }
    void SetController(bool controller) { m_controller = controller; }
    double GetPan() const { return m_pan; }
    void SetPan(double pan) { m_pan = pan; }
    double GetTilt() const { return m_tilt; }
    void SetTilt(double tilt) { m_tilt = tilt; }
    double GetFov() const { return m_fov; }
    void SetFov(double fov) { m_fov = fov; }

    // The outline and the link are the first ones added; later ones are children only. A hot
    // spot read without them gives null.
    CtvmlContourMask* AddContourMask();
    CtvmlContourMask* GetContourMask() { return m_contourMask.Get(); }
    const CtvmlContourMask* GetContourMask() const { return m_contourMask.Get(); }
    CtvmlURLAddress* AddURLAddress();
    CtvmlURLAddress* GetURLAddress() { return m_urlAddress.Get(); }
    const CtvmlURLAddress* GetURLAddress() const { return m_urlAddress.Get(); }

private:
    std::string m_description;
    int32_t m_target = kTargetSame;
    std::string m_targetName;
    bool m_quickTime = false;
    bool m_controller = false;
    double m_pan = 0;
    double m_tilt = 0;
    double m_fov = 0;
    CtvmlFirstChild<CtvmlContourMask> m_contourMask;
    CtvmlFirstChild<CtvmlURLAddress> m_urlAddress;
};
