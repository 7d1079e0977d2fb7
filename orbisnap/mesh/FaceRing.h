// The walk over a face's ring shared by the mesh code (private to this folder).
#pragma once

#include "CtvFace.h"
#include "CtvHalfEdge.h"

// Calls visit (h) for each half-edge of f's ring, from halfEdge along next, until the walk is back
// at halfEdge or a half-edge has no next. Nothing for a face without ring.
template <class Visit>
void ForEachRingHalfEdge(const CtvFace* f, Visit visit)
{
    CtvHalfEdge* const start = f->halfEdge;
    if (!start)
        return;
    CtvHalfEdge* h = start;
    do {
        visit(h);
        h = h->next;
    } while (h && h != start);
}
