// What the image code needs to know of each pixel type. Included only by this folder's sources.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "image/CtvImageT.h"

template <class P>
struct PixelTraits;

template <class S, int channels, int typeCode, int bitmapBits, size_t rowAlignment>
struct PixelTraitsOf {
    using Sample = S;
    static constexpr int kChannels = channels;
    static constexpr int kTypeCode = typeCode;
    static constexpr int kBitsPerChannel = static_cast<int>(8 * sizeof(S));
    // Bits per pixel passed to CtvImage: 8, 24 and 32 make a DIB section.
    static constexpr int kBitmapBits = bitmapBits;
    static constexpr size_t kRowAlignment = rowAlignment;

    // The row stride for a width; false when it cannot be counted.
    static bool RowBytes(size_t width, size_t& rowBytes)
    {
        constexpr size_t pixelBytes = sizeof(S) * channels;
        if (width > (SIZE_MAX - rowAlignment) / pixelBytes)
            return false;
        rowBytes = (width * pixelBytes + rowAlignment - 1) & ~(rowAlignment - 1);
        return true;
    }
};

template <>
struct PixelTraits<CtvGrayT<unsigned char>> : PixelTraitsOf<unsigned char, 1, 1, 8, 4> {};
template <>
struct PixelTraits<CtvColor> : PixelTraitsOf<unsigned char, 3, 2, 24, 4> {};
template <>
struct PixelTraits<CtvRGBA> : PixelTraitsOf<unsigned char, 4, 4, 32, 4> {};
template <>
struct PixelTraits<CtvGrayT<unsigned short>> : PixelTraitsOf<unsigned short, 1, 8, 16, 4> {};
template <>
struct PixelTraits<CtvColor16> : PixelTraitsOf<unsigned short, 3, 16, 48, 4> {};
template <>
struct PixelTraits<CtvRGBA16> : PixelTraitsOf<unsigned short, 4, 32, 64, 4> {};
template <>
struct PixelTraits<CtvGrayT<float>> : PixelTraitsOf<float, 1, 64, 0, 16> {};

// The place among a pixel's samples (stored blue, green, red, alpha) of a channel counted red 0,
// green 1, blue 2, alpha 3; a grey pixel has its one sample at 0.
constexpr int SampleOfChannel(int channels, int channel)
{
    if (channels == 1)
        return 0;
    return channel < 3 ? 2 - channel : 3;
}

// The samples of row r of an image, channel by channel.
template <class P>
typename PixelTraits<P>::Sample* SampleRow(const CtvImageT<P>& image, int r)
{
    return reinterpret_cast<typename PixelTraits<P>::Sample*>(image.Row(r));
}

// Runs `action` (a generic lambda taking a pointer to a typed image, const when `image` is) on
// `image` cast to its type. False for an image of no known type.
template <class Image, class Action>
bool WithPixelType(Image& image, Action&& action)
{
    auto as = [&](auto* typed) {
        using Typed = std::remove_pointer_t<decltype(typed)>;
        using Target = std::conditional_t<std::is_const_v<Image>, const Typed, Typed>;
        action(static_cast<Target*>(&image));
        return true;
    };
    switch (image.GetPixelType()) {
    case CtvImage::kGray8:
        return as(static_cast<CtvImageT<CtvGrayT<unsigned char>>*>(nullptr));
    case CtvImage::kRGB8:
        return as(static_cast<CtvImageT<CtvColor>*>(nullptr));
    case CtvImage::kRGBA8:
        return as(static_cast<CtvImageT<CtvRGBA>*>(nullptr));
    case CtvImage::kGray16:
        return as(static_cast<CtvImageT<CtvGrayT<unsigned short>>*>(nullptr));
    case CtvImage::kRGB16:
        return as(static_cast<CtvImageT<CtvColor16>*>(nullptr));
    case CtvImage::kRGBA16:
        return as(static_cast<CtvImageT<CtvRGBA16>*>(nullptr));
    case CtvImage::kFloat:
        return as(static_cast<CtvImageT<CtvGrayT<float>>*>(nullptr));
    default:
        return false;
    }
}

// Runs `action` (a generic lambda returning bool) on `image` cast to its type when that is one of
// the six integer types, and returns what it returns; false for the float type.
template <class Action>
bool WithIntegerPixelType(const CtvImage& image, Action&& action)
{
    bool result = false;
    WithPixelType(image, [&](const auto* typed) {
        using Typed = std::remove_cv_t<std::remove_pointer_t<decltype(typed)>>;
        if constexpr (!Typed::kIsFloat)
            result = action(typed);
    });
    return result;
}

// The same for the three 8-bit types (gray8, RGB8, RGBA8); false for any other.
template <class Action>
bool WithEightBitPixelType(const CtvImage& image, Action&& action)
{
    switch (image.GetPixelType()) {
    case CtvImage::kGray8:
        return action(static_cast<const CtvImageT<CtvGrayT<unsigned char>>*>(&image));
    case CtvImage::kRGB8:
        return action(static_cast<const CtvImageT<CtvColor>*>(&image));
    case CtvImage::kRGBA8:
        return action(static_cast<const CtvImageT<CtvRGBA>*>(&image));
    default:
        return false;
    }
}

// Runs `action` (a lambda taking a null `const P*`, P a pixel type) for the pixel type of `channels`
// samples (1 grey, 3 RGB, 4 RGBA) of 8 bits, or of 16 when `deep`, and returns the image it returns;
// null for another number of channels.
template <class Action>
CtvImage* WithPixelLayout(int channels, bool deep, Action&& action)
{
    switch (channels) {
    case 1:
        return deep ? action(static_cast<const CtvGrayT<unsigned short>*>(nullptr))
                    : action(static_cast<const CtvGrayT<unsigned char>*>(nullptr));
    case 3:
        return deep ? action(static_cast<const CtvColor16*>(nullptr)) : action(static_cast<const CtvColor*>(nullptr));
    case 4:
        return deep ? action(static_cast<const CtvRGBA16*>(nullptr)) : action(static_cast<const CtvRGBA*>(nullptr));
    default:
        return nullptr;
    }
}

// Instantiates a member of CtvImageT for every pixel type: MEMBER(P) names the pixel type P.
#define CTV_FOR_EACH_PIXEL_TYPE(MEMBER)      \
    MEMBER(CtvGrayT<unsigned char>)          \
    MEMBER(CtvColor)                         \
    MEMBER(CtvRGBA)                          \
    MEMBER(CtvGrayT<unsigned short>)         \
    MEMBER(CtvColor16)                       \
    MEMBER(CtvRGBA16)                        \
    MEMBER(CtvGrayT<float>)
