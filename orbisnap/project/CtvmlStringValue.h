// "VSTR": a named text.
#pragma once

#include <string>

#include "CtvmlNamedValue.h"

// Supplies only the text and its attribute; the name is left to the base class.
class CtvmlStringValue : public CtvmlNamedValue {
public:
    static constexpr std::string_view kAttributeValue = "v";

    CtvmlStringValue();
    ~CtvmlStringValue() override;

    // "n", then "v", also when empty.
    void WriteAttributes(CxmlFormatter& formatter) const override;

    const std::string& GetValue() const { return m_value; }
    void SetValue(const std::string& value) { m_value = value; }

protected:
    // Returns true after storing "v"; for another name it returns false and leaves the text
    // unchanged.
    bool ReadValueAttribute(const std::string& name, const std::string& text) override;

private:
    std::string m_value;
};
