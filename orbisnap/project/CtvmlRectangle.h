// "RECT": an axis-parallel rectangle of four reals, the rectangle of a tracking pattern or area.
#pragma once

#include <string_view>

#include "CxmlElement.h"

class CtvmlRectangle : public CxmlElement {
public:
    static constexpr std::string_view kAttributeLeft = "l";
    static constexpr std::string_view kAttributeRight = "r";
    static constexpr std::string_view kAttributeTop = "t";
    static constexpr std::string_view kAttributeBottom = "b";

    CtvmlRectangle();
    ~CtvmlRectangle() override;

    bool IsDefault() const override;  // false: a rectangle is always written
    // All four edges, always.
    void WriteAttributes(CxmlFormatter& formatter) const override;

    double GetLeft() const { return m_left; }
    void SetLeft(double left) { m_left = left; }
    double GetRight() const { return m_right; }
    void SetRight(double right) { m_right = right; }
    double GetTop() const { return m_top; }
    void SetTop(double top) { m_top = top; }
    double GetBottom() const { return m_bottom; }
    void SetBottom(double bottom) { m_bottom = bottom; }

private:
    double m_left = 0;
    double m_right = 0;
    double m_top = 0;
    double m_bottom = 0;
};
