// The image an image plane or mask plane names, with the frame range and step of an image
// sequence and the interlacing of its images: five attributes both elements write and read alike.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

class CxmlFormatter;

struct CtvmlImageSequence {
    static constexpr std::string_view kAttributeImage = "img";
    static constexpr std::string_view kAttributeBegin = "b";
    static constexpr std::string_view kAttributeEnd = "e";
    static constexpr std::string_view kAttributeStep = "s";
    static constexpr std::string_view kAttributeInterlace = "im";

    static constexpr int kInterlaceNone = 1;
    static constexpr int kInterlaceEven = 2;
    static constexpr int kInterlaceOdd = 3;
    static constexpr int kDefaultStep = 1;

    // "n", "e", "o" for 1 to 3, else empty.
    static std::string_view InterlaceKeyword(int interlace);
    // 1 to 3 for exactly those keywords; 1 (not interlaced) for any other text.
    static int ParseInterlace(std::string_view keyword);

    bool IsDefault() const;
    // "img", "b", "e", "s", "im" in that order, each when it differs from its default.
    void WriteAttributes(CxmlFormatter& formatter) const;
    // Takes the attribute when it is one of the five and returns true; false for any other name.
    bool ReadAttribute(std::string_view name, const std::string& value);

    std::string image;  // the file, or the first file of the sequence
    int32_t begin = 0;
    int32_t end = 0;
    int32_t step = kDefaultStep;
    int32_t interlace = kInterlaceNone;
};
