// "LUT": the levels that each input intensity maps to, 8 bits each, for one colour channel. The
// values are the element's text: rows of sixteen, each value right-aligned in three characters
// and followed by a blank, every row on a line of its own at the element's depth.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "CxmlElement.h"

class CtvmlLookupTable : public CxmlElement {
public:
    static constexpr std::string_view kAttributeChannel = "c";

    static constexpr int kChannelLuminance = 1;
    static constexpr int kChannelRed = 2;
    static constexpr int kChannelGreen = 3;
    static constexpr int kChannelBlue = 4;

    CtvmlLookupTable();
    ~CtvmlLookupTable() override;

    // True for a luminance table without values: it is then left out with its unknown
    // attributes and children.
    bool IsDefault() const override;
    // "c" when the channel is not luminance.
    void WriteAttributes(CxmlFormatter& formatter) const override;
    bool HasText() const override;  // true when the table holds a value
    void WriteText(CxmlFormatter& formatter) const override;
    // Appends every run of decimal digits as one value cut to 8 bits; any other character only
    // separates. A run split between two pieces of character data is one value; a child element
    // between them ends it.
    void AddText(const std::string& chunk) override;

    // "l", "r", "g", "b" for 1 to 4, else empty.
    static std::string_view ChannelKeyword(int channel);
    // 1 to 4 for exactly those keywords; 1 (luminance) for any other text.
    static int ParseChannel(std::string_view keyword);

    int GetChannel() const { return m_channel; }
    void SetChannel(int channel) { m_channel = channel; }

    void AddValue(uint8_t value)
    {
        m_values.push_back(value);
        m_digitRunOpen = false;
    }
    int GetValueCount() const { return static_cast<int>(m_values.size()); }
    // Throws std::out_of_range for an index not below the count.
    uint8_t GetValue(int index) const;

private:
    int32_t m_channel = kChannelLuminance;
    std::vector<uint8_t> m_values;
    // While the last piece of text ended inside a run of digits: the number of children then, so
    // that a child read since closes the run.
    bool m_digitRunOpen = false;
    int m_childCountAtRun = 0;
};
