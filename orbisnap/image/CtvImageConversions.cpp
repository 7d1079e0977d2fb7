// Conversions between the pixel types. Grey from colour weighs red 0.299, green 0.587 and blue
// 0.114; widening 8 to 16 bits multiplies by 257 and narrowing keeps the high byte; float samples
// are on the 8-bit scale, rounded and clamped when they become integers; alpha made for a source
// without one is 0.
#include "CtvImageConversions.h"

#include <cstring>
#include <memory>

#include "detail/PixelTraits.h"
#include "core/OnFailure.h"

namespace {

// The products of the 8-bit integer grey, one table per channel; blue's holds the rounding term.
struct GreyTables {
    // The weights are 0.299, 0.587 and 0.114 times 32768, each rounded up, so they add up to
    // 32769. White still fits a byte: (32769 x 255 + 16384) >> 15 is 255, and GreyOf needs no
    // clamp after the tables.
    GreyTables()
    {
        for (int v = 0; v < 256; ++v) {
            red[v] = 9798 * v;
            green[v] = 19235 * v;
            blue[v] = 16384 + 3736 * v;
        }
    }
    int red[256];
    int green[256];
    int blue[256];
};

// Halves round up: 127.5 becomes 128. The range is tested before the cast because converting an
// out-of-range float to an integer is undefined.
unsigned char RoundToByte(float v)
{
    const float rounded = v + 0.5f;
    if (!(rounded >= 0))  // NaN too
        return 0;
    if (rounded >= 255)
        return 255;
    return static_cast<unsigned char>(rounded);
}

// Clamps on the 8-bit scale before widening, so the product stays within 16 bits: 100.5 gives
// 25828.5 + 0.5 = 25829. NaN fails the first test and becomes 0.
unsigned short RoundToWord(float v)
{
    if (!(v >= 0))
        return 0;
    if (v >= 255)
        return 65535;
    return static_cast<unsigned short>(v * 257.0f + 0.5f);
}

// One sample of another width: To <- From.
template <class To, class From>
To ConvertSample(From v)
{
    // The branch is chosen at compile time. Multiplying by 257 repeats the byte in both halves
    // (0xAB becomes 0xABAB, 255 becomes 65535), so widening and then taking the high byte gives
    // back the original sample.
    if constexpr (std::is_same_v<To, From>)
        return v;
    else if constexpr (std::is_same_v<To, unsigned char> && std::is_same_v<From, unsigned short>)
        return static_cast<unsigned char>(v >> 8);
    else if constexpr (std::is_same_v<To, unsigned short> && std::is_same_v<From, unsigned char>)
        return static_cast<unsigned short>(v * 257);
    else if constexpr (std::is_same_v<To, unsigned char> && std::is_same_v<From, float>)
        return RoundToByte(v);
    else if constexpr (std::is_same_v<To, unsigned short> && std::is_same_v<From, float>)
        return RoundToWord(v);
    else if constexpr (std::is_same_v<To, float> && std::is_same_v<From, unsigned char>)
        return static_cast<float>(v);
    else
        return static_cast<float>(v) / 257.0f;  // float <- 16 bits, on the 8-bit scale
}

// Grey of one colour pixel given blue, green and red samples.
template <class To, class From>
To GreyOf(From b, From g, From r, const GreyTables* tables)
{
    // Only this pair of sample types reads the tables; for the others the pointer is null.
    if constexpr (std::is_same_v<To, unsigned char> && std::is_same_v<From, unsigned char>) {
        return static_cast<unsigned char>((tables->red[r] + tables->green[g] + tables->blue[b]) >> 15);
    } else if constexpr (std::is_same_v<To, float>) {
        // 16-bit samples are weighed at their own scale and the sum is then divided by 257, which
        // brings 65535 to 255.
        const float grey = 0.299f * r + 0.587f * g + 0.114f * b;
        return std::is_same_v<From, unsigned char> ? grey : grey / 257.0f;
    } else {
        // 16-bit forms, in 32 bits: (32769 x 65535 + 16384) and (32769 x 255 x 257 + 16384) fit.
        const uint32_t sum = 9798u * r + 19235u * g + 3736u * b;
        // Shifting by 23 is shifting by 15 and then by 8: the grey is rounded at 16 bits and its
        // high byte kept, as narrowing a single sample does.
        uint32_t grey;
        constexpr uint32_t maximum = std::is_same_v<To, unsigned char> ? 255 : 65535;
        if constexpr (std::is_same_v<From, unsigned char>)
            grey = (sum * 257 + 16384) >> 15;  // 16 bits from 8
        else if constexpr (std::is_same_v<To, unsigned char>)
            grey = (sum + 16384) >> 23;  // 8 bits from 16
        else
            grey = (sum + 16384) >> 15;  // 16 bits from 16
        // The weights add up to one more than 32768, so 16-bit white comes out as 65537 and would
        // wrap to 1 without this clamp; narrowed to 8 bits it comes out as 256 and would wrap to
        // 0.
        return static_cast<To>(grey > maximum ? maximum : grey);
    }
}

// Walks both images row by row, with the pointers advancing by their own channel counts. The loops
// follow the target's size alone, so the source must be at least as large; the converting
// constructor makes the target from the source's size.
template <class P, class Q>
void ConvertPixels(CtvImageT<P>& target, const CtvImageT<Q>& source)
{
    using To = typename PixelTraits<P>::Sample;
    using From = typename PixelTraits<Q>::Sample;
    constexpr int kTo = PixelTraits<P>::kChannels;
    constexpr int kFrom = PixelTraits<Q>::kChannels;
    // Built once for the whole image, and only when 8-bit colour becomes 8-bit grey.
    std::unique_ptr<GreyTables> tables;
    if constexpr (kTo == 1 && kFrom > 1 && std::is_same_v<To, unsigned char> && std::is_same_v<From, unsigned char>)
        tables = std::make_unique<GreyTables>();

    const int width = target.GetWidth();
    for (int r = 0; r < target.GetHeight(); ++r) {
        const From* in = SampleRow(source, r);
        To* out = SampleRow(target, r);
        for (int x = 0; x < width; ++x, in += kFrom, out += kTo) {
            if constexpr (kTo == 1 && kFrom == 1) {
                out[0] = ConvertSample<To>(in[0]);
            } else if constexpr (kTo == 1) {
                out[0] = GreyOf<To>(in[0], in[1], in[2], tables.get());
            } else if constexpr (kFrom == 1) {
                out[0] = out[1] = out[2] = ConvertSample<To>(in[0]);
                if constexpr (kTo == 4)
                    out[3] = 0;
            } else {
                for (int c = 0; c < 3; ++c)
                    out[c] = ConvertSample<To>(in[c]);
                // An existing alpha is rescaled like a colour sample, so 255 becomes 65535 when
                // widened to 16 bits.
                if constexpr (kTo == 4)
                    out[3] = kFrom == 4 ? ConvertSample<To>(in[kFrom - 1]) : 0;
            }
        }
    }
}

// A new image of the type with the code, converted from `source`; null for an unknown code.
CtvImage* NewConvertedImage(int typeCode, const CtvImage& source)
{
    // The caller owns the result. A new pixel type needs a case here as well as its code in the
    // enumeration.
    switch (typeCode) {
    case CtvImage::kGray8:
        return new CtvImageT<CtvGrayT<unsigned char>>(source);
    case CtvImage::kRGB8:
        return new CtvImageT<CtvColor>(source);
    case CtvImage::kRGBA8:
        return new CtvImageT<CtvRGBA>(source);
    case CtvImage::kGray16:
        return new CtvImageT<CtvGrayT<unsigned short>>(source);
    case CtvImage::kRGB16:
        return new CtvImageT<CtvColor16>(source);
    case CtvImage::kRGBA16:
        return new CtvImageT<CtvRGBA16>(source);
    case CtvImage::kFloat:
        return new CtvImageT<CtvGrayT<float>>(source);
    default:
        return nullptr;
    }
}

// The type code an image of type t, c channels and n bits per channel becomes under a mask of
// accepted types, 0 when it stays as it is.
int AcceptedTarget(int mask, int t, int c, int n)
{
    // A mask is the sum of the accepted codes, so 18 is RGB8 (2) plus RGB16 (16). Masks holding
    // both depths of a layout keep the depth of an integer image: under 18, 8-bit grey becomes 2
    // and 16-bit RGBA becomes 16.
    switch (mask) {
    case 1:
        return t == 1 ? 0 : 1;
    case 2:
        return t == 2 ? 0 : 2;
    case 3:
        return t == 1 || t == 2 ? 0 : c >= 3 ? 2 : 1;
    case 4:
        return t == 4 ? 0 : 4;
    case 7:
        return t == 1 || t == 2 || t == 4 ? 0 : c == 3 ? 2 : c == 1 ? 1 : 4;
    case 8:
        return t == 8 ? 0 : 8;
    case 9:
        return c == 1 ? 0 : n == 8 ? 1 : 8;
    case 16:
        return t == 16 ? 0 : 16;
    case 18:
        return c == 3 ? 0 : n == 8 ? 2 : 16;
    case 27:
        return c < 4 ? 0 : n == 8 ? 2 : 16;
    case 32:
        return t == 32 ? 0 : 32;
    case 36:
        return c == 4 ? 0 : n == 8 ? 4 : 32;
    default:
        return 0;
    }
}

}  // namespace

