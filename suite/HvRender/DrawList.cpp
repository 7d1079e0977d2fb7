// Drawing instances with GL: a context on a memory DC whose DIB section is the size of the
// z-buffer image; the finished picture and its depths go back into the image.
#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cstring>
#include <cmath>
#include <map>
#include <mutex>
#include <vector>

#include "Geometry3D.h"
#include "HvRender/HvRender.h"
#include "MeshObject.h"
#include "SceneState.h"
#include "TextureStore.h"
#include "ZBuffer.h"
#include "wgl/WinGL.h"
#include "win/WinBitmap.h"
#include "win/WinDC.h"
#include "win/WinGdiObjects.h"

using namespace hvrender;

namespace {

// The off-screen target, kept between draws of the same size: making a GL context costs far more
// than a draw. One draw at a time holds it, so GL runs on one thread at any moment.
class Target {
public:
    ~Target() { Release(); }

    // Does nothing when the size is the same as last time; otherwise it drops the old target and
    // builds a new one. The GL context is made last, so a non-null context_ means that the DC, the
    // bitmap and its bits are there too. Each failure goes through Release, which leaves an empty
    // target that the next call can try to build again.
    bool Prepare(int width, int height)
    {
        if (context_ && width == width_ && height == height_)
            return true;
        Release();
        BITMAPINFO info{};
        // The positive height makes the rows bottom-up, the order in which GL counts them.
        info.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), width, height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        dc_ = CreateCompatibleDC(nullptr);
        void* bits = nullptr;
        bitmap_ = dc_ ? CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits, nullptr, 0) : nullptr;
        if (!bitmap_) {
            Release();
            return false;
        }
        bits_ = static_cast<const uint32_t*>(bits);
        // The bitmap goes into the DC before the pixel format is chosen, since GL draws into the
        // bitmap that the DC holds. The former bitmap is kept for Release to put back.
        previous_ = SelectObject(dc_, bitmap_);
        PIXELFORMATDESCRIPTOR wanted{};
        wanted.nSize = sizeof wanted;
        wanted.nVersion = 1;
        wanted.dwFlags = PFD_DRAW_TO_BITMAP | PFD_SUPPORT_OPENGL;
        wanted.iPixelType = PFD_TYPE_RGBA;
        wanted.cColorBits = 32;
        wanted.cDepthBits = 24;
        const int format = ChoosePixelFormat(dc_, &wanted);
        // The order is fixed: wglCreateContext needs a DC whose pixel format has already been set.
        if (!format || !SetPixelFormat(dc_, format, &wanted) || !(context_ = wglCreateContext(dc_))) {
            Release();
            return false;
        }
        // Set only after everything worked, so a failed attempt is never taken for a finished
        // target of that size.
        width_ = width;
        height_ = height;
        return true;
    }

    HDC Dc() const { return dc_; }
    HGLRC Context() const { return context_; }
    // Bottom-up rows, as GL counts them.
    const uint32_t* Bits() const { return bits_; }

    // The image's rows turned over for GL and back, `count` of each, kept between draws: buffers
    // as large as the image, made anew for every draw, were filled and paged in each time.
    std::vector<uint32_t>& Colours(size_t count)
    {
        // After a size change the contents are whatever was there before, so a caller must write
        // each element before GL reads it.
        colours_.resize(count);
        return colours_;
    }
    // Used twice in a draw: LoadImage fills it with the image's depths for GL, and StoreImage
    // overwrites it with the depths GL hands back.
    std::vector<float>& Depths(size_t count)
    {
        depths_.resize(count);
        return depths_;
    }

private:
    // Copes with a half-built target, so Prepare can call it at any stage. The context goes first
    // because it draws on the DC; then the bitmap is deselected, as GDI won't delete it while
    // selected; the DC goes last. The row buffers stay, for reuse by the next size.
    void Release()
    {
        if (context_)
            wglDeleteContext(context_);
        if (dc_ && previous_)
            SelectObject(dc_, previous_);
        if (bitmap_)
            DeleteObject(bitmap_);
        if (dc_)
            DeleteDC(dc_);
        context_ = nullptr;
        bitmap_ = nullptr;
        previous_ = nullptr;
        dc_ = nullptr;
        bits_ = nullptr;
        width_ = height_ = 0;
    }

    HDC dc_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ previous_ = nullptr;
    HGLRC context_ = nullptr;
    const uint32_t* bits_ = nullptr;
    int width_ = 0, height_ = 0;
    std::vector<uint32_t> colours_;
    std::vector<float> depths_;
};

