/*
 * Reads how many records the vertex, half-edge, edge and face pools have handed out, so that a
 * test can compare the counts before and after. The pools are reached through static calls and
 * shared by all meshes, so any mesh still alive counts too.
 */
#include "PoolUsage.h"

#include "mesh/CtvEdge.h"
#include "mesh/CtvFace.h"
#include "mesh/CtvHalfEdge.h"
#include "mesh/CtvVertex.h"

PoolUsage CurrentPoolUsage()
{
    PoolUsage usage;
    usage.vertices = CtvVertex::GetPool().GetRecordsInUse();
    usage.halfEdges = CtvHalfEdge::GetPool().GetRecordsInUse();
    usage.edges = CtvEdge::GetPool().GetRecordsInUse();
    usage.faces = CtvFace::GetPool().GetRecordsInUse();
    // One total over the four pools, so it does not tell which of them grew.
    usage.blocks = CtvVertex::GetPool().GetBlockCount() + CtvHalfEdge::GetPool().GetBlockCount() +
                   CtvEdge::GetPool().GetBlockCount() + CtvFace::GetPool().GetBlockCount();
    return usage;
}

// GoogleTest uses this to print both sides when a comparison fails.
std::ostream& operator<<(std::ostream& out, const PoolUsage& usage)
{
    return out << "vertices " << usage.vertices << ", half-edges " << usage.halfEdges << ", edges " << usage.edges
               << ", faces " << usage.faces << ", blocks " << usage.blocks;
}
