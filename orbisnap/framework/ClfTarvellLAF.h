// The maker-styled painter: the shared bodies for captions, items, progress and edit text, and
// nothing for the frames, buttons, scroll bars, sliders, tabs and focus marks that the skin of
// the program draws itself.
#pragma once

#include "ClfLookAndFeel.h"

class ClfTarvellLAF : public ClfLookAndFeel {
public:
    CtvRect DrawTreeGlyph(Ctv2DDraw*, int, int, int, int, bool) override { return CtvRect(); }
    void DrawTreeLines(Ctv2DDraw*, int, int, int, int, bool) override {}
    void DrawGroupFrame(Ctv2DDraw*, const CtvRect&, int, const CtvRect&, int) override {}
    void DrawButton(Ctv2DDraw*, const CtvRect&, const CtvString&, int, int, CtvBitmapInfo*, int, int, bool) override {}
    void DrawScrollSliderBackground(Ctv2DDraw*, int, int, int, int, int, const CtvPoint&, const CtvSize&) override {}
    void DrawScrollArrow(Ctv2DDraw*, const CtvRect&, int, int) override {}
    void DrawScrollTrack(Ctv2DDraw*, const CtvRect&, const CtvRect&, int, const CtwSliderDrawInfo&, bool) override {}
    void DrawScrollThumb(Ctv2DDraw*, int, int, int, int, int, const CtwSliderDrawInfo&) override {}
    void DrawSliderChannel(Ctv2DDraw*, int, int, int, int, int, const CtwSliderDrawInfo&) override {}
    void DrawSliderThumb(Ctv2DDraw*, int, int, int, int, int, const CtwSliderDrawInfo&) override {}
    void DrawTab(Ctv2DDraw*, const CtvRect&, int, const CtvString&, CtvBitmapInfo*, int, int, int) override {}
    void DrawTabPage(Ctv2DDraw*, const CtvRect&, int, int, int, int) override {}
    void DrawTabPane(Ctv2DDraw*, const CtvRect&, int, int) override {}
    int GetTabOverlap() override { return 0; }
    void DrawSplitter(Ctv2DDraw*, int, int, int, int, int, int) override {}
    void DrawComboButton(Ctv2DDraw*, const CtvRect&, int, int) override {}
    void DrawComboField(Ctv2DDraw*, const CtvRect&, int, int) override {}
    void DrawRidgeColours(Ctv2DDraw*, int, int, int, int, const CtvColor&, const CtvColor&, const CtvColor&) override {}
    void DrawFocusRect(Ctv2DDraw*, int, int, int, int) override {}
    void GetComboButtonRect(CtvRect&, const CtvRect&, int) override {}  // the result is left as it was
};