// Held by lmDrawIObjList from Prepare until the picture is back in the image, since the DC, the
// context and the row buffers serve all draws.
std::mutex targetMutex;
// Built at the first draw rather than at load time.
Target& SharedTarget()
{
    static Target target;
    return target;
}

// The world's camera as GL's projection and view: the window lies at the target's distance.
void SetCamera(const lmworldtyp& world, const Camera& camera)
{
    // The world's own planes count only if 0 < near < far; written with negations, the test also
    // turns down NaN. Otherwise the planes follow the eye's distance: at distance 50 they are 0.5
    // and 5000.
    double nearPlane = world.nearDistance, farPlane = world.farDistance;
    if (!(nearPlane > 0) || !(farPlane > nearPlane)) {
        nearPlane = camera.distance / 100;
        farPlane = camera.distance * 100;
    }
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    if (camera.perspective) {
        // glFrustum wants the window's edges at the near plane, while the camera gives them at its
        // distance, so they shrink in proportion. With distance 10 and near 0.1, s is 0.01 and an
        // edge at 5 becomes 0.05.
        const double s = nearPlane / camera.distance;
        glFrustum(camera.left * s, camera.rightEdge * s, camera.bottom * s, camera.top * s, nearPlane, farPlane);
    } else {
        glOrtho(camera.left, camera.rightEdge, camera.bottom, camera.top, nearPlane, farPlane);
    }
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    gluLookAt(world.eye[0], world.eye[1], world.eye[2], world.target[0], world.target[1], world.target[2],
              world.up[0], world.up[1], world.up[2]);
}

// Puts the image's colours and depths into GL's buffers, so that a draw adds to what it holds.
void LoadImage(Target& target, const lmzbuffertyp& z)
{
    const size_t w = static_cast<size_t>(z.width);
    std::vector<uint32_t>& colour = target.Colours(z.colour.size());
    std::vector<float>& depth = target.Depths(z.depth.size());
    for (int y = 0; y < z.height; ++y) {
        // The image is stored from the top and GL counts from the bottom: with 4 rows, GL's row 0
        // comes from the image's row 3.
        const size_t from = static_cast<size_t>(z.height - 1 - y) * w, to = static_cast<size_t>(y) * w;
        std::copy_n(z.colour.begin() + from, w, colour.begin() + to);
        std::copy_n(z.depth.begin() + from, w, depth.begin() + to);
    }
    // With both matrices at identity, the raster position (-1, -1) below is the viewport's lower
    // left corner. Under a camera's matrices it could be clipped, and glDrawPixels would then draw
    // nothing.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glViewport(0, 0, z.width, z.height);
    // The scissor limits glClear and glDrawPixels as well, and the whole image has to go in.
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 1);
    glClearDepth(1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glRasterPos2f(-1, -1);
    glDrawPixels(z.width, z.height, GL_BGRA, GL_UNSIGNED_BYTE, colour.data());
    // GL writes depths only while the depth test is on. GL_ALWAYS lets each loaded depth replace
    // what is there, including what the colour pass may have left when the test was still on from
    // an earlier draw.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_ALWAYS);
    // Drawing depths also makes fragments in the current raster colour; the mask keeps them from
    // painting over the colours just loaded.
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glDrawPixels(z.width, z.height, GL_DEPTH_COMPONENT, GL_FLOAT, depth.data());
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    // Nearer or equal depths pass from here on, so of two surfaces at the same depth the later one
    // shows.
    glDepthFunc(GL_LEQUAL);
}

