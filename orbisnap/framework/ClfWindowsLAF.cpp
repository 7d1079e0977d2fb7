/*
 * Paints the controls in the native Windows look, deciding at every call between the visual style
 * and classic drawing. On the themed path a method turns the ClfState bits into the style's state
 * number and hands class, part and state to DrawThemePart, which draws on the GDI device behind
 * the context. On the classic path it uses numbered look-and-feel colours, 3-D frames and the
 * system's frame controls. Tabs, splitters and focus marks have one form for both. Nothing is
 * remembered between calls, so a change of theme shows at the next paint.
 */
#include "ClfWindowsLAF.h"

#include <algorithm>

#include "ClfVisualStyles.h"
#include "ColorRef.h"
#include "Ctq2DDraw.h"
#include "CtvBitmapInfo.h"
#include "widgets/CtwSliderDrawInfo.h"
#include "win/WinDecoration.h"
#include "win/WinError.h"
#include "win/WinPaint.h"

namespace {

// Values of DrawButton's kind parameter; any other kind is drawn as a push button or a flat
// button.
constexpr int kCheckBox = 4;
constexpr int kRadioButton = 8;

// The device context behind a drawing context; null for a context that is not over GDI.
HDC DeviceOf(Ctv2DDraw* ctx)
{
    // The cast gives null for any other kind of context, and the callers then leave out their GDI
    // drawing.
    auto* gdi = dynamic_cast<Ctq2DDraw*>(ctx);
    return gdi ? gdi->GetOutputHandle() : nullptr;
}

// One part of a theme class, drawn at the rectangle (drawing coordinates) with no clip rectangle.
// A class or part the visual style lacks draws nothing.
void DrawThemePart(Ctv2DDraw* ctx, const char16_t* themeClass, int part, int state, const CtvRect& rect)
{
    HDC dc = DeviceOf(ctx);
    if (!dc)
        return;
    // Opened and closed around each drawing, so no handle outlives a change of theme. Each
    // successful open must reach the close below.
    HTHEME theme = ClfVisualStyles::OpenThemeData(WindowFromDC(dc), themeClass);
    if (!theme)
        return;
    // The library draws straight on the device and knows nothing of the context's own coordinates,
    // so the rectangle is converted first.
    const CtvRect device = ctx->ToDevice(rect);
    ClfVisualStyles::DrawThemeBackground(theme, dc, part, state, &device, nullptr);
    ClfVisualStyles::CloseThemeData(theme);
}

CtvColor Colour(int id) { return ClfLookAndFeel::GetColour(id); }

// A run of pixels from (x1, y1) to (x2, y2), both ends included, along one axis.
void Run(Ctv2DDraw* ctx, int colourId, int x1, int y1, int x2, int y2)
{
    // The ends may come in either order. The 1 is added because a rectangle's right and bottom lie
    // outside it: a run from (5, 2) to (3, 2) fills x from 3 up to 6, three pixels.
    ctx->FillSolidRect(CtvRect(std::min(x1, x2), std::min(y1, y2), std::max(x1, x2) + 1, std::max(y1, y2) + 1),
                       Colour(colourId));
}

// Leaves its pen set in the context; code that draws lines afterwards must set its own.
void Outline(Ctv2DDraw* ctx, const CtvRect& r, const CtvColor& colour)
{
    ctx->SetPen(CtvPen(1, colour));
    ctx->DrawRect(r);
}

void DrawEdgeOn(Ctv2DDraw* ctx, const CtvRect& rect, UINT edge, UINT flags)
{
    if (HDC dc = DeviceOf(ctx)) {
        // A local copy, because DrawEdge takes a rectangle it may change.
        CtvRect device = ctx->ToDevice(rect);
        DrawEdge(dc, &device, edge, flags);
    }
}

void DrawFrameControlOn(Ctv2DDraw* ctx, const CtvRect& rect, UINT kind, UINT state)
{
    if (HDC dc = DeviceOf(ctx)) {
        CtvRect device = ctx->ToDevice(rect);
        DrawFrameControl(dc, &device, kind, state);
    }
}

// The bit marks the enabled case, so a state of 0 counts as disabled.
bool Enabled(int state) { return (state & ClfStateEnabled) != 0; }

}  // namespace

// Also false when the visual-styles library is missing, which sends every painter below to its
// classic branch.
bool ClfWindowsLAF::IsThemed() { return ClfVisualStyles::IsAppThemed() != FALSE; }

// Gives 1 normal, 2 hot, 3 pressed, 4 disabled, the numbering shared by push buttons, scroll bar
// parts and the combo button. The order of the tests is the priority: enabled, down and hot
// together give 3, and a disabled control gives 4 whatever else is set.
int ClfWindowsLAF::PushState(int state)
{
    if (!Enabled(state))
        return 4;
    if (state & ClfStateDown)
        return 3;
    if (state & ClfStateHot)
        return 2;
    return 1;
}

