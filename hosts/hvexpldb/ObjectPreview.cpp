/*
 * Draws one renderer object in a child window whose user data points to a Preview record holding
 * the object, its extent, its scene and its textures. The Create functions fill such a record and
 * pass it to CreatePreview, which ties it to the window or deletes it when no window comes up;
 * WM_NCDESTROY frees it. Picture draws for both WM_PAINT and RenderPreview, so a saved picture
 * shows the same scene as the window at another size. Functions that take an existing preview
 * check the handle with IsWindow and reach the record through Of.
 */
#include "ObjectPreview.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "win/WinBitmap.h"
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
    // Points either to the loaded object below or to one the caller keeps, which must then outlive
    // its time in the preview; only the loaded one is freed here.
    const lmobjtyp* object = nullptr;
    lmobjtyp* loaded = nullptr;  // the object read from a file, owned here
    lmobjextenttyp extent{};
    bool traced = false;  // handed over by the catalogue, rather than read from a file
    bool viewed = false;  // the caller's view record gives the scene box and the direction
    float view[9] = {};
    lmworldhandle* scene = nullptr;
    std::vector<lmtextyp*> textures;  // the object's, by its texture names; read at the first picture
    bool texturesRead = false;

    ~Preview()
    {
        FreeTextures();
        if (loaded)
            lmDelObj(&loaded);
        if (scene)
            lmDelWorld(&scene);
    }
    // Clearing the flag as well lets the next ReadTextures read the names of a new object; places
    // left empty are skipped.
    void FreeTextures()
    {
        for (lmtextyp*& texture : textures)
            if (texture)
                lmDelTex(&texture);
        textures.clear();
        texturesRead = false;
    }
    // The textures the object names (a texture square, a material's test texture), read once; a
    // name that does not read leaves its place empty.
    void ReadTextures()
    {
        if (texturesRead || !object)
            return;
        // Set before the names are read, so a failure is not tried again at each picture.
        texturesRead = true;
        constexpr size_t kNamesSize = 1024;
        int32_t count = 0;
        char names[kNamesSize] = {};
        if (lmGetObjTexNames(object, &count, names) != 1)
            return;
        const char* name = names;
        // The names stand one behind the other, each with its terminator: after "a.bmp" the next
        // one starts 6 bytes on. The loop ends at the count, at the end of the buffer or at an
        // empty name, whichever comes first.
        for (int32_t i = 0; i < count && name < names + kNamesSize && *name; ++i, name += std::strlen(name) + 1) {
            lmtextyp* texture = nullptr;
            int32_t width = 0, height = 0;
            if (lmLoadTex(name, 0, &texture, &width, &height, nullptr) != 1)
                texture = nullptr;
            textures.push_back(texture);
        }
    }
};

// Null for messages that arrive while CreateWindowExA still runs, since the record is stored after
// it returns, and null again once WM_NCDESTROY has cleared it.
Preview* Of(HWND window) { return reinterpret_cast<Preview*>(GetWindowLongPtrA(window, GWLP_USERDATA)); }

