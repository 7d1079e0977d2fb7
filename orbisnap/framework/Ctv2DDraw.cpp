/*
 * Builds the convenience calls of the drawing context on the virtual primitives that a device
 * context supplies. Circles become ellipses in their bounding box, and the image helpers fill in
 * sizes and source blocks and end in the virtual DrawImage. The origin is stored with the border
 * already added, and ToDevice adds that sum to a drawing coordinate. Coordinate sums are made in
 * 64 bits and clamped, so an extreme value stops at the end of the int range instead of wrapping.
 * PushState and PopState work as a stack, last saved first restored.
 */
#include "Ctv2DDraw.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "CtvBitmap.h"
#include "CtvBitmapInfo.h"
#include "CtvBitmapList.h"
#include "image/CtvImage.h"

// PushState fills this by position, so the order of the fields must match its initializer. The
// limit region, scroll position, text colour, fill colour and current position are not part of it
// and survive a PopState unchanged.
struct Ctv2DDraw::SavedState {
    CtvPen pen;
    CtvBrush brush;
    CtvFont font;
    CtvRegion clip;
    int drawMode;
    int originX;
    int originY;
    int border;
};

namespace {

// A real coordinate truncated toward zero into the device's range.
int TruncateToInt(double value)
{
    // Only NaN differs from itself; it would pass through the clamp and make the cast undefined.
    if (!(value == value))
        return 0;
    // The clamp comes before the cast because casting a double outside the int64_t range is
    // undefined. Half the range is used since INT64_MAX itself rounds up to 2^63 as a double,
    // which no longer fits.
    return ClampToInt(static_cast<int64_t>(std::clamp(value, static_cast<double>(INT64_MIN / 2),
                                                       static_cast<double>(INT64_MAX / 2))));
}

}  // namespace

int ClampToInt(int64_t value) { return static_cast<int>(std::clamp<int64_t>(value, INT_MIN, INT_MAX)); }

Ctv2DDraw::Ctv2DDraw() = default;

Ctv2DDraw::~Ctv2DDraw() = default;

void Ctv2DDraw::DrawTextInRect(const CtvString& text, const CtvRect& rect, int horizontal, int vertical)
{
    // The rectangle replaces the current clip and is not intersected with it. The text still
    // starts at the current position, not at a corner of the rectangle.
    const CtvRegion saved = GetClipRegion();
    SetClipRect(rect);
    DrawText(text, horizontal, vertical);
    SetClipRegion(saved);
}

namespace {

CtvRect CircleBox(const CtvPoint& centre, int radius)
{
    return CtvRect(ClampToInt(int64_t{centre.x} - radius), ClampToInt(int64_t{centre.y} - radius),
                   ClampToInt(int64_t{centre.x} + radius), ClampToInt(int64_t{centre.y} + radius));
}

}  // namespace

void Ctv2DDraw::DrawCircle(const CtvPoint& centre, int radius) { DrawEllipse(CircleBox(centre, radius)); }
void Ctv2DDraw::FillCircle(const CtvPoint& centre, int radius) { FillEllipse(CircleBox(centre, radius)); }
void Ctv2DDraw::PaintCircle(const CtvPoint& centre, int radius) { PaintEllipse(CircleBox(centre, radius)); }

bool Ctv2DDraw::DrawImage(const CtvRect& destination, const CtvRect& source, const CtvImage* image, int mode)
{
    return DrawImage(destination.left, destination.top, destination.Width(), destination.Height(), source.left,
                     source.top, source.Width(), source.Height(), image, mode);
}

bool Ctv2DDraw::DrawImage(int x, int y, const CtvRect& source, const CtvImage* image, int mode)
{
    // The source size serves as the destination size too, so nothing is stretched.
    return DrawImage(x, y, source.Width(), source.Height(), source.left, source.top, source.Width(), source.Height(),
                     image, mode);
}

