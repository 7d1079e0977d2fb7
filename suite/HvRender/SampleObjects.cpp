/*
 * Builds small ready-made objects and pictures, draws thumbnails of objects with the 2D raster
 * functions, and replaces an object's article texts. A thumbnail goes from the object's bounds to
 * one common scale, then through two views, each of which collects its faces, sorts them by depth
 * and paints them into a shared raster context. That context becomes a texture and then the bytes
 * of a BMP file. Nothing here keeps state between calls.
 */
#include "HvRender/SampleObjects.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "MeshObject.h"
#include "TextureStore.h"

namespace hvrender {

ObjectFileContent SampleBox(float x, float y, float z)
{
    ObjectFileContent box;
    box.extents[0] = x;
    box.extents[1] = y;
    box.extents[2] = z;
    box.centreHeight = z / 2;
    // The three bits of i choose the corner, with corner 0 at the origin: i = 5 is (x, 0, z). The
    // quads below rely on this numbering.
    for (int i = 0; i < 8; ++i)
        box.vertices.push_back(lmvertextyp{(i & 1) ? x : 0, (i & 2) ? y : 0, (i & 4) ? z : 0, 0, 0});
    // Corners counter-clockwise seen from outside.
    const uint32_t quads[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    for (const auto& q : quads)
        box.faces.push_back(lmfacetyp{{q[0], q[1], q[2], q[3]}, 1, 0, 0});
    box.materials.push_back(DefaultMaterial());
    return box;
}

ObjectFileContent SampleTexturedQuad(const std::string& texture)
{
    ObjectFileContent quad;
    quad.extents[0] = 1;
    quad.extents[2] = 1;
    quad.centreHeight = 0.5f;
    // v runs against z, from 1 at z = 0 to 0 at z = 1, so v = 0 is the upper edge.
    quad.vertices = {{0, 0, 0, 0, 1}, {1, 0, 0, 1, 1}, {1, 0, 1, 1, 0}, {0, 0, 1, 0, 0}};
    quad.faces = {lmfacetyp{{0, 3, 2, 1}, 1, 0, 0}, lmfacetyp{{0, 1, 2, 3}, 1, 0, 0}};
    lmmaterialtyp material = DefaultMaterial();
    // White leaves the texture's own colours unchanged where the two are multiplied, as
    // lmRayTraceObj does.
    std::fill(std::begin(material.diffuse), std::end(material.diffuse), 1.0f);
    material.flags = kLmMaterialTextured;
    material.textureIndex = 1;
    quad.materials.push_back(material);
    quad.textures.push_back(texture);
    return quad;
}

std::string SampleThumbnail(uint32_t rgb)
{
    constexpr int kSide = 32;
    std::vector<uint32_t> texels(kSide * kSide, 0xFFFFFF);
    for (int y = 6; y < 26; ++y)
        for (int x = 6; x < 26; ++x)
            texels[y * kSide + x] = rgb & 0xFFFFFF;
    return BmpFileImage(kSide, kSide, texels.data(), 24, 0, 0);
}

namespace {

constexpr int kThumbnailSide = 96;
constexpr int kViewHeight = kThumbnailSide / 2;  // the side view above, the plan below
constexpr float kViewMargin = 4;
constexpr uint32_t kWhite = 0xFFFFFF;

// One of the two views: which axis runs up the picture and which one points at the viewer, and
// where the view's centre stands in the picture.
struct View {
    int up;        // 2 (z) for the side view, 1 (y) for the plan
    int toViewer;  // the viewer looks along this axis: -y at the side, -z from above
    float toViewerSign;
    float centreRow;
};

uint32_t Scaled(uint32_t rgb, float factor)
{
    const auto channel = [&](int shift) {
        return static_cast<uint32_t>(std::lround(std::min(255.0f, ((rgb >> shift) & 0xFF) * factor))) << shift;
    };
    return channel(16) | channel(8) | channel(0);
}

float Coordinate(const lmvertextyp& v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }

// The corners a face uses: three for a triangle (the fourth index repeating the third or unused).
std::vector<const lmvertextyp*> Corners(const ObjectFileContent& object, const lmfacetyp& face)
{
    // One index past the vertices discards the whole face, and so do fewer than three corners; the
    // caller takes an empty list as nothing to draw. The pointers hold only while object.vertices
    // is unchanged.
    std::vector<const lmvertextyp*> corners;
    for (int i = 0; i < 4; ++i) {
        const uint32_t index = face.index[i];
        if (index == kLmNoIndex || (i == 3 && index == face.index[2]))
            continue;
        if (index >= object.vertices.size())
            return {};
        corners.push_back(&object.vertices[index]);
    }
    return corners.size() >= 3 ? corners : std::vector<const lmvertextyp*>{};
}

// How squarely the face looks along `axis`, 0 to 1: its normal's part along it (Newell's sum).
float Facing(const std::vector<const lmvertextyp*>& corners, int axis)
{
    // Summing over all edges also works for four corners that are not quite in one plane. The
    // absolute value makes the winding irrelevant, and a face without area gives 0.
    double normal[3] = {0, 0, 0};
    for (size_t i = 0; i < corners.size(); ++i) {
        const lmvertextyp& a = *corners[i];
        const lmvertextyp& b = *corners[(i + 1) % corners.size()];
        normal[0] += (static_cast<double>(a.y) - b.y) * (static_cast<double>(a.z) + b.z);
        normal[1] += (static_cast<double>(a.z) - b.z) * (static_cast<double>(a.x) + b.x);
        normal[2] += (static_cast<double>(a.x) - b.x) * (static_cast<double>(a.y) + b.y);
    }
    const double length = std::sqrt(normal[0] * normal[0] + normal[1] * normal[1] + normal[2] * normal[2]);
    return length > 0 ? static_cast<float>(std::fabs(normal[axis]) / length) : 0.0f;
}

}  // namespace

std::string ObjectThumbnail(const ObjectFileContent& object, uint32_t rgb)
{
    float low[3] = {0, 0, 0}, high[3] = {0, 0, 0};
    for (size_t i = 0; i < object.vertices.size(); ++i)
        for (int axis = 0; axis < 3; ++axis) {
            const float c = Coordinate(object.vertices[i], axis);
            // Starting from the first vertex rather than 0 keeps the origin out of the bounds of
            // an object that lies away from it.
            low[axis] = i == 0 ? c : std::min(low[axis], c);
            high[axis] = i == 0 ? c : std::max(high[axis], c);
        }
    // One scale for both views, fitting the object's width across and each view's height up.
    const float room[3] = {kThumbnailSide - 2 * kViewMargin, kViewHeight - 2 * kViewMargin, kViewHeight - 2 * kViewMargin};
    // 0 stands for not set yet. Flat axes are skipped, as they would divide by zero. An object 2
    // wide, 1 deep and 0.5 high gives 88 / 2 = 44, 40 / 1 = 40 and 40 / 0.5 = 80, so the scale is
    // 40.
    float scale = 0;
    for (int axis = 0; axis < 3; ++axis) {
        const float span = high[axis] - low[axis];
        if (span > 0 && std::isfinite(span))
            scale = scale == 0 ? room[axis] / span : std::min(scale, room[axis] / span);
    }

    lm2DContext* context = nullptr;
    if (!lm2DInit(kThumbnailSide, kThumbnailSide, kWhite, &context, nullptr))
        return {};
    const View views[] = {{2, 1, -1, kViewHeight / 2.0f}, {1, 2, 1, kViewHeight + kViewHeight / 2.0f}};
    for (const View& view : views) {
        // Far faces first, so that near ones cover them.
        std::vector<std::pair<float, std::vector<const lmvertextyp*>>> faces;
        for (const lmfacetyp& face : object.faces) {
            std::vector<const lmvertextyp*> corners = Corners(object, face);
            if (corners.empty())
                continue;
            // Mean depth of the corners, signed so that larger is nearer: in the side view y = 2
            // counts as -2 and lies behind y = 0.
            float nearness = 0;
            for (const lmvertextyp* corner : corners)
                nearness += view.toViewerSign * Coordinate(*corner, view.toViewer) / static_cast<float>(corners.size());
            faces.emplace_back(nearness, std::move(corners));
        }
        std::stable_sort(faces.begin(), faces.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        for (const auto& [nearness, corners] : faces) {
            // Rows grow downwards, so height is subtracted: at scale 40, a corner 0.25 above the
            // middle lands 10 rows above centreRow.
            std::vector<lm2DVertex> outline;
            for (const lmvertextyp* corner : corners)
                outline.push_back(lm2DVertex{
                    kThumbnailSide / 2.0f + (corner->x - (low[0] + high[0]) / 2) * scale,
                    view.centreRow - (Coordinate(*corner, view.up) - (low[view.up] + high[view.up]) / 2) * scale, 0, 0});
            const auto count = static_cast<int32_t>(outline.size());
            // Brightness runs from 0.55 for a face seen edge-on to 1 for one seen squarely. The
            // outline goes on after the fill; its scaled colour has only 24 bits, so it cannot be
            // the -1 that means no outline.
            lm2DColPol(context, count, outline.data(), Scaled(rgb, 0.55f + 0.45f * Facing(corners, view.toViewer)));
            lm2DColPolLine(context, count, outline.data(), static_cast<int32_t>(Scaled(rgb, 0.4f)), 0);
        }
    }
    lmtextyp* texture = nullptr;
    const bool drawn = lm2DToTex(context, 0, &texture, nullptr) != 0;
    lm2DFree(&context);
    std::string picture = drawn ? BmpFileImage(kThumbnailSide, kThumbnailSide, Texels(*texture), 24, 0, 0) : "";
    lmDelTex(&texture);
    return picture;
}

void SetArticleTexts(ObjectFileContent& content, const std::vector<std::string>& texts)
{
    // Dropping old chunks first leaves exactly one with this id, at the end; the others keep their
    // order.
    std::erase_if(content.chunks, [](const ObjectChunkData& c) { return c.id == kLmChunkArticleTexts; });
    content.chunks.push_back(ObjectChunkData{kLmChunkArticleTexts, ArticleTextsChunk(texts)});
}

}  // namespace hvrender
