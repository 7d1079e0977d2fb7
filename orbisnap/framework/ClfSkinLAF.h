// The skin painter: buttons, check boxes, radio buttons, scroll bars, sliders and tabs drawn from
// the bitmaps of a skin, and nine of the look-and-feel colours taken from it. A skin is a folder
// of the skins folder, named after the skin, holding its description "<name>.uis" (an INI file)
// and its bitmaps. Each element is a strip of equal frames laid side by side; a frame is drawn as
// a nine-slice copy: corners unscaled, edges stretched along, centre stretched or tiled.
//
// The description is read once, at construction. A missing file, section or key gives the profile
// defaults (no bitmap, no margins, black colours); an element without a usable bitmap draws
// nothing.
#pragma once

#include <map>
#include <memory>

#include "ClfLookAndFeel.h"

class ClfSkinLAF : public ClfLookAndFeel {
public:
    // The elements; an element's id is also the resource id its bitmap is cached under.
    enum Element : int {
        kButton = 1000000,
        kTab = 1000001,
        kTabBorder = 1000002,
        kScrollBar = 1000003,  // arrows in frames 0-15, thumb grippers in 16-21
        kHorzScrollThumb = 1000004,
        kVertScrollThumb = 1000005,
        kHorzScroll = 1000006,
        kVertScroll = 1000007,
        kCheckButton = 1000008,
        kRadioButton = 1000009,
    };

    // A null name reads as the empty one (whose description does not exist).
    explicit ClfSkinLAF(const char* skinName);
    ~ClfSkinLAF() override;

    // The program folder's "skins\", ending in a backslash.
    static CtvString GetSkinsFolder();
    // skins folder + name + "\" + name + ".uis"
    const CtvString& GetSkinFile() const { return m_skinFile; }

    bool GetColourOverride(int id, CtvColor& colour) override;
    int DrawBorder(Ctv2DDraw* ctx, int x, int y, int w, int h, int state) override;
    CtvRect DrawTreeGlyph(Ctv2DDraw*, int, int, int, int, bool) override { return CtvRect(); }
    void DrawTreeLines(Ctv2DDraw*, int, int, int, int, bool) override {}
    void DrawGroupFrame(Ctv2DDraw*, const CtvRect&, int, const CtvRect&, int) override {}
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
    void DrawTabPage(Ctv2DDraw*, const CtvRect&, int, int, int, int) override {}
    void DrawTabPane(Ctv2DDraw* ctx, const CtvRect& rect, int unused1, int unused2) override;
    int GetTabOverlap() override { return 0; }
    void DrawSplitter(Ctv2DDraw*, int, int, int, int, int, int) override {}
    void DrawComboButton(Ctv2DDraw*, const CtvRect&, int, int) override {}
    void DrawComboField(Ctv2DDraw*, const CtvRect&, int, int) override {}
    void DrawRidgeColours(Ctv2DDraw*, int, int, int, int, const CtvColor&, const CtvColor&, const CtvColor&) override {}
    void DrawFocusRect(Ctv2DDraw*, int, int, int, int) override {}

private:
    struct ElementRecord;

    void ReadSkin();
    // Frame `frame` of the element filling (x, y, w, h); nothing when the element has no usable
    // bitmap or the strip has no such frame.
    void DrawElement(Ctv2DDraw* ctx, int element, int frame, int x, int y, int w, int h);
    bool ShowsDot(int element) const;

    CtvString m_skinsFolder;
    CtvString m_skinFile;
    std::map<int, std::unique_ptr<ElementRecord>> m_elements;
    std::map<int, CtvColor> m_colours;
};