bool Ctv2DDraw::DrawImage(int x, int y, const CtvImage* image, int mode)
{
    // Checked here because the image's own size is read below; the overloads that take a source
    // block hand a null image on.
    if (!image)
        return false;
    return DrawImage(x, y, image->GetWidth(), image->GetHeight(), 0, 0, image->GetWidth(), image->GetHeight(), image,
                     mode);
}

bool Ctv2DDraw::DrawImageClipped(int x, int y, int width, int height, int sourceX, int sourceY, int sourceWidth,
                                 int sourceHeight, const CtvImage* image, const CtvRect& clip, int mode)
{
    // The clip is in device coordinates, so the destination gets the origin added before the two
    // are compared. With an origin of 5, x 0 and width 10 span 5 to 15.
    const CtvRect destination = ToDevice(CtvRect(x, y, ClampToInt(int64_t{x} + width), ClampToInt(int64_t{y} + height)));
    const CtvRect visible = destination.Intersect(clip);
    if (visible.Width() <= 0 || visible.Height() <= 0)
        return true;
    // The whole block is drawn even when only part of it is visible; the clip serves as a test and
    // cuts nothing.
    return DrawImage(x, y, width, height, sourceX, sourceY, sourceWidth, sourceHeight, image, mode);
}

void Ctv2DDraw::DrawImageZoomed(double zoom, const CtvRect& clip, const CtvImage* image)
{
    // Written as a negated comparison so that a NaN zoom is refused along with zero and negative
    // ones; the divisions below need a zoom above zero.
    if (!image || !(zoom > 0))
        return;
    const int width = TruncateToInt(image->GetWidth() * zoom);
    const int height = TruncateToInt(image->GetHeight() * zoom);
    CtvRect destination(0, 0, width, height);
    // Starts at (0, 0), so right and bottom are also the width and height that the final call
    // passes.
    CtvRect source(0, 0, image->GetWidth(), image->GetHeight());
    // Only the sizes are compared: a clip at least as large as the scaled image takes the
    // unsnapped path wherever it lies.
    if (int64_t{clip.right} - clip.left < width || int64_t{clip.bottom} - clip.top < height) {
        // Snap to whole source pixels, one spare pixel at the far edges, so that the part drawn is
        // the part of the image under the clip and its pixels stay where the whole would put them.
        const CtvRect r = clip.Intersect(destination);
        // With zoom 4 and a clip from 10 to 50, left becomes 4 * trunc(2.5) = 8 and right 4 *
        // trunc(13.5) = 52. The source then starts at pixel 2 and is (52 - 8) / 4 = 11 pixels
        // wide.
        destination.left = TruncateToInt(zoom * std::trunc(r.left / zoom));
        destination.top = TruncateToInt(zoom * std::trunc(r.top / zoom));
        destination.right = TruncateToInt(zoom * std::trunc(r.right / zoom + 1));
        destination.bottom = TruncateToInt(zoom * std::trunc(r.bottom / zoom + 1));
        source.left = TruncateToInt(destination.left / zoom);
        source.top = TruncateToInt(destination.top / zoom);
        source.right = TruncateToInt((int64_t{destination.right} - destination.left) / zoom);
        source.bottom = TruncateToInt((int64_t{destination.bottom} - destination.top) / zoom);
    }
    // In the snapped case right and bottom of the source are its width and height.
    DrawImage(destination.left, destination.top, ClampToInt(int64_t{destination.right} - destination.left),
              ClampToInt(int64_t{destination.bottom} - destination.top), source.left, source.top, source.right,
              source.bottom, image, 0);
}

void Ctv2DDraw::DrawBitmapDescribed(const CtvBitmap& bitmap, const CtvBitmapInfo& info, int horizontal, int vertical)
{
    // Frame index -1 stands for the whole bitmap.
    if (info.GetFrameIndex() == -1) {
        if (info.IsTransparent())
            DrawTransparentBitmap(bitmap, horizontal, vertical);
        else
            DrawBitmap(bitmap, horizontal, vertical);
        return;
    }
    const auto* strip = dynamic_cast<const CtvBitmapList*>(&bitmap);
    if (!strip)
        return;  // a frame of a bitmap that has none
    if (info.IsTransparent())
        DrawTransparentBitmapFrame(*strip, info.GetFrameIndex(), horizontal, vertical);
    else
        DrawBitmapFrame(*strip, info.GetFrameIndex(), horizontal, vertical);
}

