// "VREAL": a named real.
#pragma once

#include <string>

#include "CtvmlNamedValue.h"

class CtvmlRealValue : public CtvmlNamedValue {
public:
    static constexpr std::string_view kAttributeValue = "v";

    CtvmlRealValue();
    ~CtvmlRealValue() override;

    // "n", then "v" with six significant digits.
    void WriteAttributes(CxmlFormatter& formatter) const override;

    double GetValue() const { return m_value; }
    void SetValue(double value) { m_value = value; }

protected:
    bool ReadValueAttribute(const std::string& name, const std::string& text) override;

private:
    double m_value = 0.0;
};
