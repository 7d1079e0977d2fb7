// "VCLR": a named colour of 8 bits per channel.
#pragma once

#include <cstdint>
#include <string>

#include "CtvmlNamedValue.h"

class CtvmlColorValue : public CtvmlNamedValue {
public:
    static constexpr std::string_view kAttributeRed = "r";
    static constexpr std::string_view kAttributeGreen = "g";
    static constexpr std::string_view kAttributeBlue = "b";

    CtvmlColorValue();
    ~CtvmlColorValue() override;

    // "n", then the three channels as unsigned decimals.
    void WriteAttributes(CxmlFormatter& formatter) const override;

    uint8_t GetRed() const { return m_red; }
    void SetRed(uint8_t red) { m_red = red; }
    uint8_t GetGreen() const { return m_green; }
    void SetGreen(uint8_t green) { m_green = green; }
    uint8_t GetBlue() const { return m_blue; }
    void SetBlue(uint8_t blue) { m_blue = blue; }

protected:
    // A channel keeps the low 8 bits of the number read.
    bool ReadValueAttribute(const std::string& name, const std::string& text) override;

private:
    uint8_t m_red = 0;
    uint8_t m_green = 0;
    uint8_t m_blue = 0;
};