// Tool bar buttons add 5 for checked and 6 for hot and checked. Down has no effect on a checked
// button: enabled, checked and down gives 5.
int ClfWindowsLAF::ToolBarState(int state)
{
    if (!Enabled(state))
        return 4;
    if (state & ClfStateChecked)  // before Down: a checked button under the pointer is "hot checked"
        return (state & ClfStateHot) ? 6 : 5;
    if (state & ClfStateDown)
        return 3;
    if (state & ClfStateHot)
        return 2;
    return 1;
}

// Slider thumbs number their states differently, with 4 for focused and 5 for disabled, so
// PushState can't serve here. Hot outranks focused: both together give 2.
int ClfWindowsLAF::SliderThumbState(int state)
{
    if (!Enabled(state))
        return 5;
    if (state & ClfStateDown)
        return 3;
    if (state & ClfStateHot)
        return 2;
    if (state & ClfStateFocused)
        return 4;
    return 1;
}

// Returns the border's width in every branch, including a state for which the classic look draws
// nothing.
int ClfWindowsLAF::DrawBorder(Ctv2DDraw* ctx, int x, int y, int w, int h, int state)
{
    if (state & ClfStateFlat)
        return ClfLookAndFeel::DrawBorder(ctx, x, y, w, h, state);
    const CtvRect outer(x, y, x + w, y + h);
    if (IsThemed()) {
        COLORREF border = ToColorRef(Colour(19));  // kept when the style has no border colour
        if (HDC dc = DeviceOf(ctx)) {
            if (HTHEME theme = ClfVisualStyles::OpenThemeData(WindowFromDC(dc), u"EDIT")) {
                COLORREF themed = 0;
                // Part 0 and state 0 ask for the colour of the class as a whole. Any result but
                // S_OK keeps the colour chosen above.
                if (ClfVisualStyles::GetThemeColor(theme, 0, 0, ClfVisualStyles::kBorderColorProperty, &themed) == S_OK)
                    border = themed;
                ClfVisualStyles::CloseThemeData(theme);
            }
        }
        Outline(ctx, outer, FromColorRef(border));
        // The second line, one pixel further in, takes the face colour 12 for a disabled or
        // read-only field and colour 0 otherwise, so that it blends with the field's inside.
        const bool face = !Enabled(state) || (state & ClfStateReadOnly);
        Outline(ctx, CtvRect(x + 1, y + 1, x + w - 1, y + h - 1), Colour(face ? 12 : 0));
    } else if (state & ClfStateSunken) {
        // The four ids are outer top-left, outer bottom-right, inner top-left and inner
        // bottom-right. Swapping the light and dark pairs is what turns a sunken frame into a
        // raised one. Sunken is tested first and wins when several bits are set.
        DrawFrame3D(ctx, outer, 19, 18, 20, 17);
    } else if (state & ClfStateRaised) {
        DrawFrame3D(ctx, outer, 17, 20, 18, 19);
    } else if (state & ClfStateCaption) {
        DrawFrame3D(ctx, outer, 23, 22, 24, 21);
    }
    return GetBorderWidth(state);
}

// The returned box is in device coordinates, unlike the arguments, which are in drawing
// coordinates.
CtvRect ClfWindowsLAF::DrawTreeGlyph(Ctv2DDraw* ctx, int x, int y, int w, int h, bool collapsed)
{
    // The box is 9 by 9, an odd size so that the sign has a middle pixel at offset 4. In a cell 16
    // wide it starts 3 pixels in.
    const int left = x + (w - 9) / 2;
    const int top = y + (h - 9) / 2;
    const CtvRect box(left, top, left + 9, top + 9);
    if (IsThemed()) {
        // State 1 is the closed glyph and 2 the opened one.
        DrawThemePart(ctx, u"TREEVIEW", 2, collapsed ? 1 : 2, box);
    } else {
        ctx->SetPen(CtvPen(1, Colour(9)));
        ctx->SetBrush(CtvBrush(Colour(0), CtvBrush::kSolid));
        ctx->PaintRect(box);
        ctx->SetPen(CtvPen(1, Colour(10)));
        // The strokes run from offset 2 to 7; with the end point left out, as in GDI, they cover 2
        // to 6, centred on 4. The second stroke turns the minus into a plus.
        ctx->MoveTo(left + 2, top + 4);
        ctx->LineTo(left + 7, top + 4);
        if (collapsed) {
            ctx->MoveTo(left + 4, top + 2);
            ctx->LineTo(left + 4, top + 7);
        }
    }
    return ctx->ToDevice(box);
}

