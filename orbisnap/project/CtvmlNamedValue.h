// What the typed value elements share: the name of the value ("n", the preference key in a
// preferences file), always written first. Each kind adds the value itself.
#pragma once

#include <string>
#include <string_view>

#include "CxmlElement.h"

class CtvmlNamedValue : public CxmlElement {
public:
    static constexpr std::string_view kAttributeName = "n";

    ~CtvmlNamedValue() override;

    bool IsDefault() const override;  // false: a value is always written
    // "n", also when empty; a kind writes its own attributes after it.
    void WriteAttributes(CxmlFormatter& formatter) const override;

    const std::string& GetName() const { return m_name; }
    void SetName(const std::string& name) { m_name = name; }

    // Takes "n" and the kind's own attributes from an element read; every other attribute is
    // kept as a record and written back after them.
    void ReadAttributes(const CxmlElement& element);

protected:
    explicit CtvmlNamedValue(std::string_view tag);

    // Converts and stores one of the kind's own attributes; false for a name the kind does not
    // know.
    virtual bool ReadValueAttribute(const std::string& name, const std::string& value) = 0;

private:
    std::string m_name;
};
