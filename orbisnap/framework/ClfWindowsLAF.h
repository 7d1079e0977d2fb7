// The painter the program uses: the system's look, with visual styles when the visual-styles
// library is there and the application is themed, with classic 3D edges and the system's frame
// controls otherwise. The choice is made again at every call. The themed and system-drawn paths
// need a GDI drawing context (Ctq2DDraw); any other context gets nothing from them.
#pragma once

#include "ClfLookAndFeel.h"

class ClfWindowsLAF : public ClfLookAndFeel {
public:
    int DrawBorder(Ctv2DDraw* ctx, int x, int y, int w, int h, int state) override;
    CtvRect DrawTreeGlyph(Ctv2DDraw* ctx, int x, int y, int w, int h, bool collapsed) override;
    void DrawTreeLines(Ctv2DDraw* ctx, int x, int y, int w, int h, bool downFirst) override;
    void DrawGroupFrame(Ctv2DDraw* ctx, const CtvRect& frameRect, int unused1, const CtvRect& captionRect,
                        int unused2) override;
    void DrawProgress(Ctv2DDraw* ctx, const CtvRect& rect, int unused1, double value, double minimum, double maximum,
                      int orientation, int unused2) override;
    void GetEditButtonRect(CtvRect& out, CtvRect& rect, int unused) override;
    void DrawSeparator(Ctv2DDraw* ctx, const CtvRect& rect, int state, int orientation) override;
    void DrawButton(Ctv2DDraw* ctx, const CtvRect& rect, const CtvString& text, int state, int kind,
                    CtvBitmapInfo* bitmap, int layout, int margin, bool flat) override;
    void DrawScrollSliderBackground(Ctv2DDraw*, int, int, int, int, int, const CtvPoint&, const CtvSize&) override {}
    void DrawScrollArrow(Ctv2DDraw* ctx, const CtvRect& rect, int direction, int state) override;
    void DrawScrollTrack(Ctv2DDraw* ctx, const CtvRect& before, const CtvRect& after, int state,
                         const CtwSliderDrawInfo& info, bool pagePressed) override;
    void DrawScrollThumb(Ctv2DDraw* ctx, int x, int y, int w, int h, int state, const CtwSliderDrawInfo& info) override;
    void DrawSliderChannel(Ctv2DDraw* ctx, int x, int y, int w, int h, int state,
                           const CtwSliderDrawInfo& info) override;
    void DrawSliderThumb(Ctv2DDraw* ctx, int x, int y, int w, int h, int state, const CtwSliderDrawInfo& info) override;
    void DrawTab(Ctv2DDraw* ctx, const CtvRect& rect, int state, const CtvString& text, CtvBitmapInfo* bitmap,
                 int layout, int margin, int side) override;
    void DrawTabPage(Ctv2DDraw* ctx, const CtvRect& stripRect, int state, int side, int tabPosition,
                     int tabSize) override;
    void DrawTabPane(Ctv2DDraw* ctx, const CtvRect& rect, int unused1, int unused2) override;
    int GetTabOverlap() override { return 2; }
    void DrawSplitter(Ctv2DDraw* ctx, int x, int y, int w, int h, int orientation, int unused) override;
    void DrawComboButton(Ctv2DDraw* ctx, const CtvRect& rect, int unused, int state) override;
    void DrawComboField(Ctv2DDraw*, const CtvRect&, int, int) override {}
    void DrawRidgeColours(Ctv2DDraw* ctx, int x, int y, int length, int orientation, const CtvColor& colour,
                          const CtvColor& light, const CtvColor& dark) override;
    void GetComboButtonRect(CtvRect& out, const CtvRect& rect, int state) override;
    void DrawFocusRect(Ctv2DDraw* ctx, int x, int y, int w, int h) override;

    virtual void DrawPushButtonFace(Ctv2DDraw* ctx, const CtvRect& rect, int state);

    // Theme states of a state word: push buttons, tool-bar buttons and slider thumbs.
    static int PushState(int state);
    static int ToolBarState(int state);
    static int SliderThumbState(int state);

private:
    static bool IsThemed();
    void DrawCheckOrRadio(Ctv2DDraw* ctx, const CtvRect& rect, const CtvString& text, int state, int kind,
                          CtvBitmapInfo* bitmap);
    void DrawFlatFace(Ctv2DDraw* ctx, const CtvRect& rect, int state);
    void DrawTabShape(Ctv2DDraw* ctx, int x, int y, int w, int h, int state, int side);
};
