// Image lists: equal-sized images with an optional mask, drawn by index.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "win/HandleTable.h"
#include "win/WinBitmap.h"
#include "win/WinCommonControls.h"
#include "win/WinDC.h"
#include "win/WinError.h"
#include "win/WinGdiObjects.h"
#include "win/WinIcon.h"
#include "win/WinPaint.h"
#include "win/WinResource.h"
#include "win/WinSysColor.h"

namespace {

// Pixels are 0x00RRGGBB like the layer's surfaces; a mask bit is true where the image is
// transparent.
struct Image {
    // Rows from the top down without padding, cx * cy entries, so the pixel at (x, y) is entry y *
    // cx + x. The size is that of the owning list, not stored here.
    std::vector<uint32_t> pixels;
    // Same length and order as pixels; code that reads one indexes the other with the same number.
    std::vector<bool> transparent;
};

// The object behind an HIMAGELIST. Every image must hold cx * cy pixels, so whatever changes the
// size has to clear the images too. Whatever changes the images has to call DropStrips, or
// ImageList_GetImageInfo would go on handing out bitmaps of the former content.
class ImageListObject : public win::KernelObject {
public:
    ~ImageListObject() override { DropStrips(); }
    bool ClosesWithCloseHandle() const override { return false; }

    int cx = 0;
    int cy = 0;
    UINT flags = 0;
    // CLR_NONE means that transparent pixels leave the destination showing; any other colour is
    // painted under them when an image is drawn with the default background.
    COLORREF background = CLR_NONE;
    std::vector<Image> images;

    bool Masked() const { return (flags & ILC_MASK) != 0; }
    UINT Depth() const
    {
        // Removes the ILC_MASK bit and keeps the depth bits, whose values are the bit counts
        // themselves: ILC_COLOR8 | ILC_MASK is 9 and yields 8. No depth, or ILC_COLORDDB, counts
        // as 32.
        const UINT depth = flags & 0xFE;
        return depth == ILC_COLORDDB || depth == 0 ? 32 : depth;
    }

    // Strips of every image side by side, made for callers that ask for the list's bitmaps.
    HBITMAP imageStrip = nullptr;
    // Stays null for a list without a mask, even once the image strip exists.
    HBITMAP maskStrip = nullptr;
    // The list owns both bitmaps, so handles given out earlier stop being valid here. Resetting
    // them to null makes the next ImageList_GetImageInfo build new ones and lets this be called
    // repeatedly.
    void DropStrips()
    {
        if (imageStrip)
            DeleteObject(imageStrip);
        if (maskStrip)
            DeleteObject(maskStrip);
        imageStrip = maskStrip = nullptr;
    }
};

// The shared pointer keeps the object alive for the length of the caller's work, even if the
// handle is released meanwhile. A handle of another kind gives null and ERROR_INVALID_HANDLE.
std::shared_ptr<ImageListObject> ImageListLookup(HIMAGELIST list)
{
    auto object = win::LookupHandleAs<ImageListObject>(reinterpret_cast<HANDLE>(list));
    if (!object)
        SetLastError(ERROR_INVALID_HANDLE);
    return object;
}

// COLORREF holds red in the low byte, the pixels here hold it in the third, so red and blue change
// places: 0x0000FF becomes 0xFF0000. The top byte is lost, which makes CLR_NONE come out as white;
// callers must test for such markers before converting.
uint32_t FromColorRef(COLORREF c) { return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF); }

// The pixels of a bitmap, rows top-down; false when it is no bitmap.
bool ReadBitmap(HBITMAP bitmap, int& width, int& height, std::vector<uint32_t>& pixels)
{
    BITMAP info{};
    if (!bitmap || !GetObjectA(bitmap, sizeof info, &info) || info.bmWidth <= 0 || info.bmHeight == 0)
        return false;
    width = info.bmWidth;
    // A height may be negative as a sign of row order; its magnitude is the number of rows.
    height = std::abs(info.bmHeight);
    BITMAPINFO header{};
    header.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    header.bmiHeader.biWidth = width;
    // A negative height asks GetDIBits for rows from the top down, the order in which all the code
    // here indexes pixels.
    header.bmiHeader.biHeight = -height;
    header.bmiHeader.biPlanes = 1;
    header.bmiHeader.biBitCount = 32;
    header.bmiHeader.biCompression = BI_RGB;
    pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    HDC dc = CreateCompatibleDC(nullptr);
    const int lines = GetDIBits(dc, bitmap, 0, static_cast<UINT>(height), pixels.data(), &header, DIB_RGB_COLORS);
    DeleteDC(dc);
    // The fourth byte carries no colour. Left in, it would break the exact comparison with the
    // mask colour and the test for nonzero mask pixels.
    for (uint32_t& p : pixels)
        p &= 0xFFFFFF;
    // A partial read counts as failure, so callers don't store rows that were never filled.
    return lines == height;
}

