/*
 * Draws polygons into in-memory 16-bit surfaces and copies them to a device context. SetTextur
 * takes a texture from the shared cache or loads it, CreateSurface prepares a slot, FillTextured
 * or FillColoured draws into it and Blit copies it out. A loaded texture belongs to the canvas
 * until Release offers it to the cache, while one found there stays the cache's. Texture and
 * surfaces have separate lifetimes, so changing the texture leaves the slots as they are.
 */
#include "fliesen/CTexturCanvas.h"

#include <mutex>

#include "fliesen/TexturFiles.h"
#include "win/WinBitmap.h"

namespace fliesen {

// Keeps references only: the cache and the render functions must outlive the canvas, because the
// destructor still uses both.
CTexturCanvas::CTexturCanvas(const HvRenderFunctions& render, CTexturCache& cache, const EngineSettings& settings)
    : m_render(render), m_cache(cache), m_settings(settings)
{
}

CTexturCanvas::~CTexturCanvas()
{
    Release();
    FreeRenderTextures();
}

bool CTexturCanvas::SetTextur(const std::string& fileName)
{
    // Comes before every check, so an empty name or a failed load leaves the canvas without a
    // texture.
    Release();
    if (fileName.empty())
        return false;
    const std::string path = ResolveTexturPath(fileName, m_settings.texturDir);
    {
        // The lock covers the lookup and the copying from the entry, but not the file loading
        // below. Another thread may therefore cache the same file meanwhile, which Release sorts
        // out.
        std::lock_guard lock(m_cache.Lock());
        if (CTexturCache::Entry* hit = m_cache.Find(path)) {
            // The cache keeps owning it; Release hands nothing back for a shared texture.
            m_texture = hit->texture;
            m_header = hit->header;
            m_name = hit->name;
            return true;
        }
    }
    BITMAPINFOHEADER header{};
    lmtextyp* texture = nullptr;
    int32_t width = 0, height = 0;
    if (!ReadBmpHeader(path, header) || !m_render.lmLoadTex ||
        !m_render.lmLoadTex(path.c_str(), 1, &texture, &width, &height, nullptr) || !texture)
        return false;
    m_texture = texture;
    m_header = header;
    m_name = path;
    return true;
}

void CTexturCanvas::Release()
{
    if (!m_texture)
        return;
    // Held across Find and Add, so that no other holder of the lock can add the same name in
    // between.
    std::lock_guard lock(m_cache.Lock());
    CTexturCache::Entry* present = m_cache.Find(m_name);
    // A texture of our own is handed to the cache; when the cache has meanwhile loaded the same
    // file itself, or would not keep it, nobody else owns ours.
    const bool shared = present && present->texture == m_texture;
    // Add runs only when the name is absent. If it succeeds, the cache owns the texture and
    // nothing is deleted.
    if (!shared && (present || !m_cache.Add(m_name, m_texture, m_header)) && m_render.lmDelTex)
        m_render.lmDelTex(&m_texture);
    m_texture = nullptr;
    m_name.clear();
}

bool CTexturCanvas::CreateSurface(int width, int height, int slot)
{
    if (slot < 0 || slot >= kSlots || !m_render.lm2DInit)
        return false;
    SurfaceSlot& surface = m_surfaces[slot];
    if (surface.context)
        m_render.lm2DFree(&surface.context);
    surface = SurfaceSlot{};
    // Swapping leaves 16777215 (0xFFFFFF) unchanged, since its red and blue bytes are equal.
    if (!m_render.lm2DInit(width, height, SwapRedBlue(16777215), &surface.context, &surface.pixels) ||
        !surface.context) {
        surface = SurfaceSlot{};
        return false;
    }
    surface.header.biSize = sizeof(BITMAPINFOHEADER);
    surface.header.biWidth = width;
    // A positive height describes rows stored bottom-up, which is how Blit hands the pixels to
    // GDI.
    surface.header.biHeight = height;
    surface.header.biPlanes = 1;
    surface.header.biBitCount = 16;
    surface.header.biCompression = BI_RGB;
    return true;
}

void CTexturCanvas::FillTextured(const lm2DVertex* vertices, int count, int slot)
{
    if (slot < 0 || slot >= kSlots || !m_surfaces[slot].context || !m_texture)
        return;
    // The fill goes first so that the outline stays visible on top of it.
    m_render.lm2DTexPol(m_surfaces[slot].context, count, vertices, m_texture);
    m_render.lm2DColPolLine(m_surfaces[slot].context, count, vertices, slot == 0 ? -1 : 0, 1);
}

// Needs a held texture as well as a surface, even though the pixels come from the surface alone.
int CTexturCanvas::Blit(HDC dc, const RECT& rect, int slot)
{
    if (!m_texture || slot < 0 || slot >= kSlots || !m_surfaces[slot].context)
        return 0;
    SurfaceSlot& surface = m_surfaces[slot];
    BITMAPINFO info{};
    info.bmiHeader = surface.header;
    const int width = rect.right - rect.left, height = rect.bottom - rect.top;
    return SetDIBitsToDevice(dc, 0, 0, static_cast<DWORD>(width), static_cast<DWORD>(height), 0, 0, 0,
                             static_cast<UINT>(surface.header.biHeight), surface.pixels, &info, DIB_RGB_COLORS);
}

void CTexturCanvas::FreeRenderTextures()
{
    for (SurfaceSlot& surface : m_surfaces) {
        if (surface.context && m_render.lm2DFree)
            m_render.lm2DFree(&surface.context);
        // Clearing the slot drops the freed context and its pixel pointer, so a second call finds
        // nothing to free.
        surface = SurfaceSlot{};
    }
}

void FillColoured(const HvRenderFunctions& render, const lm2DVertex* vertices, int count, int32_t lineColour,
                  lm2DContext* context, COLORREF fillColour)
{
    if (!context || !render.lm2DColPol)
        return;
    // The fill colour is converted here: COLORREF 0x000000FF (red) becomes 0x00FF0000.
    render.lm2DColPol(context, count, vertices, SwapRedBlue(fillColour));
    render.lm2DColPolLine(context, count, vertices, lineColour, 1);
}

}  // namespace fliesen