// Draws an elbow of two dotted lines, or a single line when one of the lengths is below 1. The
// last argument of DrawDottedLine is 0 for a vertical line and 1 for a horizontal one.
void ClfWindowsLAF::DrawTreeLines(Ctv2DDraw* ctx, int x, int y, int w, int h, bool downFirst)
{
    ctx->SetPen(CtvPen(1, Colour(9)));
    if (w < 1 || h < 1) {
        if (h != 0)
            DrawDottedLine(ctx, x, y, h, 0);
        else
            DrawDottedLine(ctx, x, y, w, 1);
        return;
    }
    // The flag decides where the corner lies. From (0, 0) with w 10 and h 20, going down first
    // puts it at (0, 20), going across first at (10, 0).
    if (downFirst) {
        DrawDottedLine(ctx, x, y, h, 0);
        DrawDottedLine(ctx, x, y + h, w, 1);
    } else {
        DrawDottedLine(ctx, x, y, w, 1);
        DrawDottedLine(ctx, x + w, y, h, 0);
    }
}

void ClfWindowsLAF::DrawGroupFrame(Ctv2DDraw* ctx, const CtvRect& frameRect, int, const CtvRect& captionRect, int)
{
    CtvRect frame = frameRect;
    // Lowers the top edge to the middle of the caption: a caption 16 high moves it down by 8. The
    // caption itself is not drawn here.
    frame.top += captionRect.Height() / 2;
    if (IsThemed())
        DrawThemePart(ctx, u"BUTTON", 4, 0, frame);
    else
        DrawEdgeOn(ctx, frame, EDGE_ETCHED, BF_RECT);
}

void ClfWindowsLAF::DrawProgress(Ctv2DDraw* ctx, const CtvRect& rect, int unused1, double value, double minimum,
                                 double maximum, int orientation, int unused2)
{
    if (!IsThemed()) {
        ClfLookAndFeel::DrawProgress(ctx, rect, unused1, value, minimum, maximum, orientation, unused2);
        return;
    }
    const bool horizontal = orientation == 1;
    DrawThemePart(ctx, u"PROGRESS", horizontal ? 1 : 2, 0, rect);
    // Keeps the chunks three pixels clear of the trough drawn just before.
    const CtvRect inner(rect.left + 3, rect.top + 3, rect.right - 3, rect.bottom - 3);
    CtvRect filled = inner;
    // Equal limits would divide by zero, so they count as empty.
    const float fraction = maximum != minimum ? static_cast<float>((value - minimum) / (maximum - minimum)) : 0.0f;
    // Written as a negation so that a fraction that is not a number also stops here instead of
    // reaching the integer conversion.
    if (!(fraction > 0.0f))
        return;
    // Rounds to the nearest pixel and cuts off at the inner area for values beyond the maximum.
    // With inner.left 3, a width of 100 and a fraction of 0.25, the filled part ends at 28. A
    // vertical bar fills from the bottom up.
    if (horizontal)
        filled.right = std::min<int64_t>(inner.right, int64_t{inner.left} + static_cast<int64_t>(fraction * inner.Width() + 0.5f));
    else
        filled.top = std::max<int64_t>(inner.top, int64_t{inner.bottom} - static_cast<int64_t>(fraction * inner.Height() + 0.5f));
    // A very small fraction rounds to no pixels at all.
    if (filled.Width() <= 0 || filled.Height() <= 0)
        return;

    const int chunkPart = horizontal ? 3 : 4;
    int chunk = 0;
    int gap = 0;
    if (HDC dc = DeviceOf(ctx)) {
        if (HTHEME theme = ClfVisualStyles::OpenThemeData(WindowFromDC(dc), u"PROGRESS")) {
            // A failed read counts as 0, which leads to the single undivided chunk below when both
            // values are missing.
            if (ClfVisualStyles::GetThemeInt(theme, chunkPart, 0, ClfVisualStyles::kProgressChunkSizeProperty, &chunk) != S_OK)
                chunk = 0;
            if (ClfVisualStyles::GetThemeInt(theme, chunkPart, 0, ClfVisualStyles::kProgressSpaceSizeProperty, &gap) != S_OK)
                gap = 0;
            ClfVisualStyles::CloseThemeData(theme);
        }
    }
    // Added in 64 bits, as two large values from the style could overflow an int.
    const int64_t step = int64_t{chunk} + gap;
    if (step <= 0) {
        // Without a chunk size the loop below would never advance: one chunk for the filled part.
        DrawThemePart(ctx, u"PROGRESS", chunkPart, 0, filled);
        return;
    }
    if (horizontal) {
        // Draws whole chunks: one that starts inside the filled part is finished beyond it, up to
        // the inner edge. With a start of 3, a filled end of 28, chunk 6 and gap 2, chunks begin
        // at 3, 11, 19 and 27, and the last one reaches 33.
        for (int64_t x = inner.left; x < filled.right; x += step)
            DrawThemePart(ctx, u"PROGRESS", chunkPart, 0,
                          CtvRect(static_cast<int>(x), inner.top, static_cast<int>(std::min<int64_t>(x + chunk, inner.right)),
                                  inner.bottom));
    } else {
        // Here b is the bottom edge of a chunk, moving upwards until it passes the top of the
        // filled part. The limits keep the 64-bit values in range for the casts.
        for (int64_t b = inner.bottom; b > filled.top; b -= step)
            DrawThemePart(ctx, u"PROGRESS", chunkPart, 0,
                          CtvRect(inner.left, static_cast<int>(std::max<int64_t>(b - chunk, INT32_MIN)), inner.right,
                                  static_cast<int>(std::min<int64_t>(b, inner.bottom))));
    }
}