// A camera above and in front of the object, looking at its centre, its window the object's
// sphere at the picture's aspect; with a view record, looking at its scene box along its direction.
lmworldtyp Camera(const Preview& preview, int32_t width, int32_t height)
{
    lmobjextenttyp extent = preview.extent;
    double direction[3] = {0, 0, 0};
    if (preview.viewed) {
        // The sphere around the box replaces the object's own: a box from (0,0,0) to (2,2,1) has
        // its centre at (1,1,0.5) and the radius sqrt(1 + 1 + 0.25) = 1.5.
        const float* box = preview.view;
        float radius = 0;
        for (int i = 0; i < 3; ++i) {
            extent.centre[i] = (box[i] + box[3 + i]) / 2;
            radius += (box[3 + i] - box[i]) * (box[3 + i] - box[i]) / 4;
            direction[i] = box[6 + i];
        }
        extent.radius = std::sqrt(radius);
    }
    const double length = std::sqrt(direction[0] * direction[0] + direction[1] * direction[1] + direction[2] * direction[2]);
    // Without a view record the direction is still zero here; a record with a zero direction gets
    // the same default view.
    if (length < 1e-6) {
        // Above and in front of the object.
        const double azimuth = -M_PI / 3, elevation = M_PI / 6;
        // These angles give about (-0.43, 0.75, -0.5), already of length 1, which puts the eye at
        // 1.73, -3 and 2 radii from the centre along the axes.
        direction[0] = -std::cos(elevation) * std::cos(azimuth);
        direction[1] = -std::cos(elevation) * std::sin(azimuth);
        direction[2] = -std::sin(elevation);
    } else {
        for (double& d : direction)
            d /= length;
    }
    // An object without an extent has radius 0; the lower bound keeps the eye apart from the
    // target and the window from shrinking to nothing.
    const float radius = std::max(extent.radius, 0.01f);
    lmworldtyp world{};
    for (int i = 0; i < 3; ++i) {
        world.target[i] = extent.centre[i];
        world.eye[i] = extent.centre[i] - static_cast<float>(4 * radius * direction[i]);
    }
    world.up[2] = 1;
    const float aspect = height > 0 ? static_cast<float>(width) / static_cast<float>(height) : 1.0f;
    // The shorter side of the picture spans the sphere plus a tenth, and the longer side grows
    // with the aspect. At 200 x 100 the aspect is 2, so the window reaches 2.2 radii to each side
    // and 1.1 up and down; at 100 x 200 it is the other way round.
    const float half = radius * 1.1f;
    world.windowLeft = -half * std::max(aspect, 1.0f);
    world.windowRight = half * std::max(aspect, 1.0f);
    world.windowBottom = -half / std::min(aspect, 1.0f);
    world.windowTop = half / std::min(aspect, 1.0f);
    world.perspective = 1;
    return world;
}

// The preview's object at that size (0x00RRGGBB, rows from the top). Objects the catalogue hands
// over are traced, so that one it gave a shape of its own (an analytic sphere) shows that shape;
// objects read from files are drawn by their triangles. False without an object.
bool Picture(Preview& preview, int32_t width, int32_t height, std::vector<uint32_t>& pixels)
{
    if (!preview.object || width <= 0 || height <= 0)
        return false;
    const lmworldtyp camera = Camera(preview, width, height);
    // The scene is kept from picture to picture and only its camera changes, so the handle
    // PreviewScene gave out stays the one drawn with.
    if (preview.scene)
        lmChangeWorld(&camera, preview.scene);
    else
        lmNewWorld(&camera, &preview.scene);
    lmSetClearColor(kBackground[0], kBackground[1], kBackground[2]);
    lmDefineAmbLs(0.35f, 0.35f, 0.35f);
    // This light is made for one picture and deleted at the end; left behind, another would be
    // added with each repaint.
    lstyp* light = nullptr;
    const float colour[3] = {0.8f, 0.8f, 0.8f};
    lmAddLs(0, camera.eye, colour, 1, &light);
    // Sized before either way of drawing, because the tracer writes through the bare pointer and
    // the loop below stores by index.
    pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    bool drawn = false;
    if (preview.traced) {
        preview.ReadTextures();
        drawn = lmRayTraceObj(preview.object, nullptr, preview.textures.data(), static_cast<int32_t>(preview.textures.size()),
                              &camera, width, height, pixels.data(), nullptr) == 1;
    } else {
        lmzbuffertyp* image = nullptr;
        lmiobjtyp* instance = nullptr;
        // Each condition needs the one before it, and a failure leaves the later pointers null;
        // the deletions below therefore test each pointer for itself.
        if (preview.scene && lmNewFZBuffer(width, height, 2, &image) == 1 &&
            lmMakeIObj(preview.object, 0, nullptr, 0, 0, 0, 0, nullptr, &instance) == 1) {
            lmFillFZBuffer(image, nullptr);
            lmiobjtyp* list[2] = {instance, nullptr};
            const lmrendercontext context{nullptr, preview.scene, image, 3, 0, 0, 0, 0, 0};
            drawn = lmDrawIObjList(&context, list, nullptr, 0) == 1;
            // The image buffer is deleted below, so its pixels are copied out first, row by row
            // from the top.
            for (int32_t y = 0; y < height; ++y)
                for (int32_t x = 0; x < width; ++x)
                    pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] =
                        static_cast<uint32_t>(lmGetFZBufferPixel(image, x, y));
        }
        if (instance)
            lmDelIObj(&instance);
        if (image)
            lmDelFZBuffer(&image);
    }
    if (light)
        lmDeleteLs(&light);
    return drawn;
}

