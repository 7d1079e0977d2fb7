// The 16 functions of the suite's rendering library that the engine binds by name at run time.
#pragma once

#include <string>

#include "HvRender/HvRender.h"
#include "win/WinTypes.h"

namespace fliesen {

struct HvRenderFunctions {
    decltype(&::lm2DInit) lm2DInit = nullptr;
    decltype(&::lm2DClear) lm2DClear = nullptr;
    decltype(&::lm2DTexPol) lm2DTexPol = nullptr;
    decltype(&::lm2DColPol) lm2DColPol = nullptr;
    decltype(&::lm2DColPolLine) lm2DColPolLine = nullptr;
    decltype(&::lm2DFree) lm2DFree = nullptr;
    decltype(&::lm2DToTex) lm2DToTex = nullptr;
    decltype(&::AllocateTesselPol) AllocateTesselPol = nullptr;
    decltype(&::DeallocateTesselPol) DeallocateTesselPol = nullptr;
    decltype(&::BeginPolygon) BeginPolygon = nullptr;
    decltype(&::AddHolePolygon) AddHolePolygon = nullptr;
    decltype(&::EndPolygon) EndPolygon = nullptr;
    decltype(&::DeallocateTesselPntsAndTris) DeallocateTesselPntsAndTris = nullptr;
    decltype(&::lmLoadTex) lmLoadTex = nullptr;
    decltype(&::lmSaveTex) lmSaveTex = nullptr;
    decltype(&::lmDelTex) lmDelTex = nullptr;

    // True once every function is bound.
    bool Complete() const;
};

// Binds every function from `library`; on the first name the library lacks, leaves the table as
// it was (an earlier binding stays usable) and answers that name. An empty answer means all were
// found.
std::string BindHvRender(HMODULE library, HvRenderFunctions& functions);

// Copies the rectangle `part` (context pixels, y down) of a rendering context's 16-bit bottom-up
// pixels, `size` large, to (x, y) of `dc`; false when nothing was copied.
bool CopyContextPixels(HDC dc, int x, int y, SIZE size, const RECT& part, const void* pixels);

}  // namespace fliesen
