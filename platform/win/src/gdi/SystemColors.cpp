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
constexpr std::array<COLORREF, kColorCount> kClassicColors = {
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

// The colours in use (SetSysColors changes them) and the brushes made of them, which follow.
struct SystemColors {
    std::mutex mutex;
    std::array<COLORREF, kColorCount> colors = kClassicColors;
    std::array<HBRUSH, kColorCount> brushes{};
    std::array<std::shared_ptr<Brush>, kColorCount> brushObjects;
};

SystemColors& Colors()
{
    static SystemColors colors;
    return colors;
}

}  // namespace

DWORD GetSysColor(int index)
{
    if (index < 0 || index >= kColorCount)
        return 0;
    SystemColors& colors = Colors();
    std::lock_guard lock(colors.mutex);
    return colors.colors[static_cast<size_t>(index)];
}

HBRUSH GetSysColorBrush(int index)
{
    if (index < 0 || index >= kColorCount)
        return nullptr;
    SystemColors& colors = Colors();
    std::lock_guard lock(colors.mutex);
    const auto i = static_cast<size_t>(index);
    if (!colors.brushes[i]) {
        colors.brushObjects[i] = std::make_shared<Brush>(LOGBRUSH{BS_SOLID, colors.colors[i], 0});
        colors.brushes[i] = static_cast<HBRUSH>(RegisterObject(colors.brushObjects[i], true));
    }
    return colors.brushes[i];
}

BOOL SetSysColors(int count, const INT* elements, const COLORREF* values)
{
    if (count < 0 || (count > 0 && (!elements || !values)))
        return FALSE;
    for (int i = 0; i < count; ++i)
        if (elements[i] < 0 || elements[i] >= kColorCount)
            return FALSE;
    SystemColors& colors = Colors();
    std::lock_guard lock(colors.mutex);
    for (int i = 0; i < count; ++i) {
        const auto index = static_cast<size_t>(elements[i]);
        colors.colors[index] = values[i] & 0xFFFFFF;
        if (colors.brushObjects[index])
            colors.brushObjects[index]->logical.lbColor = colors.colors[index];
    }
    return TRUE;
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
