// One attribute of an XML element: a name and a value, both ISO-8859-1 bytes.
#pragma once

#include <string>

class CxmlAttribute {
public:
    CxmlAttribute(std::string name, std::string value);

    const std::string& GetName() const { return m_name; }
    const std::string& GetValue() const { return m_value; }

private:
    std::string m_name;
    std::string m_value;
};
