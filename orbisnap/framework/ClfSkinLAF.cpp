/*
 * Paints widgets from a skin's bitmaps and colours. Construction reads the skin's description
 * once, filling a table of element records and a table of colours. The button, scroll-bar, slider
 * and tab methods turn a widget's state into an element and a frame number, and DrawElement cuts
 * that frame from the element's bitmap strip and fits it to the target rectangle. DrawElement also
 * rewrites the frame size and index in the shared record at each call, so those two values hold
 * only for the drawing in progress.
 */
#include "ClfSkinLAF.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "Ctv2DDraw.h"
#include "CtvBitmap.h"
#include "CtvBitmapInfo.h"
#include "CtvBitmapList.h"
#include "core/Paths.h"
#include "widgets/CtwSliderDrawInfo.h"
#include "win/WinProfile.h"

namespace {

// Only the bitmap's file name is looked up by key. Margins, Tile, ShowDot, Trans, EnhancedMode and
// FrameCount are read by section alone, so the three "Buttons" elements share one set of values,
// and so do the two "Tabs" elements.
struct ElementEntry {
    int id;
    const char* section;
    const char* key;
    int frames;  // unless the description says otherwise
};
constexpr ElementEntry kSkinElements[] = {
    {ClfSkinLAF::kButton, "Buttons", "Bitmap", 5},
    {ClfSkinLAF::kTab, "Tabs", "Image", 5},
    {ClfSkinLAF::kTabBorder, "Tabs", "Border", 1},
    {ClfSkinLAF::kScrollBar, "Scrollbar", "Image", 23},
    {ClfSkinLAF::kHorzScrollThumb, "HorzScrollThumb", "Image", 3},
    {ClfSkinLAF::kVertScrollThumb, "VertScrollThumb", "Image", 3},
    {ClfSkinLAF::kHorzScroll, "HorzScroll", "Image", 4},
    {ClfSkinLAF::kVertScroll, "VertScroll", "Image", 4},
    {ClfSkinLAF::kCheckButton, "Buttons", "CheckButton", 4},
    {ClfSkinLAF::kRadioButton, "Buttons", "RadioButton", 4},
};

struct ColourEntry {
    int id;
    const char* key;
};
constexpr ColourEntry kSkinColours[] = {
    {3, "Hilight"},       {4, "HilightText"},   {12, "ButtonFace"},    {14, "ButtonText"},     {15, "GrayText"},
    {17, "ButtonLight"},  {18, "ButtonHilight"}, {19, "ButtonShadow"}, {20, "ButtonDkShadow"},
};
constexpr const char* kSkinColourSection = "Colours";
constexpr int kLightColour = 17;  // colours 25 and 26 are it half way to white

constexpr int kCheckBoxKind = 4;
constexpr int kRadioButtonKind = 8;
constexpr int kBoxSize = 13;  // check and radio boxes, whatever their frames measure
constexpr int kBoxTextOffset = 17;  // from the box's left edge to its caption
constexpr int kGripperSize = 17;
constexpr int kHorzGripperFrame = 16;  // of the scroll-bar strip, plus the thumb's frame
constexpr int kVertGripperFrame = 19;
constexpr int kLastArrowFrame = 15;  // scroll-bar frames after it are drawn unscaled
constexpr int kChannelThickness = 7;

const CtvColor kSkinTransparent(255, 0, 255);  // magenta

bool EnabledIn(int state) { return (state & ClfStateEnabled) != 0; }

// Buttons and tabs: disabled, pressed (or the tab's selected / the button's checked), hot, plain.
int FaceFrame(int state, int pressedBits)
{
    // The order of the tests ranks the states: disabled beats pressed, and pressed beats hot. An
    // enabled button that is both down and hot therefore gives 1, not 3.
    if (!EnabledIn(state))
        return 2;
    if (state & pressedBits)
        return 1;
    if (state & ClfStateHot)
        return 3;
    return 0;
}

// There is no frame for a disabled thumb: DrawScrollThumb returns before asking for one, while a
// disabled slider thumb gets the same frames as an enabled one.
int ThumbFrame(int state)
{
    if (state & ClfStateDown)
        return 1;
    if (state & ClfStateHot)
        return 2;
    return 0;
}

int ReadInt(const char* section, const char* key, int defaultValue, const char* file)
{
    // The API returns an unsigned value; the cast brings a default of -1 back as -1, which
    // ReadSkin depends on to recognise an absent FrameCount.
    return static_cast<int>(GetPrivateProfileIntA(section, key, defaultValue, file));
}

// "r g b" in decimal; numbers that are missing count as 0, and each one is kept within a byte.
CtvColor ParseColour(const char* text)
{
    // The zeros matter because sscanf stops at the first field it can't read and leaves the rest
    // untouched: "255 128" gives (255, 128, 0), and "300 0 0" is cut to (255, 0, 0).
    unsigned channels[3] = {0, 0, 0};
    std::sscanf(text, "%u %u %u", &channels[0], &channels[1], &channels[2]);
    const auto byte = [](unsigned value) { return static_cast<unsigned char>(std::min(value, 255u)); };
    return CtvColor(byte(channels[0]), byte(channels[1]), byte(channels[2]));
}

}  // namespace

