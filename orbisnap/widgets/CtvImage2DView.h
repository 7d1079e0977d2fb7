// The scrollable, zoomable view of one image: the image scaled by its zoom, centred while it is
// smaller than the window, with zoom operations that keep the image point at the window centre.
#pragma once

#include <cstdint>

#include "core/CtvSize.h"
#include "widgets/Ctw2DWidget.h"

class CtvImage;

// Three coordinate systems: image pixels; content = image × zoom (the scrollable area); client.
// The zoom operations change the requested zoom; the applied zoom is the requested one snapped to
// whole numbers from 1 up and to twentieths below, so that repeated steps land on a ladder.
class CtvImage2DView : public Ctw2DWidget {
public:
    // The view's own commands, always enabled.
    static constexpr int kZoomToFitCommand = 0;
    static constexpr int kActualSizeCommand = 1;

    static constexpr double kZoomStepBelowOne = 0.05;

    CtvImage2DView();
    ~CtvImage2DView() override;

    virtual CtvImage* GetImage() { return m_image; }
    // Snaps the requested zoom to its step: truncated when exact, rounded otherwise. True when the
    // applied zoom changed.
    virtual bool ApplyZoom(bool exact);

    // Not copied and not owned; the zoom and the scroll position stay, nothing is redrawn.
    void SetImage(CtvImage* image);
    CtvSize GetZoomedSize();
    double GetZoom() const { return m_zoom; }
    double GetRequestedZoom() const { return m_requestedZoom; }
    void SetRequestedZoom(double zoom) { m_requestedZoom = zoom; }
    void SetCentreSmallImage(bool on) { m_centreSmallImage = on; }
    // No zoomed side may exceed it; the platform's drawing range at construction.
    int64_t GetCoordinateLimit() const { return m_coordinateLimit; }
    void SetCoordinateLimit(int64_t limit) { m_coordinateLimit = limit; }

    void ImageToContent(double& x, double& y) const;
    void ContentToImage(double& x, double& y) const;

    void ZoomIn();
    void ZoomOut();
    void ZoomBy(double factor);
    void ZoomByDrag(const CtvPoint& delta);
    void ZoomToFit();
    void ZoomToFitHeight();
    void ZoomToActualSize();
    // The rectangle in content coordinates: its centre stays, and it grows to fill the client.
    void ZoomToRect(const CtvRect& rect);
    void CenterImage();
    void CentreOn(double x, double y);

    void UpdateScrollRange();
    void ScrollToContentPoint(const CtvPoint& point);
    void ScrollToImagePoint(double x, double y);

    // Along an axis where the zoomed image is smaller than the client, the image is centred: the
    // conversion and the drawing origin both leave out the margin.
    CtvPoint ClientToContent(const CtvPoint& point) const override;
    CtvPoint ContentToClient(const CtvPoint& point) const override;
    void OnRectTracked(const CtvRect& rect, CtvToolEvent& event) override;
    void SetDC(CDC* dc) override;
    void EraseBackground(const CtvRect& rect) override;
    void Paint(Ctv2DDraw* draw) override;
    void Draw(Ctv2DDraw* draw) override { Paint(draw); }
    bool PreCommand(int dataId, int value) override;
    bool PreUpdateCommand(int dataId, int value) override;
    void RegisterCommands() override;

protected:
    // The margin that centres the zoomed image along each axis; (0, 0) where it fills the client.
    CtvPoint GetCentringOffset() const;
    void ClampZoom();
    void RememberCentre();

private:
    CtvSize ZoomedSize() const;

    double m_requestedZoom = 1.0;
    double m_zoom = 1.0;
    double m_minimumZoom = 0.05;
    double m_maximumZoom = 64.0;
    CtvImage* m_image = nullptr;
    bool m_centreSmallImage = true;
    double m_centreX = 0.0, m_centreY = 0.0;  // image point kept at the window centre
    int64_t m_coordinateLimit = 0;
};
