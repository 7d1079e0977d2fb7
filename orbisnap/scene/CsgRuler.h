// The measuring node of the 3D view: a mesh node whose mesh is one edge between two vertices, the
// ruler's start and end, with its length shown as a label at its middle. The node keeps its own
// origin at the middle of the two ends: every change of an end moves the node's translation there
// and expresses both ends relative to it, so that they keep their places in the world.
#pragma once

#include "CsgMesh.h"

class CtvVertex;

class CsgRuler : public CsgMesh {
public:
    // From (-1, 0, 0) to (1, 0, 0).
    CsgRuler();
    CsgRuler(double x1, double y1, double z1, double x2, double y2, double z2);
    ~CsgRuler() override;

    // A default ruler with a copy of the transform values and of both end positions; nothing else.
    CtvEntity* Clone() const override;
    // Ends and edge in immediate mode by component mode, and the length label in material passes.
    // A null pass draws nothing.
    void DrawContents(CsgDrawContext* context, CsgMaterial* pass) override;
    // A ruler is never picked or framed as a whole (kind 7). Kind 0 names the vertices, then the
    // edge; 5 the edge; 6 the vertices.
    bool IsInRect(const CtvRect& rect, CsgDrawContext* context, int kind, CtvCollection<const CtvEntity*>* picked) override;
    bool IsInRect(const CtvRect& rect, CsgDrawContext* context, int kind, CtvCollection<int>* names) override;
    // Kinds 0 and 6 report the world position of the vertex of the name found; kind 5 the point of
    // the pick ray nearest the edge's line, (0, 0, 0) when they are parallel.
    bool Pick(const CtvPoint& pixel, CsgDrawContext* context, CtvVect3<double>* hit, int kind, int* index) override;
    // The target becomes a copy of the ruler's mesh.
    void BuildProxyMesh(CtvTopoMesh& target) override;

    // Positions in the ruler's own coordinates; each setter ends with Recentre.
    void SetPoints(double x1, double y1, double z1, double x2, double y2, double z2);
    void SetStart(double x, double y, double z);
    void SetEnd(double x, double y, double z);
    void SetStartX(double v);
    void SetStartY(double v);
    void SetStartZ(double v);
    void SetEndX(double v);
    void SetEndY(double v);
    void SetEndZ(double v);
    CtvVect3<double> GetStart() const;
    CtvVect3<double> GetEnd() const;
    double GetStartX() const { return GetStart().x; }
    double GetStartY() const { return GetStart().y; }
    double GetStartZ() const { return GetStart().z; }
    double GetEndX() const { return GetEnd().x; }
    double GetEndY() const { return GetEnd().y; }
    double GetEndZ() const { return GetEnd().z; }
    // Measured between the ends' world positions.
    double GetLength();
    double GetLengthX();
    double GetLengthY();
    double GetLengthZ();

    // Moves the node's origin to the middle of the ends, expressed in the parent's space so that
    // both ends keep their world positions, and clears the pivots.
    void Recentre();

    // The label as drawn: the length with the draw context's number of decimals.
    CtvString GetLabel();

private:
    void MakeEnds(const CtvVect3<double>& a, const CtvVect3<double>& b);
    CtvVect3<double> WorldStart() { return TransformPoint(GetStart(), kWorld); }
    CtvVect3<double> WorldEnd() { return TransformPoint(GetEnd(), kWorld); }

    CtvVertex* start = nullptr;  // owned by the mesh
    CtvVertex* end = nullptr;
};