void ClfWindowsLAF::GetEditButtonRect(CtvRect& out, CtvRect& rect, int unused)
{
    if (!IsThemed()) {
        ClfLookAndFeel::GetEditButtonRect(out, rect, unused);
        return;
    }
    // The themed button is 15 wide and covers one pixel beyond the field at the top, right and
    // bottom. It must be computed before rect is widened: for (0, 0, 100, 20) it is (86, -1, 101,
    // 21), and rect.right then becomes 101.
    out = CtvRect(rect.right - 14, rect.top - 1, rect.right + 1, rect.bottom + 1);
    rect.right += 1;
}

void ClfWindowsLAF::DrawSeparator(Ctv2DDraw* ctx, const CtvRect& rect, int state, int orientation)
{
    if (IsThemed())
        DrawThemePart(ctx, u"TOOLBAR", orientation == 1 ? 6 : 5, ToolBarState(state), rect);
    else
        ClfLookAndFeel::DrawSeparator(ctx, rect, state, orientation);
}

// Paints face, focus mark and content in that order, each over the one before.
void ClfWindowsLAF::DrawButton(Ctv2DDraw* ctx, const CtvRect& rect, const CtvString& text, int state, int kind,
                               CtvBitmapInfo* bitmap, int layout, int margin, bool flat)
{
    // Check boxes and radio buttons take their own path, where layout, margin and flat play no
    // part.
    if (kind == kCheckBox || kind == kRadioButton) {
        DrawCheckOrRadio(ctx, rect, text, state, kind, bitmap);
        return;
    }
    const bool enabled = Enabled(state);
    // A disabled flat button gets no face, so its content stands directly on the background.
    if (!flat || enabled) {
        if (IsThemed()) {
            if (flat)
                DrawThemePart(ctx, u"TOOLBAR", 1, ToolBarState(state), rect);
            else
                DrawThemePart(ctx, u"BUTTON", 1, PushState(state), rect);
        } else if (flat) {
            DrawFlatFace(ctx, rect, state);
        } else {
            DrawPushButtonFace(ctx, rect, state);
        }
    }
    // The mark lies four pixels inside the edge, so a button of 80 by 24 gets one of 72 by 16.
    // Flat buttons show no focus.
    if (!flat && (state & ClfStateFocused))
        DrawFocusRect(ctx, rect.left + 4, rect.top + 4, rect.Width() - 8, rect.Height() - 8);
    if (!bitmap && text.IsEmpty())
        return;
    const CtvColor textColour = Colour(enabled ? 14 : 15);
    ctx->SetPen(CtvPen(1, textColour));
    ctx->SetTextColor(textColour);
    // A mask id of -1 means that the bitmap has no mask. The colour is set on the caller's bitmap
    // itself.
    if (bitmap && bitmap->GetMaskId() != -1)
        bitmap->SetColor(Colour(12));  // a masked picture blends into the button face
    DrawContent(ctx, layout, rect.left, rect.top, rect.Width(), rect.Height(), margin, bitmap, text);
}

void ClfWindowsLAF::DrawCheckOrRadio(Ctv2DDraw* ctx, const CtvRect& rect, const CtvString& text, int state, int kind,
                                     CtvBitmapInfo* bitmap)
{
    // The metric for the box's side depends on the small bit; the box is as wide as it is high.
    const int size = GetMetric((state & ClfStateSmall) ? 27 : 25);
    const int h = rect.Height();
    const int w = rect.Width();
    // Centres the box vertically at the left edge: in a height of 20, a box of 13 starts 3 pixels
    // down.
    const int top = rect.top + (h - size) / 2;
    const CtvRect box(rect.left, top, rect.left + size, top + size);
    const bool enabled = Enabled(state);
    if (IsThemed()) {
        // The style numbers its states in groups of four, unchecked 1 to 4 and checked 5 to 8, so
        // a hot checked box is 2 + 4 = 6. Part 3 is the check box and part 2 the radio button.
        DrawThemePart(ctx, u"BUTTON", kind == kCheckBox ? 3 : 2, PushState(state) + ((state & ClfStateChecked) ? 4 : 0),
                      box);
    } else {
        UINT flags = kind == kCheckBox ? DFCS_BUTTONCHECK : DFCS_BUTTONRADIO;
        if (state & ClfStateDown)
            flags |= DFCS_PUSHED | (enabled ? 0 : DFCS_INACTIVE);
        else if (!enabled)
            flags |= DFCS_INACTIVE;
        if (state & ClfStateChecked)
            flags |= DFCS_CHECKED;
        DrawFrameControlOn(ctx, box, DFC_BUTTON, flags);
    }
    const int gap = GetMetric(33);
    const int inset = GetMetric(42);
    // The mark starts slightly left of the text and ends at rect.right, as the metrics cancel out.
    // With size 13, gap 4 and inset 2, it starts 16 pixels in and is w - 16 wide.
    if (state & ClfStateFocused)
        DrawFocusRect(ctx, rect.left + gap + size - inset + 1, rect.top, w + inset - gap - size - 1, h);
    ctx->SetTextColor(Colour(enabled ? 14 : 15));
    DrawContent(ctx, 0, rect.left + gap + size, rect.top, w, h, 0, bitmap, text);
}