// The sixteen colours of a 4-bit display.
constexpr uint32_t kSixteenColours[16] = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080,
                                          0x008080, 0xC0C0C0, 0x808080, 0xFF0000, 0x00FF00, 0xFFFF00,
                                          0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};

// The shift is 0 for blue, 8 for green and 16 for red.
int Channel(uint32_t p, int shift) { return static_cast<int>((p >> shift) & 0xFF); }

// A pixel as the list's colour depth keeps it: the nearest of the sixteen colours at 4 bits, of a
// 6x6x6 colour cube (with the sixteen) at 8 bits, five bits a channel at 16.
uint32_t Reduce(uint32_t p, UINT depth)
{
    if (depth >= 24)
        return p;
    if (depth == 16) {
        uint32_t out = 0;
        for (int shift : {0, 8, 16}) {
            // Keeps the top five bits and repeats the top three of them below, so that full
            // intensity survives: 0xFF stays 0xFF instead of dropping to 0xF8, and 0x80 becomes
            // 0x84.
            const int v = Channel(p, shift) & 0xF8;
            out |= static_cast<uint32_t>(v | (v >> 5)) << shift;
        }
        return out;
    }
    // Sum of the squared channel differences; it is only compared, so no root is needed.
    auto distance = [&](uint32_t q) {
        int d = 0;
        for (int shift : {0, 8, 16}) {
            const int e = Channel(p, shift) - Channel(q, shift);
            d += e * e;
        }
        return d;
    };
    // The comparison is strict, so of two equally near colours the earlier in the table stays.
    uint32_t best = kSixteenColours[0];
    for (uint32_t c : kSixteenColours)
        if (distance(c) < distance(best))
            best = c;
    // The cube's levels are the multiples of 51, and adding 25 rounds to the nearest: 100 gives
    // 125 / 51 = 2, hence 102. The cube colour replaces the table colour only when it is strictly
    // nearer.
    if (depth == 8) {
        uint32_t cube = 0;
        for (int shift : {0, 8, 16})
            cube |= static_cast<uint32_t>((Channel(p, shift) + 25) / 51 * 51) << shift;
        if (distance(cube) < distance(best))
            best = cube;
    }
    return best;
}

// Cuts a strip into images and appends or replaces them from `at`; answers the first index.
int Store(ImageListObject& list, int at, const std::vector<uint32_t>& pixels, int width, int height,
          const std::vector<bool>* transparent, int maxImages)
{
    // Whole images only: a strip 70 wide cut at 16 gives 4 images, and the last 6 columns are
    // ignored. A strip narrower than one image answers -1.
    const int count = std::min(width / list.cx, maxImages);
    if (count <= 0)
        return -1;
    const UINT depth = list.Depth();
    for (int n = 0; n < count; ++n) {
        Image image;
        // Starts out black and opaque, which is what remains in the lower rows when the strip is
        // shorter than the list's images.
        image.pixels.assign(static_cast<size_t>(list.cx) * static_cast<size_t>(list.cy), 0);
        image.transparent.assign(image.pixels.size(), false);
        for (int y = 0; y < std::min(height, list.cy); ++y)
            for (int x = 0; x < list.cx; ++x) {
                // The source row spans the whole strip, the target row a single image. The same
                // source index serves the transparency, so that vector must match the strip's
                // dimensions.
                const size_t from = static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(n * list.cx + x);
                const size_t to = static_cast<size_t>(y) * static_cast<size_t>(list.cx) + static_cast<size_t>(x);
                const bool clear = list.Masked() && transparent && (*transparent)[from];
                image.transparent[to] = clear;
                // Transparent pixels are stored black because the strips and icons use these
                // values directly, and drawing through a mask combines them with the destination,
                // where any other colour would show.
                image.pixels[to] = clear ? 0 : Reduce(pixels[from], depth);
            }
        // Indexes inside the list are replaced and the first one past the end is appended, so `at`
        // must not exceed the current count or the images would land lower than the answered
        // index.
        const size_t index = static_cast<size_t>(at + n);
        if (index < list.images.size())
            list.images[index] = std::move(image);
        else
            list.images.push_back(std::move(image));
    }
    list.DropStrips();
    return at;
}

