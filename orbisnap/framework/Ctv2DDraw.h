// The drawing context every 2D window of the framework paints through: widgets, the look and
// feel, image views. It keeps the current pen, brush and font as values, an origin (with a border
// that it skips around whatever is drawn at (0, 0)), a limit region that every clip is cut to and
// a stack of saved states; the drawing itself is left to a context over a real device.
//
// Coordinates are drawing coordinates: each one gets the origin added before it reaches the
// device. Bitmaps and text are drawn at the current position, which MoveTo sets and which bitmap
// and text drawing advance along the line. Alignment codes, horizontal (vertical): 0 the position
// is the left (top) edge, 1 the right (bottom) edge, 2 the centre. Angles are degrees,
// counterclockwise from the positive x axis as seen on the screen.
#pragma once

#include <memory>
#include <vector>

#include "CtvBrush.h"
#include "CtvFont.h"
#include "CtvPen.h"
#include "CtvRegion.h"
#include "core/CtvPoint.h"
#include "core/CtvRect.h"
#include "core/CtvSize.h"
#include "core/CtvString.h"
#include "image/CtvColor.h"

class CtvBitmap;
class CtvBitmapInfo;
class CtvBitmapList;
class CtvImage;

class Ctv2DDraw {
public:
    Ctv2DDraw();
    Ctv2DDraw(const Ctv2DDraw&) = delete;
    Ctv2DDraw& operator=(const Ctv2DDraw&) = delete;
    virtual ~Ctv2DDraw();

    virtual void DrawBitmapFrame(const CtvBitmapList& bitmap, int frame, int horizontal, int vertical) = 0;
    virtual void DrawBitmap(const CtvBitmap& bitmap, int horizontal, int vertical) = 0;
    virtual void DrawTransparentBitmapFrame(const CtvBitmapList& bitmap, int frame, int horizontal, int vertical) = 0;
    virtual void DrawTransparentBitmap(const CtvBitmap& bitmap, int horizontal, int vertical) = 0;
    // The source block of the bitmap (in its pixels) copied onto the destination (drawing
    // coordinates), stretched when the two differ in size; transparent: the bitmap's transparent
    // colour leaves the target as it was. An empty or inverted block draws nothing, so that a
    // block never comes out mirrored. The current position stays.
    virtual void DrawBitmapStretched(const CtvBitmap& bitmap, const CtvRect& source, const CtvRect& destination,
                                     bool transparent) = 0;
    virtual void SetTextColor(const CtvColor& color) = 0;
    virtual CtvColor GetTextColor() = 0;
    virtual void DrawText(const CtvString& text, int horizontal, int vertical) = 0;
    // The text clipped to the rectangle; the clip is put back afterwards.
    virtual void DrawTextInRect(const CtvString& text, const CtvRect& rect, int horizontal, int vertical);
    virtual CtvSize GetTextExtent(const CtvString& text) = 0;
    virtual bool SetPen(const CtvPen& pen) = 0;
    virtual bool SetBrush(const CtvBrush& brush) = 0;
    // False, keeping the current font, when the system cannot make it.
    virtual bool SetFont(const CtvFont& font) = 0;
    virtual bool SetStockFont(int kind) = 0;
    virtual void SetFillColor(const CtvColor& color) = 0;
    virtual CtvColor GetFillColor() = 0;
    // 0 copy, 1 xor, any other value a binary raster-operation code; answers the previous mode.
    virtual int SetDrawMode(int mode) = 0;
    // In drawing coordinates; empty when nothing clips.
    virtual CtvRegion GetClipRegion() = 0;
    // An unbounded or empty region removes clipping; any other is cut to the limit region.
    virtual void SetClipRegion(const CtvRegion& region) = 0;
    virtual void MoveTo(int x, int y) = 0;
    virtual void LineTo(int x, int y) = 0;
    virtual void DrawRect(const CtvRect& rect) = 0;
    virtual void DrawRoundRect(const CtvRect& rect, int ellipseWidth, int ellipseHeight) = 0;
    virtual void DrawEllipse(const CtvRect& rect) = 0;
    virtual void DrawArc(const CtvRect& rect, int startAngle, int sweepAngle) = 0;
    virtual void DrawPolygon(const CtvPoint* points, int count) = 0;
    virtual void FillRect(const CtvRect& rect) = 0;
    virtual void FillRoundRect(const CtvRect& rect, int ellipseWidth, int ellipseHeight) = 0;
    virtual void FillEllipse(const CtvRect& rect) = 0;
    virtual void FillPie(const CtvRect& rect, int startAngle, int sweepAngle) = 0;
    virtual void FillPolygon(const CtvPoint* points, int count) = 0;
    virtual void FillSolidRect(const CtvRect& rect, const CtvColor& color) = 0;
    virtual void PaintRect(const CtvRect& rect) = 0;
    virtual void PaintRoundRect(const CtvRect& rect, int ellipseWidth, int ellipseHeight) = 0;
    virtual void PaintEllipse(const CtvRect& rect) = 0;
    virtual void PaintPie(const CtvRect& rect, int startAngle, int sweepAngle) = 0;
    virtual void PaintPolygon(const CtvPoint* points, int count) = 0;
    // mode: 0 copy, 1 and, 2 xor, 3 or, any other value a ternary raster-operation code. A source
    // block of another size than the destination is stretched.
    virtual bool DrawImage(int x, int y, int width, int height, int sourceX, int sourceY, int sourceWidth,
                           int sourceHeight, const CtvImage* image, int mode) = 0;

