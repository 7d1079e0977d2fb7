// What areas are filled with: a plain value, made into a system brush only when a drawing
// context selects it.
#pragma once

#include "image/CtvColor.h"

class CtvBrush {
public:
    enum : int {
        kSolid = 0,
        kHatchRising = 1,  // lines rising from left to right
        kHatchFalling = 2,  // lines falling from left to right
        kChecker = 3,  // single-pixel checker in the context's text and background colours
    };

    CtvBrush() = default;
    CtvBrush(const CtvColor& color, int style) : m_color(color), m_style(style) {}
    virtual ~CtvBrush() = default;

    bool operator==(const CtvBrush& other) const;
    bool operator!=(const CtvBrush& other) const { return !(*this == other); }

    const CtvColor& GetColor() const { return m_color; }
    void SetColor(const CtvColor& color) { m_color = color; }
    int GetStyle() const { return m_style; }
    void SetStyle(int style) { m_style = style; }

private:
    CtvColor m_color{0, 0, 0};
    int m_style = kSolid;
};
