// The small GDI objects: pens, brushes, fonts, palettes and regions.
#pragma once

#include <memory>
#include <vector>

#include "GdiObject.h"
#include "PixelRegion.h"
#include "win/WinFont.h"
#include "win/WinPalette.h"

namespace win::gdi {

class FontFace;

class Brush;

class Pen : public GdiObject {
public:
    explicit Pen(const LOGPEN& pen) : GdiObject(OBJ_PEN), logical(pen), fullStyle(pen.lopnStyle & PS_STYLE_MASK) {}
    // A pen of ExtCreatePen: `logical` holds its line style, width and colour as a plain pen's.
    Pen(const LOGPEN& pen, DWORD fullStyle, std::shared_ptr<const Brush> brush, std::vector<DWORD> userStyle)
        : GdiObject(OBJ_EXTPEN), logical(pen), fullStyle(fullStyle), brush(std::move(brush)),
          userStyle(std::move(userStyle))
    {
    }
    int Style() const { return static_cast<int>(logical.lopnStyle & PS_STYLE_MASK); }
    int Width() const { return logical.lopnWidth.x < 1 ? 1 : logical.lopnWidth.x; }
    bool IsGeometric() const { return Type() == OBJ_EXTPEN && (fullStyle & PS_TYPE_MASK) == PS_GEOMETRIC; }
    int EndCap() const { return static_cast<int>(fullStyle & PS_ENDCAP_MASK); }
    int Join() const { return static_cast<int>(fullStyle & PS_JOIN_MASK); }
    LOGPEN logical;
    DWORD fullStyle;  // type, end cap, join and line style
    std::shared_ptr<const Brush> brush;  // of an ExtCreatePen pen: what a geometric one paints with
    std::vector<DWORD> userStyle;  // PS_USERSTYLE: the on and off lengths
};

// A brush pattern, copied from a bitmap when the brush is made.
struct BrushPattern {
    int width = 0;
    int height = 0;
    bool monochrome = false;  // values are bits: 0 paints the text colour, 1 the background colour
    std::vector<uint32_t> values;  // RGB 0x00RRGGBB, or bits, row by row from the top
};

class Brush : public GdiObject {
public:
    explicit Brush(const LOGBRUSH& brush) : GdiObject(OBJ_BRUSH), logical(brush) {}
    LOGBRUSH logical;
    std::shared_ptr<const BrushPattern> pattern;  // BS_PATTERN
};

class Font : public GdiObject {
public:
    explicit Font(const LOGFONTA& font) : GdiObject(OBJ_FONT), logical(font) {}
    // The face that draws this font, made on first use.
    std::shared_ptr<FontFace> Face();
    LOGFONTA logical;

private:
    std::shared_ptr<FontFace> m_face;
};

class Palette : public GdiObject {
public:
    explicit Palette(std::vector<PALETTEENTRY> entries) : GdiObject(OBJ_PAL), entries(std::move(entries)) {}
    std::vector<PALETTEENTRY> entries;
};

class Region : public GdiObject {
public:
    Region() : GdiObject(OBJ_REGION) {}
    explicit Region(PixelRegion pixels) : GdiObject(OBJ_REGION), pixels(std::move(pixels)) {}
    PixelRegion pixels;
};

}  // namespace win::gdi
