// Instances, shapes, z-buffer images and the blit of an image into a device context.
#include <algorithm>
#include <cfloat>
#include <cstring>
#include <mutex>
#include <new>
#include <vector>

#include "Geometry3D.h"
#include "HvRender/HvRender.h"
#include "MeshObject.h"
#include "SceneState.h"
#include "ZBuffer.h"
#include "win/WinBitmap.h"

using namespace hvrender;

namespace {

// Guards the record and its flag together, so that a blit never sees one without the other.
std::mutex altBlitMutex;
lmaltblittyp altBlit{};
bool altBlitDefined = false;

// The object's box under the matrix.
void PlacedBox(const lmobjtyp& object, const float matrix[16], float box[6])
{
    const Matrix m = FromFloats(matrix);
    const lmobjextenttyp& e = object.extent;
    // Starts inside out, so that the first corner sets both ends of each axis.
    for (int k = 0; k < 3; ++k) {
        box[k] = FLT_MAX;
        box[3 + k] = -FLT_MAX;
    }
    // The three bits of `corner` choose maximum or minimum for x, y and z: 5, binary 101, is
    // maximum x, minimum y, maximum z. All eight are needed because a rotation can make any of
    // them the outermost.
    for (int corner = 0; corner < 8; ++corner) {
        const Vec3 p = TransformPoint(Vec3{(corner & 1) ? e.maximum[0] : e.minimum[0],
                                           (corner & 2) ? e.maximum[1] : e.minimum[1],
                                           (corner & 4) ? e.maximum[2] : e.minimum[2]},
                                      m);
        const double c[3] = {p.x, p.y, p.z};
        for (int k = 0; k < 3; ++k) {
            box[k] = std::min(box[k], static_cast<float>(c[k]));
            box[3 + k] = std::max(box[3 + k], static_cast<float>(c[k]));
        }
    }
}

// Turns a rectangle that counts y from the bottom into rows counted from the top, cut to the
// image, with x1 and bottom exclusive. In an image of 100 rows, y 10 and height 20 give rows 70 to
// 89, so top is 70 and bottom 90. A null rectangle means the whole image, a negative size counts
// as zero, and false means that nothing is left.
bool ClipRect(const lmzbuffertyp& z, const recttyp* rect, int& x0, int& top, int& x1, int& bottom)
{
    x0 = 0, top = 0, x1 = z.width, bottom = z.height;
    if (rect) {
        // y counts from the bottom.
        x0 = std::max(0, rect->x);
        x1 = std::min(z.width, rect->x + std::max(0, rect->width));
        bottom = std::min(z.height, z.height - rect->y);
        top = std::max(0, z.height - rect->y - std::max(0, rect->height));
    }
    return x0 < x1 && top < bottom;
}

}  // namespace

int lmMakeIObj(const lmobjtyp* object, int32_t, lmtextyp** textures, int32_t, int32_t, int32_t, int32_t,
               const float matrix[16], lmiobjtyp** instance)
{
    // Stops the build when a change to the record moves the box or brings the object pointer too
    // far forward.
    static_assert(offsetof(lmiobjtyp, box) == 388 && offsetof(lmiobjtyp, object) >= 412);
    if (!object || !instance)
        return 0;
    auto* made = new (std::nothrow) lmiobjtyp{};
    if (!made)
        return 0;
    const Matrix m = FromFloats(matrix);
    for (int i = 0; i < 16; ++i)
        made->matrix[i] = static_cast<float>(m[i]);
    PlacedBox(*object, made->matrix, made->box);
    // Only the pointer is kept, so the object has to outlive the instance.
    made->object = object;
    // The count comes from the object, even when the caller passes no textures; DrawInstance
    // therefore checks the array as well. A given array must hold at least this many entries.
    made->textureCount = static_cast<int32_t>(object->textures.size());
    if (textures && made->textureCount > 0) {
        made->textures = new (std::nothrow) lmtextyp*[static_cast<size_t>(made->textureCount)];
        if (!made->textures) {
            delete made;
            return 0;
        }
        std::copy(textures, textures + made->textureCount, made->textures);
    }
    *instance = made;
    return 1;
}

