/*
 * Gives a surface its pixel memory and makes device contexts that draw on it. A context shares
 * ownership of its surface, so the surface stays alive for as long as the context holds it.
 */
#include "win/Surface.h"

#include <algorithm>
#include <new>

#include "DeviceContext.h"
#include "win/WinError.h"

namespace win {

void Surface::Resize(int width, int height)
{
    width = std::max(width, 0);
    height = std::max(height, 0);
    // At least one pixel is requested, since calloc may return null for zero bytes and that would
    // pass for a failure.
    const size_t count = std::max<size_t>(static_cast<size_t>(width) * height, 1);
    std::unique_ptr<uint32_t[], FreePixels> pixels(static_cast<uint32_t*>(std::calloc(count, sizeof(uint32_t))));
    if (!pixels)
        throw std::bad_alloc();
    // Rows are copied one by one because the old and new widths can differ; calloc leaves the rest
    // zero.
    const int keepWidth = std::min(width, m_width);
    for (int y = 0; y < std::min(height, m_height); ++y)
        std::copy_n(Row(y), keepWidth, pixels.get() + static_cast<size_t>(y) * width);
    m_pixels = std::move(pixels);
    m_width = width;
    m_height = height;
}

HDC CreateSurfaceDC(std::shared_ptr<Surface> surface, POINT origin, std::vector<RECT> visibleParts)
{
    if (!surface) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto dc = std::make_shared<DeviceContext>(DeviceContext::Kind::Surface);
    dc->surface = std::move(surface);
    dc->origin = origin;
    dc->visibleParts = std::move(visibleParts);
    return static_cast<HDC>(gdi::RegisterObject(std::move(dc)));
}

}  // namespace win

BOOL DeleteDC(HDC dc)
{
    if (!win::LookupDeviceContext(dc)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    win::ReleaseHandle(reinterpret_cast<HANDLE>(dc));
    return TRUE;
}
