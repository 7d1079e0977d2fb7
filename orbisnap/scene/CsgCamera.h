// A scene node that is also a viewing camera. Its transform places the eye, looking down its local
// −Z axis with +Y up; it adds a perspective frustum, a centre of interest and an image plane that
// can show the photograph of a shot, bent by the shot's radial lens distortion. As the camera of a
// draw context it sets up GL's projection and maps between world points, viewport pixels and image
// pixels; as an object of the scene it draws a small glyph that can be picked.
#pragma once

#include <GL/gl.h>

#include "CsgMatrix44.h"
#include "CsgTransformed.h"
#include "core/CtvString.h"
#include "core/CtvVect2.h"
#include "numeric/CtvDisto1Camera.h"

class CsgCamera : public CsgTransformed {
public:
    static constexpr int kGridSize = 50;
    static constexpr double kDefaultFieldOfView = 46.9732;

    CsgCamera();
    ~CsgCamera() override;

    // Back to a camera at (0, 0, 10) looking down −Z, with the frustum of the field of view. The
    // label, the image path and the distortion cameras stay.
    void Reset();
    void SetFieldOfViewAndReset(double degrees);
    double GetFieldOfView() const { return m_fieldOfView; }
    // The node part and every camera field; the distortion grid is recomputed at its next use.
    void CopyFrom(const CsgCamera& other);

    // Which world axis the free camera editor orbits about: 0 X, 1 Y, 2 Z.
    static int GetOrbitAxis() { return s_orbitAxis; }
    static void SetOrbitAxis(int axis) { s_orbitAxis = axis; }

    double GetAspectRatio() const { return m_aspectRatio; }
    void SetAspectRatio(double a) { m_aspectRatio = a; }
    double GetCentreOfInterestDistance() const { return m_centreOfInterestDistance; }
    bool HasImage() const { return m_hasImage; }
    void SetHasImage(bool on) { m_hasImage = on; }
    bool IsImageSet() const { return m_imageSet; }
    const CtvString& GetImagePath() const { return m_imagePath; }
    void SetFrustum(double left, double right, double bottom, double top, double zNear, double zFar);
    void GetFrustum(double& left, double& right, double& bottom, double& top, double& zNear, double& zFar) const;
    double GetNear() const { return m_near; }
    double GetFar() const { return m_far; }
    double GetImagePlaneDistance() const { return m_imagePlaneDistance; }
    void SetImagePlaneDistance(double d) { m_imagePlaneDistance = d; }
    int GetImageWidth() const { return m_imageWidth; }
    int GetImageHeight() const { return m_imageHeight; }
    void SetImagePlaneWindow(double xmin, double xmax, double ymin, double ymax);
    void GetImagePlaneWindow(double& xmin, double& xmax, double& ymin, double& ymax) const;
    int GetTextureKey() const { return m_textureKey; }
    bool ShowsWithImage() const { return m_showsWithImage; }
    void SetShowsWithImage(bool on) { m_showsWithImage = on; }
    const CtvString& GetLabel() const { return m_label; }
    void SetLabel(const CtvString& label) { m_label = label; }
    double GetDistortionValue() const { return m_distortionValue; }
    const CtvDisto1Camera& GetPosedCamera() const { return m_posedCamera; }
    const CtvDisto1Camera& GetFrameCamera() const { return m_frameCamera; }
    bool IsGridStale() const { return m_gridStale; }
    int GetLoadedTextureSize() const { return m_loadedTextureSize; }
    bool IsImagePlaneFrozen() const { return m_frozen; }
    // A camera bound to a shot by the shot camera editor; the project file does not store it.
    bool IsLocked() const { return m_locked; }
    void SetLocked(bool on) { m_locked = on; }

    // Releases the current texture and shows the image of the file on the image plane.
    void SetImage(const CtvString& path, double xmin, double xmax, double ymin, double ymax, int width, int height,
        int textureKey, CsgDrawContext* context);
    // Nothing when value is the distortion value in force.
    void SetDistortionCamera(double value, const CtvDisto1Camera& camera);

