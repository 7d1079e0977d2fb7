/*
 * Shows one lm object in a child window and gives the same picture as pixels or as a texture file.
 * The two create functions build a Preview record, which CreatePreview attaches to the window;
 * from then on the window owns it until WM_NCDESTROY. Painting and RenderPreview both go through
 * Draw, so the screen and a saved picture share camera and light. The scene is made on first need
 * and then reused, whether Draw or PreviewScene asks first.
 */
#include "ObjectPreview.h"

#include <algorithm>
#include <cmath>

#include "win/WinPaint.h"
#include "win/WinShapes.h"
#include "win/WinSysColor.h"
#include "win/WinWindow.h"
#include "win/WinWindowClass.h"
#include "win/WinWindowGeometry.h"
#include "win/WinWindowValues.h"

namespace hvexpldb_host {

namespace {

const char kPreviewClass[] = "HvExplDBHostPreview";
constexpr float kBackground[3] = {0.94f, 0.94f, 0.94f};
constexpr int32_t kPictureSize = 128;  // saved pictures: a power of two, as textures are

// What one preview window shows; owned by the window (its user data) and freed with it.
struct Preview {
    // Borrowed from the caller, or the same pointer as loaded for a file preview. A borrowed
    // object must outlive the window or be replaced before it goes.
    const lmobjtyp* object = nullptr;
    lmobjtyp* loaded = nullptr;  // the object read from a file, owned here
    lmobjextenttyp extent{};
    lmworldhandle* scene = nullptr;

