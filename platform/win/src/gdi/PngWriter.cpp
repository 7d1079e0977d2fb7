/*
 * Encodes surfaces, bitmaps, context targets and icons as PNG in memory and, for the Save
 * functions, writes the result to a file. Plain pixels pass through Encode as opaque RGB and icons
 * through EncodeIcon as RGB with alpha; both build 8-bit rows and hand them to EncodeRows, which
 * drives libpng. An empty string means failure all the way up, and a file is written only once the
 * whole image has been encoded.
 */
#include "win/PngWriter.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <vector>

#include "Bitmap.h"
#include "DeviceContext.h"
#include "Icon.h"
#include "win/AtomicFile.h"
#include "win/Surface.h"

namespace win {

namespace {

// The PNG format's own limit for a text keyword, in bytes.
constexpr size_t kLongestKeyword = 79;

// Keywords must be printable Latin-1 without a space at either end. The emptiness test comes first
// because front() and back() need a character. The text may hold anything but a zero byte.
bool ValidEntry(const PngTextEntry& entry)
{
    const auto printable = [](char c) {
        // char may be signed, in which case 0xE9 would compare as negative and be refused.
        const auto byte = static_cast<unsigned char>(c);
        return (byte >= 32 && byte <= 126) || byte >= 161;
    };
    return !entry.keyword.empty() && entry.keyword.size() <= kLongestKeyword &&
           std::all_of(entry.keyword.begin(), entry.keyword.end(), printable) && entry.keyword.front() != ' ' &&
           entry.keyword.back() != ' ' && entry.text.find('\0') == std::string::npos;
}

void AppendBytes(png_structp png, png_bytep data, png_size_t length)
{
    // The pointer is the output string that EncodeRows registers with png_set_write_fn.
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), length);
}

// Nothing is buffered on the way to the string. Passing null instead would make libpng use its
// default flush, which expects a FILE.
void NoFlush(png_structp) {}

// Encodes 8-bit rows of the colour type (RGB, or RGB with alpha) with the text chunks before
// them; false on any libpng error. Only plain data lives across setjmp.
bool EncodeRows(std::string& out, int width, int height, int colorType, const std::vector<png_bytep>& rows,
                std::vector<png_text>& text)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    // setjmp returns 0 at first and nonzero when a libpng error jumps back here, so this one
    // branch cleans up after every later call. The jump runs no destructors, so objects that need
    // one belong in the caller, as `rows` and `text` do.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, info ? &info : nullptr);
        return false;
    }
    png_set_write_fn(png, &out, AppendBytes, NoFlush);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, colorType,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // Must precede png_write_info, which writes the text chunks ahead of the image.
    if (!text.empty())
        png_set_text(png, info, text.data(), static_cast<int>(text.size()));
    png_write_info(png, info);
    png_write_image(png, const_cast<png_bytepp>(rows.data()));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

std::string Encode(const gdi::PixelBuffer& pixels, const std::vector<PngTextEntry>& entries)
{
    if (!pixels.Valid() || !std::all_of(entries.begin(), entries.end(), ValidEntry))
        return {};
    // The cast comes first so that the whole product is computed as size_t; 100 x 50 pixels take
    // 15000 bytes.
    std::vector<png_byte> data(static_cast<size_t>(pixels.width) * pixels.height * 3);
    std::vector<png_bytep> rows(static_cast<size_t>(pixels.height));
    for (int y = 0; y < pixels.height; ++y) {
        png_bytep row = data.data() + static_cast<size_t>(y) * pixels.width * 3;
        // The row pointers lead into `data`, which must not be resized once they are taken.
        rows[static_cast<size_t>(y)] = row;
        for (int x = 0; x < pixels.width; ++x) {
            // Going through ToColor makes every depth work, indexed and 5-5-5 pixels included.
            const COLORREF c = pixels.ToColor(pixels.Get(x, y));
            row[3 * x] = GetRValue(c);
            row[3 * x + 1] = GetGValue(c);
            row[3 * x + 2] = GetBValue(c);
        }
    }
    std::vector<png_text> text(entries.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        text[i].compression = PNG_TEXT_COMPRESSION_NONE;
        // These point into `entries`, which outlives the encoding; libpng's fields are merely not
        // const.
        text[i].key = const_cast<png_charp>(entries[i].keyword.c_str());
        text[i].text = const_cast<png_charp>(entries[i].text.c_str());
        text[i].text_length = entries[i].text.size();
    }
    std::string out;
    // After an error `out` may hold part of a PNG, so an empty string is returned in its place.
    return EncodeRows(out, pixels.width, pixels.height, PNG_COLOR_TYPE_RGB, rows, text) ? out : std::string();
}

