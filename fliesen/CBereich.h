// One polygonal object of an element's plan: the working-area outline, an exterior mask, an
// opening or a tiled area. Coordinates are metres, y up; the outline is closed (last = first).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "fliesen/Geometry.h"
#include "fliesen/TileLayout.h"
#include "fliesen/WorldTransform.h"
#include "win/WinTypes.h"

namespace fliesen {

enum BereichKind : uint8_t {
    kKindWorkingArea = 1,
    kKindExteriorMask = 2,
    kKindWallOpening = 3,
    kKindFloorHole = 4,
    kKindWindow = 6,
    kKindDoor = 7,
    kKindTiled = 52,  // kinds above 50 are tiled areas
};

enum BereichFlag : uint16_t {
    kBereichSelected = 0x01,
    kBereichPenFollowsSelection = 0x02,
    kBereichVisible = 0x04,
    kBereichContour = 0x08,
    kBereichFixed = 0x10,  // the whole-surface tiled area
    kBereichMovable = 0x20,
    kBereichRectangle = 0x40,  // point tests use the bounding box alone
    kBereichSheet = 0x80,
};

constexpr COLORREF kMaskGrey = 9211020;

// The outline a drag shows while an object or one of its vertices is dragged.
struct DragPreview {
    POINT start{0, 0};    // pixels
    POINT current{0, 0};  // pixels
    int vertex = -1;      // counted from 1; none when negative
    std::vector<POINT> drawn;  // the outline on screen, in pixels
};

class CBereich {
public:
    CBereich(uint8_t kind, uint16_t flags);
    ~CBereich();
    CBereich(const CBereich&) = delete;
    CBereich& operator=(const CBereich&) = delete;

    bool IsTiled() const { return kind > 50; }
    bool HasFlag(uint16_t flag) const { return (flags & flag) != 0; }
    int RealVertexCount() const { return outline.empty() ? 0 : static_cast<int>(outline.size()) - 1; }

    // Replaces the outline, closing it and dropping repeated points; 0 (nothing changed) for
    // fewer than one point, else the point count.
    int SetPolygon(const PointF* points, int count);
    void RecomputeBoundingBox();
    // Non-zero when the point is inside (even-odd) or on the border.
    int ContainsPoint(PointF point) const;
    bool Overlaps(const CBereich& other) const;
    void SetSelected(bool on);
    void SetFlags(uint16_t mask, bool on);
    void Invalidate() const;
    void Translate(float dx, float dy);
    bool Edge(int index, PointF& from, PointF& to) const;
    // The point moved along edge i (parallel) or across it; false for an invalid edge or when the
    // result equals the point.
    bool EdgeGuidedPoint(PointF point, int edge, bool parallel, PointF& out) const;
    int NearestVertex(PointF point) const;
    int FindVertexNear(PointF point, float distance) const;
    void Reverse();
    // True when the outline runs clockwise in y-up coordinates, judged at its vertex of minimum x.
    bool OrientationTest() const;
    std::unique_ptr<CBereich> Clone() const;
    // With copy a moved clone (the caller owns it); without, this object moved (null answered).
    std::unique_ptr<CBereich> CloneMoved(float dx, float dy, bool copy);
    void RemoveTextur();
    // The outline pass of one object.
    void DrawOutline(HDC dc, const WorldTransform& transform, const BoxF& visible) const;
    void DrawVertexHandles(HDC dc, const WorldTransform& transform) const;
    // Step 0 erases the outline on screen; step 2 first takes a vertex as the start; steps 1 and 2
    // show the outline moved by (current - start), inverted, in place of the one shown before.
    void DrawDragPreview(HDC dc, const WorldTransform& transform, DragPreview& preview, int step) const;

    std::vector<PointF> outline;
    BoxF boundingBox{0, 0, 0, 0};
    uint16_t extremeVertices[4] = {0, 0, 0, 0};  // minimum x, minimum y, maximum x, maximum y
    uint8_t kind;
    uint16_t layerId = 0;
    uint16_t flags;
    HPEN pen = nullptr;
    HBRUSH brush = nullptr;
    TileLayout layout;
    // Visible pieces of a tiled area, each as its triangles (three points each).
    std::vector<std::vector<PointF>> pieces;

private:
    void ReleaseTextures();
};

}  // namespace fliesen
