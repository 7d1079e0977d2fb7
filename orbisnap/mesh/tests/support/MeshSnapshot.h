// A canonical text of a mesh, so that "nothing changed" or "the copy equals the source" is one
// string comparison whose difference shows what changed.
#pragma once

#include <string>

class CtvTopoMesh;

struct MeshSnapshotOptions {
    bool marks = true;  // record marks and currentMark
    bool tagged = true;
};

// Counts; each vertex (position, flags, mark, cached normal); each edge (end vertices by index,
// flags, sharp, mark, the UV record of each half-edge); each face (its ring by vertex index from
// halfEdge, sideCount, flags, mark, material ids, the UV record of each corner); the UV records,
// numbered by first use along the edges and then along the uvs list, with their coordinates and
// marks; and the uvs list as those numbers. Records are named by list index, so two meshes built
// alike give the same text.
std::string MeshSnapshot(const CtvTopoMesh& mesh, const MeshSnapshotOptions& options = {});