LRESULT PreviewProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT paint;
        // BeginPaint and EndPaint frame both outcomes: without them the window would stay invalid
        // and WM_PAINT would come again and again.
        HDC dc = BeginPaint(window, &paint);
        RECT client;
        GetClientRect(window, &client);
        Preview* preview = Of(window);
        std::vector<uint32_t> pixels;
        // A client area starts at 0,0, so right and bottom are its width and height. An empty area
        // makes Picture return false, as a missing object does.
        if (preview && Picture(*preview, client.right, client.bottom, pixels)) {
            BITMAPINFO info{};
            info.bmiHeader.biSize = sizeof info.bmiHeader;
            info.bmiHeader.biWidth = client.right;
            info.bmiHeader.biHeight = -client.bottom;  // rows from the top
            info.bmiHeader.biPlanes = 1;
            // At 32 bits a row needs no padding, and a 0x00RRGGBB value lies in memory as blue,
            // green, red, unused, which is the order BI_RGB expects.
            info.bmiHeader.biBitCount = 32;
            info.bmiHeader.biCompression = BI_RGB;
            SetDIBitsToDevice(dc, 0, 0, static_cast<DWORD>(client.right), static_cast<DWORD>(client.bottom), 0, 0, 0,
                              static_cast<UINT>(client.bottom), pixels.data(), &info, DIB_RGB_COLORS);
        } else {
            FillRect(dc, &client, reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1));
        }
        EndPaint(window, &paint);
        return 0;
    }
    // The last message a window receives, so no later one can need the record. Deleting null is
    // harmless when creation failed before a record was stored.
    case WM_NCDESTROY:
        delete Of(window);
        SetWindowLongPtrA(window, GWLP_USERDATA, 0);
        break;
    default:
        break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// Takes over the record whatever happens: a window frees it at its end, and without a window it is
// deleted here, so callers must not touch it afterwards.
HWND CreatePreview(HWND parent, const RECT& rect, Preview* preview)
{
    // Runs once per process and keeps its result: after a failed registration each later call
    // returns null without trying again.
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
    // The window is created visible and may have been painted before its record was stored; this
    // asks for a paint that finds it.
    InvalidateRect(window, nullptr, TRUE);
    return window;
}

}  // namespace

HWND CreateFilePreview(HWND parent, const RECT& rect, const std::string& path)
{
    auto* preview = new Preview;
    lmobjinfotyp info{};
    // A file that does not load leaves the object null; the window is still made and shows the
    // plain background.
    if (lmLoadObj(path.c_str(), nullptr, 0, &info, &preview->loaded, nullptr) == 1 && preview->loaded) {
        preview->object = preview->loaded;
        // Object files keep their extents from the origin along each axis.
        float radius = 0;
        // The box runs from the origin to the extents, so the centre is half of them: extents of
        // 2, 4 and 4 give the centre (1,2,2) and the radius sqrt(1 + 4 + 4) = 3.
        for (int i = 0; i < 3; ++i) {
            preview->extent.maximum[i] = info.extents[i];
            preview->extent.centre[i] = info.extents[i] / 2;
            radius += info.extents[i] * info.extents[i] / 4;
        }
        preview->extent.radius = std::sqrt(radius);
    }
    return CreatePreview(parent, rect, preview);
}