    ~Preview()
    {
        if (loaded)
            lmDelObj(&loaded);
        if (scene)
            lmDelWorld(&scene);
    }
};

// Null until CreatePreview has stored the record, so messages sent while the window is being
// created find none.
Preview* Of(HWND window) { return reinterpret_cast<Preview*>(GetWindowLongPtrA(window, GWLP_USERDATA)); }

// A camera above and in front of the object, looking at its centre, its window the object's
// sphere at the picture's aspect.
lmworldtyp Camera(const lmobjextenttyp& extent, int32_t width, int32_t height)
{
    // The lower limit keeps the eye away from the target and the window from shrinking to nothing
    // when the extent is empty.
    const float radius = std::max(extent.radius, 0.01f);
    // Minus 60 degrees around and 30 degrees up: for a radius of 1 the eye stands 4 away from the
    // centre, at about (1.73, -3, 2).
    const double azimuth = -M_PI / 3, elevation = M_PI / 6;
    lmworldtyp world{};
    for (int i = 0; i < 3; ++i)
        world.target[i] = extent.centre[i];
    world.eye[0] = extent.centre[0] + static_cast<float>(4 * radius * std::cos(elevation) * std::cos(azimuth));
    world.eye[1] = extent.centre[1] + static_cast<float>(4 * radius * std::cos(elevation) * std::sin(azimuth));
    world.eye[2] = extent.centre[2] + static_cast<float>(4 * radius * std::sin(elevation));
    world.up[2] = 1;
    const float aspect = height > 0 ? static_cast<float>(width) / static_cast<float>(height) : 1.0f;
    const float half = radius * 1.1f;
    // The shorter side spans the sphere plus a tenth and the longer side is widened to match, so
    // nothing is cut off or stretched. For radius 1, a 200x100 picture gets 2.2 to each side and
    // 1.1 up and down; 100x200 gets 1.1 and 2.2.
    world.windowLeft = -half * std::max(aspect, 1.0f);
    world.windowRight = half * std::max(aspect, 1.0f);
    world.windowBottom = -half / std::min(aspect, 1.0f);
    world.windowTop = half / std::min(aspect, 1.0f);
    world.perspective = 1;
    return world;
}

// Draws the preview's object into a new z-buffer image of that size; null without an object.
lmzbuffertyp* Draw(Preview& preview, int32_t width, int32_t height)
{
    if (!preview.object || width <= 0 || height <= 0)
        return nullptr;
    const lmworldtyp camera = Camera(preview.extent, width, height);
    // An existing scene is re-aimed rather than replaced, as the picture size may have changed and
    // the handle given out by PreviewScene has to stay valid.
    if (preview.scene)
        lmChangeWorld(&camera, preview.scene);
    else
        lmNewWorld(&camera, &preview.scene);
    lmzbuffertyp* image = nullptr;
    if (!preview.scene || lmNewFZBuffer(width, height, 2, &image) != 1)
        return nullptr;
    lmSetClearColor(kBackground[0], kBackground[1], kBackground[2]);
    lmFillFZBuffer(image, nullptr);
    lmDefineAmbLs(0.35f, 0.35f, 0.35f);
    lstyp* light = nullptr;
    const float colour[3] = {0.8f, 0.8f, 0.8f};
    // The light stands at the eye, so the faces turned towards the viewer are lit. It is deleted
    // below, or lights would pile up from one drawing to the next.
    lmAddLs(0, camera.eye, colour, 1, &light);
    lmiobjtyp* instance = nullptr;
    // If no instance can be made, the image is still returned and shows the background.
    if (lmMakeIObj(preview.object, 0, nullptr, 0, 0, 0, 0, nullptr, &instance) == 1) {
        // The list ends with a null entry.
        lmiobjtyp* list[2] = {instance, nullptr};
        const lmrendercontext context{nullptr, preview.scene, image, 3, 0, 0, 0, 0, 0};
        lmDrawIObjList(&context, list, nullptr, 0);
        lmDelIObj(&instance);
    }
    if (light)
        lmDeleteLs(&light);
    return image;
}

LRESULT PreviewProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    // BeginPaint and EndPaint must run even with nothing to draw; otherwise the area stays invalid
    // and WM_PAINT keeps coming.
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window, &paint);
        RECT client;
        GetClientRect(window, &client);
        Preview* preview = Of(window);
        lmzbuffertyp* image = preview ? Draw(*preview, client.right, client.bottom) : nullptr;
        if (image) {
            lmBitBltDC(dc, 0, 0, 0, image, nullptr, 0, 0, client.bottom, 0);
            lmDelFZBuffer(&image);
        } else {
            FillRect(dc, &client, reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1));
        }
        EndPaint(window, &paint);
        return 0;
    }
    // The last message a window receives, so no later one needs the record. The user data is
    // cleared so that Of cannot return the freed pointer.
    case WM_NCDESTROY:
        delete Of(window);
        SetWindowLongPtrA(window, GWLP_USERDATA, 0);
        break;
    default:
        break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// Takes over the record in either case: the window keeps it, or it is deleted here if the window
// cannot be made.
HWND CreatePreview(HWND parent, const RECT& rect, Preview* preview)
{
    // The class is registered once per process. A failure is remembered too, and later calls then
    // return null.
    static const bool registered = [] {
        WNDCLASSA type{};
        type.lpfnWndProc = PreviewProcedure;
        type.lpszClassName = kPreviewClass;
        return RegisterClassA(&type) != 0;
    }();
    HWND window = registered ? CreateWindowExA(0, kPreviewClass, "", WS_CHILD | WS_VISIBLE, rect.left, rect.top,
                                               rect.right - rect.left, rect.bottom - rect.top, parent, nullptr,
                                               nullptr, nullptr)
                             : nullptr;
    if (!window) {
        delete preview;
        return nullptr;
    }
    SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(preview));
    // The record arrives after the window exists, so an area painted earlier has to be drawn
    // again.
    InvalidateRect(window, nullptr, TRUE);
    return window;
}

}  // namespace

