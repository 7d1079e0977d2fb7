// What the contour editor and its actions need to know of each kind of contour they edit.
#pragma once

#include "core/CtvContourNodesIterator.h"
#include "core/CtvHotSpot.h"
#include "core/CtvPolygon2D.h"
#include "core/CtvVect2.h"
#include "numeric/CtvVect3.h"

// Vector: the position of a node; NodesIterator: the iterator that stands on a node of a stored
// contour; CopyOutline: the copy that an action keeps to put a contour's nodes back: its name, id,
// kind and nodes (positions and flags).
template <class T>
struct CtvContourKind;

// The polygons drawn on shots: the copy is the whole polygon.
template <>
struct CtvContourKind<CtvPolygon2D> {
    using Vector = CtvVect2<double>;
    using NodesIterator = CtvContourNodesIterator<Vector>;

    static CtvPolygon2D CopyOutline(const CtvPolygon2D& contour) { return contour; }
};

// The hot spots of a panorama: the copy holds the polygon alone, not the link data.
template <>
struct CtvContourKind<CtvHotSpot> {
    using Vector = CtvVect3<double>;
    using NodesIterator = CtvContourNodesIterator<Vector>;

    static CtvHotSpot CopyOutline(const CtvHotSpot& contour)
    {
        CtvHotSpot copy;
        static_cast<CtvPolygon3D&>(copy) = contour;
        return copy;
    }
};
