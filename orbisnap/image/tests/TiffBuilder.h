// Classic TIFF files put together entry by entry, for the layouts no tool writes on request.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace image_test {

class TiffBuilder {
public:
    struct Entry {
        int tag;
        int type;
        uint32_t count;
        std::string value;  // the value bytes in the file's order; more than 4 go out of line
    };

    // A header ("II" or "MM", 42) whose first-directory offset SetFirstDirectory fills in.
    explicit TiffBuilder(bool littleEndian);

    // Numbers in the file's order.
    std::string Short(std::initializer_list<unsigned> values) const;
    std::string Long(std::initializer_list<uint32_t> values) const;
    std::string Rational(uint32_t numerator, uint32_t denominator) const;

    // Appends bytes at an even offset and returns that offset.
    uint32_t Append(const std::string& bytes);
    // Appends the values that do not fit in their entries, then the directory (with a zero
    // next-directory offset unless `withNext` is false); returns the directory's offset.
    uint32_t AddDirectory(const std::vector<Entry>& entries, bool withNext = true);
    void SetFirstDirectory(uint32_t offset);

    // The entries of a strip image: one strip at `stripOffset` of `stripBytes` bytes.
    std::vector<Entry> ImageEntries(uint32_t width, uint32_t height, unsigned bitsPerSample, unsigned samplesPerPixel,
                                    unsigned photometric, uint32_t stripOffset, uint32_t stripBytes) const;

    const std::string& Bytes() const { return m_bytes; }

private:
    std::string Number(uint64_t value, int bytes) const;

    bool m_littleEndian;
    std::string m_bytes;
};

}  // namespace image_test
