// "VINT": a named signed integer.
#pragma once

#include <cstdint>
#include <string>

#include "CtvmlNamedValue.h"

// The name part comes from CtvmlNamedValue; only the 32-bit number is held here.
class CtvmlIntegerValue : public CtvmlNamedValue {
public:
    static constexpr std::string_view kAttributeValue = "v";

    CtvmlIntegerValue();
    ~CtvmlIntegerValue() override;

    // "n", then "v" in signed decimal.
    void WriteAttributes(CxmlFormatter& formatter) const override;

    int32_t GetValue() const { return m_value; }
    void SetValue(int32_t value) { m_value = value; }

protected:
    // Takes "v" alone and returns true for it; for another name it returns false.
    bool ReadValueAttribute(const std::string& name, const std::string& text) override;

private:
    // Stays 0 when the element has no "v".
    int32_t m_value = 0;
};