// Hot alone gives a raised face, down a sunken one whether hot or not, and up alone a plain face
// without visible edges. With none of these bits the background is left alone.
void ClfWindowsLAF::DrawFlatFace(Ctv2DDraw* ctx, const CtvRect& rect, int state)
{
    const CtvRect face(rect.left, rect.top, rect.right - 1, rect.bottom - 1);
    const auto fill = [&](int colourId, int topLeft, int bottomRight) {
        ctx->FillSolidRect(face, Colour(colourId));
        DrawEdges(ctx, face.left, face.top, face.right, face.bottom, topLeft, bottomRight);
    };
    if (state & ClfStateHot) {
        if (state & ClfStateDown)
            fill(12, 19, 18);
        else
            fill(12, 18, 19);
    } else if (state & ClfStateDown) {
        fill(12, 19, 18);
    } else if (state & ClfStateUp) {
        fill(12, 12, 12);
    }
    // Comes last because it paints over whatever face was chosen above: a checked button looks
    // sunken, with its own fill colour 26.
    if (state & ClfStateChecked)
        fill(26, 19, 18);
}

void ClfWindowsLAF::DrawPushButtonFace(Ctv2DDraw* ctx, const CtvRect& rect, int state)
{
    struct Look {
        int fill;  // -1: none
        int outerTopLeft, outerBottomRight, innerTopLeft, innerBottomRight;
    };
    const bool up = (state & ClfStateUp) != 0;
    const bool isDefault = up && (state & ClfStateDefault);
    // The look for a state that is neither checked, up nor down: a raised frame with nothing
    // filled inside.
    Look look{-1, 18, 20, 17, 19};
    // Checked is tested before the default and up looks, so a checked default button shows no
    // default ring.
    if (state & ClfStateChecked)
        look = {18, 20, 18, 19, 17};
    else if (isDefault)
        look = {12, 20, 20, 18, 20};
    else if (up)
        look = {12, 18, 20, 17, 19};
    else if (state & ClfStateDown)
        look = {12, 20, 20, 19, 19};
    // Stays one pixel inside, leaving the outermost line to the frame drawn next.
    if (look.fill >= 0)
        ctx->FillSolidRect(CtvRect(rect.left + 1, rect.top + 1, rect.right - 1, rect.bottom - 1), Colour(look.fill));
    DrawFrame3D(ctx, rect, look.outerTopLeft, look.outerBottomRight, look.innerTopLeft, look.innerBottomRight);
    // The default button's outer line is its extra dark ring, which pushes the usual frame
    // inwards. This draws the remaining third line, two pixels in.
    if (isDefault && !(state & ClfStateChecked))
        DrawEdges(ctx, rect.left + 2, rect.top + 2, rect.right - 2, rect.bottom - 2, 17, 19);
}

void ClfWindowsLAF::DrawScrollArrow(Ctv2DDraw* ctx, const CtvRect& rect, int direction, int state)
{
    if (IsThemed()) {
        // Indexed by direction: 0 left, 1 up, 2 right, 3 down. The style lists four states per
        // arrow in the order up, down, left, right, so a hot down arrow is 2 + 4 = 6. Other
        // directions count as up, as they do in the classic branch.
        static constexpr int kDirectionOffset[4] = {8, 0, 12, 4};
        const int offset = direction >= 0 && direction < 4 ? kDirectionOffset[direction] : 0;
        DrawThemePart(ctx, u"SCROLLBAR", 1, PushState(state) + offset, rect);
        return;
    }
    UINT flags = direction == 0 ? DFCS_SCROLLLEFT
                 : direction == 2 ? DFCS_SCROLLRIGHT
                 : direction == 3 ? DFCS_SCROLLDOWN
                                  : DFCS_SCROLLUP;
    // Disabled outranks pressed, as in PushState.
    if (!Enabled(state))
        flags |= DFCS_INACTIVE;
    else if (state & ClfStateDown)
        flags |= DFCS_FLAT;
    DrawFrameControlOn(ctx, rect, DFC_SCROLL, flags);
}