template <class P>
CtvImageT<P>::CtvImageT(const CtvImage& source, CtvPoolHeap* heap)
    : CtvImage(source.GetWidth(), source.GetHeight(), PixelTraits<P>::kBitmapBits)
{
    Create(width, height, false, heap);
    // Without any width there are no samples to convert.
    if (width == 0)
        return;
    // A constructor that throws runs no destructor of its own.
    OnFailure release([this] { Release(); });
    // The lambda is compiled for each source pixel type, so the type is looked up once per image
    // and not per pixel. ConvertPixels can throw when it allocates its grey tables, and the guard
    // above covers that.
    WithPixelType(source, [&](auto* typed) {
        using Q = typename std::remove_cv_t<std::remove_pointer_t<decltype(typed)>>::Pixel;
        if constexpr (std::is_same_v<P, Q>)
            CopyPixelsFrom(*typed);
        else
            ConvertPixels(*this, *typed);
    });
}

// The constructor's body is visible only in this translation unit, so other units link against
// these instantiations. A pixel type absent from the list would leave them with an unresolved
// symbol.
#define CTV_INSTANTIATE_CONVERSION(P) template CtvImageT<P>::CtvImageT(const CtvImage&, CtvPoolHeap*);
CTV_FOR_EACH_PIXEL_TYPE(CTV_INSTANTIATE_CONVERSION)

