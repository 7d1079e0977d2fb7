/*
 * Builds small TIFF files in memory, in either byte order, including ones whose entries contradict
 * their data. The constructor writes a header without a directory; callers then append pixel data,
 * pass its offset to the entries, add the directory and finally point the header at it. Nothing
 * checks entries against the data.
 */
#include "TiffBuilder.h"

namespace image_test {

TiffBuilder::TiffBuilder(bool littleEndian) : m_littleEndian(littleEndian)
{
    m_bytes = (littleEndian ? "II" : "MM") + Number(42, 2) + Number(0, 4);
}

std::string TiffBuilder::Number(uint64_t value, int bytes) const
{
    std::string out(static_cast<size_t>(bytes), '\0');
    // Bits above the requested width are dropped. In two bytes, 42 is 2A 00 little-endian and 00
    // 2A big-endian.
    for (int i = 0; i < bytes; ++i)
        out[static_cast<size_t>(m_littleEndian ? i : bytes - 1 - i)] = static_cast<char>(value >> (8 * i));
    return out;
}

std::string TiffBuilder::Short(std::initializer_list<unsigned> values) const
{
    std::string out;
    for (unsigned value : values)
        out += Number(value, 2);
    return out;
}

std::string TiffBuilder::Long(std::initializer_list<uint32_t> values) const
{
    std::string out;
    for (uint32_t value : values)
        out += Number(value, 4);
    return out;
}

std::string TiffBuilder::Rational(uint32_t numerator, uint32_t denominator) const
{
    return Long({numerator, denominator});
}

uint32_t TiffBuilder::Append(const std::string& bytes)
{
    // TIFF wants offsets to be even. After 5 bytes at offset 8, a zero fills byte 13 and the next
    // block starts at 14.
    if (m_bytes.size() % 2)
        m_bytes += '\0';
    const auto offset = static_cast<uint32_t>(m_bytes.size());
    m_bytes += bytes;
    return offset;
}

uint32_t TiffBuilder::AddDirectory(const std::vector<Entry>& entries, bool withNext)
{
    std::vector<std::string> values;
    for (const Entry& entry : entries) {
        std::string value = entry.value;
        // Longer values are appended first and replaced by their offset, so the directory itself
        // stays in one piece.
        if (value.size() > 4)
            value = Number(Append(value), 4);
        // Short values sit at the start of the field: a big-endian 3 becomes 00 03 00 00.
        value.resize(4, '\0');
        values.push_back(value);
    }
    std::string directory = Number(entries.size(), 2);
    for (size_t i = 0; i < entries.size(); ++i)
        directory += Number(static_cast<uint64_t>(entries[i].tag), 2) + Number(static_cast<uint64_t>(entries[i].type), 2) +
                     Number(entries[i].count, 4) + values[i];
    if (withNext)
        directory += Number(0, 4);
    return Append(directory);
}

// Replaces four bytes with four, so offsets handed out earlier stay valid.
void TiffBuilder::SetFirstDirectory(uint32_t offset) { m_bytes.replace(4, 4, Number(offset, 4)); }

std::vector<TiffBuilder::Entry> TiffBuilder::ImageEntries(uint32_t width, uint32_t height, unsigned bitsPerSample,
                                                          unsigned samplesPerPixel, unsigned photometric,
                                                          uint32_t stripOffset, uint32_t stripBytes) const
{
    std::string bits;
    // Three or more samples exceed four bytes, so AddDirectory() stores them outside the entry.
    for (unsigned i = 0; i < samplesPerPixel; ++i)
        bits += Short({bitsPerSample});
    return {
        {256, 4, 1, Long({width})},
        {257, 4, 1, Long({height})},
        {258, 3, samplesPerPixel, bits},
        {259, 3, 1, Short({1})},
        {262, 3, 1, Short({photometric})},
        {273, 4, 1, Long({stripOffset})},
        {277, 3, 1, Short({samplesPerPixel})},
        {278, 4, 1, Long({height})},
        {279, 4, 1, Long({stripBytes})},
    };
}

}  // namespace image_test