void ClfWindowsLAF::DrawScrollTrack(Ctv2DDraw* ctx, const CtvRect& before, const CtvRect& after, int state,
                                    const CtwSliderDrawInfo& info, bool pagePressed)
{
    if (IsThemed()) {
        const int part = info.orientation == 1 ? 4 : 6;
        DrawThemePart(ctx, u"SCROLLBAR", part, PushState(state), before);
        // State 3 is the pressed one. pagePressed affects the piece after the thumb alone; the
        // classic branch does the same with colour 20.
        DrawThemePart(ctx, u"SCROLLBAR", part, pagePressed ? 3 : PushState(state), after);
        return;
    }
    ctx->FillSolidRect(before, Colour(25));
    ctx->FillSolidRect(after, Colour(pagePressed ? 20 : 25));
}

void ClfWindowsLAF::DrawScrollThumb(Ctv2DDraw* ctx, int x, int y, int w, int h, int state,
                                    const CtwSliderDrawInfo& info)
{
    // A disabled scroll bar shows its track without a thumb.
    if (!Enabled(state))
        return;
    if (!IsThemed()) {
        // The state is replaced by a fixed one, so the classic thumb keeps its raised face while
        // it is hot or dragged.
        DrawSliderThumb(ctx, x, y, w, h, ClfStateUp | ClfStateEnabled, info);
        return;
    }
    const bool horizontal = info.orientation == 1;
    const CtvRect thumb(x, y, x + w, y + h);
    DrawThemePart(ctx, u"SCROLLBAR", horizontal ? 2 : 3, PushState(state), thumb);
    // The gripper is a separate part drawn over the thumb, left out when the thumb is under 16
    // pixels either way.
    if (w >= 16 && h >= 16)
        DrawThemePart(ctx, u"SCROLLBAR", horizontal ? 8 : 9, PushState(state), thumb);
}

void ClfWindowsLAF::DrawSliderChannel(Ctv2DDraw* ctx, int x, int y, int w, int h, int state,
                                      const CtwSliderDrawInfo& info)
{
    // The margin comes off both ends and both sides. For a horizontal slider at (0, 0) of 100 by
    // 20 with margin 4, the groove spans x from 4 to 96 and y from 8 to 12.
    const int m = info.margin;
    const bool horizontal = info.orientation == 1;
    // A groove four pixels thick, centred across the inner area and as long as it.
    const CtvRect groove = horizontal ? CtvRect(x + m, y + m + (h - 2 * m - 4) / 2, x + w - m, y + m + (h - 2 * m - 4) / 2 + 4)
                                      : CtvRect(x + m + (w - 2 * m - 4) / 2, y + m, x + m + (w - 2 * m - 4) / 2 + 4, y + h - m);
    if (IsThemed())
        DrawThemePart(ctx, u"TRACKBAR", horizontal ? 1 : 2, 1, groove);
    else
        DrawFrame3D(ctx, groove, 19, 18, 20, 17);
    // The focus mark surrounds the whole slider rather than the groove.
    if (state & ClfStateFocused)
        DrawFocusRect(ctx, x, y, w, h);
}

void ClfWindowsLAF::DrawSliderThumb(Ctv2DDraw* ctx, int x, int y, int w, int h, int state,
                                    const CtwSliderDrawInfo& info)
{
    if (IsThemed()) {
        DrawThemePart(ctx, u"TRACKBAR", info.orientation == 1 ? 3 : 6, SliderThumbState(state), CtvRect(x, y, x + w, y + h));
        return;
    }
    // A thumb that is pressed or disabled is filled with the lighter colour 18 instead of the
    // face.
    const bool face = (state & ClfStateUp) && Enabled(state);
    ctx->FillSolidRect(CtvRect(x, y, x + w - 1, y + h - 1), Colour(face ? 12 : 18));
    DrawFrame3D(ctx, CtvRect(x, y, x + w, y + h), 18, 20, 17, 19);
}