// GL textures for the instances' textures, made for one draw.
class TextureCache {
public:
    // Needs the GL context to be current still. The cache therefore lives in an inner block of
    // lmDrawIObjList that closes before the context is let go.
    ~TextureCache()
    {
        for (const auto& [texture, name] : names_)
            glDeleteTextures(1, &name);
    }
    // Keyed by the record's address, so a texture that several instances share is uploaded once.
    // Returns 0 when there are no texels; that answer is kept too, and DrawInstance then draws
    // without a texture.
    GLuint Get(const lmtextyp* texture)
    {
        if (const auto found = names_.find(texture); found != names_.end())
            return found->second;
        const uint32_t* texels = Texels(*texture);
        GLuint name = 0;
        if (texels) {
            glGenTextures(1, &name);
            glBindTexture(GL_TEXTURE_2D, name);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
            // Only level 0 is uploaded. GL's default minifying filter expects mipmaps, and without
            // them the texture would count as incomplete and not be applied.
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
            // Rows from the top go in as GL's first rows, so v = 0 is the picture's top as elsewhere.
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB8, texture->info.width, texture->info.height, 0, GL_BGRA,
                         GL_UNSIGNED_BYTE, texels);
        }
        names_[texture] = name;
        return name;
    }

private:
    std::map<const lmtextyp*, GLuint> names_;
};

// The edges a wire frame shows: every edge of the triangles but those between two triangles of one
// plane (the diagonals that split a face into triangles). Each takes the material of the first
// triangle that has it.
struct Edge {
    uint32_t a, b, material;
};
// Collects each edge under a key that ignores direction, then leaves out those shared by exactly
// two triangles of one plane. A square split into triangles 0 1 2 and 0 2 3 has the edge 0-2 twice
// with equal normals, so its four sides remain. Only the first `triangleCount` triangles are
// looked at: a diagonal whose second triangle lies beyond them is seen once and shows.
std::vector<Edge> FaceEdges(const lmobjtyp& object, const std::vector<Vec3>& points, size_t triangleCount)
{
    struct Seen {
        int count = 0;
        Vec3 normal;
        uint32_t material = 0;
        bool coplanar = false;
    };
    std::map<std::pair<uint32_t, uint32_t>, Seen> edges;
    // The keys as they first turn up, so that lines are drawn in the order of the triangles and
    // not in the map's sorted order.
    std::vector<std::pair<uint32_t, uint32_t>> order;
    for (size_t t = 0; t < triangleCount; ++t) {
        const auto& index = object.triangles[t].index;
        // A triangle without area has a zero normal here. Its dot product with another normal is
        // 0, so the edges it shares are not dropped.
        const Vec3 normal =
            (points[index[1]] - points[index[0]]).Cross(points[index[2]] - points[index[0]]).Unit();
        for (int k = 0; k < 3; ++k) {
            // The smaller index comes first, so 2 to 0 in one triangle and 0 to 2 in its neighbour
            // meet under the same key.
            const auto key = std::minmax(index[k], index[(k + 1) % 3]);
            Seen& seen = edges[key];
            if (seen.count++ == 0) {
                seen.normal = normal;
                seen.material = object.triangles[t].material;
                order.push_back(key);
            } else {
                // The absolute value makes triangles of opposite winding count as one plane; the
                // tolerance allows an angle of about 0.08 degrees. A third triangle on the edge
                // sets the flag back to false, so the edge shows.
                seen.coplanar = seen.count == 2 && std::abs(seen.normal.Dot(normal)) > 1 - 1e-6;
            }
        }
    }
    std::vector<Edge> shown;
    for (const auto& key : order)
        if (const Seen& seen = edges[key]; !seen.coplanar)
            shown.push_back(Edge{key.first, key.second, seen.material});
    return shown;
}

