#include <array>
#include <memory>
#include <mutex>

#include "DrawingObjects.h"
#include "win/WinSysColor.h"

using namespace win;
using namespace win::gdi;

namespace {

constexpr int kColorCount = 31;

// The classic scheme: grey faces, navy captions, white windows.
constexpr std::array<COLORREF, kColorCount> kColors = {
    RGB(212, 208, 200),  // scroll bar
    RGB(58, 110, 165),  // desktop
    RGB(10, 36, 106),  // active caption
    RGB(128, 128, 128),  // inactive caption
    RGB(212, 208, 200),  // menu
    RGB(255, 255, 255),  // window
    RGB(0, 0, 0),  // window frame
    RGB(0, 0, 0),  // menu text
    RGB(0, 0, 0),  // window text
    RGB(255, 255, 255),  // caption text
    RGB(212, 208, 200),  // active border
    RGB(212, 208, 200),  // inactive border
    RGB(128, 128, 128),  // application workspace
    RGB(10, 36, 106),  // highlight
    RGB(255, 255, 255),  // highlight text
    RGB(212, 208, 200),  // button face
    RGB(128, 128, 128),  // button shadow
    RGB(128, 128, 128),  // grey text
    RGB(0, 0, 0),  // button text
    RGB(212, 208, 200),  // inactive caption text
    RGB(255, 255, 255),  // button highlight
    RGB(64, 64, 64),  // 3D dark shadow
    RGB(212, 208, 200),  // 3D light
    RGB(0, 0, 0),  // tooltip text
    RGB(255, 255, 225),  // tooltip background
    RGB(181, 181, 181),  // (unused slot)
    RGB(0, 0, 128),  // hot-tracked item
    RGB(166, 202, 240),  // active caption gradient
    RGB(192, 192, 192),  // inactive caption gradient
    RGB(49, 106, 197),  // menu highlight
    RGB(236, 233, 216),  // menu bar
};

}  // namespace

DWORD GetSysColor(int index)
{
    return index >= 0 && index < kColorCount ? kColors[static_cast<size_t>(index)] : 0;
}

HBRUSH GetSysColorBrush(int index)
{
    static std::mutex mutex;
    static std::array<HBRUSH, kColorCount> brushes{};
    if (index < 0 || index >= kColorCount)
        return nullptr;
    std::lock_guard lock(mutex);
    HBRUSH& brush = brushes[static_cast<size_t>(index)];
    if (!brush)
        brush = static_cast<HBRUSH>(RegisterObject(std::make_shared<Brush>(LOGBRUSH{BS_SOLID, kColors[static_cast<size_t>(index)], 0}), true));
    return brush;
}

namespace win {

HBRUSH ResolveBrushHandle(HBRUSH brush)
{
    const uintptr_t value = reinterpret_cast<uintptr_t>(brush);
    if (value >= 1 && value <= kColorCount)
        return GetSysColorBrush(static_cast<int>(value) - 1);
    return brush;
}

}  // namespace win