// Common path of ImageList_Add, ImageList_Replace and ImageList_ReplaceIcon. Both bitmaps are just
// read and remain the caller's to delete. The answer is the first index stored, or -1.
int AddOrReplace(HIMAGELIST handle, int at, HBITMAP imageBitmap, HBITMAP maskBitmap, int maxImages)
{
    auto list = ImageListLookup(handle);
    if (!list)
        return -1;
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
    if (!ReadBitmap(imageBitmap, width, height, pixels))
        return -1;
    std::vector<bool> transparent;
    // A list without ILC_MASK ignores the mask bitmap; a masked list given none stores its images
    // fully opaque.
    if (list->Masked() && maskBitmap) {
        int mw = 0, mh = 0;
        std::vector<uint32_t> mask;
        if (!ReadBitmap(maskBitmap, mw, mh, mask))
            return -1;
        transparent.assign(pixels.size(), false);
        // The mask may differ in size from the image: only the common area is read, and pixels
        // beyond it stay opaque. Any colour but black marks a pixel as transparent.
        for (int y = 0; y < std::min(height, mh); ++y)
            for (int x = 0; x < std::min(width, mw); ++x)
                transparent[static_cast<size_t>(y * width + x)] = mask[static_cast<size_t>(y * mw + x)] != 0;
    }
    return Store(*list, at, pixels, width, height, transparent.empty() ? nullptr : &transparent, maxImages);
}

// Rows of 32-bit pixels need no padding, so the vector can be handed over as it is. The caller
// owns the bitmap.
HBITMAP MakeColourBitmap(const std::vector<uint32_t>& pixels, int width, int height)
{
    return CreateBitmap(width, height, 1, 32, pixels.data());
}

// Monochrome rows are padded to whole 16-bit words.
HBITMAP MakeMaskBitmap(const std::vector<bool>& transparent, int width, int height)
{
    // Bytes per row: 16 pixels need 2, 17 already need 4.
    const int stride = (width + 15) / 16 * 2;
    std::vector<BYTE> bits(static_cast<size_t>(stride) * static_cast<size_t>(height), 0);
    // The leftmost pixel is the highest bit of its byte: x = 10 sets 0x20 in the second byte of
    // the row.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (transparent[static_cast<size_t>(y * width + x)])
                bits[static_cast<size_t>(y * stride + x / 8)] |= static_cast<BYTE>(0x80 >> (x % 8));
    return CreateBitmap(width, height, 1, 1, bits.data());
}

// Mixes channel by channel, with percent as the share of colour, from 0 to 100. The division
// truncates: 0xFF mixed half and half with black gives 127.
uint32_t Blend(uint32_t image, uint32_t colour, int percent)
{
    uint32_t out = 0;
    for (int shift : {0, 8, 16}) {
        const int v = (Channel(image, shift) * (100 - percent) + Channel(colour, shift) * percent) / 100;
        out |= static_cast<uint32_t>(v) << shift;
    }
    return out;
}