// Draws an instance's triangles in world coordinates; answers how many it drew (at most `budget`,
// negative: no limit).
long DrawInstance(const lmiobjtyp& instance, const Camera& camera, const Lighting& lighting, bool wireFrame,
                  long budget, TextureCache& textures)
{
    const lmobjtyp& object = *instance.object;
    const Matrix m = FromFloats(instance.matrix);
    // Each vertex is transformed once, in the order of object.vertices, so that the triangles'
    // indices serve both arrays.
    std::vector<Vec3> points(object.vertices.size());
    for (size_t i = 0; i < points.size(); ++i) {
        const lmvertextyp& v = object.vertices[i];
        points[i] = TransformPoint(Vec3{v.x, v.y, v.z}, m);
    }
    if (wireFrame) {
        // The budget counts triangles here too, not lines, and the function returns that count, so
        // both modes use up the limit alike.
        const size_t count = budget >= 0 ? std::min(object.triangles.size(), static_cast<size_t>(budget))
                                         : object.triangles.size();
        glDisable(GL_TEXTURE_2D);
        glBegin(GL_LINES);
        for (const Edge& edge : FaceEdges(object, points, count)) {
            glColor3fv(object.materials[edge.material].diffuse);
            glVertex3d(points[edge.a].x, points[edge.a].y, points[edge.a].z);
            glVertex3d(points[edge.b].x, points[edge.b].y, points[edge.b].z);
        }
        glEnd();
        return static_cast<long>(count);
    }
    long drawn = 0;
    for (const lmtriangle& triangle : object.triangles) {
        if (budget >= 0 && drawn >= budget)
            break;
        const lmmaterialtyp& material = object.materials[triangle.material];
        const Vec3 corner[3] = {points[triangle.index[0]], points[triangle.index[1]], points[triangle.index[2]]};
        GLuint texture = 0;
        const int textureIndex = material.textureIndex;
        // Texture indices start at 1: index 1 is textures[0], and 0 means none. An index beyond
        // the count, a missing array or an empty entry leaves the triangle with its material's
        // colour only.
        if ((material.flags & kLmMaterialTextured) && instance.textures && textureIndex >= 1 &&
            textureIndex <= instance.textureCount && instance.textures[textureIndex - 1])
            texture = textures.Get(instance.textures[textureIndex - 1]);
        // GL does not allow texture state to change between glBegin and glEnd, which is why each
        // triangle has a pair of its own.
        if (texture) {
            glEnable(GL_TEXTURE_2D);
            glBindTexture(GL_TEXTURE_2D, texture);
        } else {
            glDisable(GL_TEXTURE_2D);
        }
        // One normal for the whole triangle; only the corner's position changes in the calls of
        // Shade.
        const Vec3 normal = (corner[1] - corner[0]).Cross(corner[2] - corner[0]).Unit();
        glBegin(GL_TRIANGLES);
        for (int k = 0; k < 3; ++k) {
            const lmvertextyp& v = object.vertices[triangle.index[k]];
            // Lit on the side the eye sees.
            const Vec3 toEye = camera.perspective ? camera.eye - corner[k] : camera.forward * -1;
            const Vec3 facing = normal.Dot(toEye) < 0 ? normal * -1 : normal;
            float rgb[3];
            Shade(lighting, material, corner[k], facing, material.diffuse, rgb);
            // Colour and texture coordinates come before glVertex, which takes the values current
            // at that moment. With a texture, GL multiplies this colour by the texel.
            glColor3fv(rgb);
            glTexCoord2f(v.u, v.v);
            glVertex3d(corner[k].x, corner[k].y, corner[k].z);
        }
        glEnd();
        ++drawn;
    }
    // The context's state lasts into the next draw, where LoadImage's glDrawPixels would otherwise
    // be textured.
    glDisable(GL_TEXTURE_2D);
    return drawn;
}

// GL's picture (through the DIB section's rows) and depths back into the image.
bool StoreImage(Target& target, lmzbuffertyp& z)
{
    std::vector<float>& depth = target.Depths(z.depth.size());
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, z.width, z.height, GL_DEPTH_COMPONENT, GL_FLOAT, depth.data());
    // On failure the image is still untouched, as the depths have so far gone only into the
    // target's buffer.
    if (!SwapBuffers(target.Dc()))
        return false;
    const size_t w = static_cast<size_t>(z.width);
    for (int y = 0; y < z.height; ++y) {
        const size_t from = static_cast<size_t>(z.height - 1 - y) * w, to = static_cast<size_t>(y) * w;
        // The mask clears the top byte, so the image keeps plain 0x00RRGGBB pixels whatever GL put
        // there.
        for (size_t x = 0; x < w; ++x)
            z.colour[to + x] = target.Bits()[from + x] & 0xFFFFFFu;
        std::copy_n(depth.begin() + from, w, z.depth.begin() + to);
    }
    return true;
}

}  // namespace

