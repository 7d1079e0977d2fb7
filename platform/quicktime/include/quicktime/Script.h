// The script manager's settings of the system.
#pragma once

#include <cstdint>

constexpr int16_t smRegionCode = 40;
constexpr int32_t verUS = 0;

// The setting of that selector; the region is always verUS, every other selector 0.
inline int32_t GetScriptManagerVariable(int16_t selector) { return selector == smRegionCode ? verUS : 0; }
