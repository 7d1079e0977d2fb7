/*
 * Fills a table of rendering functions by looking up their names in a loaded library, and copies
 * rendered pixels to a device context. BindHvRender collects the addresses in a local table
 * through Bind and hands it over only when the lookups succeeded, so the caller sees either the
 * full new table or its old one.
 */
#include "fliesen/HvRenderBinding.h"

#include "win/WinBitmap.h"
#include "win/WinModule.h"

namespace fliesen {

namespace {

template <typename Function>
bool Bind(HMODULE library, const char* name, Function& function, std::string& missing)
{
    // After the first failure the remaining calls do nothing, so the name reported is the first
    // one not found.
    if (!missing.empty())
        return false;
    function = reinterpret_cast<Function>(GetProcAddress(library, name));
    if (!function)
        missing = name;
    return function != nullptr;
}

}  // namespace

bool HvRenderFunctions::Complete() const
{
    return lm2DInit && lm2DClear && lm2DTexPol && lm2DColPol && lm2DColPolLine && lm2DFree && lm2DToTex &&
           AllocateTesselPol && DeallocateTesselPol && BeginPolygon && AddHolePolygon && EndPolygon &&
           DeallocateTesselPntsAndTris && lmLoadTex && lmSaveTex && lmDelTex;
}

std::string BindHvRender(HMODULE library, HvRenderFunctions& functions)
{
    // The pointers are valid only while the library stays loaded.
    HvRenderFunctions bound;
    std::string missing;
    Bind(library, "lm2DInit", bound.lm2DInit, missing);
    Bind(library, "lm2DClear", bound.lm2DClear, missing);
    Bind(library, "lm2DTexPol", bound.lm2DTexPol, missing);
    Bind(library, "lm2DColPol", bound.lm2DColPol, missing);
    Bind(library, "lm2DColPolLine", bound.lm2DColPolLine, missing);
    Bind(library, "lm2DFree", bound.lm2DFree, missing);
    Bind(library, "lm2DToTex", bound.lm2DToTex, missing);
    Bind(library, "AllocateTesselPol", bound.AllocateTesselPol, missing);
    Bind(library, "DeallocateTesselPol", bound.DeallocateTesselPol, missing);
    Bind(library, "BeginPolygon", bound.BeginPolygon, missing);
    Bind(library, "AddHolePolygon", bound.AddHolePolygon, missing);
    Bind(library, "EndPolygon", bound.EndPolygon, missing);
    Bind(library, "DeallocateTesselPntsAndTris", bound.DeallocateTesselPntsAndTris, missing);
    Bind(library, "lmLoadTex", bound.lmLoadTex, missing);
    Bind(library, "lmSaveTex", bound.lmSaveTex, missing);
    Bind(library, "lmDelTex", bound.lmDelTex, missing);
    if (missing.empty())
        functions = bound;
    return missing;
}

bool CopyContextPixels(HDC dc, int x, int y, SIZE size, const RECT& part, const void* pixels)
{
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = size.cx;
    // A positive height declares the rows as bottom-up, which is why the source row below is
    // counted from the bottom edge. In a context 100 high, a part from y 10 to 30 starts at row
    // 100 - 30 = 70 and is 20 rows high.
    info.bmiHeader.biHeight = size.cy;  // bottom-up
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 16;
    info.bmiHeader.biCompression = BI_RGB;
    const LONG width = part.right - part.left, height = part.bottom - part.top;
    return SetDIBitsToDevice(dc, x, y, static_cast<DWORD>(width), static_cast<DWORD>(height), part.left,
                             size.cy - part.bottom, 0, static_cast<UINT>(size.cy), pixels, &info,
                             DIB_RGB_COLORS) != 0;
}

}  // namespace fliesen
