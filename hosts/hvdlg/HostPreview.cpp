#include "hvdlg_host/HostPreview.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <numbers>

#include "HvRender/HvRender.h"
#include "win/WinBitmap.h"
#include "win/WinDC.h"
#include "win/WinGdiObjects.h"
#include "win/WinMessage.h"
#include "win/WinPaint.h"
#include "win/WinShapes.h"
#include "win/WinSysColor.h"
#include "win/WinWindow.h"
#include "win/WinWindowValues.h"

namespace hvdlg_host {

namespace {

struct Preview {
    WNDPROC previous = nullptr;
    RECT rect{};
    std::vector<uint32_t> pixels;  // 0x00RRGGBB, rows from the top; empty: only the frame
    std::vector<OutlineBox> drawn;  // the outline the pixels show
};

bool SameBox(const OutlineBox& a, const OutlineBox& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z && a.width == b.width && a.depth == b.depth &&
           a.height == b.height && a.part == b.part && a.turn == b.turn && a.rise == b.rise;
}

std::map<HWND, Preview>& Previews()
{
    static std::map<HWND, Preview> previews;
    return previews;
}

constexpr COLORREF kFrame = RGB(0, 90, 160);
// The view the library's preview first shows an element in: turned 45 degrees about the
// vertical, tilted 30 degrees towards the viewer, the element filling six tenths of the window.
constexpr double kPsi = std::numbers::pi / 4, kPhi = std::numbers::pi / 6;
constexpr float kFill = 0.6f;
constexpr int32_t kZBufferKind = 2;
constexpr int32_t kShaded = 3;

using Matrix = float[16];  // row vectors: a point times the matrix

void Multiply(const Matrix a, const Matrix b, Matrix out)
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            float sum = 0;
            for (int k = 0; k < 4; ++k)
                sum += a[r * 4 + k] * b[k * 4 + c];
            out[r * 4 + c] = sum;
        }
}

