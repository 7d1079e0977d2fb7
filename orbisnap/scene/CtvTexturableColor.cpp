/*
 * Unpacks a colour into its stored bytes and leaves texture mode when one is set; 0x00FF8040 is
 * kept as 0x40, 0x80, 0xFF.
 */
#include "CtvTexturableColor.h"

uint8_t* CtvTexturableColor::GetColor(uint8_t out[3]) const
{
    for (int i = 0; i < 3; ++i)
        out[i] = m_color[i];
    return out;
}

void CtvTexturableColor::SetColor(int32_t rgb)
{
    StoreColor(rgb);
    SetTextured(false);
}

void CtvTexturableColor::StoreColor(int32_t rgb)
{
    m_color[0] = static_cast<uint8_t>(rgb & 0xFF);
    m_color[1] = static_cast<uint8_t>((rgb >> 8) & 0xFF);
    m_color[2] = static_cast<uint8_t>((rgb >> 16) & 0xFF);
}
