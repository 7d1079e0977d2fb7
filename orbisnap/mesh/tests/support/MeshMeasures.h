// Measures of a whole mesh that tests check shapes by, computed from positions and rings alone.
#pragma once

class CtvTopoMesh;
class CtvFace;

// The volume enclosed by the faces, positive when they face outwards: the sum over each face's
// fan of triangles from its first corner of the signed volumes of the tetrahedra they make with
// the origin. Meaningful for closed meshes.
double SignedVolume(const CtvTopoMesh& mesh);
// The same over the faces from index first to the end of the list.
double SignedVolume(const CtvTopoMesh& mesh, int first);
// V - E + F: 2 for a closed surface of one piece without holes.
int EulerCharacteristic(const CtvTopoMesh& mesh);
// The number of the face's corners.
int CornerCount(const CtvFace* f);
