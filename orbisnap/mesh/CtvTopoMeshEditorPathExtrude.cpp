// Extrusion of faces along a path of points: at each point the caps turn to follow the path and
// are extruded by the step to it.
#include "CtvTopoMeshEditor.h"

#include <algorithm>
#include <cmath>

#include "CtvFace.h"
#include "CtvTopoMesh.h"
#include "CtvVertex.h"
#include "detail/EditorLists.h"
#include "detail/MeshVectorMath.h"
#include "numeric/CtvMatrix33.h"
#include "numeric/CtvQuaternion.h"

namespace {

using Vec = CtvVect3<double>;

bool IsZero(const Vec& v)
{
    return v.x == 0 && v.y == 0 && v.z == 0;
}

}  // namespace

int CtvTopoMeshEditor::ExtrudeFacesAlongPath(const CtvCollection<CtvFace*>& faces, const CtvCollection<Vec>& path)
{
    if (!mesh)
        return kNoMesh;
    if (path.GetCount() < 2 || faces.GetCount() == 0 || HasNullOrRepeat(faces))
        return kInvalidArguments;
    for (int i = 0; i < faces.GetCount(); ++i)
        if (!faces.ElementAt(i)->halfEdge || mesh->GetFaceIndex(faces.ElementAt(i)) < 0)
            return kInvalidArguments;
    for (int i = 0; i < path.GetCount(); ++i)
        if (!IsFinitePoint(path.ElementAt(i)))
            return kInvalidArguments;

    const bool wasSelected = faces.ElementAt(0)->selected;
    const bool single = faces.GetCount() == 1;
    mesh->ClearSelection();
    CtvCollection<CtvFace*> caps;
    Vec previousStep;
    for (int i = 0; i < faces.GetCount(); ++i) {
        CtvFace* f = faces.ElementAt(i);
        mesh->SetFaceSelected(mesh->GetFaceIndex(f), true);
        caps.Append(f);
        previousStep = previousStep + f->ComputeNormal();
    }

    const int clear = mesh->currentMark;
    const int marked = clear + 1;
    Vec previous = path.ElementAt(0);
    for (int i = 1; i < path.GetCount() && caps.GetCount() > 0; ++i) {
        const Vec point = path.ElementAt(i);
        const Vec step = point - previous;
        // A point repeating the one before adds no step; it has no direction to follow either.
        if (IsZero(step))
            continue;

        Vec normalSum;
        for (int c = 0; c < caps.GetCount(); ++c)
            normalSum = normalSum + caps.ElementAt(c)->ComputeNormal();
        const Vec facing = NormalizedOrZero(normalSum);

        CtvCollection<CtvVertex*> corners;
        for (int c = 0; c < caps.GetCount(); ++c) {
            CtvCollection<CtvVertex*> ring;
            caps.ElementAt(c)->GetVertices(ring);
            for (int r = 0; r < ring.GetCount(); ++r)
                if (ring.ElementAt(r)->mark != marked) {
                    ring.ElementAt(r)->mark = marked;
                    corners.Append(ring.ElementAt(r));
                }
        }
        ClearVertexMarks(corners);
        Vec centre;
        for (int c = 0; c < corners.GetCount(); ++c)
            centre = centre + corners.ElementAt(c)->position;
        centre = centre * (1.0 / corners.GetCount());

        // Turn the caps from their facing to the bisector of this step and the one before. No
        // facing (normals that cancel), or a bisector of two opposite steps, leaves them as they
        // are.
        const Vec bisector = NormalizedOrZero(NormalizedOrZero(step) + NormalizedOrZero(previousStep));
        const Vec axis = bisector.Cross(facing);
        if (!IsZero(facing) && !IsZero(bisector) && !IsZero(axis)) {
            CtvQuaternion turn;
            turn.SetFromAxisAngle(axis, -std::acos(std::clamp(bisector.Dot(facing), -1.0, 1.0)));
            const CtvMatrix33 rotation = turn.ToMatrix();
            for (int c = 0; c < corners.GetCount(); ++c) {
                CtvVertex* v = corners.ElementAt(c);
                v->position = centre + rotation * (v->position - centre);
            }
        }

        if (single) {
            ExtrudeFace(caps.ElementAt(0), step);
        } else if (ExtrudeFaces(caps, step, 1.0) == kFacesNotConnected) {
            for (int c = 0; c < caps.GetCount(); ++c)
                ExtrudeFace(caps.ElementAt(c), step);
        }
        previous = point;
        caps.Clear();
        mesh->CollectSelectedFaces(caps);
        previousStep = step;
    }
    for (int c = 0; c < caps.GetCount(); ++c)
        mesh->SetFaceSelected(mesh->GetFaceIndex(caps.ElementAt(c)), wasSelected);
    return kDone;
}