void ClfWindowsLAF::DrawTabShape(Ctv2DDraw* ctx, int x, int y, int w, int h, int state, int side)
{
    ctx->FillSolidRect(CtvRect(x + 1, y + 1, x + w - 1, y + h - 1), Colour(12));
    // Drawn as a tab on top, (u, v) being across the tab and from its far edge towards the page,
    // then turned towards the page of the side.
    const bool across = side == 0 || side == 2;
    // W is measured across the tab and H from its far edge to the page, so the two swap for tabs
    // at the left (0) and right (2).
    const int W = across ? h : w;
    const int H = across ? w : h;
    // Turns (u, v) into drawing coordinates, with v = 0 on the edge away from the page. For side
    // 2, a tab at x 10 and 20 wide has v = 0 at x 29, its right edge; side 3 counts up from the
    // bottom in the same way.
    const auto place = [&](int u, int v) {
        switch (side) {
        case 0: return CtvPoint(x + v, y + u);
        case 2: return CtvPoint(x + w - 1 - v, y + u);
        case 3: return CtvPoint(x + u, y + h - 1 - v);
        default: return CtvPoint(x + u, y + v);
        }
    };
    const auto run = [&](int colourId, int u1, int v1, int u2, int v2) {
        // Run would swap reversed ends and paint them, so lines that vanish on a very small tab
        // are dropped here. With W 4, the far edge from 2 to W - 3 = 1 is such a line.
        if (u2 < u1 || v2 < v1)
            return;
        const CtvPoint a = place(u1, v1);
        const CtvPoint b = place(u2, v2);
        Run(ctx, colourId, a.x, a.y, b.x, b.y);
    };
    // A selected tab takes the face colour for its outline, so the outline melts into the fill.
    const bool selected = (state & ClfStateSelected) != 0;
    const int light = selected ? 12 : 18;
    const int dark = selected ? 12 : 20;
    const int shadow = selected ? 12 : 19;
    const int highlight = selected ? 12 : 17;
    run(light, 0, 2, 0, H - 1);  // outer left
    run(light, 1, 1, 1, 1);  // cut corner
    run(light, 2, 0, W - 3, 0);  // far edge
    run(dark, W - 2, 1, W - 2, 1);  // cut corner
    run(dark, W - 1, 2, W - 1, H - 1);  // outer right
    run(shadow, W - 2, 2, W - 2, H - 1);  // inner right
    run(highlight, 1, 2, 1, H - 1);  // inner left
    run(highlight, 2, 1, W - 3, 1);  // inner far edge
    // These bits add two full-depth lines, painted last so that they replace the outline and the
    // cut corner at that end.
    if (state & ClfStateTabFirst) {
        run(18, W - 1, 0, W - 1, H - 1);
        run(17, W - 2, 0, W - 2, H - 1);
    }
    if (state & ClfStateTabLast) {
        run(19, 0, 0, 0, H - 1);
        run(20, 1, 0, 1, H - 1);
    }
}

void ClfWindowsLAF::DrawTab(Ctv2DDraw* ctx, const CtvRect& rect, int state, const CtvString& text,
                            CtvBitmapInfo* bitmap, int layout, int margin, int side)
{
    // The shape fills the whole tab, so it has to come before the text and bitmap.
    DrawTabShape(ctx, rect.left, rect.top, rect.Width(), rect.Height(), state, side);
    ctx->SetTextColor(Colour(Enabled(state) ? 14 : 15));
    DrawContent(ctx, layout, rect.left, rect.top, rect.Width(), rect.Height(), margin, bitmap, text);
}

// Draws the page's edge along the tab strip, opens it under the tab given by tabPosition and
// tabSize, then draws that tab enlarged. The order matters, as each step paints over the one
// before.
void ClfWindowsLAF::DrawTabPage(Ctv2DDraw* ctx, const CtvRect& stripRect, int state, int side, int tabPosition,
                                int tabSize)
{
    const int L = stripRect.left, T = stripRect.top, W = stripRect.Width(), H = stripRect.Height();
    const bool vertical = side == 0 || side == 2;
    // The two edge lines of the page along the strip: (line, colour) pairs.
    int first = 0, second = 0, firstColour = 0, secondColour = 0;
    // Picks the two pixel lines of the strip nearest the page. For side 1 with T 0 and H 24, these
    // are rows 22 and 23.
    switch (side) {
    case 0: first = L + W - 2; firstColour = 18; second = L + W - 1; secondColour = 17; break;
    case 1: first = T + H - 2; firstColour = 18; second = T + H - 1; secondColour = 17; break;
    case 2: first = L + 1; firstColour = 20; second = L; secondColour = 19; break;
    default: first = T + 1; firstColour = 20; second = T; secondColour = 19; break;
    }
    const auto line = [&](int at, int colourId, int from, int to) {
        if (to < from)
            return;
        if (vertical)
            Run(ctx, colourId, at, from, at, to);
        else
            Run(ctx, colourId, from, at, to, at);
    };
    const int start = vertical ? T : L;
    const int end = vertical ? T + H - 1 : L + W - 1;
    line(first, firstColour, start, end);
    line(second, secondColour, start, end);
    // Paints the face colour over both lines along the tab, so that tab and page run into each
    // other.
    line(first, 12, tabPosition, tabPosition + tabSize - 1);
    line(second, 12, tabPosition, tabPosition + tabSize - 1);
    // The tab grows by two pixels on every side and overlaps its neighbours: position 100 and size
    // 60 become 98 and 64.
    if (vertical)
        DrawTabShape(ctx, L - 2, tabPosition - 2, W + 4, tabSize + 4, state, side);
    else
        DrawTabShape(ctx, tabPosition - 2, T - 2, tabSize + 4, H + 4, state, side);
    // For tabs on top, the enlarged shape has covered the strip's last row, so that row is drawn
    // again.
    if (side == 1) {
        const int row = T + H - 1;
        line(row, 17, L + 2, L + W - 3);
        // Leaves the opening as wide as the enlarged tab, 98 to 161 in the example above, but
        // clear of the two pixels at either end that are painted next.
        line(row, 12, std::max(tabPosition - 2, L + 2), std::min(tabPosition + tabSize + 1, L + W - 3));
        line(row, 18, L, L + 1);
        line(row, 20, L + W - 2, L + W - 1);
    }
}