// Centred on the box, turned about z by psi, then tilted about x by phi.
void ViewMatrix(const float box[6], Matrix out)
{
    Matrix centre = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    centre[12] = -(box[0] + box[3]) / 2;
    centre[13] = -(box[1] + box[4]) / 2;
    centre[14] = -(box[2] + box[5]) / 2;
    const float cz = static_cast<float>(std::cos(kPsi)), sz = static_cast<float>(std::sin(kPsi));
    const float cx = static_cast<float>(std::cos(kPhi)), sx = static_cast<float>(std::sin(kPhi));
    const Matrix turn = {cz, sz, 0, 0, -sz, cz, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    const Matrix tilt = {1, 0, 0, 0, 0, cx, sx, 0, 0, -sx, cx, 0, 0, 0, 0, 1};
    Matrix turned;
    Multiply(centre, turn, turned);
    Multiply(turned, tilt, out);
}

// The camera on the negative y axis looking at the origin, its window holding the box whichever
// way it is turned, in the shape of the drawing.
lmworldtyp World(const float box[6], int width, int height)
{
    const float sx = box[3] - box[0], sy = box[4] - box[1], sz = box[5] - box[2];
    const float d = std::sqrt(sx * sx + sy * sy + sz * sz);
    const float a = d + 2 * std::max(sx, sy);
    lmworldtyp world{};
    world.eye[1] = -a;
    world.up[2] = 1;
    world.eyeDistance = a;
    world.nearDistance = a - d;
    world.farDistance = a + d;
    const float aspect = static_cast<float>(height) / static_cast<float>(width);
    const float half = kFill * d;
    const float halfWidth = aspect > 1 ? half : half / aspect, halfHeight = aspect > 1 ? half * aspect : half;
    world.windowLeft = -halfWidth;
    world.windowRight = halfWidth;
    world.windowBottom = -halfHeight;
    world.windowTop = halfHeight;
    world.viewportWidth = width;
    world.viewportHeight = height;
    world.perspective = 1;
    return world;
}

// The outline as the renderer draws it into an image of the drawing's size; empty when it cannot.
std::vector<uint32_t> Render(const std::vector<OutlineBox>& outline, int width, int height)
{
    std::vector<uint32_t> pixels;
    lmobjtyp* object = nullptr;
    if (width <= 0 || height <= 0 || !MakeOutlineObject(outline, &object))
        return pixels;
    lmiobjtyp* instance = nullptr;
    lmiobjtyp** list = nullptr;
    lmworldhandle* world = nullptr;
    lmzbuffertyp* zbuffer = nullptr;
    lstyp* lights[2] = {nullptr, nullptr};
    if (lmMakeIObj(object, 0, nullptr, 0, 0, 0, 0, nullptr, &instance) && instance &&
        lmMakeIObjList(1, &instance, &list) && list) {
        Matrix view;
        ViewMatrix(instance->box, view);
        lmSetPosOfIObj(instance, 0, 0, view);
        const lmworldtyp camera = World(instance->box, width, height);
        // Two directional lights from behind the viewer, the stronger from the right, so that the
        // faces turned towards the viewer tell apart.
        const float right[3] = {0.6f, -1, -0.2f}, rightColour[3] = {0.8f, 0.8f, 0.8f};
        const float left[3] = {-0.6f, -1, 0.2f}, leftColour[3] = {0.5f, 0.5f, 0.5f};
        lmSetClearColor(0.1f, 0.2f, 0.6f);
        if (lmNewWorld(&camera, &world) && lmAddLs(0, right, rightColour, 1, &lights[0]) &&
            lmAddLs(0, left, leftColour, 1, &lights[1]) && lmNewFZBuffer(width, height, kZBufferKind, &zbuffer) &&
            lmFillFZBuffer(zbuffer, nullptr)) {
            const lmrendercontext context{instance, world, zbuffer, kShaded, 0, 0, 0, width, height};
            if (lmDrawIObjList(&context, list, nullptr, 0)) {
                pixels.resize(static_cast<size_t>(width) * height);
                for (int y = 0; y < height; ++y)
                    for (int x = 0; x < width; ++x)
                        pixels[static_cast<size_t>(y) * width + x] =
                            static_cast<uint32_t>(lmGetFZBufferPixel(zbuffer, x, y)) & 0xFFFFFF;
            }
        }
    }
    if (zbuffer)
        lmDelFZBuffer(&zbuffer);
    for (lstyp*& light : lights)
        if (light)
            lmDeleteLs(&light);
    if (world)
        lmDelWorld(&world);
    if (list)
        lmDelIObjList(&list);
    if (instance)
        lmDelIObj(&instance);
    lmDelObj(&object);
    return pixels;
}

void DrawPreview(HWND window, const Preview& preview)
{
    HDC dc = GetDC(window);
    const RECT& r = preview.rect;
    const int width = r.right - r.left, height = r.bottom - r.top;
    if (!preview.pixels.empty()) {
        BITMAPINFO info{};
        info.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        SetDIBitsToDevice(dc, r.left, r.top, static_cast<DWORD>(width), static_cast<DWORD>(height), 0, 0, 0,
                          static_cast<UINT>(height), preview.pixels.data(), &info, DIB_RGB_COLORS);
    } else {
        // The placeholder paints no inside of its own: what was there before would show through.
        FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
        HPEN pen = CreatePen(PS_SOLID, 2, kFrame);
        const HGDIOBJ oldPen = SelectObject(dc, pen);
        const HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
        Rectangle(dc, r.left, r.top, r.right, r.bottom);
        SelectObject(dc, oldBrush);
        SelectObject(dc, oldPen);
        DeleteObject(pen);
    }
    ReleaseDC(window, dc);
}

LRESULT PreviewProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto found = Previews().find(window);
    if (found == Previews().end())
        return DefWindowProcA(window, message, wParam, lParam);
    const WNDPROC previous = found->second.previous;
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous));
        Previews().erase(found);
        return CallWindowProcA(previous, window, message, wParam, lParam);
    }
    const LRESULT result = CallWindowProcA(previous, window, message, wParam, lParam);
    if (message == WM_PAINT)
        DrawPreview(window, Previews()[window]);
    return result;
}

}  // namespace

void AttachHostPreview(HWND window, const RECT& rect)
{
    if (!IsWindow(window))
        return;
    auto found = Previews().find(window);
    if (found == Previews().end()) {
        Preview preview;
        preview.previous = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&PreviewProcedure)));
        found = Previews().emplace(window, preview).first;
    }
    found->second.rect = rect;
    found->second.pixels.clear();
    found->second.drawn.clear();
    InvalidateRect(window, nullptr, TRUE);
}

void ShowInHostPreview(HWND window, const std::vector<OutlineBox>& outline)
{
    auto found = Previews().find(window);
    if (found == Previews().end())
        return;
    Preview& preview = found->second;
    // The library hands the record over after every change of a field, mostly with an outline
    // that changed nothing: the picture it shows is drawn again only when the outline changed.
    const bool unchanged = !preview.pixels.empty() && outline.size() == preview.drawn.size() &&
                           std::equal(outline.begin(), outline.end(), preview.drawn.begin(), SameBox);
    if (!unchanged) {
        std::vector<uint32_t> pixels =
            Render(outline, preview.rect.right - preview.rect.left, preview.rect.bottom - preview.rect.top);
        if (pixels.empty())
            return;
        preview.pixels = std::move(pixels);
        preview.drawn = outline;
    }
    InvalidateRect(window, nullptr, TRUE);
}

void DetachHostPreview(HWND window)
{
    auto found = Previews().find(window);
    if (found == Previews().end())
        return;
    if (IsWindow(window))
        SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(found->second.previous));
    Previews().erase(found);
    InvalidateRect(window, nullptr, TRUE);
}

bool HasHostPreview(HWND window) { return Previews().count(window) != 0; }

}  // namespace hvdlg_host