// A file that does not load still gives a window; without an object it is filled with the plain
// window colour.
HWND CreateFilePreview(HWND parent, const RECT& rect, const std::string& path)
{
    auto* preview = new Preview;
    lmobjinfotyp info{};
    if (lmLoadObj(path.c_str(), nullptr, 0, &info, &preview->loaded, nullptr) == 1 && preview->loaded) {
        preview->object = preview->loaded;
        // Object files keep their extents from the origin along each axis.
        float radius = 0;
        // The box runs from 0 to the extent on each axis, so its centre is half of that and the
        // radius is half the diagonal. Extents 2, 4, 4 give the centre (1, 2, 2) and the radius
        // sqrt(1+4+4)=3.
        for (int i = 0; i < 3; ++i) {
            preview->extent.maximum[i] = info.extents[i];
            preview->extent.centre[i] = info.extents[i] / 2;
            radius += info.extents[i] * info.extents[i] / 4;
        }
        preview->extent.radius = std::sqrt(radius);
    }
    return CreatePreview(parent, rect, preview);
}

HWND CreateObjectPreview(HWND parent, const RECT& rect, const lmobjtyp* object, const lmobjextenttyp* extent)
{
    auto* preview = new Preview;
    preview->object = object;
    // Without an extent the camera looks at the origin with the smallest radius.
    if (extent)
        preview->extent = *extent;
    return CreatePreview(parent, rect, preview);
}

// Exchanges the object in a living window. An object read from a file is freed first, and a null
// extent keeps the previous one, which suits a new object of the same size.
void ReplacePreviewObject(HWND preview, const lmobjtyp* object, const lmobjextenttyp* extent)
{
    Preview* shown = IsWindow(preview) ? Of(preview) : nullptr;
    if (!shown)
        return;
    if (shown->loaded)
        lmDelObj(&shown->loaded);
    shown->object = object;
    if (extent)
        shown->extent = *extent;
    InvalidateRect(preview, nullptr, TRUE);
    // Paints at once instead of waiting for the message loop.
    UpdateWindow(preview);
}

// The preview keeps ownership of the scene, so the caller must not delete it, and it ends with the
// window.
lmworldhandle* PreviewScene(HWND preview)
{
    Preview* shown = IsWindow(preview) ? Of(preview) : nullptr;
    if (!shown)
        return nullptr;
    if (!shown->scene) {
        // A square camera serves until the next drawing re-aims the scene for its own size.
        const lmworldtyp camera = Camera(shown->extent, kPictureSize, kPictureSize);
        lmNewWorld(&camera, &shown->scene);
    }
    return shown->scene;
}

// Fills the pixels row by row: at a width of 128, x=3 and y=2 land at 2*128+3=259. On failure the
// vector is left as it was.
bool RenderPreview(HWND preview, int32_t width, int32_t height, std::vector<uint32_t>& pixels)
{
    Preview* shown = IsWindow(preview) ? Of(preview) : nullptr;
    lmzbuffertyp* image = shown ? Draw(*shown, width, height) : nullptr;
    if (!image)
        return false;
    // The factors are widened before multiplying, so a large picture does not overflow 32 bits.
    pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] =
                static_cast<uint32_t>(lmGetFZBufferPixel(image, x, y));
    lmDelFZBuffer(&image);
    return true;
}

bool SavePreviewPicture(HWND preview, const std::string& windowsPath)
{
    std::vector<uint32_t> pixels;
    if (!RenderPreview(preview, kPictureSize, kPictureSize, pixels))
        return false;
    const uint32_t table[2] = {kPictureSize, kPictureSize};
    lmpicturetyp record{};
    // The record only points at the pixels and the size table, so both must live until the
    // conversion is done.
    record.pixels = pixels.data();
    record.widthBound = record.heightBound = kPictureSize;
    record.format = kLmTexFormatRgb32;
    record.tableCount = 2;
    record.table = table;
    lmtextyp* texture = nullptr;
    int32_t texels = 0;
    // The chain stops at the first step that fails. The texture may exist by then, so it is
    // deleted whatever the outcome.
    bool saved = lmMakeEmptyTex(&texture) == 1 &&
                 RamStructToTex(&record, kPictureSize, kPictureSize, 0, 0, texture, &texels) == 1 &&
                 lmSaveTex(texture, 1.0f, 1.0f, windowsPath.c_str()) == 1;
    if (texture)
        lmDelTex(&texture);
    return saved;
}

}  // namespace hvexpldb_host
