// The plan's single list of objects in z-order: sorted by kind, ascending, and among equal kinds
// the most recently inserted first. Index 0 is the topmost object; the whole-surface tiled area
// is always the last one.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "fliesen/CBereich.h"

namespace fliesen {

class CBereichListe {
public:
    CBereichListe() = default;
    ~CBereichListe() = default;  // the engine clears the list while its state is whole
    CBereichListe(const CBereichListe&) = delete;
    CBereichListe& operator=(const CBereichListe&) = delete;

    // Takes ownership; answers the position.
    int Insert(std::unique_ptr<CBereich> object);
    // Null for an outline a plan cannot hold (a point beyond its bounds, too many points).
    CBereich* AddPolygonBereich(const PointF* points, int count, uint8_t kind, uint16_t flags);
    CBereich* AddRectBereich(float x1, float y1, float x2, float y2, uint8_t kind);
    int DeleteSelected();
    // Takes the object out of the list without deleting it; null when absent.
    std::unique_ptr<CBereich> Remove(CBereich* object);
    void DeleteTiledAreas();
    void Clear();
    int GetAnzBereiche() const;
    int ChangeZOrder(CBereich* area, bool toFront);
    // The whole-surface tiled area over the working-area outline, unless there is one.
    void CreateWorkingArea(const CBereich* workingArea);
    void AssignLayerIds();
    uint16_t NextFreeLayerId() const;
    bool LayerIdUsed(uint16_t id) const;
    CBereich* FixedObject() const;
    void DeselectFixed();
    // Sets or clears the contour flag of every object with a tile.
    void SetConturMode(bool on);
    // Turns every tiled area counter-clockwise and computes its visible pieces.
    void RecalcZOrder();
    int CountOfKind(uint8_t kind) const;
    // Computes the visible pieces of one tiled area: its outline minus the exterior masks and
    // every object above it. Kept empty when nothing cuts it or tessellation fails.
    void ComputePieces(CBereich& area);
    // Selects what lies at the world point (guide lines, areas; flags of HitTestFlag) and tells
    // the caller through events; always 1.
    int HitTest(float x, float y, int32_t flags);
    // The outline passes of the tile window's paint.
    void Draw(HDC dc, const WorldTransform& transform, const BoxF& visible) const;
    // The marks of the selection drawn over everything else: the texture-origin marker of every
    // selected tiled area.
    void DrawMarkers(HDC dc, const WorldTransform& transform) const;

    size_t Size() const { return m_objects.size(); }
    CBereich* At(size_t index) const { return m_objects[index].get(); }
    int IndexOf(const CBereich* object) const;
    std::vector<std::unique_ptr<CBereich>>& ImportedPolygons() { return m_imported; }
    // Deletes the imported set, dropping the selection when it points into it.
    void ClearImported();
    // The bounding box of the imported set; minX > maxX when it is empty.
    BoxF ImportedBox() const;
    // Moves the imported polygons (all but the sheet) into the list and empties the set. With a
    // valid (x1, y1) the set is fitted into the rectangle keeping its proportions; with x1 =
    // FLT_MAX it keeps its scale and its lower-left corner lands on (x2, y2). False, with nothing
    // placed, for an empty set or a rectangle without width or height; false too, with the set
    // dropped, when it would land beyond what a plan holds.
    bool PlaceSheet(float x1, float y1, float x2, float y2);
    bool loading = false;  // set while a stored plan is read: stored layer ids are kept

private:
    std::vector<std::unique_ptr<CBereich>> m_imported;
    std::vector<std::unique_ptr<CBereich>> m_objects;
};

}  // namespace fliesen
