// The drawing context over a device context of the class library: what every 2D area draws with.
// Drawing goes to the context's output handle, questions (text extents, the current position,
// the mapping mode, logical-to-device conversion) to its attribute handle.
#pragma once

#include "Ctv2DDraw.h"
#include "win/WinTypes.h"

class CDC;

class Ctq2DDraw : public Ctv2DDraw {
public:
    Ctq2DDraw() = default;
    ~Ctq2DDraw() override;

    // Attaching does not select the current pen, brush and font: painters set or reapply them.
    // The context left keeps none of ours. Null detaches. The handles are kept as they are now, so that a context that goes away first
    // is only ever looked up, never dereferenced.
    void SetDC(CDC* dc);
    CDC* GetDC() const { return m_dc; }
    HDC GetOutputHandle() const { return m_output; }

    void DrawBitmapFrame(const CtvBitmapList& bitmap, int frame, int horizontal, int vertical) override;
    void DrawBitmap(const CtvBitmap& bitmap, int horizontal, int vertical) override;
    void DrawTransparentBitmapFrame(const CtvBitmapList& bitmap, int frame, int horizontal, int vertical) override;
    void DrawTransparentBitmap(const CtvBitmap& bitmap, int horizontal, int vertical) override;
    void DrawBitmapStretched(const CtvBitmap& bitmap, const CtvRect& source, const CtvRect& destination,
                             bool transparent) override;
    void SetTextColor(const CtvColor& color) override;
    CtvColor GetTextColor() override;
    void DrawText(const CtvString& text, int horizontal, int vertical) override;
    CtvSize GetTextExtent(const CtvString& text) override;
    bool SetPen(const CtvPen& pen) override;
    bool SetBrush(const CtvBrush& brush) override;
    bool SetFont(const CtvFont& font) override;
    bool SetStockFont(int kind) override;
    void SetFillColor(const CtvColor& color) override { m_fillColor = color; }
    CtvColor GetFillColor() override { return m_fillColor; }
    int SetDrawMode(int mode) override;
    CtvRegion GetClipRegion() override;
    void SetClipRegion(const CtvRegion& region) override;
    void MoveTo(int x, int y) override;
    void LineTo(int x, int y) override;
    void DrawRect(const CtvRect& rect) override;
    void DrawRoundRect(const CtvRect& rect, int ellipseWidth, int ellipseHeight) override;
    void DrawEllipse(const CtvRect& rect) override;
    void DrawArc(const CtvRect& rect, int startAngle, int sweepAngle) override;
    void DrawPolygon(const CtvPoint* points, int count) override;
    void FillRect(const CtvRect& rect) override;
    void FillRoundRect(const CtvRect& rect, int ellipseWidth, int ellipseHeight) override;
    void FillEllipse(const CtvRect& rect) override;
    void FillPie(const CtvRect& rect, int startAngle, int sweepAngle) override;
    void FillPolygon(const CtvPoint* points, int count) override;
    void FillSolidRect(const CtvRect& rect, const CtvColor& color) override;
    void PaintRect(const CtvRect& rect) override;
    void PaintRoundRect(const CtvRect& rect, int ellipseWidth, int ellipseHeight) override;
    void PaintEllipse(const CtvRect& rect) override;
    void PaintPie(const CtvRect& rect, int startAngle, int sweepAngle) override;
    void PaintPolygon(const CtvPoint* points, int count) override;
    bool DrawImage(int x, int y, int width, int height, int sourceX, int sourceY, int sourceWidth, int sourceHeight,
                   const CtvImage* image, int mode) override;
    using Ctv2DDraw::DrawImage;
    using Ctv2DDraw::LineTo;
    using Ctv2DDraw::MoveTo;

    // Select the stock null object for an outline-only or fill-only call; answer what was selected.
    HGDIOBJ SelectNullPen();
    HGDIOBJ SelectNullBrush();

private:
    enum class Figure { Outline, Fill, Paint };
    // What a figure call draws: outline alone (null brush), fill alone (null pen) or both.
    void DrawFigure(Figure figure, const CtvRect& rect, int kind, int a, int b);
    void DrawPolygonFigure(Figure figure, const CtvPoint* points, int count);
    // Copies width x height of the bitmap from (sourceX, 0) at the aligned current position.
    void CopyBitmap(const CtvBitmap& bitmap, int sourceX, int horizontal, int vertical, bool transparent);
    // The device position of logical (0, 0).
    POINT DeviceOfLogicalOrigin() const;
    void DeselectObjects();
    void ReleaseObjects();

    CDC* m_dc = nullptr;
    HDC m_output = nullptr;
    HDC m_attribute = nullptr;
    CtvColor m_fillColor{0, 0, 0};
    HPEN m_gdiPen = nullptr;
    HBRUSH m_gdiBrush = nullptr;
    HFONT m_gdiFont = nullptr;
};