// Draws the instances of a null-terminated list on top of what the image already holds: the image
// is loaded into GL, the instances are drawn once for each rectangle of the shape, and the result
// is copied back. Mode 0 is the wire frame and mode 3 the shaded picture; other modes return 0, as
// do a missing argument, an unusable camera and a GL failure.
int lmDrawIObjList(const lmrendercontext* context, lmiobjtyp* const* list, const lmshapetyp* shape, int32_t)
{
    if (!context || !list || !context->world || !context->zbuffer ||
        (context->mode != 0 && context->mode != 3))
        return 0;
    lmzbuffertyp& z = *context->zbuffer;
    const lmworldtyp& world = context->world->world;
    Camera camera;
    if (!MakeCamera(world, camera))
        return 0;
    const Lighting lighting = CurrentLighting();
    // Held until the function returns, as the target's buffers and context are in use throughout.
    std::lock_guard lock(targetMutex);
    Target& target = SharedTarget();
    if (!target.Prepare(z.width, z.height) || !wglMakeCurrent(target.Dc(), target.Context()))
        return 0;
    // Comes before the camera and the viewport are set, because it resets both for its own use.
    LoadImage(target, z);
    const bool ownViewport = context->viewportWidth > 0 && context->viewportHeight > 0;
    // The window is fitted to the area drawn into, the viewport or else the whole image, so that
    // the picture is not stretched.
    camera.FitTo(ownViewport ? context->viewportWidth : z.width, ownViewport ? context->viewportHeight : z.height);
    SetCamera(world, camera);
    // With the depth test off GL writes no depths either, so a wire frame adds colours to the
    // image but leaves no depths for later draws.
    const bool wireFrame = context->mode == 0;
    glShadeModel(GL_SMOOTH);
    // Shade has already worked out the corner colours, so GL only blends them across the triangle.
    // Culling is off because DrawInstance lights whichever side faces the eye.
    glDisable(GL_LIGHTING);
    glDisable(GL_CULL_FACE);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    // Every edge of a wire frame shows, hidden or not.
    if (wireFrame)
        glDisable(GL_DEPTH_TEST);
    else
        glEnable(GL_DEPTH_TEST);
    if (ownViewport)
        glViewport(context->viewportX, context->viewportY, context->viewportWidth, context->viewportHeight);
    else
        glViewport(0, 0, z.width, z.height);

    std::vector<recttyp> rects;
    if (shape && !shape->rects.empty())
        rects = shape->rects;
    else
        rects.push_back(recttyp{0, 0, z.width, z.height});
    glEnable(GL_SCISSOR_TEST);
    {
        TextureCache textures;
        for (const recttyp& rect : rects) {
            glScissor(rect.x, rect.y, rect.width, rect.height);
            // Starts afresh for each rectangle, so all of them show the same triangles. With a
            // limit of 100, instances of 60 and 80 triangles draw 60 and 40, and the rest of the
            // list is skipped; -1 means no limit.
            long budget = context->polygonLimit > 0 ? context->polygonLimit : -1;
            for (lmiobjtyp* const* entry = list; *entry; ++entry) {
                if (!(*entry)->object || budget == 0)
                    continue;
                const long drawn = DrawInstance(**entry, camera, lighting, wireFrame, budget, textures);
                // Leaves the -1 of an unlimited draw alone.
                if (budget > 0)
                    budget -= drawn;
            }
        }
    }
    glDisable(GL_SCISSOR_TEST);
    // StoreImage reads the DIB section's memory directly, so GL has to be done with it first.
    glFinish();
    const bool stored = StoreImage(target, z);
    // A context can be current in one thread only; letting it go allows the next draw to come from
    // another thread.
    wglMakeCurrent(nullptr, nullptr);
    return stored ? 1 : 0;
}
