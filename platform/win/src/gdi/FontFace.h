// A font realized at one size: metrics and aliased glyph images, from an installed font through
// FreeType and fontconfig, or the built-in face with fixed metrics.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "win/WinFont.h"

namespace win::gdi {

struct FontMetrics {
    int ascent = 0;
    int descent = 0;
    int internalLeading = 0;
    int externalLeading = 0;
    int averageWidth = 0;
    int maxWidth = 0;
    int weight = FW_NORMAL;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    bool fixedPitch = false;
    bool outline = true;  // a scalable font
    int underlinePosition = 1;  // rows below the baseline
    int underlineThickness = 1;
    int strikeOutPosition = 3;  // rows above the baseline
    std::string family;  // what was found for the face name
};

// One glyph, one byte per pixel (0 or 1), placed relative to the pen position on the baseline.
struct GlyphImage {
    int width = 0;
    int height = 0;
    int left = 0;  // columns right of the pen position
    int top = 0;  // rows above the baseline
    std::vector<uint8_t> pixels;
};

class FontFace {
public:
    virtual ~FontFace() = default;
    const FontMetrics& Metrics() const { return m_metrics; }
    int Height() const { return m_metrics.ascent + m_metrics.descent; }
    virtual int Advance(char32_t character) = 0;
    // Valid until the next call on this face.
    virtual const GlyphImage& Glyph(char32_t character) = 0;

protected:
    FontMetrics m_metrics;
};

// The face for a logical font; faces are shared between fonts that describe the same thing.
std::shared_ptr<FontFace> RealizeFont(const LOGFONTA& font);

// The installed families tried, in order, for a face name (the substitution table).
std::vector<std::string> SubstituteFamilies(const std::string& faceName, BYTE pitchAndFamily);

}  // namespace win::gdi
