// A material's colour: a plain colour, or a texture with the colour under it. The colour is kept
// as three bytes blue, green, red (the low, middle and high byte of a packed 0x00RRGGBB int) and
// handed to GL as red, green, blue.
#pragma once

#include <cstdint>

#include "CtvTexturableProperty.h"

class CtvTexturableColor : public CtvTexturableProperty {
public:
    CtvTexturableColor() = default;
    explicit CtvTexturableColor(int32_t rgb) { StoreColor(rgb); }
    virtual ~CtvTexturableColor() = default;

    // Copies the three stored bytes (blue, green, red) into out and returns it.
    uint8_t* GetColor(uint8_t out[3]) const;
    // Sets the colour and colour mode; the texture pointer stays.
    void SetColor(int32_t rgb);

    uint8_t GetRed() const { return m_color[2]; }
    uint8_t GetGreen() const { return m_color[1]; }
    uint8_t GetBlue() const { return m_color[0]; }

private:
    void StoreColor(int32_t rgb);

    uint8_t m_color[3] = {0, 0, 0};  // blue, green, red
};
