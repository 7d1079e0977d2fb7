// Binds a camera node to a shot of the project: the shot camera's position, orientation, field of
// view and lens distortion, and the shot's photograph on the image plane; then zooms and pans
// inside that photograph by changing the frustum window while keeping it inside the image. A light
// object made on the stack around one camera node; it owns nothing.
#pragma once

#include "numeric/CtvMatrix33.h"
#include "numeric/CtvVect3.h"

class CsgBox;
class CsgCamera;
class CsgDrawContext;
class CtvDatabase;
class CtvShot;

class CsgShotCamEditor {
public:
    explicit CsgShotCamEditor(CsgCamera* camera) : m_camera(camera) {}
    virtual ~CsgShotCamEditor() = default;

    // The camera follows the shot and shows its image; it is then locked to the shot.
    void SetFromShot(CsgDrawContext* context, CtvShot* shot);
    void UpdateFromShot(CtvShot* shot);
    // Sets the image-plane window from the shot's camera and image; the vertical field in degrees.
    double ComputeImagePlane(CtvShot* shot);
    // The node angles of a shot camera's rotation: that camera looks down +Z with Y down.
    static CtvVect3<double> ToNodeAngles(const CtvMatrix33& rotation);

    // The frustum window moved and cut to lie inside the image.
    void SetFrustumClamped(double left, double right, double bottom, double top);
    void SetWindow(double left, double top, double right, double bottom);
    void SetAspectRatio(double aspect);
    void ResetToImage();
    // Centres the window on (x, y) of the image plane.
    void PanImage(double x, double y);
    void FitBox(const CsgBox& box);

    int GetShotId() const;
    bool HasImage() const;

    static CsgCamera* FindCameraOfShot(int shotId, CtvDatabase& database);
    static CtvShot* FindShotOfCamera(const CsgCamera& camera, const CtvDatabase& database);

    // The size of the shot's image: of its first frame, else the size the shot records.
    static void GetImageSize(CtvShot* shot, int& width, int& height);

private:
    CsgCamera* m_camera;
};