bool CtvImage::ConvertToAcceptedType(CtvImage** holder, int acceptedMask)
{
    if (!holder || !*holder)
        return false;
    CtvImage* image = *holder;
    const int target =
        AcceptedTarget(acceptedMask, image->GetPixelType(), image->GetChannels(), image->GetBitsPerChannel());
    if (target == 0)
        return true;
    // The conversion finishes before the holder is touched, so an exception here loses nothing.
    CtvImage* converted = NewConvertedImage(target, *image);
    if (converted) {
        *holder = converted;
        // The holder must own an image made with new. Any other pointer to the old image, its rows
        // or its bitmap information dangles from here on.
        delete image;
    }
    return true;
}

// The pixel type stays the same after the exchange, so a later grey conversion would weigh the red
// samples as blue. A second call restores the order.
bool SwapRedBlue(CtvImage* image)
{
    if (!image || image->GetPixelType() == CtvImage::kFloat)
        return false;
    WithPixelType(*image, [](auto* typed) {
        using P = typename std::remove_pointer_t<decltype(typed)>::Pixel;
        constexpr int kChannels = PixelTraits<P>::kChannels;
        // For grey types the body compiles to nothing, and the call still reports success.
        if constexpr (kChannels >= 3) {
            const int width = typed->GetWidth();
            for (int r = 0; r < typed->GetHeight(); ++r) {
                auto* sample = SampleRow(*typed, r);
                for (int x = 0; x < width; ++x, sample += kChannels)
                    std::swap(sample[0], sample[2]);
            }
        }
    });
    return true;
}

bool ColourPlanesToGray(const CtvImageT<CtvGrayT<float>>& red, const CtvImageT<CtvGrayT<float>>& green,
                        const CtvImageT<CtvGrayT<float>>& blue, CtvImageT<CtvGrayT<float>>& grey)
{
    const int width = grey.GetWidth();
    const int height = grey.GetHeight();
    // All three planes are checked before the first write, so a mismatch leaves the grey image as
    // it was.
    for (const auto* plane : {&red, &green, &blue})
        if (plane->GetWidth() != width || plane->GetHeight() != height)
            return false;
    for (int r = 0; r < height; ++r) {
        const CtvGrayT<float>* inRed = red.Row(r);
        const CtvGrayT<float>* inGreen = green.Row(r);
        const CtvGrayT<float>* inBlue = blue.Row(r);
        CtvGrayT<float>* out = grey.Row(r);
        // Each result depends only on the samples at its own position, so the grey image may also
        // be one of the three inputs. Nothing is clamped or rounded: red 255 alone gives about
        // 76.245.
        for (int x = 0; x < width; ++x)
            out[x].value = 0.299f * inRed[x].value + 0.587f * inGreen[x].value + 0.114f * inBlue[x].value;
    }
    return true;
}
