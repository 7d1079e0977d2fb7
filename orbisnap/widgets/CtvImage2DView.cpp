/*
 * Turns zoom requests into an applied zoom, a scroll range and a scroll position, and converts
 * points between image, content and client space. The stepping operations and ZoomBy share one
 * order: RememberCentre stores the image point at the old zoom, ApplyZoom snaps the request,
 * ClampZoom brings it into range, and CentreOn sets the new scroll range before scrolling back to
 * the stored point. The fit operations leave the centre out and only reset the range. Client size
 * and centring margin are computed on each use, so conversions follow the current zoom and window.
 */
#include "CtvImage2DView.h"

#include <algorithm>
#include <cmath>

#include "framework/Ctv2DDraw.h"
#include "image/CtvImage.h"
#include "mfc/CDC.h"
#include "win/WinMetrics.h"

namespace {

// The drawing range of a 32-bit coordinate system, and of the older 16-bit one.
constexpr int64_t kWideCoordinateLimit = 2147483647;
constexpr int64_t kNarrowCoordinateLimit = 32768;

// The high bit of the version answer is clear on the NT family, whose coordinates are 32-bit.
int64_t PlatformCoordinateLimit()
{
    return (::GetVersion() & 0x80000000u) == 0 ? kWideCoordinateLimit : kNarrowCoordinateLimit;
}

CtvSize ClientSize(const CtvImage2DView& view)
{
    CtvRect client;
    view.GetClientRect(client);
    return CtvSize(client.Width(), client.Height());
}

}  // namespace

// During construction the virtual RegisterCommands resolves to this class's version, so a derived
// class that overrides it has to register its own commands itself.
CtvImage2DView::CtvImage2DView() : m_coordinateLimit(PlatformCoordinateLimit()) { RegisterCommands(); }

CtvImage2DView::~CtvImage2DView() { Shutdown(); }

void CtvImage2DView::RegisterCommands()
{
    MapCommand(kZoomToFitCommand, kZoomToFitCommand, false, -1);
    MapCommand(kActualSizeCommand, kActualSizeCommand, false, -1);
}

bool CtvImage2DView::PreCommand(int dataId, int /*value*/)
{
    switch (dataId) {
    case kZoomToFitCommand: ZoomToFit(); return true;
    case kActualSizeCommand: ZoomToActualSize(); return true;
    default: return false;
    }
}

bool CtvImage2DView::PreUpdateCommand(int dataId, int /*value*/)
{
    if (dataId != kZoomToFitCommand && dataId != kActualSizeCommand)
        return false;
    EnableCommandUI(true);
    return true;
}

// Writes only m_zoom; the request keeps its exact value. A request of 2.6 shows 3 when rounded and
// 2 when exact; 0.39 is 7.8 twentieths and shows 0.40 or 0.35. An exact request under 0.05 gives
// 0, so ClampZoom has to follow before anything divides by the zoom.
bool CtvImage2DView::ApplyZoom(bool exact)
{
    const double rounding = exact ? 0.0 : 0.5;
    const double before = m_zoom;
    if (m_requestedZoom >= 1.0)
        m_zoom = std::trunc(m_requestedZoom + rounding);
    else
        m_zoom = std::trunc(m_requestedZoom * 20 + rounding) * kZoomStepBelowOne;
    return m_zoom != before;
}

void CtvImage2DView::SetImage(CtvImage* image)
{
    m_image = image;
    UpdateScrollRange();
}

// Each side is truncated towards zero: 333 pixels at 0.35 are 116.55 and count as 116. Without an
// image the size is 0 by 0, which empties the scroll range and gives no margin.
CtvSize CtvImage2DView::ZoomedSize() const
{
    if (!m_image)
        return CtvSize(0, 0);
    return CtvSize(static_cast<int>(m_image->GetWidth() * m_zoom), static_cast<int>(m_image->GetHeight() * m_zoom));
}

