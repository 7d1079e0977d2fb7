/*
 * Supplies what the format loaders share: a fallback for reading a region, the keeping of one
 * refusal reason, and the wording of common reasons. Refuse and Decline store a reason, replacing
 * an earlier one, and TakeError hands it over.
 */
#include "CptvLoader.h"

#include <memory>
#include <utility>

#include "CtvImage.h"

// Costs a full decode however small the rectangle is. When Load fails, the reason it kept stays
// for TakeError.
CtvImage* CptvLoader::LoadRegion(FILE* file, int x, int y, int width, int height)
{
    std::unique_ptr<CtvImage> whole(Load(file));
    if (!whole)
        return nullptr;
    return whole->GetSubImage(x, y, width, height, nullptr);
}

std::string CptvLoader::TakeError()
{
    std::string error = std::move(m_error);
    // A moved-from string has unspecified content, so it is cleared to make a second call return
    // an empty one.
    m_error.clear();
    return error;
}

std::nullptr_t CptvLoader::Refuse(std::string reason)
{
    m_error = std::move(reason);
    return nullptr;
}

bool CptvLoader::Decline(std::string reason)
{
    m_error = std::move(reason);
    return false;
}

bool CptvLoader::WithinPixelLimit(uint64_t width, uint64_t height) const
{
    return PixelCountWithin(width, height, m_pixelLimit);
}

std::string CptvLoader::TooManyPixels(uint64_t width, uint64_t height) const
{
    // Without the leading :: the name would find this two-argument member and not compile.
    return ::TooManyPixels(width, height, m_pixelLimit);
}

std::string FileEndsAfter(uint64_t fileBytes, uint64_t neededBytes)
{
    return "file ends after " + std::to_string(fileBytes) + " of " + std::to_string(neededBytes) + " bytes";
}

std::string FileEndsBefore(uint64_t fileBytes, uint64_t leastBytes)
{
    return "file ends after " + std::to_string(fileBytes) + " of at least " + std::to_string(leastBytes) + " bytes";
}

std::string ImageHasNoPixels(int64_t width, int64_t height)
{
    return "the image has no pixels (" + std::to_string(width) + " x " + std::to_string(height) + ")";
}

std::string RectangleOutsideImage(int64_t imageWidth, int64_t imageHeight)
{
    return "the rectangle does not lie inside the " + std::to_string(imageWidth) + " x " +
           std::to_string(imageHeight) + " image";
}

bool PixelCountWithin(uint64_t width, uint64_t height, uint64_t limit)
{
    uint64_t pixels = 0;
    // A wrapped product could look small: 2^32 x 2^32 is 0 in 64 bits. Overflow therefore counts
    // as over the limit.
    return !__builtin_mul_overflow(width, height, &pixels) && pixels <= limit;
}

std::string TooManyPixels(uint64_t width, uint64_t height, uint64_t limit)
{
    return "the image is too large (" + std::to_string(width) + " x " + std::to_string(height) +
           " pixels; at most " + std::to_string(limit) + " are read)";
}
