// Logical palettes on true-colour targets.
#include <algorithm>
#include <climits>

#include "DeviceContext.h"
#include "DrawingObjects.h"
#include "win/WinError.h"
#include "win/WinGdiObjects.h"
#include "win/WinPalette.h"

using namespace win;
using namespace win::gdi;

namespace {

// Shared by the functions that take a palette handle, so a bad one sets the same error in each of
// them.
std::shared_ptr<Palette> PaletteApiFind(HPALETTE palette)
{
    auto found = LookupObject<Palette>(palette);
    if (!found)
        SetLastError(ERROR_INVALID_HANDLE);
    return found;
}

}  // namespace

HPALETTE CreatePalette(const LOGPALETTE* palette)
{
    if (!palette || palette->palVersion != 0x300 || palette->palNumEntries == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // palPalEntry is the start of a run that must hold palNumEntries entries. They are copied, so
    // the caller may free the structure afterwards.
    std::vector<PALETTEENTRY> entries(palette->palPalEntry, palette->palPalEntry + palette->palNumEntries);
    return RegisterAs<Palette, HPALETTE>(std::make_shared<Palette>(std::move(entries)));
}

HPALETTE CreateHalftonePalette(HDC dc)
{
    // The context is only checked, and null is accepted; the entries are the same for every
    // context.
    if (dc && !LookupDeviceContext(dc)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    // A 6 x 6 x 6 colour cube, then a ramp of greys to fill 256 entries.
    std::vector<PALETTEENTRY> entries;
    // Six levels, 51 apart, reach from 0 to 255. Blue varies fastest, so a colour sits at 36 * r +
    // 6 * g + b: pure red (5, 0, 0) is entry 180.
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
            for (int b = 0; b < 6; ++b)
                entries.push_back(PALETTEENTRY{static_cast<BYTE>(r * 51), static_cast<BYTE>(g * 51), static_cast<BYTE>(b * 51), 0});
    // The cube fills 216 entries, which leaves 40 greys, from 255 / 41 = 6 up to 40 * 255 / 41 =
    // 248. Black and white are already in the cube.
    for (int i = 1; entries.size() < 256; ++i) {
        const BYTE v = static_cast<BYTE>(i * 255 / 41);
        entries.push_back(PALETTEENTRY{v, v, v, 0});
    }
    return RegisterAs<Palette, HPALETTE>(std::make_shared<Palette>(std::move(entries)));
}

HPALETTE SelectPalette(HDC dc, HPALETTE palette, BOOL)
{
    auto context = LookupDeviceContext(dc);
    auto found = PaletteApiFind(palette);
    if (!context || !found)
        return nullptr;
    // Read before Select puts the new palette in. A null result can also mean that no palette was
    // selected before.
    auto previous = context->state.palette;
    context->Select(found);
    return previous ? static_cast<HPALETTE>(previous->Handle()) : nullptr;
}

UINT RealizePalette(HDC dc)
{
    if (!LookupDeviceContext(dc)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return GDI_ERROR;
    }
    // No entries are remapped, hence the count 0; GDI_ERROR sets a bad context apart from that.
    return 0;
}

UINT GetPaletteEntries(HPALETTE palette, UINT start, UINT count, PALETTEENTRY* entries)
{
    auto found = PaletteApiFind(palette);
    if (!found)
        return 0;
    const UINT size = static_cast<UINT>(found->entries.size());
    // Without a buffer the call is a size query, and start and count are ignored.
    if (!entries)
        return size;
    // Must come before the subtraction below, which is unsigned: with 16 entries, start 20 would
    // wrap to a huge count.
    if (start >= size)
        return 0;
    const UINT n = std::min(count, size - start);
    std::copy_n(found->entries.begin() + start, n, entries);
    return n;
}

UINT SetPaletteEntries(HPALETTE palette, UINT start, UINT count, const PALETTEENTRY* entries)
{
    auto found = PaletteApiFind(palette);
    if (!found || !entries)
        return 0;
    const UINT size = static_cast<UINT>(found->entries.size());
    if (start >= size)
        return 0;
    // Entries past the end are dropped and the palette never grows: with 256 entries, start 250
    // and count 10 write 6.
    const UINT n = std::min(count, size - start);
    std::copy_n(entries, n, found->entries.begin() + start);
    return n;
}

UINT GetNearestPaletteIndex(HPALETTE palette, COLORREF color)
{
    auto found = PaletteApiFind(palette);
    if (!found)
        return CLR_INVALID;
    UINT best = 0;
    int bestDistance = INT_MAX;
    for (size_t i = 0; i < found->entries.size(); ++i) {
        const PALETTEENTRY& e = found->entries[i];
        const int dr = e.peRed - GetRValue(color), dg = e.peGreen - GetGValue(color), db = e.peBlue - GetBValue(color);
        const int d = dr * dr + dg * dg + db * db;
        // The strict comparison keeps the lowest index among equally near entries. The squared
        // distance is at most 3 * 255 * 255 = 195075, so it fits an int.
        if (d < bestDistance)
            best = static_cast<UINT>(i), bestDistance = d;
    }
    return best;
}

COLORREF GetNearestColor(HDC dc, COLORREF color)
{
    auto context = LookupDeviceContext(dc);
    if (!context) {
        SetLastError(ERROR_INVALID_HANDLE);
        return CLR_INVALID;
    }
    // Every colour exists on a true-colour target.
    return context->ResolveColor(color);
}
