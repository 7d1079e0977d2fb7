// What the elements made of three reals x, y and z share: vertices, positions and the components
// of a transform. Unless a class decides otherwise, all three are always written.
#pragma once

#include <string_view>

#include "CxmlElement.h"

class CtvmlPointElement : public CxmlElement {
public:
    static constexpr std::string_view kAttributeX = "x";
    static constexpr std::string_view kAttributeY = "y";
    static constexpr std::string_view kAttributeZ = "z";

    ~CtvmlPointElement() override;

    bool IsDefault() const override;  // false: always written
    void WriteAttributes(CxmlFormatter& formatter) const override;

    double GetX() const { return m_x; }
    void SetX(double x) { m_x = x; }
    double GetY() const { return m_y; }
    void SetY(double y) { m_y = y; }
    double GetZ() const { return m_z; }
    void SetZ(double z) { m_z = z; }

    // Takes x, y and z from the attributes of an element read (a text that is no number reads as
    // 0, one that starts with a number as that number) and keeps every other attribute as a record.
    void ReadAttributes(const CxmlElement& element);

protected:
    CtvmlPointElement(std::string_view tag, double initialValue);

private:
    double m_x;
    double m_y;
    double m_z;
};
