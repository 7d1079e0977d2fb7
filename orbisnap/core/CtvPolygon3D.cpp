/*
 * Rotates the nodes into the camera's frame, projects them to pixels and lets a temporary
 * CtvPolygon2D fill the outline; the point tests answer false.
 */
#include "CtvPolygon3D.h"

#include "numeric/CtvDisto1Camera.h"
#include "CtvPolygon2D.h"

void CtvPolygon3D::Rasterize(CtvImage* image, bool wrap, const CtvDisto1Camera* camera) const
{
    if (!camera)
        return;
    const CtvDisto1Camera view(*camera);
    // The world-to-camera rotation.
    const CtvMatrix33 toCamera = view.GetCameraToWorld().GetRotation().Transpose();
    CtvPolygon2D projected;
    for (const Node& node : nodes)
        projected.AddNode(view.Project(toCamera * node.position));
    // The nodes are pixels by now, so no camera is passed.
    projected.Rasterize(image, wrap, nullptr);
}

bool CtvPolygon3D::IsInside(const CtvVect3<double>&) const
{
    return false;
}

bool CtvPolygon3D::IsInside(double, double) const
{
    return false;
}