// Composes the final pixels in memory first, then copies them to the DC in one step, or in two
// when some must leave the destination visible. Background and foreground may be CLR_DEFAULT or
// CLR_NONE, which are resolved here.
BOOL DrawImage(const ImageListObject& list, int index, HDC dc, int x, int y, int dx, int dy, COLORREF background,
               COLORREF foreground, UINT style)
{
    if (index < 0 || static_cast<size_t>(index) >= list.images.size()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const Image& image = list.images[static_cast<size_t>(index)];
    // Zero or negative means the full size. A smaller extent cuts the image off at the right or
    // bottom, and a larger one is limited to the image; nothing is stretched.
    const int width = dx > 0 ? std::min(dx, list.cx) : list.cx;
    const int height = dy > 0 ? std::min(dy, list.cy) : list.cy;
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height));
    std::vector<bool> transparent(pixels.size());
    // The 50 percent style wins when both blend styles are set.
    const int percent = (style & ILD_BLEND50) ? 50 : (style & ILD_BLEND25) ? 25 : 0;
    const uint32_t blendColour =
        FromColorRef(foreground == CLR_DEFAULT || foreground == CLR_NONE ? GetSysColor(COLOR_HIGHLIGHT) : foreground);
    // CLR_DEFAULT stands for the list's own background, which may itself be CLR_NONE.
    const COLORREF fill = background == CLR_DEFAULT ? list.background : background;
    for (int row = 0; row < height; ++row)
        for (int col = 0; col < width; ++col) {
            const size_t from = static_cast<size_t>(row * list.cx + col);
            const size_t to = static_cast<size_t>(row * width + col);
            const bool clear = list.Masked() && image.transparent[from];
            // Draws the mask itself, white where the image is transparent and black elsewhere.
            // Skipping the rest leaves `transparent` false, so the result is copied opaquely and
            // without blending.
            if (style & ILD_MASK) {
                pixels[to] = clear ? 0xFFFFFF : 0;
                continue;
            }
            uint32_t p = image.pixels[from];
            // A transparent pixel becomes a solid one if there is a background colour and
            // ILD_TRANSPARENT is not set. It then counts as opaque, so the blend below tints it as
            // well.
            if (clear && !(style & ILD_TRANSPARENT) && fill != CLR_NONE) {
                p = FromColorRef(fill);
            } else if (clear) {
                transparent[to] = true;
                p = 0;
            }
            if (percent && !transparent[to])
                p = Blend(p, blendColour, percent);
            pixels[to] = p;
        }
    HDC memory = CreateCompatibleDC(dc);
    HBITMAP colour = MakeColourBitmap(pixels, width, height);
    HGDIOBJ old = SelectObject(memory, colour);
    const bool anyTransparent = std::find(transparent.begin(), transparent.end(), true) != transparent.end();
    // With no see-through pixels a plain copy is enough, and the mask bitmap is not needed.
    if (!anyTransparent) {
        BitBlt(dc, x, y, width, height, memory, 0, 0, SRCCOPY);
    } else {
        // The mask keeps the destination where the image is clear, then the image (black there)
        // is painted in.
        HDC maskDC = CreateCompatibleDC(dc);
        HBITMAP mask = MakeMaskBitmap(transparent, width, height);
        HGDIOBJ oldMask = SelectObject(maskDC, mask);
        // When a monochrome bitmap is copied to a colour DC, 0 bits take the text colour and 1
        // bits the background colour. Black and white are needed here so that SRCAND clears the
        // opaque pixels and keeps the others; with the DC's own colours the destination would be
        // tinted.
        const COLORREF oldText = SetTextColor(dc, RGB(0, 0, 0));
        const COLORREF oldBk = SetBkColor(dc, RGB(255, 255, 255));
        BitBlt(dc, x, y, width, height, maskDC, 0, 0, SRCAND);
        BitBlt(dc, x, y, width, height, memory, 0, 0, SRCPAINT);
        SetTextColor(dc, oldText);
        SetBkColor(dc, oldBk);
        // A bitmap cannot be deleted while it is selected into a DC, so the old object goes back
        // first; the same holds for the colour bitmap below.
        SelectObject(maskDC, oldMask);
        DeleteObject(mask);
        DeleteDC(maskDC);
    }
    SelectObject(memory, old);
    DeleteObject(colour);
    DeleteDC(memory);
    return TRUE;
}

}  // namespace