// Copies the pointers and adds a null at the end, by which lmDrawIObjList finds the end of the
// list. A count of 0 is allowed, even with null `instances`, and gives a list of just that null.
int lmMakeIObjList(int32_t count, lmiobjtyp* const* instances, lmiobjtyp*** list)
{
    if (count < 0 || (count > 0 && !instances) || !list)
        return 0;
    auto** made = new (std::nothrow) lmiobjtyp*[static_cast<size_t>(count) + 1];
    if (!made)
        return 0;
    std::copy(instances, instances + count, made);
    made[count] = nullptr;
    *list = made;
    return 1;
}

int lmSetPosOfIObj(lmiobjtyp* instance, int32_t, int32_t, const float matrix[16])
{
    if (!instance)
        return 0;
    // A null matrix puts the instance back at the identity.
    const Matrix m = FromFloats(matrix);
    for (int i = 0; i < 16; ++i)
        instance->matrix[i] = static_cast<float>(m[i]);
    return 1;
}

// Clears the caller's pointer too, so a second call with it does nothing.
void lmDelIObj(lmiobjtyp** instance)
{
    if (!instance || !*instance)
        return;
    delete[] (*instance)->textures;  // the array; the textures stay the caller's
    delete *instance;
    *instance = nullptr;
}

void lmDelIObjList(lmiobjtyp*** list)
{
    if (!list)
        return;
    delete[] *list;  // the list; its instances stay the caller's
    *list = nullptr;
}

int lmNewShape(lmshapetyp** shape)
{
    if (!shape)
        return 0;
    *shape = new (std::nothrow) lmshapetyp;
    return *shape ? 1 : 0;
}

// A shape without rectangles does not mean an empty area: lmDrawIObjList then draws over the whole
// image.
int lmClearShape(lmshapetyp* shape)
{
    if (!shape)
        return 0;
    shape->rects.clear();
    return 1;
}

int lmAddRecToShape(const recttyp* rect, lmshapetyp* shape)
{
    // A rectangle of zero width or height is accepted. It covers nothing, yet the shape no longer
    // counts as empty, so the draw is limited to it.
    if (!rect || !shape || rect->width < 0 || rect->height < 0)
        return 0;
    shape->rects.push_back(*rect);
    return 1;
}

void lmDelShape(lmshapetyp** shape)
{
    if (!shape)
        return;
    delete *shape;
    *shape = nullptr;
}

int lmNewFZBuffer(int32_t width, int32_t height, int32_t, lmzbuffertyp** zbuffer)
{
    // At most 16384 pixels a side. The area, up to 268435456 pixels, is computed in size_t below.
    if (width < 1 || height < 1 || width > 1 << 14 || height > 1 << 14 || !zbuffer)
        return 0;
    auto* made = new (std::nothrow) lmzbuffertyp;
    if (!made)
        return 0;
    made->width = width;
    made->height = height;
    made->colour.assign(static_cast<size_t>(width) * height, 0);
    // Depth 1 is the far plane, so whatever is drawn first passes the depth test.
    made->depth.assign(static_cast<size_t>(width) * height, 1.0f);
    *zbuffer = made;
    return 1;
}

// Sets colour and depth together; clearing the colours alone would let old depths hide what is
// drawn next.
int lmFillFZBuffer(lmzbuffertyp* zbuffer, const recttyp* rect)
{
    if (!zbuffer)
        return 0;
    const uint32_t colour = ClearColour();
    int x0, top, x1, bottom;
    if (!ClipRect(*zbuffer, rect, x0, top, x1, bottom))
        return 1;  // nothing of it lies in the image
    for (int y = top; y < bottom; ++y) {
        const size_t row = static_cast<size_t>(y) * zbuffer->width;
        std::fill(zbuffer->colour.begin() + row + x0, zbuffer->colour.begin() + row + x1, colour);
        std::fill(zbuffer->depth.begin() + row + x0, zbuffer->depth.begin() + row + x1, 1.0f);
    }
    return 1;
}