CtvSize CtvImage2DView::GetZoomedSize() { return ZoomedSize(); }

void CtvImage2DView::ImageToContent(double& x, double& y) const
{
    x *= m_zoom;
    y *= m_zoom;
}

// Divides by the applied zoom, so it must run while m_zoom is still the one the content point was
// measured at, and not while it is 0.
void CtvImage2DView::ContentToImage(double& x, double& y) const
{
    x *= 1.0 / m_zoom;
    y *= 1.0 / m_zoom;
}

// Each axis is judged on its own. A 500 by 700 zoomed image in an 800 by 600 client gets (150, 0):
// centred across, scrollable down.
CtvPoint CtvImage2DView::GetCentringOffset() const
{
    if (!m_centreSmallImage)
        return CtvPoint(0, 0);
    const CtvSize zoomed = ZoomedSize();
    const CtvSize client = ClientSize(*this);
    CtvPoint offset(0, 0);
    if (zoomed.width != 0 && zoomed.width < client.width)
        offset.x = (client.width - zoomed.width) / 2;
    if (zoomed.height != 0 && zoomed.height < client.height)
        offset.y = (client.height - zoomed.height) / 2;
    return offset;
}

// The margin comes off after the base conversion, so a point left of or above a centred image
// gives negative content coordinates.
CtvPoint CtvImage2DView::ClientToContent(const CtvPoint& point) const
{
    const CtvPoint offset = GetCentringOffset();
    const CtvPoint content = Ctw2DWidget::ClientToContent(point);
    return CtvPoint(content.x - offset.x, content.y - offset.y);
}

CtvPoint CtvImage2DView::ContentToClient(const CtvPoint& point) const
{
    const CtvPoint offset = GetCentringOffset();
    return Ctw2DWidget::ContentToClient(CtvPoint(point.x + offset.x, point.y + offset.y));
}

void CtvImage2DView::SetDC(CDC* dc)
{
    Ctw2DWidget::SetDC(dc);
    if (!dc || !m_centreSmallImage)
        return;
    const CtvPoint offset = GetCentringOffset();
    if (offset.x == 0 && offset.y == 0)
        return;
    const CPoint origin = dc->GetViewportOrg();
    // On a centred axis the margin replaces the viewport origin instead of adding to it; the other
    // axis keeps what it had. Origin (0, -40) with margin (150, 0) becomes (150, -40).
    dc->SetViewportOrg(offset.x != 0 ? offset.x : origin.x, offset.y != 0 ? offset.y : origin.y);
}

// Sets the requested zoom together with the applied one, so that a later ZoomBy multiplies from
// the limit and not from a value far beyond it.
void CtvImage2DView::ClampZoom()
{
    if (m_zoom < m_minimumZoom)
        m_requestedZoom = m_zoom = m_minimumZoom;
    else if (m_zoom > m_maximumZoom)
        m_requestedZoom = m_zoom = m_maximumZoom;
    if (!m_image)
        return;
    const int64_t largerSide = std::max(m_image->GetWidth(), m_image->GetHeight());
    if (largerSide <= 0)
        return;
    // In 64 bits: the wide limit is the largest int, which a zoomed side may pass.
    if (static_cast<double>(largerSide) * m_zoom > static_cast<double>(m_coordinateLimit)) {
        // Truncated, because rounding up could pass the limit again. With a limit of 32768 and a
        // side of 3800 the request is 8.62; 8 gives 30400, while 9 would give 34200.
        m_requestedZoom = static_cast<double>(m_coordinateLimit) / static_cast<double>(largerSide);
        ApplyZoom(true);
    }
}

// Has to run before m_zoom changes: both the margin and the division use the zoom that is on
// screen.
void CtvImage2DView::RememberCentre()
{
    const CtvSize client = ClientSize(*this);
    const CtvPoint content = ClientToContent(CtvPoint(client.width / 2, client.height / 2));
    m_centreX = content.x;
    m_centreY = content.y;
    ContentToImage(m_centreX, m_centreY);
}

