/*
 * Computes volume, Euler characteristic and corner counts from face rings, positions and list
 * sizes, changing nothing in the mesh.
 */
#include "MeshMeasures.h"

#include <vector>

#include "mesh/CtvFace.h"
#include "mesh/CtvTopoMesh.h"
#include "mesh/CtvVertex.h"

double SignedVolume(const CtvTopoMesh& mesh)
{
    return SignedVolume(mesh, 0);
}

double SignedVolume(const CtvTopoMesh& mesh, int first)
{
    double volume = 0;
    for (int i = first; i < mesh.faces.GetCount(); ++i) {
        CtvCollection<CtvVertex*> corners;
        mesh.faces.ElementAt(i)->GetVertices(corners);
        const CtvVect3<double> p0 = corners.ElementAt(0)->position;
        for (int k = 1; k + 1 < corners.GetCount(); ++k) {
            const CtvVect3<double> p1 = corners.ElementAt(k)->position;
            const CtvVect3<double> p2 = corners.ElementAt(k + 1)->position;
            // For the unit cube at the origin, the three faces in planes through the origin add 0
            // and the other three add 1/3 each, giving 1.
            volume += p0.Dot(p1.Cross(p2)) / 6;
        }
    }
    return volume;
}

int EulerCharacteristic(const CtvTopoMesh& mesh)
{
    // Separate closed pieces add up: two unjoined cubes give 16 - 24 + 12 = 4.
    return mesh.GetVertexCount() - mesh.GetEdgeCount() + mesh.GetFaceCount();
}

int CornerCount(const CtvFace* f)
{
    CtvCollection<CtvVertex*> corners;
    f->GetVertices(corners);
    return corners.GetCount();
}