// An icon's colour image with its mask as alpha: where the mask lets the background show (or
// inverts it, which a picture cannot hold) the pixel is transparent, elsewhere opaque.
std::string EncodeIcon(const gdi::Icon& icon)
{
    const auto mask = gdi::LookupObject<gdi::Bitmap>(icon.mask);
    const auto color = icon.color ? gdi::LookupObject<gdi::Bitmap>(icon.color) : nullptr;
    // A colour handle that no longer resolves is a failure; falling back to the mask would read
    // rows it may not have.
    if (!mask || (icon.color && !color))
        return {};
    const gdi::PixelBuffer andMask = mask->Pixels();
    // A monochrome icon keeps its image under the mask, in the lower half of the same bitmap.
    const gdi::PixelBuffer image = color ? color->Pixels() : andMask;
    const int imageTop = color ? 0 : icon.height;
    // The bitmaps are checked against the icon's size because Get does not check. A monochrome
    // icon 32 high needs a mask of 64 rows, 32 + 32.
    if (!andMask.Valid() || !image.Valid() || icon.width <= 0 || icon.height <= 0 || andMask.width < icon.width ||
        andMask.height < icon.height || image.width < icon.width || image.height < imageTop + icon.height)
        return {};
    std::vector<png_byte> data(static_cast<size_t>(icon.width) * icon.height * 4);
    std::vector<png_bytep> rows(static_cast<size_t>(icon.height));
    for (int y = 0; y < icon.height; ++y) {
        png_bytep row = data.data() + static_cast<size_t>(y) * icon.width * 4;
        rows[static_cast<size_t>(y)] = row;
        for (int x = 0; x < icon.width; ++x) {
            const COLORREF c = image.ToColor(image.Get(x, imageTop + y));
            row[4 * x] = GetRValue(c);
            row[4 * x + 1] = GetGValue(c);
            row[4 * x + 2] = GetBValue(c);
            row[4 * x + 3] = andMask.Get(x, y) ? 0 : 255;
        }
    }
    std::vector<png_text> text;
    std::string out;
    return EncodeRows(out, icon.width, icon.height, PNG_COLOR_TYPE_RGB_ALPHA, rows, text) ? out : std::string();
}

bool Save(const gdi::PixelBuffer& pixels, const std::string& posixPath)
{
    const std::string bytes = Encode(pixels, {});
    // An encoding failure returns before the path is touched, so an existing file stays as it was.
    return !bytes.empty() && WriteFileAtomically(posixPath, bytes);
}

}  // namespace

bool SavePng(const Surface& surface, const std::string& posixPath)
{
    gdi::PixelBuffer p;
    p.width = surface.Width();
    p.height = surface.Height();
    p.bitsPerPixel = 32;
    // The view has no const form, but saving only reads through it.
    p.top = reinterpret_cast<uint8_t*>(const_cast<uint32_t*>(surface.Row(0)));
    // Relies on the surface's rows following one another without padding.
    p.stride = static_cast<ptrdiff_t>(surface.Width()) * 4;
    return Save(p, posixPath);
}

bool SaveBitmapPng(HBITMAP bitmap, const std::string& posixPath)
{
    auto found = gdi::LookupObject<gdi::Bitmap>(bitmap);
    // `found` keeps the bitmap alive until its pixels have been encoded.
    return found && Save(found->Pixels(), posixPath);
}

bool SaveDCPng(HDC dc, const std::string& posixPath)
{
    auto context = LookupDeviceContext(dc);
    return context && Save(context->Target(), posixPath);
}

bool SaveIconPng(HICON icon, const std::string& posixPath)
{
    const auto found = gdi::FindIcon(icon);
    // FindIcon has already set the last error when the handle is bad; the empty string then makes
    // the function return false.
    const std::string bytes = found ? EncodeIcon(*found) : std::string();
    return !bytes.empty() && WriteFileAtomically(posixPath, bytes);
}

// Unlike the Save functions, this passes text entries on; a single invalid one makes the whole
// result empty.
std::string EncodeBitmapPng(HBITMAP bitmap, const std::vector<PngTextEntry>& text)
{
    auto found = gdi::LookupObject<gdi::Bitmap>(bitmap);
    return found ? Encode(found->Pixels(), text) : std::string();
}

}  // namespace win