void CtvImage2DView::CentreOn(double x, double y)
{
    // The range comes first, so that the position is set against the extent of the new zoom.
    UpdateScrollRange();
    ScrollToImagePoint(x, y);
}

void CtvImage2DView::ZoomIn()
{
    RememberCentre();
    // A step from the zoom shown: a zoom asked between two steps (a fit) shows the one below, and
    // a step from the asked one could round back to where it was, or the wrong way.
    m_requestedZoom = m_zoom + (m_zoom >= 1.0 ? 1.0 : kZoomStepBelowOne);
    // Rounded, because sums of 0.05 are inexact: a result just under 0.40 would be truncated to
    // seven twentieths and the step would be lost.
    ApplyZoom(false);
    ClampZoom();
    CentreOn(m_centreX, m_centreY);
    InvalidateAll();
}

void CtvImage2DView::ZoomOut()
{
    RememberCentre();
    // Strictly above 1.0, unlike ZoomIn: from 2 the step leads to 1, but from 1 it leads to 0.95.
    // From 0.05 it gives 0, which ClampZoom lifts back to 0.05.
    m_requestedZoom = m_zoom - (m_zoom > 1.0 ? 1.0 : kZoomStepBelowOne);
    ApplyZoom(false);
    ClampZoom();
    CentreOn(m_centreX, m_centreY);
    InvalidateAll();
}

void CtvImage2DView::ZoomBy(double factor)
{
    RememberCentre();
    // Multiplies the request, not the shown zoom, so that small factors add up. From 2.0, three
    // calls with 1.1 ask for 2.2, 2.42 and 2.662, and only the third shows 3.
    m_requestedZoom *= factor;
    if (ApplyZoom(false)) {
        ClampZoom();
        CentreOn(m_centreX, m_centreY);
    }
}

void CtvImage2DView::ZoomByDrag(const CtvPoint& delta)
{
    // The axis with the larger movement decides, at one percent per pixel: 20 pixels right or down
    // give a factor of 1.2. At -100 or below the factor is zero or negative, and ClampZoom then
    // raises the zoom to the minimum.
    const int v = std::abs(delta.x) > std::abs(delta.y) ? delta.x : delta.y;
    ZoomBy(1 + v * 0.01);
}

void CtvImage2DView::ZoomToFit()
{
    if (!m_image || m_image->GetWidth() <= 0 || m_image->GetHeight() <= 0)
        return;
    const CtvSize client = ClientSize(*this);
    // The smaller ratio lets both sides fit, and the exact snap below keeps it so. A 300 by 200
    // image in an 800 by 600 client asks for 2.67 and shows 2.
    m_requestedZoom = std::min(static_cast<double>(client.width) / m_image->GetWidth(),
                               static_cast<double>(client.height) / m_image->GetHeight());
    if (ApplyZoom(true)) {
        ClampZoom();
        UpdateScrollRange();
        InvalidateAll();
    }
}

void CtvImage2DView::ZoomToFitHeight()
{
    if (!m_image || m_image->GetWidth() <= 0 || m_image->GetHeight() <= 0)
        return;
    // Only the height counts, so a wide image may pass the client's width and is then scrolled
    // sideways.
    m_requestedZoom = static_cast<double>(ClientSize(*this).height) / m_image->GetHeight();
    if (ApplyZoom(true)) {
        ClampZoom();
        UpdateScrollRange();
        InvalidateAll();
    }
}

void CtvImage2DView::ZoomToActualSize()
{
    RememberCentre();
    // Set directly, since 1.0 is already a step and needs no snapping. The view is recentred and
    // redrawn even when the zoom was 1.0 before.
    m_requestedZoom = m_zoom = 1.0;
    CentreOn(m_centreX, m_centreY);
    InvalidateAll();
}

