// What lines and outlines are drawn with: a plain value, made into a system pen only when a
// drawing context selects it (always as an inside-frame pen, whatever the style says).
#pragma once

#include "image/CtvColor.h"

class CtvPen {
public:
    CtvPen() = default;
    CtvPen(int width, const CtvColor& color) : m_width(width), m_color(color) {}
    CtvPen(int style, int width, const CtvColor& color) : m_style(style), m_width(width), m_color(color) {}
    virtual ~CtvPen() = default;

    bool operator==(const CtvPen& other) const;
    bool operator!=(const CtvPen& other) const { return !(*this == other); }

    int GetStyle() const { return m_style; }
    int GetWidth() const { return m_width; }
    const CtvColor& GetColor() const { return m_color; }
    void SetStyle(int style) { m_style = style; }
    void SetWidth(int width) { m_width = width; }
    void SetColor(const CtvColor& color) { m_color = color; }

private:
    int m_style = 0;
    int m_width = 1;  // pixels
    CtvColor m_color{0, 0, 0};
};
