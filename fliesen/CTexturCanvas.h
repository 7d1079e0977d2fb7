// One texture and up to three drawing surfaces of the rendering library, copied to a DC: what the
// tile preview and the area texture writer draw with.
#pragma once

#include <array>
#include <string>

#include "fliesen/CTexturCache.h"
#include "fliesen/HvRenderBinding.h"
#include "win/WinTypes.h"

namespace fliesen {

class CTexturCanvas {
public:
    static constexpr int kSlots = 3;

    CTexturCanvas(const HvRenderFunctions& render, CTexturCache& cache, const EngineSettings& settings);
    ~CTexturCanvas();  // releases the texture to the cache and frees the surfaces
    CTexturCanvas(const CTexturCanvas&) = delete;
    CTexturCanvas& operator=(const CTexturCanvas&) = delete;

    // Takes the texture of a bitmap file (releasing the current one first); true when held.
    bool SetTextur(const std::string& fileName);
    // Hands the texture to the cache and forgets it.
    void Release();
    bool CreateSurface(int width, int height, int slot);
    // A textured polygon with its outline (-1 for slot 0, black for the others).
    void FillTextured(const lm2DVertex* vertices, int count, int slot);
    // Copies the slot's pixels (rect's width and height) to (0, 0) of the DC; 0 when nothing was copied.
    int Blit(HDC dc, const RECT& rect, int slot);
    void FreeRenderTextures();

    lmtextyp* Texture() const { return m_texture; }
    const std::string& Name() const { return m_name; }
    lm2DContext* Surface(int slot) const { return slot >= 0 && slot < kSlots ? m_surfaces[slot].context : nullptr; }

private:
    struct SurfaceSlot {
        lm2DContext* context = nullptr;
        void* pixels = nullptr;
        BITMAPINFOHEADER header{};
    };
    const HvRenderFunctions& m_render;
    CTexturCache& m_cache;
    const EngineSettings& m_settings;
    lmtextyp* m_texture = nullptr;
    BITMAPINFOHEADER m_header{};
    std::string m_name;
    std::array<SurfaceSlot, kSlots> m_surfaces;
};

// A plain-coloured polygon with its outline; colours are COLORREF.
void FillColoured(const HvRenderFunctions& render, const lm2DVertex* vertices, int count, int32_t lineColour,
                  lm2DContext* context, COLORREF fillColour);

// A COLORREF (0x00BBGGRR) as the rendering library takes colours (0x00RRGGBB).
inline uint32_t SwapRedBlue(COLORREF colour)
{
    return ((colour & 0xFF) << 16) | (colour & 0xFF00) | ((colour >> 16) & 0xFF);
}

}  // namespace fliesen
