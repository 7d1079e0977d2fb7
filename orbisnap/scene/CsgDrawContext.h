// The state that one drawing or picking traversal of the scene carries from node to node: the
// viewing camera, the viewport, the GL port, the component mode and display switches, the pick
// radius and the selection buffer; with the drawing settings shared by every context and the
// projections between world points, viewport pixels, window pixels and image pixels.
#pragma once

#include <GL/gl.h>

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "core/CtvPoint.h"
#include "core/CtvVect2.h"
#include "numeric/CtvVect3.h"

class CoglPort;
class CsgCamera;
class CsgMatrix44;

class CsgDrawContext {
public:
    // Three bytes kept blue, green, red; handed to GL as red, green, blue.
    struct Colour {
        uint8_t blue = 0;
        uint8_t green = 0;
        uint8_t red = 0;
        static Colour Rgb(uint8_t r, uint8_t g, uint8_t b) { return Colour{b, g, r}; }
    };
    using NamePair = std::pair<GLuint, GLuint>;

    static constexpr int kSelectionBufferSize = 102400;

    explicit CsgDrawContext(CsgCamera* camera);
    ~CsgDrawContext();
    CsgDrawContext(const CsgDrawContext&) = delete;
    CsgDrawContext& operator=(const CsgDrawContext&) = delete;

    CsgCamera* GetCamera() const { return m_camera; }
    void SetCamera(CsgCamera* camera) { m_camera = camera; }
    int GetViewportWidth() const { return m_viewportWidth; }
    int GetViewportHeight() const { return m_viewportHeight; }
    void SetViewportSize(int width, int height);
    int GetPickRadius() const { return m_pickRadius; }
    void SetPickRadius(int radius) { m_pickRadius = radius; }
    CoglPort* GetPort() const { return m_port; }
    void SetPort(CoglPort* port) { m_port = port; }
    int GetComponentMode() const { return m_componentMode; }
    void SetComponentMode(int mode) { m_componentMode = mode; }
    int GetShadingMode() const { return m_shadingMode; }
    void SetShadingMode(int mode, bool request);
    void DisableRedrawOnShadingChange(int flags);
    bool IsFrontOnly() const { return m_frontOnly; }
    void SetFrontOnly(const bool& on) { m_frontOnly = on; }
    bool ShowsComponents() const { return m_showsComponents; }
    void SetShowsComponents(const bool& on) { m_showsComponents = on; }
    bool IsTransparencyOn() const { return m_transparencyOn; }
    void SetTransparencyOn(const bool& on) { m_transparencyOn = on; }
    int GetAlpha() const { return m_alpha; }
    void SetAlpha(int alpha) { m_alpha = alpha; }
    bool ShowsLabels() const { return m_showsLabels; }
    void SetShowsLabels(const bool& on) { m_showsLabels = on; }
    bool ShowsLocatorLabels() const { return m_showsLocatorLabels; }
    void SetShowsLocatorLabels(const bool& on) { m_showsLocatorLabels = on; }
    bool DrawsCameras() const { return m_drawsCameras; }
    void SetDrawsCameras(const bool& on) { m_drawsCameras = on; }
    bool UsesEdgeStyles() const { return m_edgeStyles; }
    void SetUsesEdgeStyles(const bool& on) { m_edgeStyles = on; }
    bool CamerasOnlyWithoutImage() const { return m_camerasOnlyWithoutImage; }
    void SetCamerasOnlyWithoutImage(const bool& on) { m_camerasOnlyWithoutImage = on; }
    bool IsRedrawRequested() const { return m_redrawRequested; }
    void SetRedrawRequested(const bool& on) { m_redrawRequested = on; }
    void RequestRedraw() { m_redrawRequested = true; }
    void SetCacheForced(const bool& on) { m_cacheForced = on; }
    void SetCacheBlocked(const bool& on) { m_cacheBlocked = on; }
    bool AllowsCachedArrays() const { return m_cacheForced || !m_cacheBlocked; }
    bool IsUpdated() const { return m_updated; }
    void Update() { m_updated = true; }

    // Settings shared by every context.
    static Colour GetWireColour() { return s_wireColour; }
    static void SetWireColour(Colour c) { s_wireColour = c; }
    static Colour GetSelectionColour() { return s_selectionColour; }
    static void SetSelectionColour(Colour c) { s_selectionColour = c; }
    static Colour GetThirdColour() { return s_thirdColour; }
    static void SetThirdColour(Colour c) { s_thirdColour = c; }
    static Colour GetFourthColour() { return s_fourthColour; }
    static void SetFourthColour(Colour c) { s_fourthColour = c; }
    static Colour GetVertexColour() { return s_vertexColour; }
    static void SetVertexColour(Colour c) { s_vertexColour = c; }
    static float GetLineWidth() { return s_lineWidth; }
    static void SetLineWidth(float w) { s_lineWidth = w; }
    static float GetComponentLineWidth() { return s_componentLineWidth; }
    static void SetComponentLineWidth(float w) { s_componentLineWidth = w; }
    static float GetPointSize() { return s_pointSize; }
    static void SetPointSize(float s) { s_pointSize = s; }
    static float GetLargePointSize() { return s_largePointSize; }
    static void SetLargePointSize(float s) { s_largePointSize = s; }
    static int GetTextureSize() { return s_textureSize; }
    static void SetTextureSize(int size) { s_textureSize = size; }
    static int GetReservedSetting() { return s_reservedSetting; }
    static void SetReservedSetting(int value) { s_reservedSetting = value; }
    static int GetLabelPrecision() { return s_labelPrecision; }
    static void SetLabelPrecision(int decimals) { s_labelPrecision = decimals; }
    static uint8_t GetReservedByte() { return s_reservedByte; }
    static void SetReservedByte(uint8_t value) { s_reservedByte = value; }
    static double GetMarkerScale() { return s_markerScale; }
    static void SetMarkerScale(double scale) { s_markerScale = scale; }
    // The colour as GL's current colour, with the given alpha.
    static void ApplyColour(Colour c, double alpha = 1.0);

