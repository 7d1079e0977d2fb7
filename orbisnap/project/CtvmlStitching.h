// "STITCH": two shots of a mosaic stitched together, or one shot stitched without a partner,
// each by the "i" of its SHOT element.
#pragma once

#include <cstdint>
#include <string_view>

#include "CxmlElement.h"

class CtvmlStitching : public CxmlElement {
public:
    static constexpr std::string_view kAttributeShot1 = "s1";
    static constexpr std::string_view kAttributeShot2 = "s2";

    CtvmlStitching();
    ~CtvmlStitching() override;

    bool IsDefault() const override;  // false: a stitching is always written
    // "s1" always, "s2" when there is a partner.
    void WriteAttributes(CxmlFormatter& formatter) const override;

    uint32_t GetShot1() const { return m_shot1; }
    void SetShot1(uint32_t shot) { m_shot1 = shot; }
    // 0: no partner.
    uint32_t GetShot2() const { return m_shot2; }
    void SetShot2(uint32_t shot) { m_shot2 = shot; }

private:
    uint32_t m_shot1 = 0;
    uint32_t m_shot2 = 0;
};
