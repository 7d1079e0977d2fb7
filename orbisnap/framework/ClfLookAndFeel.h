// The painter that every widget and several framework windows draw their frames, buttons, scroll
// bars, sliders, tabs, progress bars, list items and focus marks through: one process-wide object,
// chosen by the selector. This is the contract between widgets and painters, with the bodies that
// painters share, the metric and colour tables every widget reads, and the cache of the bitmaps
// made from widget bitmap descriptions.
#pragma once

#include <map>
#include <memory>
#include <utility>

#include "core/CtvPoint.h"
#include "core/CtvRect.h"
#include "core/CtvSize.h"
#include "core/CtvString.h"
#include "image/CtvColor.h"

class Ctv2DDraw;
class CtvBitmap;
class CtvBitmapInfo;
struct CtwSliderDrawInfo;

// The state word widgets hand to every painting operation.
constexpr int ClfStateFocused = 0x1;
constexpr int ClfStateEnabled = 0x2;
constexpr int ClfStateVisible = 0x4;
constexpr int ClfStateSelected = 0x8;
constexpr int ClfStateHot = 0x10;
constexpr int ClfStateSunken = 0x20;
constexpr int ClfStateRaised = 0x40;
constexpr int ClfStateFlat = 0x80;
constexpr int ClfStateCaption = 0x100;
constexpr int ClfStateUp = 0x400;
constexpr int ClfStateDown = 0x800;
constexpr int ClfStateDefault = 0x1000;
constexpr int ClfStateChecked = 0x2000;
constexpr int ClfStateCurrent = 0x10000;
constexpr int ClfStateArrow1Down = 0x40000;
constexpr int ClfStateArrow2Down = 0x80000;
constexpr int ClfStateTabFirst = 0x100000;
constexpr int ClfStateTabLast = 0x200000;
constexpr int ClfStateSmall = 0x400000;
constexpr int ClfStateReadOnly = 0x800000;

// Layout codes place a caption's bitmap and text: 0 bitmap left, 1 top, 2 right, 3 bottom of
// the text; 4 centred (bitmap above the text when both exist).
class ClfLookAndFeel {
public:
    enum Kind : int {
        kWindows = 0,
        kSkin = 2,
        kTarvell = 3,
    };

    ClfLookAndFeel() = default;
    ClfLookAndFeel(const ClfLookAndFeel&) = delete;
    ClfLookAndFeel& operator=(const ClfLookAndFeel&) = delete;
    virtual ~ClfLookAndFeel();

    // The painter in use; none before the application's handler exists and after it is gone.
    static ClfLookAndFeel* Current();
    static int CurrentKind();
    static const char* CurrentSkinName();
    // Replaces the painter: kind 0 the Windows painter, 2 the skin painter of skinName, 3 the
    // maker-styled one. False, changing nothing, when that painter (same kind and name) is in use
    // already; false, leaving none, for an unknown kind.
    static bool Select(int kind, const char* skinName);
    // Ids 0 to 46; an unknown id gives -1 and false.
    static bool GetMetric(int id, int& value);
    static int GetMetric(int id);
    // Ids 0 to 26, the painter's own colours first; an id without a colour gives black and false.
    static bool GetColour(int id, CtvColor& colour);
    static CtvColor GetColour(int id);

    // Drops the cached bitmaps built from images, so that they are made again, in the new system
    // colours, at their next use.
    void OnSysColorChange();
    // The bitmap of a description, made at its first use and kept.
    CtvBitmap* GetCachedBitmap(CtvBitmapInfo& info);

