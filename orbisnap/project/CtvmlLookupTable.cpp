/*
 * Keeps a list of 8-bit values for one channel and converts it to and from the element's text.
 * Text may arrive in several pieces, so AddText remembers whether the last piece ended in a digit
 * and how many children there were then, which lets the next piece continue that number. WriteText
 * produces padded rows that AddText can read again, since blanks, tabs and line breaks only
 * separate.
 */
#include "CtvmlLookupTable.h"

#include "CtvmlAttributeValues.h"
#include "CtvmlPairEqualizationFunc.h"
#include "CtvmlParser.h"
#include "CtvmlTags.h"
#include "CxmlAttribute.h"
#include "CxmlFormatter.h"
#include "CxmlSubscript.h"
#include "CxmlTranscoder.h"

namespace {

constexpr std::string_view kChannelKeywords[] = {"l", "r", "g", "b"};
constexpr int kValuesPerRow = 16;
constexpr int kValueWidth = 3;  // the widest 8-bit value

// Plain comparisons also give false for bytes above 127, whether char is signed or not.
bool IsDigit(char byte)
{
    return byte >= '0' && byte <= '9';
}

}  // namespace

CtvmlLookupTable::CtvmlLookupTable() : CxmlElement(std::string(CtvmlTags::LookupTable))
{
}

CtvmlLookupTable::~CtvmlLookupTable() = default;

bool CtvmlLookupTable::IsDefault() const
{
    return m_channel == kChannelLuminance && m_values.empty();
}

std::string_view CtvmlLookupTable::ChannelKeyword(int channel)
{
    return CtvmlKeywordOfCode(kChannelKeywords, channel);
}

int CtvmlLookupTable::ParseChannel(std::string_view keyword)
{
    return CtvmlCodeOfKeyword(kChannelKeywords, keyword, kChannelLuminance);
}

void CtvmlLookupTable::WriteAttributes(CxmlFormatter& formatter) const
{
    if (m_channel != kChannelLuminance)
        formatter.WriteAttribute(kAttributeChannel, ChannelKeyword(m_channel));
}

bool CtvmlLookupTable::HasText() const
{
    return !m_values.empty();
}

void CtvmlLookupTable::WriteText(CxmlFormatter& formatter) const
{
    if (m_values.empty())
        return;
    // Without indentation the depth stays 0 and rows start at the line's beginning.
    const std::string rowStart = "\n" + std::string(static_cast<size_t>(formatter.GetDepth()), '\t');
    std::string text;
    // Room for one row start per row and the closing one: 20 values give 20 / 16 + 2 = 3, for two
    // rows and the end. A multiple of 16 gets one to spare.
    text.reserve(m_values.size() * (kValueWidth + 1) + (m_values.size() / kValuesPerRow + 2) * rowStart.size());
    for (size_t i = 0; i < m_values.size(); ++i) {
        if (i % kValuesPerRow == 0)
            text += rowStart;
        const std::string digits = std::to_string(m_values[i]);
        // An 8-bit value has at most three digits, so the subtraction cannot wrap: 7 gets two
        // blanks, 255 none.
        text.append(kValueWidth - digits.size(), ' ');
        text += digits;
        text += ' ';
    }
    text += rowStart;  // the end tag on a line of its own
    formatter.WriteText(text);
}

void CtvmlLookupTable::AddText(const std::string& chunk)
{
    size_t start = 0;
    if (m_digitRunOpen && m_childCountAtRun == GetChildCount() && !m_values.empty()) {
        // Cutting to 8 bits commutes with appending digits, so the cut value goes on.
        uint8_t& value = m_values.back();
        // After "30", a piece "05" gives 300 cut to 44, then 445 cut to 189, which is also 3005
        // cut to 8 bits.
        for (; start < chunk.size() && IsDigit(chunk[start]); ++start)
            value = static_cast<uint8_t>(value * 10 + (chunk[start] - '0'));
    }
    // The digits consumed above are skipped; if they were the whole piece, the rest is empty and
    // adds no value.
    CxmlTranscoder::ToByteList(chunk.substr(start), m_values);
    // An empty piece must leave the run as it was, and back() needs at least one character.
    if (!chunk.empty()) {
        m_digitRunOpen = IsDigit(chunk.back());
        m_childCountAtRun = GetChildCount();
    }
}

uint8_t CtvmlLookupTable::GetValue(int index) const
{
    // The subscript is checked first because operator[] on a vector does no check of its own.
    return m_values[CxmlCheckSubscript(index, m_values.size())];
}

CxmlElement* CtvmlParser::ReadLookupTable(CxmlElement& element, CxmlElement* parent)
{
    auto* table = AttachElement<CtvmlLookupTable>(
        parent, CtvmlParentAdder{CtvmlTags::PairEqualizationFunc, &CtvmlPairEqualizationFunc::AddLookupTable});
    if (!table)
        return nullptr;
    for (int i = 0; i < element.GetAttributeCount(); ++i) {
        const CxmlAttribute& attribute = *element.GetAttribute(i);
        if (attribute.GetName() == CtvmlLookupTable::kAttributeChannel)
            table->SetChannel(CtvmlLookupTable::ParseChannel(attribute.GetValue()));
        else
            table->AddAttributeCopy(attribute);
    }
    return table;
}