void lmDelFZBuffer(lmzbuffertyp** zbuffer)
{
    if (!zbuffer)
        return;
    delete *zbuffer;
    *zbuffer = nullptr;
}

// Here y counts from the top, unlike in the rectangles. Outside the image the answer is -1.
int32_t lmGetFZBufferPixel(const lmzbuffertyp* zbuffer, int32_t x, int32_t y)
{
    if (!zbuffer || x < 0 || y < 0 || x >= zbuffer->width || y >= zbuffer->height)
        return -1;
    return static_cast<int32_t>(zbuffer->colour[static_cast<size_t>(y) * zbuffer->width + x]);
}

// Cuts the rectangle out of the image, turns its rows over and passes them either to the drawing
// function set by lmDefineAltBitBlt or to GDI. Returns 1 as well when the rectangle misses the
// image and nothing is drawn.
int lmBitBltDC(HDC dc, int32_t offset, int32_t, int32_t, const lmzbuffertyp* zbuffer, const recttyp* rect, int32_t,
               int32_t, int32_t drawingHeight, int32_t)
{
    if (!dc || !zbuffer)
        return 0;
    int x0, top, x1, bottom;
    if (!ClipRect(*zbuffer, rect, x0, top, x1, bottom))
        return 1;
    // The rectangle as a bottom-up 32-bit DIB of its own, landing where it lies in a drawing area
    // of `drawingHeight` rows whose bottom is the image's bottom.
    const int width = x1 - x0, height = bottom - top;
    std::vector<uint32_t> bits(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y)
        std::copy_n(zbuffer->colour.begin() + static_cast<size_t>(bottom - 1 - y) * zbuffer->width + x0, width,
                    bits.begin() + static_cast<size_t>(y) * width);
    BITMAPINFO info{};
    info.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), width, height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    // An image of 100 rows in a drawing area of 120 starts 20 rows down, so a rectangle whose top
    // is row 70 lands at row 90.
    const int xDst = x0 + offset, yDst = drawingHeight - zbuffer->height + top;
    lmaltblittyp blit{};
    bool alternative = false;
    {
        // The record is copied under the lock and called after it is released, so the drawing
        // function may itself define or delete the record without a deadlock.
        std::lock_guard lock(altBlitMutex);
        blit = altBlit;
        alternative = altBlitDefined && altBlit.draw;
    }
    if (alternative)
        return blit.draw(blit.drawDib, dc, xDst, yDst, width, height, &info.bmiHeader, bits.data(), 0, 0, width,
                         height, 0)
                   ? 1
                   : 0;
    // SetDIBitsToDevice returns the number of rows it set, so 0 counts as failure.
    return SetDIBitsToDevice(dc, xDst, yDst, static_cast<DWORD>(width), static_cast<DWORD>(height), 0, 0, 0,
                             static_cast<UINT>(height), bits.data(), &info, DIB_RGB_COLORS) > 0
               ? 1
               : 0;
}

// Keeps a copy, so the caller's record may go afterwards; what its drawDib refers to must stay
// valid while blits use it. A second call replaces the first record.
int lmDefineAltBitBlt(const lmaltblittyp* record)
{
    if (!record || !record->draw)
        return 0;
    std::lock_guard lock(altBlitMutex);
    altBlit = *record;
    altBlitDefined = true;
    return 1;
}

// Later blits go through GDI again. One that copied the record just before may still be calling
// the old function.
void lmDelAltBitBlt()
{
    std::lock_guard lock(altBlitMutex);
    altBlit = lmaltblittyp{};
    altBlitDefined = false;
}