    virtual bool GetColourOverride(int id, CtvColor& colour);
    virtual bool UsesWidgetBackgrounds();
    virtual int GetBorderWidth(int state);
    virtual int DrawBorder(Ctv2DDraw* ctx, int x, int y, int w, int h, int state);
    virtual CtvRect DrawTreeGlyph(Ctv2DDraw* ctx, int x, int y, int w, int h, bool collapsed) = 0;
    virtual void DrawTreeLines(Ctv2DDraw* ctx, int x, int y, int w, int h, bool downFirst) = 0;
    virtual void DrawLabel(Ctv2DDraw* ctx, const CtvRect& rect, const CtvString& text, int state, CtvBitmapInfo* bitmap,
                           int layout, const CtvColor& colour);
    virtual void DrawGroupFrame(Ctv2DDraw* ctx, const CtvRect& frameRect, int unused1, const CtvRect& captionRect,
                                int unused2) = 0;
    virtual void DrawProgress(Ctv2DDraw* ctx, const CtvRect& rect, int unused1, double value, double minimum,
                              double maximum, int orientation, int unused2);
    virtual void DrawEditText(Ctv2DDraw* ctx, const CtvRect& rect, const CtvString& text, int offset, int state,
                              int selStart, int selEnd, int layout);
    virtual void GetEditButtonRect(CtvRect& out, CtvRect& rect, int unused);
    virtual int GetTextPrefixWidth(Ctv2DDraw* ctx, const CtvString& text, int unused, int count);
    virtual void GetSpinArrowPoints(const CtvRect& rect, CtvPoint& upper, CtvPoint& lower, int unused);
    virtual void DrawSeparator(Ctv2DDraw* ctx, const CtvRect& rect, int state, int orientation);
    virtual void DrawButton(Ctv2DDraw* ctx, const CtvRect& rect, const CtvString& text, int state, int kind,
                            CtvBitmapInfo* bitmap, int layout, int margin, bool flat) = 0;
    virtual void GetTextExtent(CtvSize& out, Ctv2DDraw* ctx, const CtvString& text, int unused);
    virtual void DrawScrollSliderBackground(Ctv2DDraw* ctx, int x, int y, int w, int h, int state,
                                            const CtvPoint& point, const CtvSize& size) = 0;
    // direction: 0 left, 1 up, 2 right, 3 down.
    virtual void DrawScrollArrow(Ctv2DDraw* ctx, const CtvRect& rect, int direction, int state) = 0;
    virtual void DrawScrollTrack(Ctv2DDraw* ctx, const CtvRect& before, const CtvRect& after, int state,
                                 const CtwSliderDrawInfo& info, bool pagePressed) = 0;
    virtual void DrawScrollThumb(Ctv2DDraw* ctx, int x, int y, int w, int h, int state,
                                 const CtwSliderDrawInfo& info) = 0;
    virtual void DrawScrollCorner(Ctv2DDraw* ctx, const CtvRect& clientRect, int size);
    virtual void DrawSliderChannel(Ctv2DDraw* ctx, int x, int y, int w, int h, int state,
                                   const CtwSliderDrawInfo& info) = 0;
    virtual void DrawSliderThumb(Ctv2DDraw* ctx, int x, int y, int w, int h, int state,
                                 const CtwSliderDrawInfo& info) = 0;
    // side: 0 left, 1 top, 2 right, 3 bottom.
    virtual void DrawTab(Ctv2DDraw* ctx, const CtvRect& rect, int state, const CtvString& text, CtvBitmapInfo* bitmap,
                         int layout, int margin, int side) = 0;
    virtual void DrawTabPage(Ctv2DDraw* ctx, const CtvRect& stripRect, int state, int side, int tabPosition,
                             int tabSize) = 0;
    virtual void DrawTabPane(Ctv2DDraw* ctx, const CtvRect& rect, int unused1, int unused2) = 0;
    virtual int GetTabOverlap() = 0;
    virtual void DrawSplitter(Ctv2DDraw* ctx, int x, int y, int w, int h, int orientation, int unused) = 0;
    virtual void DrawComboButton(Ctv2DDraw* ctx, const CtvRect& rect, int unused, int state) = 0;
    virtual void DrawComboField(Ctv2DDraw* ctx, const CtvRect& rect, int kind, int state) = 0;
    virtual void DrawItemText(Ctv2DDraw* ctx, const CtvString& text, int state, int height);
    virtual void DrawItemInteger(Ctv2DDraw* ctx, int value, int state, int height);
    virtual void DrawItemReal(Ctv2DDraw* ctx, double value, int state, int height);
    virtual void DrawItemBitmap(Ctv2DDraw* ctx, CtvBitmapInfo* bitmap, int unused, int height);
    virtual void MeasureItemText(CtvRect& out, Ctv2DDraw* ctx, const CtvString& text, int unused, int height);
    virtual void MeasureItemInteger(CtvRect& out, Ctv2DDraw* ctx, int value, int unused, int height);
    virtual void MeasureItemReal(CtvRect& out, Ctv2DDraw* ctx, double value, int unused, int height);
    virtual void MeasureItemBitmap(CtvRect& out, Ctv2DDraw* ctx, CtvBitmapInfo* bitmap, int unused1, int unused2);
    // orientation: 0 vertical, 1 horizontal.
    virtual void DrawRidge(Ctv2DDraw* ctx, int x, int y, int length, int orientation, const CtvColor& colour);
    virtual void DrawRidgeColours(Ctv2DDraw* ctx, int x, int y, int length, int orientation, const CtvColor& colour,
                                  const CtvColor& light, const CtvColor& dark) = 0;
    // Every other pixel with the current pen, in a phase fixed by the parity of (x, y).
    virtual void DrawDottedLine(Ctv2DDraw* ctx, int x, int y, int length, int orientation);
    // The text, then the bitmap, placed by the layout code in the rectangle (x, y, w, h).
    virtual void DrawContent(Ctv2DDraw* ctx, int layout, int x, int y, int w, int h, int margin, CtvBitmapInfo* bitmap,
                             const CtvString& text);
    virtual void GetSliderThumbRect(CtvRect& out, int& unused1, int& unused2, int x, int y, int w, int h,
                                    const CtwSliderDrawInfo& info);
    virtual void GetScrollThumbRect(CtvRect& out, int x, int y, int w, int h, const CtwSliderDrawInfo& info,
                                    const CtvRect& channelRect);
    virtual void SplitScrollBar(CtvRect& arrow1, CtvRect& arrow2, CtvRect& channel, const CtvRect& rect,
                                int orientation, bool small);
    virtual void GetComboButtonRect(CtvRect& out, const CtvRect& rect, int state);
    virtual void SplitTabControl(CtvRect& strip, CtvRect& page, const CtvRect& rect, int side, int margin, bool small);
    virtual void DrawFocusRect(Ctv2DDraw* ctx, int x, int y, int w, int h) = 0;

protected:
    // One-pixel lines in a colour (the pen is set to it).
    static void Line(Ctv2DDraw* ctx, const CtvColor& colour, int x1, int y1, int x2, int y2);
    static void FillColour(Ctv2DDraw* ctx, const CtvRect& rect, int colourId);
    // One-pixel edges of (l, t, r, b), r and b excluded, in two look-and-feel colours: the top-left
    // pair from the bottom-left corner up and across, the bottom-right pair from the top-right
    // corner down and back.
    static void DrawEdges(Ctv2DDraw* ctx, int l, int t, int r, int b, int topLeft, int bottomRight);
    // A two-pixel 3D frame: outer edges on the rectangle, inner ones a pixel inside.
    static void DrawFrame3D(Ctv2DDraw* ctx, const CtvRect& r, int outerTopLeft, int outerBottomRight,
                            int innerTopLeft, int innerBottomRight);

private:
    std::map<std::pair<int, int>, std::unique_ptr<CtvBitmap>> m_bitmaps;
};
