// "C": a colour of 8 bits per channel, the display colour of a locator or the flat colour of a
// material.
#pragma once

#include <cstdint>
#include <string_view>

#include "CxmlElement.h"

class CtvmlColor : public CxmlElement {
public:
    static constexpr std::string_view kAttributeRed = "r";
    static constexpr std::string_view kAttributeGreen = "g";
    static constexpr std::string_view kAttributeBlue = "b";

    CtvmlColor();
    ~CtvmlColor() override;

    bool IsDefault() const override;  // false: a colour is always written
    // The three channels, always, as unsigned decimals.
    void WriteAttributes(CxmlFormatter& formatter) const override;

    uint8_t GetRed() const { return m_red; }
    void SetRed(uint8_t red) { m_red = red; }
    uint8_t GetGreen() const { return m_green; }
    void SetGreen(uint8_t green) { m_green = green; }
    uint8_t GetBlue() const { return m_blue; }
    void SetBlue(uint8_t blue) { m_blue = blue; }

private:
    uint8_t m_red = 0;
    uint8_t m_green = 0;
    uint8_t m_blue = 0;
};