    // World point (x, y, z, w) to viewport pixels (origin bottom left).
    CtvVect2<double> ProjectToViewport(const double world[4]) const;
    CtvPoint ProjectToPixel(const double world[4]) const;
    // The near-plane point under a viewport pixel and the unit direction towards the far plane.
    void UnprojectPixel(double x, double y, double nearPoint[4], CtvVect3<double>& direction) const;
    void UnprojectPixel(const CtvPoint& pixel, double nearPoint[4], CtvVect3<double>& direction) const;
    // Window pixels (origin top left) to viewport pixels.
    CtvPoint WindowToGL(const CtvPoint& p) const;
    CtvVect2<double> WindowToGL(const CtvVect2<double>& p) const;
    CtvVect2<double> WindowToCameraSpace(const CtvPoint& window) const;
    CtvVect2<double> WindowToImagePixel(const CtvPoint& window) const;
    // Image pixel of the camera's image to a viewport pixel.
    CtvVect2<double> ImagePixelToWindow(const CtvVect2<double>& pixel) const;
    CtvPoint ImagePixelToWindowPixel(const CtvVect2<double>& pixel) const;
    // The world length n pixels cover at the depth of p.
    double GetWorldSizeOfPixels(const CtvVect3<double>& p, int n) const;

    int GetSelectionBufferSize() const { return kSelectionBufferSize; }
    GLuint* GetSelectionBuffer();
    // The (first, last) names of the nearest named record among hitCount records.
    bool DecodeNearestHit(int hitCount, NamePair& out) const;
    bool DecodeHits(int hitCount, std::vector<NamePair>& out) const;

    // Display lists built at their first use in the GL context current then.
    void DrawUnitCube(bool solid);
    void DrawUnitCircle();
    GLuint GetUnitCubeList() const { return m_unitCubeList; }
    GLuint GetUnitCircleList() const { return m_unitCircleList; }

    double GetPolygonOffsetFactor(double distance);
    // Turns a glyph drawn in the XY plane to face the camera.
    static CsgMatrix44 GetBillboardMatrix(CsgCamera* camera);

private:
    // The world point on the near plane under a window pixel.
    CtvVect3<double> NearPointUnder(const CtvPoint& window) const;
    // Walks the records of the selection buffer; false when a record runs past the buffer.
    template <class Visit>
    bool WalkHits(int hitCount, Visit visit) const;

    int m_viewportWidth = 0;
    int m_viewportHeight = 0;
    GLuint m_unitCircleList = 0;
    GLuint m_unitCubeList = 0;
    int m_pickRadius = 0;
    CsgCamera* m_camera = nullptr;
    std::unique_ptr<GLuint[]> m_selectionBuffer;
    bool m_cacheForced = false;
    bool m_redrawRequested = true;
    bool m_cacheBlocked = true;
    int m_shadingMode = 2;
    int m_componentMode = 0;
    [[maybe_unused]] bool m_reserved1 = true;
    bool m_frontOnly = true;
    bool m_showsComponents = false;
    bool m_transparencyOn = false;
    int m_alpha = 200;
    CoglPort* m_port = nullptr;
    bool m_showsLabels = true;
    bool m_showsLocatorLabels = true;
    [[maybe_unused]] bool m_reserved2 = true;
    [[maybe_unused]] bool m_reserved3 = true;
    bool m_drawsCameras = true;
    [[maybe_unused]] bool m_reserved4 = true;
    [[maybe_unused]] bool m_reserved5 = true;
    [[maybe_unused]] bool m_reserved6 = false;
    bool m_edgeStyles = false;
    bool m_camerasOnlyWithoutImage = false;
    bool m_redrawOnShadingChange = true;
    bool m_updated = false;
    bool m_vendorKnown = false;
    bool m_vendorIsNvidia = false;
    bool m_vendorIsAti = false;

    static Colour s_wireColour;
    static Colour s_selectionColour;
    static Colour s_thirdColour;
    static Colour s_fourthColour;
    static Colour s_vertexColour;
    static float s_lineWidth;
    static float s_componentLineWidth;
    static float s_pointSize;
    static float s_largePointSize;
    static int s_textureSize;
    static int s_reservedSetting;
    static int s_labelPrecision;
    static uint8_t s_reservedByte;
    static double s_markerScale;
};