struct ClfSkinLAF::ElementRecord {
    // Frame index -1 would make the cache build a plain bitmap rather than a strip; the index is
    // set before each drawing.
    CtvBitmapInfo bitmap{0, 0, 0, -1};
    int frameCount = 0;  // as the description gives it; the bitmap's frame size turns into a width
    // Widths of the frame's borders in pixels, the same in the strip and on the screen, so borders
    // keep their size while the middle part grows or shrinks.
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    bool tile = false;
    bool showDot = false;
    // Needed because the path can't show it: with no file named, the path is still the skins
    // folder and so isn't empty.
    bool hasFile = false;  // the description names a bitmap file
};

// A skin called Blue is read from Blue\Blue.uis in the skins folder, and a null name counts as an
// empty one. If the file doesn't exist, every read yields its default: no element has a bitmap, so
// DrawElement draws nothing, and the skin's colours are all black.
ClfSkinLAF::ClfSkinLAF(const char* skinName) : m_skinsFolder(GetSkinsFolder())
{
    const CtvString name(skinName ? skinName : "");
    m_skinFile = m_skinsFolder + name + CtvString("\\") + name + CtvString(".uis");
    ReadSkin();
}

// Defined here, where ElementRecord is a complete type, since destroying the records needs its
// definition.
ClfSkinLAF::~ClfSkinLAF() = default;

CtvString ClfSkinLAF::GetSkinsFolder() { return GetProgramDirectory() + CtvString("skins\\"); }

void ClfSkinLAF::ReadSkin()
{
    // The string must outlive both loops, because path points into it.
    const std::string file = m_skinFile.ToStdString();
    const char* path = file.c_str();
    for (const ElementEntry& entry : kSkinElements) {
        char bitmapFile[256] = {};
        GetPrivateProfileStringA(entry.section, entry.key, "", bitmapFile, sizeof bitmapFile, path);
        auto record = std::make_unique<ElementRecord>();
        record->top = ReadInt(entry.section, "TopHeight", 0, path);
        record->bottom = ReadInt(entry.section, "BottomHeight", 0, path);
        record->left = ReadInt(entry.section, "LeftWidth", 0, path);
        record->right = ReadInt(entry.section, "RightWidth", 0, path);
        record->tile = ReadInt(entry.section, "Tile", 0, path) != 0;
        record->showDot = ReadInt(entry.section, "ShowDot", 0, path) != 0;
        const bool transparent = ReadInt(entry.section, "Trans", 0, path) != 0;
        int frames = entry.frames;
        // The enhanced boxes carry one frame more than the four that are drawn.
        const bool box = std::strcmp(entry.key, "CheckButton") == 0 || std::strcmp(entry.key, "RadioButton") == 0;
        if (box && ReadInt(entry.section, "EnhancedMode", 0, path) != 0)
            ++frames;
        // An explicit FrameCount overrides both the table's count and the enhanced extra frame: a
        // check box has 4 frames, 5 with EnhancedMode, but 6 if FrameCount=6. A count of 0 makes
        // DrawElement skip the element.
        const int frameCount = ReadInt(entry.section, "FrameCount", -1, path);
        if (frameCount != -1)
            frames = frameCount;
        record->frameCount = frames;
        record->hasFile = bitmapFile[0] != '\0';
        // File names are relative to the common skins folder, not to the skin's own, so a skin has
        // to name its subfolder as well.
        const CtvString bitmapPath = m_skinsFolder + CtvString(bitmapFile);
        record->bitmap = transparent ? CtvBitmapInfo(entry.id, bitmapPath, kSkinTransparent, frames, 0)
                                     : CtvBitmapInfo(entry.id, bitmapPath, frames, 0, CtvString());
        m_elements[entry.id] = std::move(record);
    }
    for (const ColourEntry& entry : kSkinColours) {
        char text[16] = {};
        // The default guarantees an entry for each listed colour, which lets GetColourOverride
        // read kLightColour without checking that it is there.
        GetPrivateProfileStringA(kSkinColourSection, entry.key, "0 0 0", text, sizeof text, path);
        m_colours[entry.id] = ParseColour(text);
    }
}