void CtvImage2DView::CenterImage()
{
    if (m_image)
        CentreOn(m_image->GetWidth() / 2, m_image->GetHeight() / 2);
}

void CtvImage2DView::ZoomToRect(const CtvRect& rect)
{
    CtvRect r = rect;
    // A rectangle dragged up or to the left has its edges swapped first, so that only an empty one
    // is dropped by the size test.
    r.Normalize();
    const int width = r.Width(), height = r.Height();
    if (width <= 0 || height <= 0)
        return;
    m_centreX = r.left + width / 2;
    m_centreY = r.top + height / 2;
    // Converted before ApplyZoom, while m_zoom is still the zoom the rectangle was drawn at.
    ContentToImage(m_centreX, m_centreY);
    const CtvSize client = ClientSize(*this);
    m_requestedZoom *= std::min(static_cast<double>(client.width) / width, static_cast<double>(client.height) / height);
    if (ApplyZoom(false)) {
        ClampZoom();
        CentreOn(m_centreX, m_centreY);
    }
}

void CtvImage2DView::OnRectTracked(const CtvRect& rect, CtvToolEvent& /*event*/) { ZoomToRect(rect); }

void CtvImage2DView::UpdateScrollRange()
{
    const CtvSize zoomed = ZoomedSize();
    SetScrollExtent(zoomed.width, zoomed.height);
}

void CtvImage2DView::ScrollToContentPoint(const CtvPoint& point)
{
    const CtvSize client = ClientSize(*this);
    // Puts the point at the client's centre. Near the left or top edge the result is negative,
    // such as 300 - 400 = -100, and is passed on as it is.
    SetScrollPosition(CtvPoint(point.x - client.width / 2, point.y - client.height / 2));
}

void CtvImage2DView::ScrollToImagePoint(double x, double y)
{
    ScrollToContentPoint(CtvPoint(static_cast<int>(x * m_zoom), static_cast<int>(y * m_zoom)));
}

void CtvImage2DView::EraseBackground(const CtvRect& rect)
{
    const CtvSize zoomed = ZoomedSize();
    if (zoomed.width >= rect.Width() && zoomed.height >= rect.Height())
        return;  // the image covers the view
    Ctv2DDraw* draw = GetDraw();
    const CtvPoint origin = draw->GetOrigin();
    const CtvRect area(rect.left + origin.x, rect.top + origin.y, rect.right + origin.x, rect.bottom + origin.y);
    // The drawing origin already stands inside the frame: the image lies at the origin there.
    const CtvRect image(origin.x, origin.y, origin.x + zoomed.width, origin.y + zoomed.height);
    // Only the area around the image is filled, so that the image does not flicker: the bands
    // above and below it, then those beside it.
    const CtvColor fill = draw->GetFillColor();
    // The rows that the area and the image share. When there are none, the bands above and below
    // already cover the whole area, and the side bands are skipped.
    const int top = std::max(area.top, image.top), bottom = std::min(area.bottom, image.bottom);
    if (image.top > area.top)
        draw->FillSolidRect(CtvRect(area.left, area.top, area.right, std::min(image.top, area.bottom)), fill);
    if (image.bottom < area.bottom)
        draw->FillSolidRect(CtvRect(area.left, std::max(image.bottom, area.top), area.right, area.bottom), fill);
    if (top < bottom && image.left > area.left)
        draw->FillSolidRect(CtvRect(area.left, top, std::min(image.left, area.right), bottom), fill);
    if (top < bottom && image.right < area.right)
        draw->FillSolidRect(CtvRect(std::max(image.right, area.left), top, area.right, bottom), fill);
}

void CtvImage2DView::Paint(Ctv2DDraw* draw)
{
    Ctw2DWidget::Paint(draw);
    if (!m_image)
        return;
    CtvRect client;
    GetClientRect(client);
    draw->DrawImageZoomed(m_zoom, ConvertRect(client), m_image);
}