CtvPoint Ctv2DDraw::GetAlignOffset(int width, int height, int horizontal, int vertical)
{
    // For a size of 7, code 1 gives -7 and code 2 gives -3, so the odd pixel falls on the right or
    // bottom side. Unknown codes act like 0.
    const auto offset = [](int size, int code) {
        switch (code) {
        case 1: return -size;
        case 2: return -(size / 2);
        default: return 0;
        }
    };
    return CtvPoint(offset(width, horizontal), offset(height, vertical));
}

void Ctv2DDraw::SetOrigin(int x, int y)
{
    // With a border of 2, SetOrigin(10, 20) stores 12 and 22, and GetOrigin answers 10 and 20
    // again. SetBorder does not move a stored origin, so set the border first.
    m_originX = ClampToInt(int64_t{x} + m_border);
    m_originY = ClampToInt(int64_t{y} + m_border);
}

void Ctv2DDraw::OffsetOrigin(int dx, int dy)
{
    m_originX = ClampToInt(int64_t{m_originX} + dx);
    m_originY = ClampToInt(int64_t{m_originY} + dy);
}

CtvPoint Ctv2DDraw::GetOrigin() const
{
    return CtvPoint(ClampToInt(int64_t{m_originX} - m_border), ClampToInt(int64_t{m_originY} - m_border));
}

CtvPoint Ctv2DDraw::ToDevice(int x, int y) const
{
    return CtvPoint(ClampToInt(int64_t{x} + m_originX), ClampToInt(int64_t{y} + m_originY));
}

CtvRect Ctv2DDraw::ToDevice(const CtvRect& rect) const
{
    const CtvPoint topLeft = ToDevice(rect.left, rect.top);
    const CtvPoint bottomRight = ToDevice(rect.right, rect.bottom);
    return CtvRect(topLeft.x, topLeft.y, bottomRight.x, bottomRight.y);
}

void Ctv2DDraw::SetClipRect(const CtvRect& rect) { SetClipRegion(CtvRegion(rect, CtvRegion::kRectangle)); }

// The value the member starts with. The clip in force is not recomputed; only later SetClipRegion
// calls see the change.
void Ctv2DDraw::ResetLimitRegion() { m_limitRegion = CtvRegion(true); }

int Ctv2DDraw::PushState()
{
    if (!m_states)
        m_states = std::make_unique<std::vector<SavedState>>();
    m_states->push_back(SavedState{m_pen, m_brush, m_font, GetClipRegion(), m_drawMode, m_originX, m_originY, m_border});
    return static_cast<int>(m_states->size());
}

void Ctv2DDraw::PopState()
{
    if (!m_states || m_states->empty())
        return;
    // Taken off the stack before anything is restored, so the calls below work on their own copy.
    SavedState saved = std::move(m_states->back());
    m_states->pop_back();
    // The comparison relies on the derived context keeping m_pen, and likewise the brush and font,
    // in step with what it has selected.
    if (saved.pen != m_pen)
        SetPen(saved.pen);
    if (saved.brush != m_brush)
        SetBrush(saved.brush);
    if (saved.font != m_font)
        SetFont(saved.font);
    // The clip was saved in the drawing coordinates of the saved origin: that origin first.
    m_originX = saved.originX;
    // Assigned directly, because the saved values already include the border and SetOrigin would
    // add it a second time.
    m_originY = saved.originY;
    m_border = saved.border;
    if (!saved.clip.Equals(GetClipRegion()))
        SetClipRegion(saved.clip);
    if (saved.drawMode != m_drawMode)
        SetDrawMode(saved.drawMode);
}