bool ClfSkinLAF::GetColourOverride(int id, CtvColor& colour)
{
    if (auto found = m_colours.find(id); found != m_colours.end()) {
        colour = found->second;
        return true;
    }
    if (id == 25 || id == 26) {
        const CtvColor light = m_colours[kLightColour];
        // The midpoint to white, rounded down: 192 becomes (192 + 255) / 2 = 223.
        const auto lighter = [](unsigned char c) { return static_cast<unsigned char>((c + 255) / 2); };
        colour = CtvColor(lighter(light.r), lighter(light.g), lighter(light.b));
        return true;
    }
    return false;
}

bool ClfSkinLAF::ShowsDot(int element) const
{
    auto found = m_elements.find(element);
    return found != m_elements.end() && found->second->showDot;
}

// Draws one frame in up to nine slices: corners at their own size, edges stretched along one axis,
// and the centre stretched or tiled. An unknown element, one without a file, or a frame that the
// strip doesn't hold draws nothing.
void ClfSkinLAF::DrawElement(Ctv2DDraw* ctx, int element, int frame, int x, int y, int w, int h)
{
    auto found = m_elements.find(element);
    if (found == m_elements.end())
        return;
    ElementRecord& e = *found->second;
    if (!e.hasFile || e.frameCount <= 0 || frame < 0)
        return;
    // A bitmap dropped from the cache (after a change of system colours) is made again from the
    // description, which must then count frames again rather than hold the last frame width.
    e.bitmap.SetFrameSize(e.frameCount);
    // The cast gives null for anything but a strip, so a plain bitmap is skipped along with an
    // empty one.
    auto* strip = dynamic_cast<CtvBitmapList*>(GetCachedBitmap(e.bitmap));
    if (!strip || strip->IsEmpty())
        return;
    const int fw = strip->GetFrameWidth();
    const int fh = strip->GetHeight();
    e.bitmap.SetFrameSize(fw);
    e.bitmap.SetFrameIndex(frame);
    // A frame count larger than the strip is wide leaves frames of no width.
    if (fw <= 0 || fh <= 0 || int64_t{frame + 1} * fw > strip->GetFullWidth())
        return;
    const bool transparent = e.bitmap.IsTransparent();
    const int fx = frame * fw;
    // Takes source edges first, then target edges, each as left, top, right, bottom with right and
    // bottom excluded.
    const auto copy = [&](int sl, int st, int sr, int sb, int dl, int dt, int dr, int db) {
        ctx->DrawBitmapStretched(*strip, CtvRect(sl, st, sr, sb), CtvRect(dl, dt, dr, db), transparent);
    };
    // Grippers ignore w and h and keep the frame's own size; DrawScrollThumb centres them on the
    // assumption that this is kGripperSize.
    if (element == kScrollBar && frame > kLastArrowFrame) {
        copy(fx, 0, fx + fw, fh, x, y, x + fw, y + fh);
        return;
    }
    // Margins are kept within the frame, so that no slice reaches into a neighbouring frame.
    const int L = std::clamp(e.left, 0, fw);
    const int R = std::clamp(e.right, 0, fw);
    const int T = std::clamp(e.top, 0, fh);
    const int B = std::clamp(e.bottom, 0, fh);
    const int fr = fx + fw;
    if (T != 0) {
        if (L != 0)
            copy(fx, 0, fx + L, T, x, y, x + L, y + T);
        if (R != 0)
            copy(fr - R, 0, fr, T, x + w - R, y, x + w, y + T);
        copy(fx + L, 0, fr - R, T, x + L, y, x + w - R, y + T);
    }
    if (B != 0) {
        if (L != 0)
            copy(fx, fh - B, fx + L, fh, x, y + h - B, x + L, y + h);
        if (R != 0)
            copy(fr - R, fh - B, fr, fh, x + w - R, y + h - B, x + w, y + h);
        copy(fx + L, fh - B, fr - R, fh, x + L, y + h - B, x + w - R, y + h);
    }
    if (L != 0)
        copy(fx, T, fx + L, fh - B, x, y + T, x + L, y + h - B);
    if (R != 0)
        copy(fr - R, T, fr, fh - B, x + w - R, y + T, x + w, y + h - B);

    // For frame 1 of size 18 by 20 with margins of 4, fx is 18 and the inner part is (22, 4, 32,
    // 16). Drawn at (0, 0) in 100 by 30, it fills (4, 4, 96, 26).
    const CtvRect inner(fx + L, T, fr - R, fh - B);
    const CtvRect target(x + L, y + T, x + w - R, y + h - B);
    // An inner part without width or height must not reach the tiling loops: their step would be
    // zero or negative and they would not end.
    if (!e.tile || inner.Width() <= 0 || inner.Height() <= 0) {
        copy(inner.left, inner.top, inner.right, inner.bottom, target.left, target.top, target.right, target.bottom);
        return;
    }
    // Tiles from the target's top-left corner, the last row and column cut to the target: the
    // same pixels as clipping whole tiles to it, without touching the context's clip.
    for (int ty = target.top; ty < target.bottom; ty += inner.Height()) {
        const int th = std::min(inner.Height(), target.bottom - ty);
        for (int tx = target.left; tx < target.right; tx += inner.Width()) {
            // Source and target are cut by the same amount, so tiles are never scaled: a target 92
            // wide with an inner part of 10 takes nine whole tiles and one of 2.
            const int tw = std::min(inner.Width(), target.right - tx);
            copy(inner.left, inner.top, inner.left + tw, inner.top + th, tx, ty, tx + tw, ty + th);
        }
    }
}

