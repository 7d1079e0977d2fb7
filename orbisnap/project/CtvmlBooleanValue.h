// "VBOOL": a named flag, read as true for any number but 0 (so "true" reads false).
#pragma once

#include <string>

#include "CtvmlNamedValue.h"

class CtvmlBooleanValue : public CtvmlNamedValue {
public:
    static constexpr std::string_view kAttributeValue = "v";

    CtvmlBooleanValue();
    ~CtvmlBooleanValue() override;

    // "n", then "v" as "1" or "0".
    void WriteAttributes(CxmlFormatter& formatter) const override;

    bool GetValue() const { return m_value; }
    void SetValue(bool value) { m_value = value; }

protected:
    bool ReadValueAttribute(const std::string& name, const std::string& text) override;

private:
    bool m_value = false;
};
