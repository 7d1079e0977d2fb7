/*
 * Makes the predefined GDI brushes, pens, fonts, palette and bitmap, and hands out one shared
 * instance per index. StockObject is the way in: it checks the index, takes a lock, and on the
 * first request has Make build the object through a small helper for its kind. The result is
 * registered as a stock object and kept in a static array, so later requests for that index get
 * the same pointer. The array holds a reference of its own, so an object outlives its callers'
 * references.
 */
#include "StockObjects.h"

#include <array>
#include <cstring>
#include <mutex>

#include "Bitmap.h"
#include "DrawingObjects.h"

namespace win::gdi {

namespace {

// One more than kDefaultBitmap (21), the highest index Make handles. A new stock index above it
// needs a larger count, or StockObject turns it away before Make is reached.
constexpr int kStockCount = 22;

std::shared_ptr<GdiObject> MakeBrush(UINT style, COLORREF color)
{
    return std::make_shared<Brush>(LOGBRUSH{style, color, 0});
}

std::shared_ptr<GdiObject> MakePen(UINT style, COLORREF color)
{
    return std::make_shared<Pen>(LOGPEN{style, POINT{1, 0}, color});
}

std::shared_ptr<GdiObject> MakeFont(const char* face, LONG height, LONG weight, BYTE pitchAndFamily)
{
    LOGFONTA font{};
    font.lfHeight = height;
    font.lfWeight = weight;
    font.lfPitchAndFamily = pitchAndFamily;
    // Copies at most LF_FACESIZE - 1 characters into a zeroed structure, so the last byte stays
    // zero and the name is terminated even when cut.
    std::strncpy(font.lfFaceName, face, LF_FACESIZE - 1);
    return std::make_shared<Font>(font);
}

// The twenty colours every palette device reserves.
std::shared_ptr<GdiObject> MakeDefaultPalette()
{
    static const BYTE colors[20][3] = {
        {0, 0, 0}, {128, 0, 0}, {0, 128, 0}, {128, 128, 0}, {0, 0, 128}, {128, 0, 128}, {0, 128, 128},
        {192, 192, 192}, {192, 220, 192}, {166, 202, 240}, {255, 251, 240}, {160, 160, 164},
        {128, 128, 128}, {255, 0, 0}, {0, 255, 0}, {255, 255, 0}, {0, 0, 255}, {255, 0, 255},
        {0, 255, 255}, {255, 255, 255},
    };
    std::vector<PALETTEENTRY> entries;
    for (const auto& c : colors)
        entries.push_back(PALETTEENTRY{c[0], c[1], c[2], 0});
    return std::make_shared<Palette>(std::move(entries));
}

std::shared_ptr<GdiObject> Make(int index)
{
    switch (index) {
    case WHITE_BRUSH: return MakeBrush(BS_SOLID, RGB(255, 255, 255));
    case LTGRAY_BRUSH: return MakeBrush(BS_SOLID, RGB(192, 192, 192));
    case GRAY_BRUSH: return MakeBrush(BS_SOLID, RGB(128, 128, 128));
    case DKGRAY_BRUSH: return MakeBrush(BS_SOLID, RGB(64, 64, 64));
    case BLACK_BRUSH: return MakeBrush(BS_SOLID, RGB(0, 0, 0));
    case NULL_BRUSH: return MakeBrush(BS_NULL, 0);
    case WHITE_PEN: return MakePen(PS_SOLID, RGB(255, 255, 255));
    case BLACK_PEN: return MakePen(PS_SOLID, RGB(0, 0, 0));
    case NULL_PEN: return MakePen(PS_NULL, 0);
    case OEM_FIXED_FONT: return MakeFont("Terminal", 12, FW_NORMAL, FIXED_PITCH | FF_MODERN);
    case ANSI_FIXED_FONT: return MakeFont("Courier", 12, FW_NORMAL, FIXED_PITCH | FF_MODERN);
    case ANSI_VAR_FONT: return MakeFont("MS Sans Serif", 12, FW_NORMAL, VARIABLE_PITCH | FF_SWISS);
    case SYSTEM_FONT: return MakeFont("System", 16, FW_BOLD, VARIABLE_PITCH | FF_SWISS);
    case DEVICE_DEFAULT_FONT: return MakeFont("System", 16, FW_BOLD, VARIABLE_PITCH | FF_SWISS);
    case DEFAULT_PALETTE: return MakeDefaultPalette();
    case SYSTEM_FIXED_FONT: return MakeFont("Fixedsys", 15, FW_NORMAL, FIXED_PITCH | FF_MODERN);
    case DEFAULT_GUI_FONT: return MakeFont("MS Sans Serif", -11, FW_NORMAL, VARIABLE_PITCH | FF_SWISS);
    case kDefaultBitmap: return Bitmap::CreateDevice(1, 1, 1);
    default: return nullptr;
    }
}

}  // namespace

std::shared_ptr<GdiObject> StockObject(int index)
{
    static std::mutex mutex;
    static std::array<std::shared_ptr<GdiObject>, kStockCount> objects;
    if (index < 0 || index >= kStockCount)
        return nullptr;
    // Held across the test, the creation and the registration, so two threads asking for the same
    // index at once cannot each build and register an object.
    std::lock_guard lock(mutex);
    if (!objects[index]) {
        objects[index] = Make(index);
        RegisterObject(objects[index], true);
    }
    return objects[index];
}

}  // namespace win::gdi