HIMAGELIST ImageList_Create(int cx, int cy, UINT flags, int initial, int grow)
{
    (void)grow;
    if (cx <= 0 || cy <= 0 || cx > 4096 || cy > 4096 || initial < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto list = std::make_shared<ImageListObject>();
    list->cx = cx;
    list->cy = cy;
    list->flags = flags;
    // The initial count just reserves room and the list starts empty. The cap of 65536 keeps a
    // huge request from allocating memory up front.
    list->images.reserve(static_cast<size_t>(std::min(initial, 1 << 16)));
    return reinterpret_cast<HIMAGELIST>(win::RegisterHandle(list));
}

BOOL ImageList_Destroy(HIMAGELIST list)
{
    // The lookup makes sure that the handle is an image list, so a handle of another kind is
    // refused rather than released.
    if (!ImageListLookup(list))
        return FALSE;
    return win::ReleaseHandle(reinterpret_cast<HANDLE>(list)) ? TRUE : FALSE;
}

int ImageList_GetImageCount(HIMAGELIST handle)
{
    // A bad handle also answers 0, so callers can't tell it from an empty list except by the last
    // error.
    auto list = ImageListLookup(handle);
    return list ? static_cast<int>(list->images.size()) : 0;
}

BOOL ImageList_SetImageCount(HIMAGELIST handle, UINT count)
{
    auto list = ImageListLookup(handle);
    if (!list || count > (1u << 20))
        return FALSE;
    // New places are filled with black, opaque images; a smaller count drops images from the end.
    Image blank;
    blank.pixels.assign(static_cast<size_t>(list->cx) * static_cast<size_t>(list->cy), 0);
    blank.transparent.assign(blank.pixels.size(), false);
    list->images.resize(count, blank);
    list->DropStrips();
    return TRUE;
}

BOOL ImageList_GetIconSize(HIMAGELIST handle, int* cx, int* cy)
{
    auto list = ImageListLookup(handle);
    if (!list || !cx || !cy)
        return FALSE;
    *cx = list->cx;
    *cy = list->cy;
    return TRUE;
}

BOOL ImageList_SetIconSize(HIMAGELIST handle, int cx, int cy)
{
    auto list = ImageListLookup(handle);
    if (!list || cx <= 0 || cy <= 0 || cx > 4096 || cy > 4096)
        return FALSE;
    list->cx = cx;
    list->cy = cy;
    // The stored pixels are laid out for the former size, so the images can't be kept; the list is
    // empty after every successful call, even one with the same size.
    list->images.clear();
    list->DropStrips();
    return TRUE;
}

int ImageList_Add(HIMAGELIST list, HBITMAP image, HBITMAP mask)
{
    // Starting at the current count makes every image of the strip an append. On a bad handle the
    // count is 0, and AddOrReplace then fails with its own lookup.
    return AddOrReplace(list, ImageList_GetImageCount(list), image, mask, 1 << 20);
}

int ImageList_AddMasked(HIMAGELIST handle, HBITMAP imageBitmap, COLORREF maskColour)
{
    auto list = ImageListLookup(handle);
    if (!list)
        return -1;
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
    if (!ReadBitmap(imageBitmap, width, height, pixels))
        return -1;
    // Matching is exact and uses the bitmap's full colours; the reduction to the list's depth
    // comes later, in Store, and so can't merge other colours with the key.
    const uint32_t key = FromColorRef(maskColour);
    std::vector<bool> transparent(pixels.size());
    for (size_t i = 0; i < pixels.size(); ++i)
        transparent[i] = pixels[i] == key;
    // Without a mask in the list, or with CLR_NONE as the colour, null is passed and every pixel
    // is stored opaque.
    return Store(*list, static_cast<int>(list->images.size()), pixels, width, height,
                 list->Masked() && maskColour != CLR_NONE ? &transparent : nullptr, 1 << 20);
}

BOOL ImageList_Replace(HIMAGELIST list, int index, HBITMAP image, HBITMAP mask)
{
    // The upper bound keeps this from appending; since a bad handle counts 0 images, it is refused
    // here as well.
    if (index < 0 || index >= ImageList_GetImageCount(list))
        return FALSE;
    // At most one image is taken, even from a wider strip.
    return AddOrReplace(list, index, image, mask, 1) == index ? TRUE : FALSE;
}

int ImageList_ReplaceIcon(HIMAGELIST handle, int index, HICON icon)
{
    auto list = ImageListLookup(handle);
    // An index of -1 appends; other negative indexes are refused.
    if (!list || index < -1 || index >= static_cast<int>(list->images.size()))
        return -1;
    ICONINFO info{};
    if (!GetIconInfo(icon, &info))
        return -1;
    // The icon is drawn at the list's size onto black, its mask onto white.
    const int at = index < 0 ? static_cast<int>(list->images.size()) : index;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP colour = CreateCompatibleBitmap(screen, list->cx, list->cy);
    HBITMAP mask = CreateBitmap(list->cx, list->cy, 1, 1, nullptr);
    HGDIOBJ old = SelectObject(memory, colour);
    PatBlt(memory, 0, 0, list->cx, list->cy, BLACKNESS);
    DrawIconEx(memory, 0, 0, icon, list->cx, list->cy, 0, nullptr, DI_IMAGE);
    // Selecting the mask also takes the colour bitmap out of the DC, and restoring the old object
    // below frees the mask. Both must be out before AddOrReplace reads them, because GetDIBits
    // needs a bitmap that is not selected.
    SelectObject(memory, mask);
    PatBlt(memory, 0, 0, list->cx, list->cy, WHITENESS);
    DrawIconEx(memory, 0, 0, icon, list->cx, list->cy, 0, nullptr, DI_MASK);
    SelectObject(memory, old);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    // GetIconInfo creates copies that belong to the caller. They served only to confirm that the
    // icon is valid, but must be deleted all the same.
    if (info.hbmColor)
        DeleteObject(info.hbmColor);
    if (info.hbmMask)
        DeleteObject(info.hbmMask);
    const int result = AddOrReplace(handle, at, colour, mask, 1);
    DeleteObject(colour);
    DeleteObject(mask);
    return result;
}

BOOL ImageList_Remove(HIMAGELIST handle, int index)
{
    auto list = ImageListLookup(handle);
    if (!list)
        return FALSE;
    // An index of -1 empties the list. Removing a single image moves the later ones down: after
    // removing 0, the former image 1 is image 0.
    if (index == -1) {
        list->images.clear();
    } else {
        if (index < 0 || static_cast<size_t>(index) >= list->images.size())
            return FALSE;
        list->images.erase(list->images.begin() + index);
    }
    list->DropStrips();
    return TRUE;
}

BOOL ImageList_Draw(HIMAGELIST handle, int index, HDC dc, int x, int y, UINT style)
{
    auto list = ImageListLookup(handle);
    if (!list)
        return FALSE;
    // The zero extents mean full size, and the two defaults select the list's background and the
    // highlight colour for blending.
    return DrawImage(*list, index, dc, x, y, 0, 0, CLR_DEFAULT, CLR_DEFAULT, style);
}

BOOL ImageList_DrawEx(HIMAGELIST handle, int index, HDC dc, int x, int y, int dx, int dy, COLORREF background,
                      COLORREF foreground, UINT style)
{
    auto list = ImageListLookup(handle);
    if (!list)
        return FALSE;
    return DrawImage(*list, index, dc, x, y, dx, dy, background, foreground, style);
}

COLORREF ImageList_SetBkColor(HIMAGELIST handle, COLORREF colour)
{
    auto list = ImageListLookup(handle);
    if (!list)
        return CLR_NONE;
    // The former colour is answered, and CLR_NONE may be either that or a failure. The strips can
    // stay, as the background is applied when drawing and is not part of them.
    const COLORREF old = list->background;
    list->background = colour;
    return old;
}

COLORREF ImageList_GetBkColor(HIMAGELIST handle)
{
    auto list = ImageListLookup(handle);
    return list ? list->background : CLR_NONE;
}

BOOL ImageList_GetImageInfo(HIMAGELIST handle, int index, IMAGEINFO* info)
{
    auto list = ImageListLookup(handle);
    if (!list || !info || index < 0 || static_cast<size_t>(index) >= list->images.size())
        return FALSE;
    // The strips are built on the first request and then shared by later calls until DropStrips
    // discards them.
    if (!list->imageStrip) {
        const int count = static_cast<int>(list->images.size());
        const int width = list->cx * count;
        std::vector<uint32_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(list->cy));
        std::vector<bool> transparent(pixels.size());
        for (int n = 0; n < count; ++n)
            for (int y = 0; y < list->cy; ++y)
                for (int x = 0; x < list->cx; ++x) {
                    const size_t from = static_cast<size_t>(y * list->cx + x);
                    // Row y of image n starts n * cx pixels into row y of the strip, so the images
                    // stand side by side in index order.
                    const size_t to = static_cast<size_t>(y * width + n * list->cx + x);
                    pixels[to] = list->images[static_cast<size_t>(n)].pixels[from];
                    transparent[to] = list->images[static_cast<size_t>(n)].transparent[from];
                }
        list->imageStrip = MakeColourBitmap(pixels, width, list->cy);
        if (list->Masked())
            list->maskStrip = MakeMaskBitmap(transparent, width, list->cy);
    }
    // The bitmaps still belong to the list: the caller must not delete them, and they last until
    // the next change to its images or size.
    info->hbmImage = list->imageStrip;
    info->hbmMask = list->maskStrip;
    info->Unused1 = info->Unused2 = 0;
    // Locates the image within the strip: index 2 with a width of 16 spans 32 to 48.
    info->rcImage = RECT{index * list->cx, 0, (index + 1) * list->cx, list->cy};
    return TRUE;
}