// Borders come from colours, not bitmaps. If several style bits are set, the first one tested
// wins: sunken, raised, caption, flat. The caption colours 21 to 24 aren't in the skin's table, so
// GetColourOverride leaves them to the general lookup.
int ClfSkinLAF::DrawBorder(Ctv2DDraw* ctx, int x, int y, int w, int h, int state)
{
    const CtvRect outer(x, y, x + w, y + h);
    if (state & ClfStateSunken)
        DrawFrame3D(ctx, outer, 19, 18, 20, 17);
    else if (state & ClfStateRaised)
        DrawFrame3D(ctx, outer, 17, 20, 18, 19);
    else if (state & ClfStateCaption)
        DrawFrame3D(ctx, outer, 21, 24, 22, 23);
    else if (state & ClfStateFlat)
        return ClfLookAndFeel::DrawBorder(ctx, x, y, w, h, state);
    return GetBorderWidth(state);
}

void ClfSkinLAF::DrawButton(Ctv2DDraw* ctx, const CtvRect& rect, const CtvString& text, int state, int kind,
                            CtvBitmapInfo* bitmap, int layout, int margin, bool flat)
{
    const CtvColor textColour = GetColour(EnabledIn(state) ? 14 : 15);
    if (kind == kCheckBoxKind || kind == kRadioButtonKind) {
        // Frames are 0 plain, 1 checked, 2 disabled and 3 disabled and checked; hot and pressed
        // have no look of their own here.
        const int frame = (EnabledIn(state) ? 0 : 2) + ((state & ClfStateChecked) ? 1 : 0);
        DrawElement(ctx, kind == kCheckBoxKind ? kCheckButton : kRadioButton, frame, rect.left,
                    rect.top + (rect.Height() - kBoxSize) / 2, kBoxSize, kBoxSize);
        ctx->SetPen(CtvPen(1, textColour));
        ctx->SetTextColor(textColour);
        DrawContent(ctx, 0, rect.left + kBoxTextOffset, rect.top, rect.Width(), rect.Height(), 0, bitmap, text);
        return;
    }
    const int frame = FaceFrame(state, ClfStateDown | ClfStateChecked);
    if (!flat || frame != 0)  // a flat button at rest shows what lies under it
        DrawElement(ctx, kButton, frame, rect.left, rect.top, rect.Width(), rect.Height());
    ctx->SetTextColor(textColour);
    DrawContent(ctx, layout, rect.left, rect.top, rect.Width(), rect.Height(), margin, bitmap, text);
}

