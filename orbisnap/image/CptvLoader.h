// The reader of one image file format, as the loader list asks it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "core/CtvString.h"

class CtvImage;

// Loaders never throw and never close the stream, which belongs to the list. A load that gives
// null keeps the reason, in words for the person who chose the file, until it is taken.
class CptvLoader {
public:
    // Bytes every probe sees, read from the start of the file; those past the end of a shorter
    // file are zero.
    static constexpr int kHeaderBytes = 256;

    virtual ~CptvLoader() = default;
    // True when this loader takes the file; it may seek and read the stream. A probe that knows
    // the file for one of its format's but not for a kind it reads turns it down with the reason
    // (Decline), which TakeError hands over: no other loader is asked about it.
    virtual bool Probe(FILE* file, const unsigned char* header, CtvString fileName) = 0;
    // Decodes the whole file into a new image owned by the caller; null on failure. Seeks to
    // where it needs to start.
    virtual CtvImage* Load(FILE* file) = 0;
    // The rectangle with top-left corner (x, y), in file pixels with row 0 at the top. By
    // default the whole file is decoded and cut, so a rectangle outside the image gives what
    // GetSubImage gives for it.
    virtual CtvImage* LoadRegion(FILE* file, int x, int y, int width, int height);

    // Why the last Load or LoadRegion gave null ("not a TIFF file", "file ends after 120 of 786
    // bytes"), or the last Probe declined a file of its format, handed over once: the loader
    // forgets it. Empty when no refusal is kept.
    std::string TakeError();

    // The most pixels a file may declare: a larger image is refused before anything is allocated
    // for it, so that a few hostile bytes cannot claim gigabytes.
    static constexpr uint64_t kDefaultPixelLimit = uint64_t{1} << 28;
    void SetPixelLimit(uint64_t pixels) { m_pixelLimit = pixels; }
    uint64_t GetPixelLimit() const { return m_pixelLimit; }

protected:
    // Keeps the reason of a refusal and gives null, so that a refusal reads `return Refuse(...)`.
    std::nullptr_t Refuse(std::string reason);
    // Keeps the reason a probe turns down a file of its own format and gives false.
    bool Decline(std::string reason);
    // True when a declared size of width x height stays within the pixel limit.
    bool WithinPixelLimit(uint64_t width, uint64_t height) const;
    // The reason of a refusal of that size.
    std::string TooManyPixels(uint64_t width, uint64_t height) const;

private:
    std::string m_error;
    uint64_t m_pixelLimit = kDefaultPixelLimit;
};

// Reasons several loaders give, worded alike.
inline constexpr char kNotEnoughMemoryForImage[] = "not enough memory for the image";
// "file ends after 120 of 786 bytes"
std::string FileEndsAfter(uint64_t fileBytes, uint64_t neededBytes);
// The same where only the least the data can take is known.
std::string FileEndsBefore(uint64_t fileBytes, uint64_t leastBytes);
std::string ImageHasNoPixels(int64_t width, int64_t height);
std::string RectangleOutsideImage(int64_t imageWidth, int64_t imageHeight);
// True when width x height pixels stay within `limit`; the reason of a refusal when not.
bool PixelCountWithin(uint64_t width, uint64_t height, uint64_t limit);
std::string TooManyPixels(uint64_t width, uint64_t height, uint64_t limit);