HICON ImageList_GetIcon(HIMAGELIST handle, int index, UINT flags)
{
    (void)flags;
    auto list = ImageListLookup(handle);
    if (!list || index < 0 || static_cast<size_t>(index) >= list->images.size())
        return nullptr;
    const Image& image = list->images[static_cast<size_t>(index)];
    std::vector<bool> transparent = image.transparent;
    if (!list->Masked())
        std::fill(transparent.begin(), transparent.end(), false);
    // TRUE makes it an icon rather than a cursor, and the two zeros are the hot spot.
    ICONINFO info{TRUE, 0, 0, MakeMaskBitmap(transparent, list->cx, list->cy),
                  MakeColourBitmap(image.pixels, list->cx, list->cy)};
    HICON icon = CreateIconIndirect(&info);
    // CreateIconIndirect copies both bitmaps, so these are deleted whether or not it succeeded.
    DeleteObject(info.hbmMask);
    DeleteObject(info.hbmColor);
    return icon;
}

HIMAGELIST ImageList_Duplicate(HIMAGELIST handle)
{
    auto list = ImageListLookup(handle);
    if (!list)
        return nullptr;
    // The strips are left out on purpose: both lists would otherwise delete the same bitmaps. The
    // copy builds its own when asked, and its images are independent of the source.
    auto copy = std::make_shared<ImageListObject>();
    copy->cx = list->cx;
    copy->cy = list->cy;
    copy->flags = list->flags;
    copy->background = list->background;
    copy->images = list->images;
    return reinterpret_cast<HIMAGELIST>(win::RegisterHandle(copy));
}

