// The cut shared by the edge and vertex chamfers (private to the mesh folder).
#pragma once

#include "mesh/CtvEdge.h"
#include "mesh/CtvTopoMeshEditor.h"
#include "mesh/CtvVertex.h"

// Cuts the edge at the fraction t of its length from each of its ends that carries the mark: one
// cut when one end carries it, two when both do (the second on the piece the first left, at
// 1 - t / (1 - t) of it, so that it too lies at t of the whole length from its end). The cut
// parameters are single precision, as every edge split takes them.
inline void CutFromMarkedEnds(CtvTopoMeshEditor& editor, CtvEdge* edge, double t, int mark)
{
    CtvVertex *a, *b;
    edge->GetVertices(a, b);
    if (a->mark != mark) {
        editor.SplitEdge(edge, static_cast<float>(t));
    } else if (b->mark != mark) {
        editor.SplitEdge(edge, static_cast<float>(1 - t));
    } else {
        editor.SplitEdge(edge, static_cast<float>(t));
        editor.SplitEdge(edge, static_cast<float>(1 - t / (1 - t)));
    }
}
