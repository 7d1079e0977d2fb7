// The raster engine behind the drawing functions: painting pixel sets with a brush or pen under a
// binary raster operation, one-pixel styled lines, and block transfers under ternary operations.
//
// Everything takes target coordinates (the surface's or the bitmap's) and limits itself to the
// context's drawable area.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "PixelBuffer.h"
#include "PixelRegion.h"
#include "Shapes.h"

namespace win {
class DeviceContext;
}

namespace win::gdi {

class Brush;
class Pen;

// Pattern values in a target's format, repeating from an origin.
class PaintSource {
public:
    PaintSource() = default;
    static PaintSource Solid(uint32_t value);
    // The brush as the context paints it: its hatch background in the background colour when the
    // background mode is opaque (else left out), a monochrome pattern in the text and background
    // colours. Nothing at all for a null brush.
    static PaintSource FromBrush(const DeviceContext& dc, const Brush* brush, const PixelBuffer& target);

    bool IsNone() const { return m_none; }
    bool IsSolid() const { return m_solid; }
    uint32_t SolidValue() const { return m_solidValue; }
    // False where the pattern leaves the pixel alone.
    bool At(int64_t x, int64_t y, uint32_t& value) const
    {
        if (m_solid) {
            value = m_solidValue;
            return true;
        }
        const int64_t px = ((x - m_originX) % m_width + m_width) % m_width;
        const int64_t py = ((y - m_originY) % m_height + m_height) % m_height;
        const size_t i = static_cast<size_t>(py * m_width + px);
        value = m_values[i];
        return m_drawn[i] != 0;
    }

private:
    bool m_none = true;
    bool m_solid = false;
    uint32_t m_solidValue = 0;
    int64_t m_width = 1, m_height = 1, m_originX = 0, m_originY = 0;
    std::vector<uint32_t> m_values;
    std::vector<uint8_t> m_drawn;
};

// Paints `area` (target coordinates) under rop2, inside the drawable area.
void PaintArea(DeviceContext& dc, const PixelRegion& area, const PaintSource& paint, int rop2);
// The pen's colour under the context's rop2 over `area`.
void PaintWithPen(DeviceContext& dc, const PixelRegion& area);
void PaintWithBrush(DeviceContext& dc, const PixelRegion& area);
// What the selected geometric pen covers along the points (target coordinates), with its caps,
// joins and dashes; `closed` joins the last point to the first.
PixelRegion GeometricStroke(const DeviceContext& dc, const std::vector<Point64>& points, bool closed,
                            const RECT& window);

// A polyline in the selected pen (target coordinates): one-pixel styled lines for width 1, round
// wide lines otherwise. The last point is not drawn.
void StrokePolyline(DeviceContext& dc, const std::vector<Point64>& points);

// The rectangle of the drawable area's bounds, for the shape builders' window.
RECT DrawableWindow(const PixelRegion& drawable);

struct BlitSource {
    PixelBuffer pixels;
    COLORREF background = 0xFFFFFF;  // colour pixels equal to it become 1 in a monochrome target
};

struct BlitRequest {
    Rect64 dest;  // target coordinates; right < left or bottom < top mirror the source
    const BlitSource* source = nullptr;  // null for pattern-only operations
    Rect64 sourceRect{0, 0, 0, 0};  // source pixels; a different size than dest stretches
    uint32_t rop = 0;
    int stretchMode = 1;
    std::optional<COLORREF> transparent;  // source colour that leaves the target alone
};

// Returns false only when the context has no pixels to draw into.
bool Blit(DeviceContext& dest, const BlitRequest& request);

}  // namespace win::gdi
