// A device context: the target it draws into and its drawing state. Private to the layer.
#pragma once

#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gdi/GdiObject.h"
#include "gdi/PixelBuffer.h"
#include "gdi/PixelRegion.h"
#include "win/RecordingDC.h"
#include "win/Surface.h"

namespace win {

namespace gdi {
class Pen;
class Brush;
class Font;
class Bitmap;
class Palette;
}  // namespace gdi

class DeviceContext : public gdi::GdiObject {
public:
    enum class Kind { Surface, Memory, Recording };

    explicit DeviceContext(Kind kind);
    ~DeviceContext() override;
    DeviceContext(const DeviceContext&) = delete;
    DeviceContext& operator=(const DeviceContext&) = delete;

    Kind kind;

    // A surface context: where its (0,0) lies on the surface and what of the surface it may touch
    // (surface coordinates).
    std::shared_ptr<Surface> surface;
    POINT origin{0, 0};
    std::vector<RECT> visibleParts;

    // A context of a window (GetDC, GetWindowDC, BeginPaint) or of the screen: it follows the
    // window, taking the window's surface and visible parts afresh each time it is looked up, so
    // that a kept context draws where the window is now.
    HWND window = nullptr;
    bool clientArea = true;  // the client area, else the whole window
    bool ownedByWindow = false;  // the window's own context (CS_OWNDC): ReleaseDC leaves it
    std::optional<gdi::PixelRegion> areaLimit;  // in the area's coordinates: BeginPaint's update, GetDCEx's region
    void FollowWindow();

    // A recording context.
    SIZE recordingSize{0, 0};
    std::vector<DrawingRecord> records;

    struct State {
        std::shared_ptr<gdi::Pen> pen;
        std::shared_ptr<gdi::Brush> brush;
        std::shared_ptr<gdi::Font> font;
        std::shared_ptr<gdi::Bitmap> bitmap;  // memory contexts
        std::shared_ptr<gdi::Palette> palette;
        COLORREF textColor = 0x000000;
        COLORREF bkColor = 0xFFFFFF;
        int bkMode = 2;  // OPAQUE
        int rop2 = 13;  // R2_COPYPEN
        int stretchMode = 1;  // BLACKONWHITE
        UINT textAlign = 0;
        int polyFillMode = 1;  // ALTERNATE
        POINT viewportOrg{0, 0};
        POINT windowOrg{0, 0};
        POINT brushOrg{0, 0};
        POINT currentPosition{0, 0};
        std::optional<gdi::PixelRegion> clip;  // device coordinates
    };
    State state;
    std::vector<State> saved;

    // Replaces the selected object of its kind, keeping the selection counts right; false when the
    // object cannot be selected here (a bitmap into a context that is not a memory context, or a
    // bitmap already selected into another context).
    bool Select(const std::shared_ptr<gdi::GdiObject>& object);
    void ReplaceState(State next);

    // Logical to device coordinates (64-bit: no overflow near the limits of 32-bit input).
    int64_t DeviceX(int64_t x) const { return x - state.windowOrg.x + state.viewportOrg.x; }
    int64_t DeviceY(int64_t y) const { return y - state.windowOrg.y + state.viewportOrg.y; }
    // Device to target (surface or bitmap) coordinates.
    POINT TargetOffset() const { return kind == Kind::Surface ? origin : POINT{0, 0}; }

    // The pixels drawn into: the surface or the selected bitmap; invalid for a recording context.
    gdi::PixelBuffer Target() const;
    // What may be drawn, in target coordinates: the target's bounds (a surface context's visible
    // parts) cut by the clip region.
    gdi::PixelRegion DrawableArea() const;
    // The same without the clip region.
    gdi::PixelRegion SystemArea() const;

    // A colour of the context's palette (PALETTEINDEX) made plain RGB.
    COLORREF ResolveColor(COLORREF color) const;

    bool IsRecording() const { return kind == Kind::Recording; }
    void Record(const char* call, std::initializer_list<int64_t> arguments, std::string text = {});
};

std::shared_ptr<DeviceContext> LookupDeviceContext(HDC dc);
// The same, setting ERROR_INVALID_HANDLE when `dc` names no context.
std::shared_ptr<DeviceContext> FindDeviceContext(HDC dc);

}  // namespace win