    void MoveTo(const CtvPoint& p) { MoveTo(p.x, p.y); }
    void LineTo(const CtvPoint& p) { LineTo(p.x, p.y); }
    void DrawCircle(const CtvPoint& centre, int radius);
    void FillCircle(const CtvPoint& centre, int radius);
    void PaintCircle(const CtvPoint& centre, int radius);

    const CtvPen& GetPen() const { return m_pen; }
    const CtvBrush& GetBrush() const { return m_brush; }
    const CtvFont& GetFont() const { return m_font; }
    // Make and select fresh system objects of the current values, after a device change.
    void ReapplyPen() { SetPen(m_pen); }
    void ReapplyBrush() { SetBrush(m_brush); }
    void ReapplyFont() { SetFont(m_font); }

    bool DrawImage(const CtvRect& destination, const CtvRect& source, const CtvImage* image, int mode);
    bool DrawImage(int x, int y, const CtvRect& source, const CtvImage* image, int mode);
    bool DrawImage(int x, int y, const CtvImage* image, int mode);
    // clip is in device coordinates; true without drawing when the destination misses it.
    bool DrawImageClipped(int x, int y, int width, int height, int sourceX, int sourceY, int sourceWidth,
                          int sourceHeight, const CtvImage* image, const CtvRect& clip, int mode);
    // The image scaled by zoom at (0, 0); when it overflows the clip, only the clipped part, snapped
    // to whole source pixels, so that the cost follows the clip and not the zoom.
    void DrawImageZoomed(double zoom, const CtvRect& clip, const CtvImage* image);
    // A bitmap as its description says: whole or one frame, transparent or not. A frame of a
    // bitmap that is not a strip draws nothing.
    void DrawBitmapDescribed(const CtvBitmap& bitmap, const CtvBitmapInfo& info, int horizontal, int vertical);

    static CtvPoint GetAlignOffset(int width, int height, int horizontal, int vertical);

    void SetBorder(int border) { m_border = border; }
    int GetBorder() const { return m_border; }
    void SetOrigin(int x, int y);
    void OffsetOrigin(int dx, int dy);
    CtvPoint GetOrigin() const;
    CtvPoint ToDevice(int x, int y) const;
    CtvPoint ToDevice(const CtvPoint& p) const { return ToDevice(p.x, p.y); }
    CtvRect ToDevice(const CtvRect& rect) const;

    void SetClipRect(const CtvRect& rect);
    void ResetLimitRegion();
    void SetLimitRegion(const CtvRegion& region) { m_limitRegion = region; }
    const CtvRegion& GetLimitRegion() const { return m_limitRegion; }
    void SetScrollPosition(const CtvPoint& position) { m_scrollPosition = position; }
    const CtvPoint& GetScrollPosition() const { return m_scrollPosition; }
    int GetDrawMode() const { return m_drawMode; }

    // Saves pen, brush, font, clip, draw mode, origin and border; answers the stack's depth.
    int PushState();
    // Puts back the last saved state, selecting again only what differs.
    void PopState();

protected:
    CtvPen m_pen;
    CtvBrush m_brush;
    CtvFont m_font;
    int m_drawMode = 0;
    CtvRegion m_limitRegion{true};
    CtvPoint m_scrollPosition;
    int m_originX = 0;
    int m_originY = 0;
    int m_border = 0;

private:
    struct SavedState;
    std::unique_ptr<std::vector<SavedState>> m_states;  // made by the first PushState
};

// A sum of drawing coordinates, kept inside the 32-bit range the device takes.
int ClampToInt(int64_t value);