HIMAGELIST ImageList_LoadImageA(HINSTANCE module, LPCSTR name, int cx, int grow, COLORREF maskColour, UINT type,
                                UINT flags)
{
    if (type != IMAGE_BITMAP) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // LR_LOADFROMFILE is the one flag passed on; others in the argument have no effect.
    auto bitmap = static_cast<HBITMAP>(LoadImageA(module, name, IMAGE_BITMAP, 0, 0, flags & LR_LOADFROMFILE));
    if (!bitmap)
        return nullptr;
    BITMAP info{};
    GetObjectA(bitmap, sizeof info, &info);
    const int height = std::abs(info.bmHeight);
    // With no width given the images are taken as square: a bitmap 64 by 16 yields four of 16 by
    // 16.
    if (cx <= 0)
        cx = height;
    HIMAGELIST list =
        ImageList_Create(cx, height, (maskColour != CLR_NONE ? ILC_MASK : 0) | ILC_COLOR32, info.bmWidth / std::max(cx, 1), grow);
    // A bitmap narrower than one image also makes the add answer -1, but then the empty list is
    // kept. The list is destroyed only when at least one image would have fitted.
    if (list && ImageList_AddMasked(list, bitmap, maskColour) < 0 && info.bmWidth >= cx) {
        ImageList_Destroy(list);
        list = nullptr;
    }
    // Store has copied the pixels, so the bitmap is no longer needed on any path.
    DeleteObject(bitmap);
    return list;
}