void ClfSkinLAF::DrawScrollArrow(Ctv2DDraw* ctx, const CtvRect& rect, int direction, int state)
{
    // The strip holds four frames per direction: left, right, up, down.
    constexpr int kFirstFrame[] = {0, 8, 4, 12};  // by direction: left, up, right, down
    // Keeps the index within kFirstFrame.
    if (direction < 0 || direction > 3)
        return;
    int offset = 0;
    if (!EnabledIn(state))
        offset = 2;
    else if (state & ClfStateDown)
        offset = 1;
    else if (state & ClfStateHot)
        offset = 3;
    // A pressed up arrow is 8 + 1 = 9. The highest possible frame is 12 + 3 = 15, which is
    // kLastArrowFrame, so arrows are always scaled to their rectangle.
    DrawElement(ctx, kScrollBar, kFirstFrame[direction] + offset, rect.left, rect.top, rect.Width(), rect.Height());
}

void ClfSkinLAF::DrawScrollTrack(Ctv2DDraw* ctx, const CtvRect& before, const CtvRect& after, int state,
                                 const CtwSliderDrawInfo& info, bool pagePressed)
{
    // A disabled scroll bar shows neither track nor thumb, as DrawScrollThumb makes the same test.
    if (!EnabledIn(state))
        return;
    const int element = info.orientation == 1 ? kHorzScroll : kVertScroll;
    DrawElement(ctx, element, 0, before.left, before.top, before.Width(), before.Height());
    DrawElement(ctx, element, pagePressed ? 1 : 0, after.left, after.top, after.Width(), after.Height());
}

void ClfSkinLAF::DrawScrollThumb(Ctv2DDraw* ctx, int x, int y, int w, int h, int state, const CtwSliderDrawInfo& info)
{
    if (!EnabledIn(state))
        return;
    const bool horizontal = info.orientation == 1;
    const int element = horizontal ? kHorzScrollThumb : kVertScrollThumb;
    const int frame = ThumbFrame(state);
    DrawElement(ctx, element, frame, x, y, w, h);
    if (!ShowsDot(element))
        return;
    const int dx = (w - kGripperSize) / 2;
    const int dy = (h - kGripperSize) / 2;
    // Only the direction along the bar counts; across it the gripper may overhang. Division rounds
    // towards zero, so a thumb of 16 gives 0 and still gets its gripper, while one of 15 gives -1
    // and doesn't.
    if ((horizontal ? dx : dy) < 0)
        return;  // no room along the thumb
    DrawElement(ctx, kScrollBar, (horizontal ? kHorzGripperFrame : kVertGripperFrame) + frame, x + dx, y + dy,
                kGripperSize, kGripperSize);
}

// Borrows the scroll track's frame 1 as a thin channel, centred across the slider within its
// margin. For a horizontal slider 25 high with margin 2, the channel starts at 2 + (25 - 4 - 7) /
// 2 = 9, leaving 9 pixels below it as well.
void ClfSkinLAF::DrawSliderChannel(Ctv2DDraw* ctx, int x, int y, int w, int h, int, const CtwSliderDrawInfo& info)
{
    const int m = info.margin;
    if (info.orientation == 1)
        DrawElement(ctx, kHorzScroll, 1, x + m, y + m + (h - 2 * m - kChannelThickness) / 2, w - 2 * m,
                    kChannelThickness);
    else
        DrawElement(ctx, kVertScroll, 1, x + m + (w - 2 * m - kChannelThickness) / 2, y + m, kChannelThickness,
                    h - 2 * m);
}

void ClfSkinLAF::DrawSliderThumb(Ctv2DDraw* ctx, int x, int y, int w, int h, int state, const CtwSliderDrawInfo& info)
{
    DrawElement(ctx, info.orientation == 1 ? kHorzScrollThumb : kVertScrollThumb, ThumbFrame(state), x, y, w, h);
}

// The side is ignored, so tabs on all four sides use the same frames, unrotated. A selected tab
// takes the pressed frame, even when it is hot.
void ClfSkinLAF::DrawTab(Ctv2DDraw* ctx, const CtvRect& rect, int state, const CtvString& text, CtvBitmapInfo* bitmap,
                         int layout, int margin, int)
{
    DrawElement(ctx, kTab, FaceFrame(state, ClfStateDown | ClfStateSelected), rect.left, rect.top, rect.Width(),
                rect.Height());
    ctx->SetTextColor(GetColour(EnabledIn(state) ? 14 : 15));
    DrawContent(ctx, layout, rect.left, rect.top, rect.Width(), rect.Height(), margin, bitmap, text);
}

// Uses the same margins and tiling as the tabs, since both elements read the "Tabs" section.
void ClfSkinLAF::DrawTabPane(Ctv2DDraw* ctx, const CtvRect& rect, int, int)
{
    DrawElement(ctx, kTabBorder, 0, rect.left, rect.top, rect.Width(), rect.Height());
}