HWND CreateContentPreview(HWND parent, const RECT& rect, const hvrender::ObjectFileContent& content)
{
    auto* preview = new Preview;
    // Only the first texture name goes to the mesh; content without textures passes null.
    const char* texture = content.textures.empty() ? nullptr : content.textures.front().c_str();
    // The call also fills the extent that Camera frames the object by. The traced flag stays
    // false, so the object is drawn by its triangles.
    if (lmGenMeshObj(static_cast<int32_t>(content.vertices.size()), static_cast<int32_t>(content.faces.size()),
                     content.vertices.data(), content.faces.data(), static_cast<int32_t>(content.materials.size()),
                     content.materials.data(), texture, &preview->loaded, &preview->extent) == 1 &&
        preview->loaded)
        preview->object = preview->loaded;
    return CreatePreview(parent, rect, preview);
}

HWND CreateObjectPreview(HWND parent, const RECT& rect, const lmobjtyp* object, const lmobjextenttyp* extent,
                         const float* view)
{
    auto* preview = new Preview;
    // Borrowed, not copied: the caller must keep the object until it is replaced or the window is
    // gone.
    preview->object = object;
    preview->traced = true;
    if (extent)
        preview->extent = *extent;
    if (view) {
        // Reads nine floats whatever the caller passes, so a shorter array must not be given.
        std::copy(view, view + 9, preview->view);
        preview->viewed = true;
    }
    // The catalogue may remove a texture file as soon as the object is shown: read them now.
    preview->ReadTextures();
    return CreatePreview(parent, rect, preview);
}

// A view record given at creation stays in force: Camera goes on framing its box, and a new extent
// matters only to previews without one. A null extent keeps the former one.
void ReplacePreviewObject(HWND preview, const lmobjtyp* object, const lmobjextenttyp* extent)
{
    Preview* shown = IsWindow(preview) ? Of(preview) : nullptr;
    if (!shown)
        return;
    if (shown->loaded)
        lmDelObj(&shown->loaded);
    // Must come before ReadTextures below, which returns at once while the former object's
    // textures still count as read.
    shown->FreeTextures();
    shown->object = object;
    shown->traced = true;
    if (extent)
        shown->extent = *extent;
    shown->ReadTextures();
    InvalidateRect(preview, nullptr, TRUE);
    // Sends the paint at once, so the new object is on screen when the function returns rather
    // than at the next idle moment.
    UpdateWindow(preview);
}

lmworldhandle* PreviewScene(HWND preview)
{
    Preview* shown = IsWindow(preview) ? Of(preview) : nullptr;
    if (!shown)
        return nullptr;
    // A caller may ask before the first paint has made the scene. The camera set here is
    // provisional, as Picture sets its own before it draws.
    if (!shown->scene) {
        const lmworldtyp camera = Camera(*shown, kPictureSize, kPictureSize);
        lmNewWorld(&camera, &shown->scene);
    }
    return shown->scene;
}

bool RenderPreview(HWND preview, int32_t width, int32_t height, std::vector<uint32_t>& pixels)
{
    Preview* shown = IsWindow(preview) ? Of(preview) : nullptr;
    return shown && Picture(*shown, width, height, pixels);
}

bool SavePreviewPicture(HWND preview, const std::string& windowsPath)
{
    std::vector<uint32_t> pixels;
    if (!RenderPreview(preview, kPictureSize, kPictureSize, pixels))
        return false;
    // The width and height that the record's table points to; the record only refers to this array
    // and to the pixels, so both must live until the texture is made.
    const uint32_t table[2] = {kPictureSize, kPictureSize};
    lmpicturetyp record{};
    record.pixels = pixels.data();
    record.widthBound = record.heightBound = kPictureSize;
    record.format = kLmTexFormatRgb32;
    record.tableCount = 2;
    record.table = table;
    lmtextyp* texture = nullptr;
    int32_t texels = 0;
    // Stops at the first step that fails; the texture is freed afterwards whether or not it was
    // saved.
    bool saved = lmMakeEmptyTex(&texture) == 1 &&
                 RamStructToTex(&record, kPictureSize, kPictureSize, 0, 0, texture, &texels) == 1 &&
                 lmSaveTex(texture, 1.0f, 1.0f, windowsPath.c_str()) == 1;
    if (texture)
        lmDelTex(&texture);
    return saved;
}

}  // namespace hvexpldb_host