    CtvVect3<double> GetCentreOfInterest();
    void SetCentreOfInterestDistance(double d);
    double GetDistanceToCentreOfInterest();

    CsgMatrix44 GetProjectionMatrix() const;
    void LoadView();
    // In place: world (x, y, z, w) to normalised device coordinates, and back.
    void WorldToNDC(double v[4]);
    void NDCToWorld(double v[4]);
    CtvVect3<double> ProjectToNearPlane(const CtvVect3<double>& p) const;
    CtvVect3<double> ProjectToImagePlane(const CtvVect3<double>& p) const;
    void ScaleToImagePlane(double& l, double& r, double& b, double& t) const;
    void ScaleToNearPlane(double& l, double& r, double& b, double& t) const;
    CtvVect2<double> ImageToFramePixel(const CtvVect2<double>& pixel) const;
    CtvVect2<double> FrameToImagePixel(const CtvVect2<double>& pixel) const;
    CtvVect3<double> ImagePixelToWorld(const CtvVect2<double>& pixel);
    CtvVect2<double> WorldToImagePixel(const CtvVect3<double>& point);
    // A pixel of a view three times the image's size with the image in its middle.
    CtvVect2<double> WorldToExtendedPixel(const CtvVect3<double>& point);

    // The projection narrowed to a square of side 2·(size/2) around a viewport pixel.
    void SetPickMatrix(CsgDrawContext* context, const CtvPoint& pixel, int size);
    void SetPickMatrix(const CtvPoint& pixel, int size, const GLint viewport[4]);
    void SetPickMatrix(CsgDrawContext* context, const CtvRect& rect);

    bool ShouldDraw(CsgDrawContext* context) const;
    void DrawContents(CsgDrawContext* context, CsgMaterial* pass) override;
    void DrawGlyph(CsgDrawContext* context);
    bool Pick(const CtvPoint& pixel, CsgDrawContext* context, CtvVect3<double>* hit, int kind, int* id) override;
    bool IsInRect(const CtvRect& rect, CsgDrawContext* context, int kind, CtvCollection<const CtvEntity*>* picked) override;
    void DrawImagePlane(CsgDrawContext* context);
    void DrawDistortedGrid(double left, double width, double bottom, double height, double z);
    void DrawLabel(CsgDrawContext* context);
    void UnloadTexture(CsgDrawContext* context);
    // Keeps the image plane where it is in the world while the camera moves.
    void FreezeImagePlane();
    void UnfreezeImagePlane() { m_frozen = false; }

    // The grid entry (u, v) of row r, column i; computed when stale.
    CtvVect2<double> GetGridEntry(int row, int column);

protected:
    virtual void OnReset() {}

private:
    void UpdateGrid();

    static int s_orbitAxis;

    double m_aspectRatio = 1.0;
    double m_centreOfInterestDistance = 10.0;
    CtvDisto1Camera m_posedCamera;
    CtvDisto1Camera m_frameCamera;
    bool m_hasImage = false;
    bool m_imageSet = false;
    CtvString m_imagePath;
    int m_imageWidth = 0;
    int m_imageHeight = 0;
    double m_imagePlaneDistance = 2500.0;
    double m_window[4] = {};  // xmin, xmax, ymin, ymax at the image-plane distance
    double m_distortionValue = 0.0;
    bool m_gridStale = true;
    CtvVect2<double> m_grid[kGridSize * kGridSize];
    CtvString m_label;
    int m_textureKey = 0;
    bool m_showsWithImage = false;
    bool m_frozen = false;
    CtvVect3<double> m_frozenCorners[4];
    int m_loadedTextureSize = 0;
    double m_near = 0.01;
    double m_far = 5000.0;
    double m_frustum[4] = {};  // left, right, bottom, top at the near plane
    double m_fieldOfView = kDefaultFieldOfView;
    bool m_locked = false;
};