void ClfWindowsLAF::DrawTabPane(Ctv2DDraw* ctx, const CtvRect& rect, int, int) { DrawPushButtonFace(ctx, rect, ClfStateUp); }

void ClfWindowsLAF::DrawSplitter(Ctv2DDraw* ctx, int x, int y, int w, int h, int orientation, int)
{
    const CtvColor face = Colour(12);
    // Puts the ridge in the middle of the splitter: vertical and h long for orientation 0,
    // horizontal and w long for 1. Other values pass a length of 0.
    if (orientation == 0)
        DrawRidge(ctx, x + w / 2, y, h, 0, face);
    else if (orientation == 1)
        DrawRidge(ctx, x, y + h / 2, w, 1, face);
    else
        DrawRidge(ctx, x, y, 0, 0, face);
}

void ClfWindowsLAF::DrawComboButton(Ctv2DDraw* ctx, const CtvRect& rect, int, int state)
{
    if (IsThemed())
        DrawThemePart(ctx, u"COMBOBOX", 1, PushState(state), rect);
    else
        DrawScrollArrow(ctx, rect, 3, state);
}

// Draws a groove two pixels thick, with the dark line on the top or left and the light line beside
// it.
void ClfWindowsLAF::DrawRidgeColours(Ctv2DDraw* ctx, int x, int y, int length, int orientation,
                                     const CtvColor& colour, const CtvColor& light, const CtvColor& dark)
{
    if (length <= 0)
        return;
    // Later fills overlap earlier ones at the ends. A vertical ridge of length 10 is dark at x for
    // rows 0 to 8 and across both pixels of row 0, and light at x + 1 for rows 1 to 9. The pixel
    // at x in row 9 keeps the base colour.
    if (orientation == 0) {
        ctx->FillSolidRect(CtvRect(x, y, x + 2, y + length), colour);
        ctx->FillSolidRect(CtvRect(x, y, x + 1, y + length - 1), dark);
        ctx->FillSolidRect(CtvRect(x, y, x + 2, y + 1), dark);
        ctx->FillSolidRect(CtvRect(x + 1, y + 1, x + 2, y + length), light);
        ctx->FillSolidRect(CtvRect(x + 1, y + length - 1, x + 2, y + length), light);
    } else {
        ctx->FillSolidRect(CtvRect(x, y, x + length, y + 2), colour);
        ctx->FillSolidRect(CtvRect(x, y, x + length - 1, y + 1), dark);
        ctx->FillSolidRect(CtvRect(x, y, x + 1, y + 2), dark);
        ctx->FillSolidRect(CtvRect(x + 1, y + 1, x + length, y + 2), light);
        ctx->FillSolidRect(CtvRect(x + length - 1, y + 1, x + length, y + 2), light);
    }
}

void ClfWindowsLAF::GetComboButtonRect(CtvRect& out, const CtvRect& rect, int state)
{
    ClfLookAndFeel::GetComboButtonRect(out, rect, state);
    // Moves the button one pixel to the right at the same width and makes it two pixels taller:
    // (80, 2, 98, 18) becomes (81, 1, 99, 19).
    if (IsThemed())
        out = CtvRect(out.left + 1, out.top - 1, out.right + 1, out.bottom + 1);
}

// Draws the dotted rectangle dot by dot, in the same way with and without a visual style.
void ClfWindowsLAF::DrawFocusRect(Ctv2DDraw* ctx, int x, int y, int w, int h)
{
    ctx->SetPen(CtvPen(1, Colour(20)));
    // A dot is a line one pixel long, with the end point not drawn.
    const auto dot = [ctx](int px, int py) {
        ctx->MoveTo(px, py);
        ctx->LineTo(px + 1, py);
    };
    // Dots stand on the odd offsets of the top and left edges: for w 10 and h 6, at 1, 3, 5, 7, 9
    // and at 1, 3, 5.
    for (int i = 1; i <= w - 1; i += 2)
        dot(x + i, y);
    for (int i = 1; i <= h - 1; i += 2)
        dot(x, y + i);
    // The bottom and right edges are counted back from w - 2 and h - 2, so that the pattern
    // continues round the corners. For w 10 and h 6, the bottom dots are at 8, 6, 4, 2, 0 and the
    // right ones at 4, 2, 0. With w and h at 0, no loop runs.
    for (int i = w - 2, n = 0; n < w / 2; i -= 2, ++n)
        dot(x + i, y + h - 1);
    for (int i = h - 2, n = 0; n < h / 2; i -= 2, ++n)
        dot(x + w - 1, y + i);
}
